/*
 * Renders each Instrument as a Sound of float frames at sample rate sr. Drums and effects build
 * their frames from noise, square partials and swept sines under decay envelopes, while pluck,
 * stab and bell are one-shot notes that only record their fundamental. Bass, pad, lead and bright
 * lead are an attack followed by a loop: loopShape fits whole cycles into whole frames, each
 * oscillator takes its phase from loopPhase, the filter runs over the buffer twice with only the
 * second pass written, and setLoop stores the loop points and the corrected pitch. render
 * dispatches by instrument, and defaultFundamental gives the pitch each tone expects.
 */
#include "tools/musicgen/instruments.h"

#include <algorithm>
#include <cmath>

namespace musicgen {

namespace {

size_t framesFor(double seconds, double sr) {
  // Truncates toward zero: 0.45 s at 44100 Hz gives 19845 frames.
  return static_cast<size_t>(seconds * sr);
}

// Enough harmonics for a tone at `freq` to stay below the Nyquist frequency
// even when played an octave higher than recorded.
int harmonicsFor(double freq, double sr) {
  // Every harmonic, once its pitch is doubled, must stay under 0.45 × sr; at 44100 Hz a 523.251 Hz
  // tone gets 18 harmonics, and the count is kept between 1 and 200.
  return std::clamp(static_cast<int>(0.45 * sr / (2 * freq)), 1, 200);
}

float softClip(float x, float drive) {
  // Dividing by tanh(drive) maps ±1 to ±1, so drive changes how hard the curve bends, not the
  // level of a full-scale peak.
  return std::tanh(x * drive) / std::tanh(drive);
}

// Six square partials of a metallic hi-hat/cymbal.
float metallic(double t, double base) {
  // The ratios are not whole-number multiples, so the six square waves never add up to a pitched
  // tone; the average of six ±1 values stays in [-1, 1].
  static const double ratios[6] = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
  float sum = 0;
  for (double r : ratios) sum += std::sin(2 * kPi * base * r * t) >= 0 ? 1.f : -1.f;
  return sum / 6;
}

Sound kick(double sr) {
  Sound s;
  s.frames.resize(framesFor(0.45, sr));
  Noise noise(11);
  double phase = 0;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    // The pitch starts at 46 + 125 + 320 = 491 Hz, drops fast through the 4 ms term, then more
    // slowly through the 30 ms term toward 46 Hz.
    double f = 46 + 125 * std::exp(-t / 0.03) + 320 * std::exp(-t / 0.004);
    // Integrating the frequency into a phase keeps the sweep continuous; sin(2π f t) with a
    // changing f would jump.
    phase += f / sr;
    float body = static_cast<float>(std::sin(2 * kPi * phase)) * decay(t, 0.5);
    float click = noise.next() * decay(t, 0.006) * 0.35f;
    s.frames[i] = softClip(body + click, 1.8f);
  }
  fadeEdges(s.frames, 0, 400);
  normalise(s.frames, 0.98f);
  return s;
}

Sound snare(double sr) {
  Sound s;
  s.frames.resize(framesFor(0.35, sr));
  Noise noise(23);
  Svf hp;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    // Two sines at 185 and 330 Hz give the drum's tone; it fades faster (0.12) than the
    // high-passed noise (0.28), so the tail is hiss.
    float tone =
        static_cast<float>(0.6 * std::sin(2 * kPi * 185 * t) + 0.3 * std::sin(2 * kPi * 330 * t)) *
        decay(t, 0.12);
    float hiss = hp.run(noise.next(), 1500, 0.8, sr).high * decay(t, 0.28);
    s.frames[i] = softClip(0.55f * tone + 0.8f * hiss, 3.0f);
  }
  fadeEdges(s.frames, 0, 300);
  normalise(s.frames, 0.95f);
  return s;
}

