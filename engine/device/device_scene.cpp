/*
 * Forwards the frame's scene, state-block and render-state calls to EngineDevice and passes its
 * HRESULT straight back.
 */
#include "engine/device/device_scene.h"

#include "engine/device/display.h"

HRESULT BeginScene() {
  return EngineDevice->BeginScene();
}

HRESULT EndScene() {
  return EngineDevice->EndScene();
}

HRESULT ApplyStateBlock(DWORD handle) {
  return EngineDevice->ApplyStateBlock(handle);
}

HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  return EngineDevice->SetRenderState(state, value);
}
