#pragma once
// The device calls a frame makes on EngineDevice, for code above the engine
// that draws between the engine's own calls (the show's render-texture
// passes and loading screens): the device scene, the state block reset and
// single render states. Each forwards to the method of the same name of
// EngineDevice and answers its result; call them only while the display is
// up (between InitDisplay and RestoreDisplay).
//
// A frame: BeginScene (RenderScene begins its own), drawing, then
// PresentFrame or SelectRenderTarget, which end the scene; EndScene ends one
// that is not presented.
//
// Threads: the engine's one thread only.

#include "platform/gfx/d3d.h"

// Begins a device scene on the current render target.
HRESULT BeginScene();

// Ends the device scene in progress.
HRESULT EndScene();

// Replays the state block `handle` (InitialStates: the device as made).
HRESULT ApplyStateBlock(DWORD handle);

// Sets one render state of the device.
HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
