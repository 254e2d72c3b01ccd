#pragma once
// SceneEvent: a timeline event that owns one LightWave scene, loaded when the
// event is constructed, prepared once before the show and rendered every
// frame at the event's local time in scene frames. Every part of the show is
// a SceneEvent or a subclass that adds 2D effects around the scene render.
//
// Frame protocol (one frame = Update, Render, Present):
//   Render  RenderScene opens the device scene and draws the 3D scene; then
//           InitialStates is applied, so overlays drawn next (by a subclass's
//           Render, after calling SceneEvent::Render) start from identity
//           view and projection: the quads of engine/render/overlays.h land
//           in normalised screen coordinates.
//   Present the owner's global overlays (DemoApp::DrawGlobalOverlay), then
//           PresentFrame closes the device scene and flips.
// A subclass that draws before the 3D scene or into another render target
// opens and closes device scenes itself. A scene-less event opens no device
// scene: its overlays draw nothing and PresentFrame flips the back buffer as
// it is.
//
// Threads: the application's thread only.

#include "demo/runtime/timeline_event.h"
#include "engine/scene/scene.h"

class SceneEvent : public TimelineEvent {
 public:
  // Without a scene: every field zero, the scene included (its loaded flag
  // clear), start 0 and no owner; the creator sets start and owner.
  SceneEvent();

  // Starts at (order, row), owned by `owner`, with the scene file `scenePath`
  // (an archive member, e.g. "scenes\tunnel.lws") loaded into `scene`.
  // Loading failures are reported by the engine; a null path is reported as
  // an internal failure.
  SceneEvent(uint32_t order, uint32_t row, DemoApp* owner, const char* scenePath);

  // FreeScene when the scene is loaded, then the base destruction (next, flags, start).
  ~SceneEvent() override;

  void Activate() override;    // sets Active
  void Deactivate() override;  // flags = Active exactly: the next stay restarts the clock
  void Update(uint32_t elapsed) override;  // nothing
  void Render(uint32_t elapsed) override;  // RenderScene at SceneFrame(elapsed), then InitialStates
  void Present(uint32_t elapsed) override;  // owner's DrawGlobalOverlay, then PresentFrame
  void Prepare() override;                  // UploadTextures, ReleaseImages, SetupMaterials

  // LoadScene of `path` into `scene`. Not used by the show.
  virtual void LoadSceneFile(const char* path);

  // The scene frame shown `elapsed` ms after the event started:
  // elapsed x FramesPerSecond x 0.001, as a 32-bit float.
  float SceneFrame(uint32_t elapsed) const;

  Scene scene;
};
