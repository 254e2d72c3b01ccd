#include "engine/device/display.h"

void RestoreDisplay() {
  DisplayActive = false;
  if (EngineDevice != nullptr) EngineDevice->Release();
  if (EngineDirect3D != nullptr) EngineDirect3D->Release();
  if (EngineDirectDraw != nullptr) {
    EngineDirectDraw->RestoreDisplayMode();
    EngineDirectDraw->SetCooperativeLevel(MainWindow, DDSCL_NORMAL);
    EngineDirectDraw->Release();
  }
  EngineDevice = nullptr;
  EngineDirect3D = nullptr;
  EngineDirectDraw = nullptr;
  // Surfaces are not released one by one: they go with the DirectDraw object,
  // and the state block with the device. Forgetting them leaves no dangling
  // pointer behind.
  PrimarySurface = nullptr;
  BackBuffer = nullptr;
  ZBuffer = nullptr;
  InitialStates = 0;
}
