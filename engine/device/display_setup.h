#pragma once
// The full-screen display and its 3D device, render textures and frame
// presentation. The display objects themselves (EngineDevice, BackBuffer,
// InitialStates, DisplayActive, ...) are declared in display.h;
// RestoreDisplay there gives the display up again.
//
// Order: InitEngine, the setup dialog (which fills the selections of
// RenderSettings), InitDisplay; then CreateRenderTexture, and per frame
// RenderScene ... PresentFrame, with SelectRenderTarget switching between
// the screen and a render texture inside a frame.
//
// Every failure is fatal through EngineError, except the missing optional
// texture operations, which fall back after the user agreed to go on.
//
// Threads: the engine's one thread only.

#include <cstdint>

#include "platform/gfx/d3d.h"

struct TextureEntry;

// The display mode that was set.
extern uint32_t DisplayWidth;
extern uint32_t DisplayHeight;
extern uint32_t DisplayBpp;

// Texture-stage colour operations the materials use, chosen by CheckTextureOps.
struct TextureOpsRecord {
  DWORD OpAdd;         // D3DTOP_ADD
  DWORD OpModulate;    // D3DTOP_MODULATE
  DWORD OpModulate2x;  // D3DTOP_MODULATE2X, else OpModulate
  DWORD OpModulate4x;  // D3DTOP_MODULATE4X, else OpAdd
};
extern TextureOpsRecord TextureOps;

// Takes the screen with the selected driver, device, mode and z format:
// exclusive full screen, a flip chain of BackbuffersCnt back buffers, a
// z-buffer on the back buffer, the device with its viewport and
// InitialStates, and the texture operations checked. Returns 0 with
// DisplayActive set; the device scene is not begun. With
// RenderSettings.Windowed set, MainWindow becomes a framed, resizable window
// of the mode's size titled with the engine's version text instead of
// covering the desktop; everything else is the same. Sets LeaveFullScreen
// to RestoreDisplay first, so that a report gives the screen up.
int InitDisplay();

// Steps of InitDisplay: the device on BackBuffer, DeviceCaps from it, render
// target, viewport and InitialStates; then the texture operation check,
// which asks the user (MessageBoxA) whether to go on when MODULATE2X or
// MODULATE4X is missing and ends quietly (UserQuit) on No.
void CreateDisplayDevice();
void CheckTextureOps();

// Makes the entry's surface, at its width and height in the display's format,
// usable as texture and as render target, with a z-buffer of its own
// (the selected z format). Call after InitDisplay. Returns 0.
int CreateRenderTexture(TextureEntry* entry);

// Ends the scene in progress and renders into the entry's surface (null: the
// back buffer) with the viewport covering it. The caller begins the next
// scene. Returns 0.
int SelectRenderTarget(TextureEntry* entry);

// Ends the scene and flips, waiting for the retrace when VSync is set.
// Failures (a lost surface, a pending flip) are not detected.
void PresentFrame();

// Clears every buffer of the flip chain (the front buffer and the
// BackbuffersCnt back buffers) to black, flipping through them without
// waiting for the retrace; the chain ends in its order, so a frame that
// draws nothing and flips shows black. Call between frames, with no device
// scene open, after InitDisplay.
void ClearFlipChain();
