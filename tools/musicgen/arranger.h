// Writing music into a module laid out as one pattern per order: positions are
// song rows (order * rowsPerOrder + row), parts are written with step strings.
#pragma once

#include <initializer_list>
#include <string_view>

#include "tools/modwriter/modwriter.h"

namespace musicgen {

// How an instrument is written in one module.
struct Voice {
  uint8_t sample = 0;   // 1-based sample number
  int noteShift = 0;    // written note = sounding note + noteShift
  uint8_t hitNote = 0;  // note written for unpitched hits ("x" steps)
};

// Note number from a name: "C5", "F#4", "Bb3" (C5 = 61, middle C). Throws on bad names.
int noteFromName(std::string_view name);

// Appends `count` orders to a module without any, one pattern each of `rows`
// rows and the module's channels; the last pattern has `lastRows`.
void addOrders(modwriter::Module& module, int count, int rows, int lastRows);

class Arranger {
 public:
  // `module` must already hold its patterns, one per order, `rowsPerOrder` rows
  // each (the last may be shorter). `mod` selects ProTracker conventions:
  // a stop is volume 0 instead of a note cut.
  Arranger(modwriter::Module& module, int rowsPerOrder, bool mod);

  int row(int order, int rowInOrder) const { return order * rowsPerOrder_ + rowInOrder; }
  int rowsPerOrder() const { return rowsPerOrder_; }

  // Whether the song has that row (the last pattern may be shorter).
  bool has(int songRow) const;
  // The cell at a song row; throws std::out_of_range for a row the song lacks.
  modwriter::Cell& cell(int songRow, int channel);

  // A note at its sounding pitch; volume 0..64, or -1 for the sample's default.
  void play(int songRow, int channel, const Voice& voice, int note, int volume = -1);
  void hit(int songRow, int channel, const Voice& voice, int volume = -1);
  void stop(int songRow, int channel);
  void effect(int songRow, int channel, char command, uint8_t param);

  // Step string, one token per `stepRows` rows, separated by spaces:
  //   note name   play that note (+ transpose semitones)
  //   X / x / o   hit at full / 60 % / 35 % of `volume`
  //   -           stop the sound        .   nothing (hold)
  void steps(int songRow, int channel, const Voice& voice, int stepRows, std::string_view tokens,
             int volume, int transpose = 0);

  // Plays one chord, one note per channel starting at `firstChannel`.
  void chord(int songRow, int firstChannel, const Voice& voice, std::initializer_list<int> notes,
             int volume = -1);

  // Copies the notes of `from` in [begin, end) to `to`, `delayRows` later and
  // at `percent` of their volume: a tracker echo. Stops at the end of the song.
  void echo(int from, int to, int begin, int end, int delayRows, int percent, int defaultVolume);

  // Adds a delayed vibrato (`command`/`param`) under every note of `channel`
  // in [begin, end) held at least `minRows` rows: from `delayRows` after the
  // note to the channel's next event, on rows whose effect slot is free.
  void vibrato(int channel, int begin, int end, int minRows, int delayRows, char command,
               uint8_t param);

  // Puts `command`/`param` into the first of `channels` whose effect slot is
  // free at that row (and, in a MOD, whose volume column is empty: the format
  // keeps volumes in the effect slot). Throws when none is free.
  void freeEffect(int songRow, std::initializer_list<int> channels, char command, uint8_t param);

 private:
  modwriter::Module& module_;
  int rowsPerOrder_;
  bool mod_;
};

}  // namespace musicgen
