#pragma once
// Wall time inside the engine's drawing calls during one frame, collected by
// the timing seams of frame_timers.cpp (the program links with --wrap for
// those calls).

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
void Reset();
PhaseTimes Times();
}  // namespace FrameTimers
