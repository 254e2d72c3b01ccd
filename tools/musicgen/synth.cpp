/*
 * Builds the DSP pieces the header declares: additive wavetables scaled to peak 1 and read with
 * linear interpolation, a xorshift noise source, a trapezoidal state-variable filter whose two
 * integrator states persist between calls, envelope shapes, a four-comb two-all-pass reverb, and
 * buffer finishing steps. A caller typically synthesises into a Buffer, may then run reverb,
 * normalise and fadeEdges on it, and finally converts it with toPcm16.
 */
#include "tools/musicgen/synth.h"

#include <algorithm>
#include <cmath>

namespace musicgen {

namespace {
constexpr int kTableSize = 2048;

// Sums sine harmonics 1 to `harmonics` with amplitudes from the callback, then scales so the
// largest absolute sample is exactly 1; if every amplitude is 0 the table stays all zeros and is
// not scaled.
Wavetable additive(int harmonics, double (*amplitude)(int, double), double shape) {
  Wavetable w;
  w.table.assign(kTableSize, 0.f);
  for (int h = 1; h <= harmonics; ++h) {
    double a = amplitude(h, shape);
    if (a == 0) continue;
    // Lanczos sigma against Gibbs ringing at the top of the band.
    double x = kPi * h / (harmonics + 1);
    double sigma = std::sin(x) / x;
    for (int i = 0; i < kTableSize; ++i)
      w.table[i] += static_cast<float>(a * sigma * std::sin(2 * kPi * h * i / kTableSize));
  }
  float peak = 0;
  for (float v : w.table) peak = std::max(peak, std::fabs(v));
  if (peak > 0)
    for (float& v : w.table) v /= peak;
  return w;
}
}  // namespace

float Wavetable::at(double phase) const {
  // Taking the fractional part wraps any phase, negative ones too, into one cycle: phase 2.25
  // gives p = 512 and phase -0.25 gives p = 1536.
  double p = (phase - std::floor(phase)) * kTableSize;
  int i = static_cast<int>(p);
  float f = static_cast<float>(p - i);
  // The modulo lets the last point interpolate toward point 0, so the cycle joins without a step.
  float a = table[i % kTableSize], b = table[(i + 1) % kTableSize];
  return a + (b - a) * f;
}

Wavetable sawTable(int harmonics) {
  return additive(
      harmonics, [](int h, double) { return 1.0 / h; }, 0);
}

// With duty 0.5 every even harmonic gets sin(pi h / 2) = 0 and additive skips it, which leaves
// only odd harmonics.
Wavetable squareTable(int harmonics, double duty) {
  // Pulse wave: harmonic h has amplitude sin(pi h duty) / h.
  return additive(
      harmonics, [](int h, double d) { return std::sin(kPi * h * d) / h; }, duty);
}

float Noise::next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // state_ is unsigned 32-bit, so dividing by 2^31 gives 0 up to just under 2, and subtracting 1
  // maps that to -1..1; a zero state would stay zero forever, which is why the constructor turns
  // seed 0 into 1.
  return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

Svf::Out Svf::run(float in, double cutoff, double q, double sampleRate) {
  // Cutoff is capped at 0.45 of the sample rate so tan stays finite, well short of its pole at
  // Nyquist; k = 1/q is the damping. Because ic1_ and ic2_ carry over between calls, one Svf must
  // serve only one signal stream.
  double g = std::tan(kPi * std::min(cutoff, sampleRate * 0.45) / sampleRate);
  double k = 1.0 / q;
  double a1 = 1.0 / (1.0 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = in - ic2_;
  double v1 = a1 * ic1_ + a2 * v3;
  double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = static_cast<float>(2 * v1 - ic1_);
  ic2_ = static_cast<float>(2 * v2 - ic2_);
  float low = static_cast<float>(v2), band = static_cast<float>(v1);
  // The high-pass output is the input minus the damped band and the low outputs.
  return {low, band, static_cast<float>(in - k * v1 - v2)};
}

float decay(double t, double seconds) {
  // 6.907755 is ln 1000, so at t == seconds the result is 0.001; any negative t gives 0.
  return t < 0 ? 0.f : static_cast<float>(std::exp(-6.907755 * t / seconds));
}

float ahr(double t, double attack, double releaseAt, double release) {
  if (t < 0) return 0.f;
  // When attack is 0 this test can never hold, because t is at least 0 here, so there is no
  // division by zero.
  if (t < attack) return static_cast<float>(t / attack);
  if (t < releaseAt) return 1.f;
  return decay(t - releaseAt, release);
}

void reverb(Buffer& buffer, double sampleRate, double size, double wet) {
  // Delay lengths are given for 44100 Hz and scaled by both sample rate and size; at 22050 Hz with
  // size 1 the first comb becomes 778 samples. Each length is kept at least 1.
  const double scale = sampleRate / 44100.0 * size;
  const int combLengths[4] = {1557, 1617, 1491, 1422};
  const int allpassLengths[2] = {556, 441};
  Buffer out(buffer.size(), 0.f);
  for (int c = 0; c < 4; ++c) {
    std::vector<float> line(std::max(1, static_cast<int>(combLengths[c] * scale)), 0.f);
    size_t pos = 0;
    float damp = 0;
    for (size_t i = 0; i < buffer.size(); ++i) {
      // Each comb reads the sample written line.size() steps earlier, passes it through a one-pole
      // low-pass, and feeds 0.82 of that back in; the four comb outputs are summed at a quarter
      // each.
      float y = line[pos];
      damp = y * 0.6f + damp * 0.4f;  // high frequencies die sooner
      line[pos] = buffer[i] + damp * 0.82f;
      pos = (pos + 1) % line.size();
      out[i] += y * 0.25f;
    }
  }
  for (int a = 0; a < 2; ++a) {
    std::vector<float> line(std::max(1, static_cast<int>(allpassLengths[a] * scale)), 0.f);
    size_t pos = 0;
    for (float& v : out) {
      float b = line[pos];
      // Each all-pass stage stores the input plus half of the delayed value, and outputs the
      // delayed value minus the input.
      line[pos] = v + b * 0.5f;
      v = b - v;
      pos = (pos + 1) % line.size();
    }
  }
  for (size_t i = 0; i < buffer.size(); ++i)
    buffer[i] = static_cast<float>(buffer[i] * (1 - wet * 0.5) + out[i] * wet);
}

void normalise(Buffer& buffer, float peak) {
  float top = 0;
  for (float v : buffer) top = std::max(top, std::fabs(v));
  // An all-silent buffer is left untouched, which avoids dividing by zero.
  if (top <= 0) return;
  for (float& v : buffer) v *= peak / top;
}

void fadeEdges(Buffer& buffer, int inFrames, int outFrames) {
  const int n = static_cast<int>(buffer.size());
  // The gain rises from 0 in steps of 1/inFrames, so inFrames 4 gives 0, .25, .5 and .75. The
  // out-fade mirrors this, so the final sample becomes 0; a count of 0 skips its loop.
  for (int i = 0; i < std::min(inFrames, n); ++i) buffer[i] *= static_cast<float>(i) / inFrames;
  for (int i = 0; i < std::min(outFrames, n); ++i)
    buffer[n - 1 - i] *= static_cast<float>(i) / outFrames;
}

std::vector<int16_t> toPcm16(const Buffer& buffer) {
  std::vector<int16_t> out(buffer.size());
  for (size_t i = 0; i < buffer.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(buffer[i], -1.f, 1.f) * 32767.f));
  return out;
}

}  // namespace musicgen
