/*
 * Defines the shared display globals, which stay null or zero until display setup creates them.
 */
#include "engine/device/display.h"

IDirectDraw7* EngineDirectDraw = nullptr;
IDirect3D7* EngineDirect3D = nullptr;
IDirect3DDevice7* EngineDevice = nullptr;
IDirectDrawSurface7* PrimarySurface = nullptr;
IDirectDrawSurface7* BackBuffer = nullptr;
IDirectDrawSurface7* ZBuffer = nullptr;
DWORD InitialStates = 0;
bool DisplayActive = false;
