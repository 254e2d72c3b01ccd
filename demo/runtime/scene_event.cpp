/*
 * Loads one scene when the event is built and frees it on destruction only if its loaded flag is
 * set, so a scene-less event frees nothing. Prepare uploads the scene's textures, releases its
 * images and sets up its materials. Each frame, Render draws the scene at the elapsed time
 * converted to scene frames.
 */
#include "demo/runtime/scene_event.h"

#include <cstring>

#include "demo/runtime/demo_app.h"
#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/engine_exports.h"
#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_reader.h"

SceneEvent::SceneEvent() : scene{} {
  // Scene-less: every field zero, start included.
  start = 0;
}

SceneEvent::SceneEvent(uint32_t order, uint32_t row, DemoApp* eventOwner, const char* scenePath)
    : scene{} {
  owner = eventOwner;
  SetStart(order, row);
  LoadSceneFile(scenePath);
}

SceneEvent::~SceneEvent() {
  if (scene.flags & kSceneLoaded) Engine.scenes.FreeScene(&scene);
}

void SceneEvent::Activate() {
  flags |= Active;
}

void SceneEvent::Deactivate() {
  flags = Active;
}

void SceneEvent::Update(uint32_t) {}

void SceneEvent::Render(uint32_t elapsed) {
  Engine.display.RenderScene(&scene, SceneFrame(elapsed));
  // Overlays drawn next start from identity view and projection.
  Engine.display.ApplyStateBlock(InitialStates);
}

void SceneEvent::Present(uint32_t) {
  owner->DrawGlobalOverlay();
  Engine.display.PresentFrame();
}

void SceneEvent::Prepare() {
  Engine.scenes.UploadTextures(&scene);
  Engine.scenes.ReleaseImages(&scene);
  Engine.scenes.SetupMaterials(&scene);
}

void SceneEvent::LoadSceneFile(const char* path) {
  if (!path) {
    EngineError("Scene event without a scene file", nullptr, InternalFailure);
    // The return keeps LoadScene from being called with a null path if EngineError comes back.
    return;
  }
  Engine.scenes.LoadScene(path, &scene);
}

float SceneEvent::SceneFrame(uint32_t elapsed) const {
  // Frames of the scene's rate, the product taken in float and the thousandth in double.
  return static_cast<float>(static_cast<float>(elapsed) * scene.framesPerSecond * 0.001);
}
