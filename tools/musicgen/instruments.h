// The show's instruments, synthesised from nothing but the DSP kit in synth.h.
// Each recipe renders mono float frames at a given sample rate; pitched recipes
// render at a fixed fundamental (Sound::fundamental) so the caller can map a
// tracker note onto it.
#pragma once

#include <cstdint>

#include "tools/musicgen/synth.h"

namespace musicgen {

struct Sound {
  Buffer frames;
  double fundamental = 0;  // Hz of the recorded pitch; 0 for unpitched sounds
  uint32_t loopStart = 0;  // loop exists when loopEnd > loopStart
  uint32_t loopEnd = 0;
};

enum class Instrument {
  Kick,
  Snare,
  Clap,
  HatClosed,
  HatOpen,
  Crash,
  Bass,        // filtered saw/square, looped sustain
  Pad,         // detuned saws, slow attack, looped
  Lead,        // two detuned pulses, looped
  Pluck,       // short filtered saw for arpeggios
  Stab,        // root + fifth + octave chord hit with a reverb tail
  Bell,        // two-operator FM bell
  Riser,       // noise swept upwards, about 5.5 s
  Impact,      // deep boom with a noise tail for the final hit
  BrightLead,  // detuned saws and a pulse, open filter, looped: the credits' lead
  Sizzle,      // bright hiss above 10 kHz, a quarter second: the credits' shaker
};

// Renders one instrument at `sampleRate`. Pitched instruments are recorded at
// `fundamental` Hz (a loop then holds whole cycles of it).
Sound render(Instrument instrument, double sampleRate, double fundamental);

// Recording pitch of a pitched instrument when the caller has no preference.
double defaultFundamental(Instrument instrument);

}  // namespace musicgen
