#pragma once
// Wall time inside the engine's drawing calls during one frame, collected by
// the timers frame_timers.cpp puts into the demo layer's import table.

struct PhaseTimes {
  double scene = 0;    // RenderScene
  double quads = 0;    // DrawColorQuad, DrawTextureQuad, DrawTextureQuadEx
  double present = 0;  // PresentFrame
  double Sum() const { return scene + quads + present; }
  PhaseTimes& operator+=(const PhaseTimes& other) {
    scene += other.scene;
    quads += other.quads;
    present += other.present;
    return *this;
  }
};

namespace FrameTimers {
// Puts the timers into the import table (once, before the demo starts).
void Install();
void Reset();
PhaseTimes Times();
}  // namespace FrameTimers
