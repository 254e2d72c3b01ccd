// What the show's songs share while they are written: the module, its
// arranger, where bars and chords fall, and how a sample becomes a voice.
#pragma once

#include <cstdint>

#include "tools/musicgen/arranger.h"
#include "tools/musicgen/harmony.h"

namespace musicgen {

class SongWriter {
 protected:
  // Orders of `rowsPerOrder` rows, four bars of `barRows` rows each;
  // `progressionOf(order)` names the order's four chords, one a bar. The
  // module starts empty: the song adds its orders and samples.
  SongWriter(int rowsPerOrder, int barRows, bool mod, const char* (*progressionOf)(int order))
      : a_(m_, rowsPerOrder, mod), barRows_(barRows), progressionOf_(progressionOf) {}

  int row(int order, int r) const { return a_.row(order, r); }
  int bar(int order, int b) const { return a_.row(order, b * barRows_); }
  Chord chordAt(int order, int b) const { return progression(progressionOf_(order))[b]; }
  // The chord of the bar that holds a song row.
  Chord chordAtRow(int songRow) const {
    return chordAt(songRow / a_.rowsPerOrder(), (songRow % a_.rowsPerOrder()) / barRows_);
  }

  // Appends a sample to the module; answers the voice that plays it.
  Voice addVoice(const modwriter::Sample& sample, int noteShift, uint8_t hitNote) {
    m_.samples.push_back(sample);
    return Voice{static_cast<uint8_t>(m_.samples.size()), noteShift, hitNote};
  }

  modwriter::Module m_;
  Arranger a_;

 private:
  int barRows_;
  const char* (*progressionOf_)(int order);
};

}  // namespace musicgen
