#include "demo/runtime/scene_event.h"

#include <cstring>

// Temporary: bodies follow in the next commit.
SceneEvent::SceneEvent() : scene{} { start = 0; }
SceneEvent::SceneEvent(uint32_t order, uint32_t row, DemoApp* eventOwner, const char*) : scene{} {
  owner = eventOwner;
  SetStart(order, row);
}
SceneEvent::~SceneEvent() {}
void SceneEvent::Activate() { flags |= Active; }
void SceneEvent::Deactivate() { flags = Active; }
void SceneEvent::Update(uint32_t) {}
void SceneEvent::Render(uint32_t) {}
void SceneEvent::Present(uint32_t) {}
void SceneEvent::Prepare() {}
void SceneEvent::LoadSceneFile(const char*) {}
float SceneEvent::SceneFrame(uint32_t elapsed) const {
  return static_cast<float>(elapsed) * scene.framesPerSecond * 0.001f;
}