Sound clap(double sr) {
  Sound s;
  s.frames.resize(framesFor(0.4, sr));
  Noise noise(37);
  Svf bp;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    float env = 0;
    // Three short bursts 11 ms apart: taking the maximum of their envelopes lets each one restart
    // the level without the three summing past 1.
    for (double burst : {0.0, 0.011, 0.022})
      env = std::max(env, t >= burst ? decay(t - burst, 0.012) : 0.f);
    // From 30 ms a longer tail at 0.6 takes over once the bursts have died down.
    env = std::max(env, t >= 0.03 ? 0.6f * decay(t - 0.03, 0.22) : 0.f);
    s.frames[i] = bp.run(noise.next(), 1300, 1.4, sr).band * env;
  }
  reverb(s.frames, sr, 0.6, 0.2);
  fadeEdges(s.frames, 0, 300);
  normalise(s.frames, 0.95f);
  return s;
}

Sound hat(double sr, double length) {
  Sound s;
  s.frames.resize(framesFor(length, sr));
  Noise noise(41);
  Svf hp;
  // Capping the cutoff at 0.4 × sr keeps it under the Nyquist frequency at low rates: at 8000 Hz
  // it becomes 3200 Hz.
  const double cutoff = std::min(7000.0, 0.4 * sr);
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    float raw = 0.6f * metallic(t, 540) + 0.5f * noise.next();
    // length sets both the buffer and the decay, at 85 % of it, so the open hat (0.45 s) rings
    // five times as long as the closed one (0.09 s).
    s.frames[i] = hp.run(raw, cutoff, 0.9, sr).high * decay(t, length * 0.85);
  }
  fadeEdges(s.frames, 0, 200);
  normalise(s.frames, 0.9f);
  return s;
}

// Noise through two high passes at 10 kHz: the air above the hats.
Sound sizzle(double sr) {
  Sound s;
  s.frames.resize(framesFor(0.25, sr));
  Noise noise(67);
  Svf hp1, hp2;
  // Two high passes in series at the same cutoff make the slope below it steeper; the same kind of
  // cap applies, giving 8820 Hz at 22050 Hz.
  const double cutoff = std::min(10000.0, 0.4 * sr);
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    float high = hp1.run(noise.next(), cutoff, 0.7, sr).high;
    s.frames[i] = hp2.run(high, cutoff, 0.7, sr).high * decay(t, 0.2);
  }
  fadeEdges(s.frames, 0, 200);
  normalise(s.frames, 0.9f);
  return s;
}

Sound crash(double sr) {
  Sound s;
  s.frames.resize(framesFor(2.0, sr));
  Noise noise(53);
  Svf hp, bp;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    float raw = 0.5f * metallic(t, 410) + 0.7f * noise.next();
    float bright = hp.run(raw, std::min(4000.0, 0.35 * sr), 0.7, sr).high;
    float shimmer = bp.run(raw, std::min(9000.0, 0.4 * sr), 2.0, sr).band;
    s.frames[i] =
        (bright + 0.5f * shimmer) * std::min(1.f, static_cast<float>(t / 0.002)) * decay(t, 1.8);
  }
  fadeEdges(s.frames, 0, 500);
  normalise(s.frames, 0.9f);
  return s;
}

// Loop geometry: `cycles` whole periods of the fundamental in `loopFrames`.
struct LoopShape {
  // attackFrames play once, the loopFrames after them repeat, and fundamental is the pitch those
  // frames really give.
  size_t attackFrames, loopFrames;
  int cycles;
  double fundamental;
};

LoopShape loopShape(double sr, double fundamental, double attack, double loopSeconds,
                    int cycleMultiple) {
  LoopShape l;
  l.attackFrames = framesFor(attack, sr);
  // cycles is rounded to a multiple of cycleMultiple and is at least one such multiple; with a
  // multiple of 2, the oscillators that run at cycles / 2, an octave down, also complete whole
  // periods in the loop.
  l.cycles = std::max(
      cycleMultiple,
      static_cast<int>(std::lround(fundamental * loopSeconds / cycleMultiple)) * cycleMultiple);
  // Whole frames for whole cycles: the pitch error is at most half a frame per loop.
  l.loopFrames = static_cast<size_t>(std::lround(l.cycles * sr / fundamental));
  // Recomputed from the rounded frame count: for the bass at 44100 Hz, 65.406 Hz over 0.5 s gives
  // 16.35, hence 32 cycles in 21576 frames, which is 65.406 Hz again.
  l.fundamental = l.cycles * sr / l.loopFrames;
  return l;
}

