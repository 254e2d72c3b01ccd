#include "tools/musicgen/sample_bank.h"

#include <cmath>

namespace musicgen {

namespace {

// ProTracker plays C-5 (period 428) at the PAL clock divided by the period.
constexpr double kModC5Rate = 3546895.0 / 428.0;

modwriter::Sample fromSound(const Sound& sound, const std::string& name) {
  modwriter::Sample s;
  s.name = name;
  s.pcm = toPcm16(sound.frames);
  s.loop_start = sound.loopStart;
  s.loop_end = sound.loopEnd;
  return s;
}

}  // namespace

double noteHz(int note) { return 261.6256 * std::pow(2.0, (note - modwriter::noteC5) / 12.0); }

modwriter::Sample itSample(Instrument instrument, const std::string& name, double sampleRate) {
  double f0 = defaultFundamental(instrument);
  Sound sound = render(instrument, sampleRate, f0);
  modwriter::Sample s = fromSound(sound, name);
  s.bits = 16;
  // A pitched recording at f0 must sound 261.63 Hz on C-5.
  double c5 = sound.fundamental > 0 ? sampleRate * noteHz(modwriter::noteC5) / sound.fundamental : sampleRate;
  s.c5_speed = static_cast<uint32_t>(std::lround(c5));
  return s;
}

modwriter::Sample modSample(Instrument instrument, const std::string& name, int noteShift) {
  const double f0 = defaultFundamental(instrument);
  // Pitched sounds are recorded at the rate that makes C-5 sound
  // noteHz(C-5 - shift); drums at the rate C-6 plays back, their own pitch.
  const double rate = f0 > 0 ? kModC5Rate * f0 / noteHz(modwriter::noteC5 - noteShift) : 2 * kModC5Rate;
  Sound sound = render(instrument, rate, f0);
  modwriter::Sample s = fromSound(sound, name);
  s.bits = 8;
  s.c5_speed = static_cast<uint32_t>(std::lround(kModC5Rate));
  return s;
}

}  // namespace musicgen
