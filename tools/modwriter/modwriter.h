// modwriter: a plain tracker-module data model and writers to Impulse Tracker (.it)
// and ProTracker (.mod, 4 channels, "M.K.") bytes.
//
// What it does: turns a Module (title, speed/tempo, orders, patterns of cells,
// PCM samples) into the bytes of a file that libopenmpt and other players load.
// What it does not: read modules, pack/compress samples, write instruments or
// envelopes (the IT is written in sample mode), write song messages.
//
// Notes use one numbering for both formats, the one trackers display:
//   note = 1 + 12 * octave + semitone, 1 = C-0 ... 120 = B-9, 0 = no note.
//   C-5 (noteC5 = 61) plays a sample at its c5_speed. In a MOD, C-5 is the
//   period 428 (ProTracker's "C-2"); a MOD holds C-4 .. B-6 (notes 49..84).
// Effect commands are the character a tracker shows for the format:
//   IT:  'A'..'Z' (e.g. 'A' speed, 'T' tempo, 'S' with param 0x2x = sync S2x).
//   MOD: '0'..'9', 'A'..'F' (e.g. 'F' speed/tempo, 'E' with param 0x8x = E8x).
//   0 = no command.
//
// Usage:
//   #include "tools/modwriter/modwriter.h"
//   modwriter::Module m;
//   m.title = "song"; m.channels = 4; m.speed = 6; m.tempo = 125;
//   m.samples.push_back({.name = "kick", .pcm = kickFrames, .bits = 16});
//   modwriter::Pattern p(64, m.channels);
//   p.at(0, 0) = {.note = modwriter::noteC5, .instrument = 1};
//   p.at(0, 1).command = 'S'; p.at(0, 1).param = 0x21;   // IT sync effect S21
//   m.patterns.push_back(p);
//   m.orders = {0, 0};
//   std::vector<uint8_t> bytes = modwriter::writeIt(m);  // or writeMod(m)
//
// Both writers validate first and throw modwriter::FormatError (with a message
// naming the offending order/pattern/row/channel/sample) when the module does not
// fit the format; they never write a partial or out-of-range file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace modwriter {

constexpr uint8_t noNote = 0;
constexpr uint8_t noteC5 = 61;
constexpr uint8_t noteOff = 255;  // IT only: release (^^^)
constexpr uint8_t noteCut = 254;  // IT only: cut (^^)
constexpr uint8_t noVolume = 255;

// note number for an octave (0..9) and semitone (0 = C .. 11 = B).
constexpr uint8_t note(int octave, int semitone) {
  return static_cast<uint8_t>(1 + 12 * octave + semitone);
}

struct Cell {
  uint8_t note = noNote;      // see the numbering above; noteOff / noteCut in IT
  uint8_t instrument = 0;     // 1-based sample number, 0 = none
  uint8_t volume = noVolume;  // volume column: 0..64 set volume, noVolume = empty.
                              // IT: any raw volume-column byte 0..212 is written as is.
                              // MOD: written as effect C only when the effect is empty.
  char command = 0;           // effect character (see above), 0 = none
  uint8_t param = 0;          // effect parameter
};

// rows x channels cells, row-major. MOD patterns have 64 rows; IT 32..200.
struct Pattern {
  int rows = 64;
  int channels = 4;
  std::vector<Cell> cells;

  Pattern() : cells(static_cast<size_t>(rows * channels)) {}
  Pattern(int rows_, int channels_)
      : rows(rows_), channels(channels_), cells(static_cast<size_t>(rows_ * channels_)) {}
  // The cell at (row, channel); throws std::out_of_range outside the pattern.
  Cell& at(int row, int channel) { return cells.at(index(row, channel)); }
  const Cell& at(int row, int channel) const { return cells.at(index(row, channel)); }

 private:
  size_t index(int row, int channel) const {
    if (row < 0 || row >= rows || channel < 0 || channel >= channels)
      throw std::out_of_range("modwriter: cell outside the pattern");
    return static_cast<size_t>(row * channels + channel);
  }
};

struct Sample {
  std::string name{};          // IT: 25 chars kept; MOD: 22
  std::vector<int16_t> pcm{};  // mono frames, full 16-bit range
  int bits = 16;               // 8 or 16 as stored in the IT (MOD is always 8-bit)
  uint32_t loop_start = 0;     // in frames; a loop exists when loop_end > loop_start
  uint32_t loop_end = 0;       // exclusive
  uint32_t c5_speed = 8363;    // IT: playback rate of C-5 in Hz
  int finetune = 0;            // MOD only: -8..7 eighths of a semitone
  int volume = 64;             // default volume 0..64
  int global_volume = 64;      // IT only: 0..64
};

struct Module {
  std::string title;             // IT: 25 chars kept; MOD: 20
  int channels = 4;              // IT: 1..64; MOD: exactly 4
  int speed = 6;                 // ticks per row at the start
  int tempo = 125;               // BPM at the start (a tick is 2.5 / tempo s)
  int global_volume = 128;       // IT only: 0..128
  int mix_volume = 48;           // IT only: 0..128
  std::vector<int> channel_pan;  // IT only: per channel 0 (left)..64 (right); empty = centre
  std::vector<uint16_t> orders;  // pattern index per order; the writer adds the end marker
  std::vector<Pattern> patterns;
  std::vector<Sample> samples;  // IT: up to 99; MOD: up to 31
};

struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Impulse Tracker 2.14 file in sample mode, samples uncompressed signed PCM
// (16-bit where Sample::bits is 16). Orders: up to 255.
std::vector<uint8_t> writeIt(const Module& module);

// ProTracker "M.K." file: 4 channels, 64-row patterns, up to 64 patterns, 1..128
// orders, samples converted to 8-bit (odd lengths padded by one silent frame,
// at most 131070 frames; loops on even frames). There is no header field for speed and tempo: when
// they differ from 6/125 the writer puts F commands in the first row of order 0 (into empty effect
// slots; throws when there are not enough).
std::vector<uint8_t> writeMod(const Module& module);

}  // namespace modwriter
