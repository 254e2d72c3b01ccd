#include "tools/musicgen/sample_bank.h"

#include <cmath>

namespace musicgen {

namespace {

// ProTracker plays a note at the PAL clock divided by its period: C-5 is
// period 428, B-6 (the highest note a MOD holds) period 113.
constexpr double kPaulaClock = 3546895.0;
constexpr double kModC5Rate = kPaulaClock / 428.0;
constexpr double kModHitRate = kPaulaClock / 113.0;

modwriter::Sample fromSound(const Sound& sound, const std::string& name) {
  modwriter::Sample s;
  s.name = name;
  s.pcm = toPcm16(sound.frames);
  s.loop_start = sound.loopStart;
  s.loop_end = sound.loopEnd;
  return s;
}

}  // namespace

double noteHz(int note) {
  return 261.6256 * std::pow(2.0, (note - modwriter::noteC5) / 12.0);
}

modwriter::Sample itSample(Instrument instrument, const std::string& name, double sampleRate) {
  double f0 = defaultFundamental(instrument);
  Sound sound = render(instrument, sampleRate, f0);
  modwriter::Sample s = fromSound(sound, name);
  s.bits = 16;
  // A pitched recording at f0 must sound 261.63 Hz on C-5.
  double c5 = sound.fundamental > 0 ? sampleRate * noteHz(modwriter::noteC5) / sound.fundamental
                                    : sampleRate;
  s.c5_speed = static_cast<uint32_t>(std::lround(c5));
  return s;
}

modwriter::Sample modSample(Instrument instrument, const std::string& name, int noteShift) {
  const double f0 = defaultFundamental(instrument);
  // Pitched sounds are recorded at the rate that makes C-5 sound
  // noteHz(C-5 - shift); drums at the rate their note, B-6, plays back: the
  // fastest a MOD plays, so their top end reaches 15.7 kHz.
  const double rate =
      f0 > 0 ? kModC5Rate * f0 / noteHz(modwriter::noteC5 - noteShift) : kModHitRate;
  Sound sound = render(instrument, rate, f0);
  modwriter::Sample s = fromSound(sound, name);
  s.bits = 8;
  s.c5_speed = static_cast<uint32_t>(std::lround(kModC5Rate));
  return s;
}

}  // namespace musicgen