void setLoop(Sound& s, const LoopShape& l) {
  s.fundamental = l.fundamental;
  // The loop runs from the end of the attack to the end of the buffer, since each looped renderer
  // sizes its frames to attackFrames + loopFrames.
  s.loopStart = static_cast<uint32_t>(l.attackFrames);
  s.loopEnd = static_cast<uint32_t>(l.attackFrames + l.loopFrames);
}

// Phase (in cycles) of an oscillator with `cycles` periods per loop at frame i:
// exactly periodic over the loop, so the loop joins without a seam.
double loopPhase(int cycles, size_t i, size_t loopFrames) {
  // Frame i and frame i + loopFrames get the same phase, so the frame just past the loop's end
  // would match the loop's first frame.
  return static_cast<double>(cycles) * static_cast<double>(i % loopFrames) /
         static_cast<double>(loopFrames);
}

Sound bass(double sr, double fundamental) {
  LoopShape l = loopShape(sr, fundamental, 0.3, 0.5, 2);
  Sound s;
  s.frames.resize(l.attackFrames + l.loopFrames);
  Wavetable saw = sawTable(harmonicsFor(l.fundamental, sr));
  Wavetable square = squareTable(harmonicsFor(l.fundamental, sr));
  Svf lp;
  // Settle the filter on one loop of input first so the loop region is periodic.
  for (size_t pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < s.frames.size(); ++i) {
      // Clamping t at the attack's length freezes the filter sweep there, so the cutoff stays
      // constant through the loop and the filtered output repeats with it.
      double t = std::min(i / sr, l.attackFrames / sr);
      double cutoff = 220 + 1900 * std::exp(-t / 0.07);
      float osc = 0.7f * saw.at(loopPhase(l.cycles, i, l.loopFrames)) +
                  0.45f * square.at(loopPhase(l.cycles / 2, i, l.loopFrames));
      float y = lp.run(osc, cutoff, 1.3, sr).low;
      // Only the second pass writes, so the filter starts it in the state left by a full buffer;
      // the 3 ms ramp avoids a click at the very start.
      if (pass == 1)
        s.frames[i] = softClip(y * std::min(1.f, static_cast<float>(i / (0.003 * sr))), 1.4f);
    }
  }
  normalise(s.frames, 0.95f);
  setLoop(s, l);
  return s;
}

Sound pad(double sr, double fundamental) {
  LoopShape l = loopShape(sr, fundamental, 0.4, 2.0, 2);
  Sound s;
  s.frames.resize(l.attackFrames + l.loopFrames);
  Wavetable saw = sawTable(harmonicsFor(l.fundamental, sr));
  const int detune[4] = {-3, -1, 1, 3};
  Svf lp;
  for (size_t pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < s.frames.size(); ++i) {
      float osc = 0;
      // Saws detuned by -3, -1, 1 and 3 whole cycles per loop stay periodic over it; with 524
      // cycles for 261.626 Hz over 2 s that is a few cents each, and each starts at its own phase
      // offset of 0.27 × (d + 3) cycles.
      for (int d : detune)
        osc += 0.25f * saw.at(loopPhase(l.cycles + d, i, l.loopFrames) + 0.27 * (d + 3));
      osc += 0.35f * std::sin(2 * kPi * loopPhase(l.cycles / 2, i, l.loopFrames));
      float y = lp.run(osc, 2400, 0.7, sr).low;
      float env = std::min(1.f, static_cast<float>(i) / l.attackFrames);
      if (pass == 1) s.frames[i] = y * env;
    }
  }
  normalise(s.frames, 0.9f);
  setLoop(s, l);
  return s;
}

Sound lead(double sr, double fundamental) {
  // A multiple of 1 is enough here: no oscillator in the lead runs at cycles / 2.
  LoopShape l = loopShape(sr, fundamental, 0.05, 1.0, 1);
  Sound s;
  s.frames.resize(l.attackFrames + l.loopFrames);
  Wavetable pulse = squareTable(harmonicsFor(l.fundamental, sr), 0.3);
  Wavetable saw = sawTable(harmonicsFor(l.fundamental, sr));
  Svf lp;
  for (size_t pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < s.frames.size(); ++i) {
      float osc = 0.55f * pulse.at(loopPhase(l.cycles, i, l.loopFrames)) +
                  0.45f * saw.at(loopPhase(l.cycles + 2, i, l.loopFrames));
      float y = lp.run(osc, 4200, 0.9, sr).low;
      float env = std::min(1.f, static_cast<float>(i) / l.attackFrames);
      if (pass == 1) s.frames[i] = y * env;
    }
  }
  normalise(s.frames, 0.9f);
  setLoop(s, l);
  return s;
}

