// Timing seams: each timer stands for the entry of the same name
// (engine/engine_exports.h), adds its wall time to the frame's phases and
// forwards to the entry it replaced.
#include "bench/demo/frame_timers.h"

#include <chrono>
#include <cstdint>

#include "engine/engine_exports.h"

namespace {

PhaseTimes times;
EngineExports untimed;  // the table Install found

// Adds the time of one call to `phase`.
class Timed {
 public:
  explicit Timed(double* phase) : phase_(phase), start_(std::chrono::steady_clock::now()) {}
  ~Timed() {
    *phase_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  double* phase_;
  std::chrono::steady_clock::time_point start_;
};

void RenderScene(Scene* scene, float time) {
  Timed timed(&times.scene);
  untimed.display.RenderScene(scene, time);
}

void PresentFrame() {
  Timed timed(&times.present);
  untimed.display.PresentFrame();
}

void DrawColorQuad(float x, float y, float hw, float hh, float alpha, float r, float g, float b,
                   uint32_t src, uint32_t dst) {
  Timed timed(&times.quads);
  untimed.display.DrawColorQuad(x, y, hw, hh, alpha, r, g, b, src, dst);
}

void DrawTextureQuad(float x, float y, float hw, float hh, TextureEntry* texture, float alpha,
                     float u, float v, uint32_t src, uint32_t dst) {
  Timed timed(&times.quads);
  untimed.display.DrawTextureQuad(x, y, hw, hh, texture, alpha, u, v, src, dst);
}

void DrawTextureQuadEx(float x, float y, float hw, float hh, TextureEntry* texture, float alpha,
                       float u, float v, uint32_t src, uint32_t dst, float r, float g, float b,
                       uint32_t clampU, uint32_t clampV) {
  Timed timed(&times.quads);
  untimed.display.DrawTextureQuadEx(x, y, hw, hh, texture, alpha, u, v, src, dst, r, g, b, clampU,
                                    clampV);
}

}  // namespace

void FrameTimers::Install() {
  untimed = Engine;
  Engine.display.RenderScene = &RenderScene;
  Engine.display.PresentFrame = &PresentFrame;
  Engine.display.DrawColorQuad = &DrawColorQuad;
  Engine.display.DrawTextureQuad = &DrawTextureQuad;
  Engine.display.DrawTextureQuadEx = &DrawTextureQuadEx;
}

void FrameTimers::Reset() {
  times = PhaseTimes{};
}
PhaseTimes FrameTimers::Times() {
  return times;
}
