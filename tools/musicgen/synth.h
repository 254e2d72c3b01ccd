// Small DSP kit for synthesising tracker samples: band-limited oscillators,
// noise, a state-variable filter, envelopes, a plain reverb and conversion to
// 16-bit frames. Everything is deterministic (fixed noise seed per call site),
// so a build writes the same modules every time.
#pragma once

#include <cstdint>
#include <vector>

namespace musicgen {

using Buffer = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;

// One cycle of a band-limited waveform, 2048 points, holding harmonics up to
// `harmonics` (1 = sine). Read with Wavetable::at(phase in cycles).
struct Wavetable {
  std::vector<float> table;
  float at(double phase) const;
};
Wavetable sawTable(int harmonics);
Wavetable squareTable(int harmonics, double duty = 0.5);

// Deterministic white noise in -1..1.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float next();

 private:
  uint32_t state_;
};

// Topology-preserving state-variable filter (one pole pair); cutoff in Hz.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Out run(float in, double cutoff, double q, double sampleRate);

 private:
  float ic1_ = 0, ic2_ = 0;
};

// Exponential decay from 1 towards 0, reaching 1/1000 after `seconds`.
float decay(double t, double seconds);
// Linear attack, hold at 1, then exponential release starting at `releaseAt`.
float ahr(double t, double attack, double releaseAt, double release);

// Schroeder-style mono reverb (four combs, two all-passes), mixed in with `wet`.
void reverb(Buffer& buffer, double sampleRate, double size, double wet);

// Scales the buffer so that its peak is `peak` (0..1).
void normalise(Buffer& buffer, float peak);
// Short fades at both ends (to avoid clicks when a one-shot starts or stops).
void fadeEdges(Buffer& buffer, int inFrames, int outFrames);
// -1..1 floats to 16-bit frames, clamped.
std::vector<int16_t> toPcm16(const Buffer& buffer);

}  // namespace musicgen