// Harmonics up to the recording's own band: for a sample that is never played
// back faster than the output runs (a MOD's highest note plays at 31.4 kHz).
int fullHarmonics(double freq, double sr) {
  // About twice the count harmonicsFor allows: 37 harmonics for 523.251 Hz at 44100 Hz instead of
  // 18.
  return std::clamp(static_cast<int>(0.45 * sr / freq), 1, 200);
}

// Four saws spread over a few cents and a narrow pulse an octave down, through
// an open filter: a wide lead that keeps its top end where the MOD plays it.
Sound brightLead(double sr, double fundamental) {
  LoopShape l = loopShape(sr, fundamental, 0.02, 1.0, 2);
  Sound s;
  s.frames.resize(l.attackFrames + l.loopFrames);
  Wavetable saw = sawTable(fullHarmonics(l.fundamental, sr));
  // The pulse plays at cycles / 2, so its harmonic count is taken for half the fundamental.
  Wavetable pulse = squareTable(fullHarmonics(l.fundamental / 2, sr), 0.2);
  const int detune[4] = {-2, -1, 1, 2};  // whole cycles per loop: a few cents apart
  Svf lp;
  for (size_t pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < s.frames.size(); ++i) {
      float osc = 0;
      for (int d : detune)
        osc += 0.24f * saw.at(loopPhase(l.cycles + d, i, l.loopFrames) + 0.19 * (d + 2));
      osc += 0.3f * pulse.at(loopPhase(l.cycles / 2, i, l.loopFrames));
      // The low pass sits at 0.42 × sr, so it leaves nearly the whole band open.
      float y = lp.run(osc, 0.42 * sr, 0.8, sr).low;
      float env = std::min(1.f, static_cast<float>(i) / l.attackFrames);
      if (pass == 1) s.frames[i] = softClip(y * env, 1.2f);
    }
  }
  normalise(s.frames, 0.9f);
  setLoop(s, l);
  return s;
}

Sound pluck(double sr, double fundamental) {
  Sound s;
  // Not looped: the pluck stays a one-shot note and only records its fundamental.
  s.fundamental = fundamental;
  s.frames.resize(framesFor(0.5, sr));
  Wavetable saw = sawTable(harmonicsFor(fundamental, sr));
  Svf lp;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    // The cutoff falls from 5550 Hz toward 350 Hz with a 50 ms time constant, so the note darkens
    // as it decays.
    double cutoff = 350 + 5200 * std::exp(-t / 0.05);
    s.frames[i] = lp.run(saw.at(fundamental * t), cutoff, 1.6, sr).low * decay(t, 0.45);
  }
  reverb(s.frames, sr, 0.7, 0.15);
  fadeEdges(s.frames, 40, 400);
  normalise(s.frames, 0.9f);
  return s;
}

Sound stab(double sr, double fundamental) {
  Sound s;
  s.fundamental = fundamental;
  s.frames.resize(framesFor(1.0, sr));
  const double partials[4] = {1.0, 1.5, 2.0, 3.0};  // root, fifth, octave, twelfth
  const double spread[4] = {0.997, 1.003, 1.0, 0.998};
  std::vector<Wavetable> saws;
  // Each partial gets a table sized for its own frequency, so the twelfth (3×) gets fewer
  // harmonics than the root.
  for (double p : partials) saws.push_back(sawTable(harmonicsFor(fundamental * p, sr)));
  Svf lp;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    float osc = 0;
    // spread moves three of the partials slightly off their ratios so they beat against one
    // another.
    for (int k = 0; k < 4; ++k) osc += 0.3f * saws[k].at(fundamental * partials[k] * spread[k] * t);
    double cutoff = 450 + 6500 * std::exp(-t / 0.07);
    s.frames[i] = softClip(lp.run(osc, cutoff, 2.0, sr).low * decay(t, 0.35), 1.3f);
  }
  reverb(s.frames, sr, 1.0, 0.35);
  fadeEdges(s.frames, 20, 2000);
  normalise(s.frames, 0.92f);
  return s;
}

