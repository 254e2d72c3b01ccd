// Timing seams: each __wrap_X stands for the engine call X (mangled name, as
// listed in CMakeLists.txt) and adds its wall time to the frame's phases.
#include "bench/demo/frame_timers.h"

#include <chrono>
#include <cstdint>

struct Scene;
struct TextureEntry;

namespace {

PhaseTimes times;

// Adds the time of one call to `phase`.
class Timed {
 public:
  explicit Timed(double* phase) : phase_(phase), start_(std::chrono::steady_clock::now()) {}
  ~Timed() { *phase_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  double* phase_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

void FrameTimers::Reset() { times = PhaseTimes{}; }
PhaseTimes FrameTimers::Times() { return times; }

extern "C" {

void __real__Z11RenderSceneP5Scenef(Scene* scene, float time);
void __wrap__Z11RenderSceneP5Scenef(Scene* scene, float time) {
  Timed timed(&times.scene);
  __real__Z11RenderSceneP5Scenef(scene, time);
}

void __real__Z12PresentFramev();
void __wrap__Z12PresentFramev() {
  Timed timed(&times.present);
  __real__Z12PresentFramev();
}

void __real__Z13DrawColorQuadffffffffjj(float, float, float, float, float, float, float, float, uint32_t,
                                        uint32_t);
void __wrap__Z13DrawColorQuadffffffffjj(float x, float y, float hw, float hh, float alpha, float r, float g,
                                        float b, uint32_t src, uint32_t dst) {
  Timed timed(&times.quads);
  __real__Z13DrawColorQuadffffffffjj(x, y, hw, hh, alpha, r, g, b, src, dst);
}

void __real__Z15DrawTextureQuadffffP12TextureEntryfffjj(float, float, float, float, TextureEntry*, float,
                                                        float, float, uint32_t, uint32_t);
void __wrap__Z15DrawTextureQuadffffP12TextureEntryfffjj(float x, float y, float hw, float hh,
                                                        TextureEntry* texture, float alpha, float u,
                                                        float v, uint32_t src, uint32_t dst) {
  Timed timed(&times.quads);
  __real__Z15DrawTextureQuadffffP12TextureEntryfffjj(x, y, hw, hh, texture, alpha, u, v, src, dst);
}

void __real__Z17DrawTextureQuadExffffP12TextureEntryfffjjfffjj(float, float, float, float, TextureEntry*,
                                                               float, float, float, uint32_t, uint32_t,
                                                               float, float, float, uint32_t, uint32_t);
void __wrap__Z17DrawTextureQuadExffffP12TextureEntryfffjjfffjj(float x, float y, float hw, float hh,
                                                               TextureEntry* texture, float alpha,
                                                               float u, float v, uint32_t src,
                                                               uint32_t dst, float r, float g, float b,
                                                               uint32_t clampU, uint32_t clampV) {
  Timed timed(&times.quads);
  __real__Z17DrawTextureQuadExffffP12TextureEntryfffjjfffjj(x, y, hw, hh, texture, alpha, u, v, src, dst,
                                                            r, g, b, clampU, clampV);
}

}  // extern "C"
