#pragma once
// The engine-wide display objects: the DirectDraw object, the Direct3D
// interface and 3D device, the flip chain and z-buffer, and the state block
// that resets the device each frame (the application's window and module
// instance come with engine/core/app_window.h). The display setup creates the interface objects;
// they live until RestoreDisplay gives the display up.
//
// Threads: the engine's one thread only.

#include "engine/core/app_window.h"
#include "platform/gfx/gfx.h"

extern IDirectDraw7* EngineDirectDraw;
extern IDirect3D7* EngineDirect3D;
extern IDirect3DDevice7* EngineDevice;
extern IDirectDrawSurface7* PrimarySurface;
extern IDirectDrawSurface7* BackBuffer;
extern IDirectDrawSurface7* ZBuffer;
extern DWORD InitialStates;  // state block handle of EngineDevice; 0 when none
extern bool DisplayActive;   // set once the display and 3D device are complete

// Leaves full-screen mode and gives the display up: clears DisplayActive,
// releases the 3D device and the Direct3D interface, restores the display
// mode and the normal cooperative level on MainWindow and releases the
// DirectDraw object, each only when it exists. All display objects are null
// afterwards (the surfaces and the state block went with the objects that
// made them). Safe in any state, also before anything was created.
void RestoreDisplay();