Sound bell(double sr, double fundamental) {
  Sound s;
  s.fundamental = fundamental;
  s.frames.resize(framesFor(1.6, sr));
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    // Frequency modulation at 3.5 × the fundamental, a non-integer ratio, gives an inharmonic
    // strike; the index falls from 3.5 with a 0.5 s time constant, leaving a nearly pure sine.
    double index = 3.5 * std::exp(-t / 0.5);
    double mod = index * std::sin(2 * kPi * fundamental * 3.5 * t);
    s.frames[i] = static_cast<float>(std::sin(2 * kPi * fundamental * t + mod)) * decay(t, 1.9);
  }
  reverb(s.frames, sr, 1.1, 0.25);
  fadeEdges(s.frames, 20, 2000);
  normalise(s.frames, 0.9f);
  return s;
}

Sound riser(double sr) {
  Sound s;
  const double length = 5.5;
  s.frames.resize(framesFor(length, sr));
  Noise noise(71);
  Svf bp;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double x = i / sr / length;
    // x runs from 0 to 1 over the 5.5 s: the band pass sweeps from 200 Hz to 200 × 40 = 8000 Hz,
    // capped at 0.42 × sr, while the level rises as x².
    double cutoff = std::min(200 * std::pow(40.0, x), 0.42 * sr);
    s.frames[i] = bp.run(noise.next(), cutoff, 3.0, sr).band * static_cast<float>(x * x);
  }
  fadeEdges(s.frames, 0, 200);
  normalise(s.frames, 0.85f);
  return s;
}

Sound impact(double sr) {
  Sound s;
  s.frames.resize(framesFor(2.5, sr));
  Noise noise(89);
  Svf lp;
  double phase = 0;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    double t = i / sr;
    // The pitch falls from 68 Hz toward 28 Hz and is accumulated as a phase, as in the kick.
    phase += (28 + 40 * std::exp(-t / 0.5)) / sr;
    float boom = static_cast<float>(std::sin(2 * kPi * phase)) * decay(t, 2.2);
    float rumble = lp.run(noise.next(), 900, 0.7, sr).low * decay(t, 1.2);
    s.frames[i] = softClip(boom + 0.6f * rumble, 1.6f);
  }
  reverb(s.frames, sr, 1.3, 0.4);
  fadeEdges(s.frames, 0, 4000);
  normalise(s.frames, 0.95f);
  return s;
}

}  // namespace

double defaultFundamental(Instrument instrument) {
  // Pitched tones are rendered on C: 523.251 Hz, half of it for pad and stab, an eighth for the
  // bass; every other instrument gets 0.
  switch (instrument) {
    case Instrument::Bass:
      return 65.406;
    case Instrument::Pad:
    case Instrument::Stab:
      return 261.626;
    case Instrument::Lead:
    case Instrument::BrightLead:
    case Instrument::Pluck:
    case Instrument::Bell:
      return 523.251;
    default:
      return 0;
  }
}

Sound render(Instrument instrument, double sr, double fundamental) {
  switch (instrument) {
    case Instrument::Kick:
      return kick(sr);
    case Instrument::Snare:
      return snare(sr);
    case Instrument::Clap:
      return clap(sr);
    case Instrument::HatClosed:
      return hat(sr, 0.09);
    case Instrument::HatOpen:
      return hat(sr, 0.45);
    case Instrument::Crash:
      return crash(sr);
    case Instrument::Bass:
      return bass(sr, fundamental);
    case Instrument::Pad:
      return pad(sr, fundamental);
    case Instrument::Lead:
      return lead(sr, fundamental);
    case Instrument::Pluck:
      return pluck(sr, fundamental);
    case Instrument::Stab:
      return stab(sr, fundamental);
    case Instrument::Bell:
      return bell(sr, fundamental);
    case Instrument::Riser:
      return riser(sr);
    case Instrument::Impact:
      return impact(sr);
    case Instrument::BrightLead:
      return brightLead(sr, fundamental);
    case Instrument::Sizzle:
      return sizzle(sr);
  }
  // Reached only for a value outside the listed enumerators; it returns an empty Sound.
  return {};
}

}  // namespace musicgen
