// Turns synthesised instruments into module samples, tuned so that a written
// note sounds its own pitch: C-5 is middle C (261.63 Hz) in both modules.
#pragma once

#include <string>

#include "tools/modwriter/modwriter.h"
#include "tools/musicgen/instruments.h"

namespace musicgen {

// 16-bit sample at `sampleRate`; unpitched sounds play at their own rate on C-5.
modwriter::Sample itSample(Instrument instrument, const std::string& name,
                           double sampleRate = 44100);

// 8-bit ProTracker sample. A MOD holds only C-4..B-6, so `noteShift` moves the
// instrument: a written note sounds `noteShift` semitones lower (bass: 24).
// The higher a note is written, the faster the sample plays and the higher
// its top end reaches. Unpitched sounds play at their own rate on kModHitNote.
modwriter::Sample modSample(Instrument instrument, const std::string& name, int noteShift = 0);
constexpr uint8_t kModHitNote = modwriter::noteC5 + 23;  // B-6

// Frequency of a note in our numbering (C-5 = 61 = 261.63 Hz).
double noteHz(int note);

}  // namespace musicgen
