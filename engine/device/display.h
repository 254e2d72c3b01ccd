#pragma once
// The engine-wide display objects: the DirectDraw object, the Direct3D
// interface and 3D device, the flip chain and z-buffer, and the state block
// that resets the device each frame. The display setup creates them; they
// live until RestoreDisplay gives the display up.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct IDirectDraw7;
struct IDirectDrawSurface7;
struct IDirect3D7;
struct IDirect3DDevice7;

extern IDirectDraw7* EngineDirectDraw;
extern IDirect3D7* EngineDirect3D;
extern IDirect3DDevice7* EngineDevice;
extern IDirectDrawSurface7* PrimarySurface;
extern IDirectDrawSurface7* BackBuffer;
extern IDirectDrawSurface7* ZBuffer;
extern uint32_t InitialStates;  // state block handle; 0 when none was recorded
extern bool DisplayActive;      // set once display and 3D device are complete

// Leaves full-screen mode and releases the device, the Direct3D interface and
// the DirectDraw object, whichever exist, and forgets them; clears
// DisplayActive. Surfaces go with the DirectDraw object. Safe in any state,
// also before anything was created.
void RestoreDisplay();
