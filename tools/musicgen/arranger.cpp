/*
 * Places notes, drum hits, stops and effects into a Module, addressed by a song row that runs
 * across the order list. songRow / rowsPerOrder picks the order and the remainder the row in the
 * pattern that order names. A shorter last pattern (from addOrders) leaves song rows that has()
 * reports missing and cell() rejects. The mod flag changes how stops are written and which cells
 * count as having a free effect slot; steps turns a token string into these calls.
 */
#include "tools/musicgen/arranger.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace musicgen {

// Accepts a letter, an optional # or b, and one octave digit: "F#3" gives 1 + 36 + 6 = 43, and
// "Cb4" gives 48, which is B-3.
int noteFromName(std::string_view name) {
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
    throw std::invalid_argument("bad note name: " + std::string(name));
  int semitone = semis[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9')
    throw std::invalid_argument("bad note name: " + std::string(name));
  return 1 + 12 * (name[i] - '0') + semitone;
}

// Appends count new patterns, each used by exactly one new order; all have rows rows except the
// last, which has lastRows.
void addOrders(modwriter::Module& module, int count, int rows, int lastRows) {
  for (int o = 0; o < count; ++o) {
    module.patterns.emplace_back(o == count - 1 ? lastRows : rows, module.channels);
    module.orders.push_back(static_cast<uint16_t>(module.patterns.size() - 1));
  }
}

Arranger::Arranger(modwriter::Module& module, int rowsPerOrder, bool mod)
    : module_(module), rowsPerOrder_(rowsPerOrder), mod_(mod) {}

bool Arranger::has(int songRow) const {
  // The order is worked out before the sign check, but a negative songRow still answers false.
  const int order = songRow / rowsPerOrder_;
  return songRow >= 0 && order < static_cast<int>(module_.orders.size()) &&
         songRow % rowsPerOrder_ < module_.patterns.at(module_.orders[order]).rows;
}

modwriter::Cell& Arranger::cell(int songRow, int channel) {
  if (!has(songRow))
    throw std::out_of_range("arranger: order " + std::to_string(songRow / rowsPerOrder_) + " row " +
                            std::to_string(songRow % rowsPerOrder_) + " is not in the song");
  return module_.patterns.at(module_.orders[songRow / rowsPerOrder_])
      .at(songRow % rowsPerOrder_, channel);
}

void Arranger::play(int songRow, int channel, const Voice& voice, int note, int volume) {
  modwriter::Cell& c = cell(songRow, channel);
  // The shifted note is not range-checked here; checkModule rejects it when the module is written.
  c.note = static_cast<uint8_t>(note + voice.noteShift);
  c.instrument = voice.sample;
  // A negative volume leaves the volume column empty, and any value above 64 becomes 64.
  c.volume = volume < 0 ? modwriter::noVolume : static_cast<uint8_t>(std::min(volume, 64));
}

void Arranger::hit(int songRow, int channel, const Voice& voice, int volume) {
  modwriter::Cell& c = cell(songRow, channel);
  c.note = voice.hitNote;
  c.instrument = voice.sample;
  c.volume = volume < 0 ? modwriter::noVolume : static_cast<uint8_t>(std::min(volume, 64));
}

void Arranger::stop(int songRow, int channel) {
  modwriter::Cell& c = cell(songRow, channel);
  c.instrument = 0;
  // MOD has no note cut, so volume 0 silences the channel; writeMod turns it into effect C when
  // the effect slot is empty.
  if (mod_) {
    c.note = modwriter::noNote;
    c.volume = 0;
  } else {
    c.note = modwriter::noteCut;
    c.volume = modwriter::noVolume;
  }
}

void Arranger::effect(int songRow, int channel, char command, uint8_t param) {
  modwriter::Cell& c = cell(songRow, channel);
  c.command = command;
  c.param = param;
}

void Arranger::steps(int songRow, int channel, const Voice& voice, int stepRows,
                     std::string_view tokens, int volume, int transpose) {
  int r = songRow;
  size_t pos = 0;
  while (pos < tokens.size()) {
    if (tokens[pos] == ' ') {
      ++pos;
      continue;
    }
    size_t end = tokens.find(' ', pos);
    std::string_view t =
        tokens.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? tokens.size() : end;
    // X is full volume, x is 60% and o is 35% (volume 50 gives 30 and 17), - stops and . rests;
    // anything else is a note name plus transpose. Every token, rests included, moves stepRows on.
    if (t == "X")
      hit(r, channel, voice, volume);
    else if (t == "x")
      hit(r, channel, voice, volume * 60 / 100);
    else if (t == "o")
      hit(r, channel, voice, volume * 35 / 100);
    else if (t == "-")
      stop(r, channel);
    else if (t != ".")
      play(r, channel, voice, noteFromName(t) + transpose, volume);
    r += stepRows;
  }
}

void Arranger::chord(int songRow, int firstChannel, const Voice& voice,
                     std::initializer_list<int> notes, int volume) {
  int ch = firstChannel;
  // The notes go on consecutive channels, starting at firstChannel.
  for (int n : notes) play(songRow, ch++, voice, n, volume);
}

void Arranger::echo(int from, int to, int begin, int end, int delayRows, int percent,
                    int defaultVolume) {
  // Copies each note from channel from onto channel to, delayRows later, and stops at the first
  // row whose echo lands outside the song. Scaled volumes never drop below 1 (64 at 30% gives 19),
  // and a cut is copied without a volume.
  for (int r = begin; r < end && has(r + delayRows); ++r) {
    const modwriter::Cell& src = cell(r, from);
    if (src.note == modwriter::noNote) continue;
    modwriter::Cell& dst = cell(r + delayRows, to);
    dst.note = src.note;
    dst.instrument = src.instrument;
    if (src.note == modwriter::noteCut) continue;
    int v = src.volume == modwriter::noVolume ? defaultVolume : src.volume;
    dst.volume = static_cast<uint8_t>(std::max(1, v * percent / 100));
  }
}

void Arranger::vibrato(int channel, int begin, int end, int minRows, int delayRows, char command,
                       uint8_t param) {
  // An event is a row with a note or a volume; it ends the previous note's span.
  auto event = [&](int r) {
    const modwriter::Cell& c = cell(r, channel);
    return c.note != modwriter::noNote || c.volume != modwriter::noVolume;
  };
  for (int r = begin; r < end && has(r); ++r) {
    const modwriter::Cell& onset = cell(r, channel);
    if (onset.note == modwriter::noNote || onset.note == modwriter::noteCut) continue;
    int next = r + 1;
    while (next < end && has(next) && !event(next)) ++next;
    if (next - r < minRows) continue;
    // Fills the span from delayRows after the onset up to the next event, in cells without a
    // command. Example: onset at 0, next event at 8, minRows 4 and delay 2 fill rows 2..7.
    for (int v = r + delayRows; v < next; ++v) {
      modwriter::Cell& c = cell(v, channel);
      if (c.command == 0) c.command = command, c.param = param;
    }
  }
}

void Arranger::freeEffect(int songRow, std::initializer_list<int> channels, char command,
                          uint8_t param) {
  for (int ch : channels) {
    modwriter::Cell& c = cell(songRow, ch);
    // In MOD a cell with a volume counts as used, because that volume becomes effect C.
    if (c.command != 0 || (mod_ && c.volume != modwriter::noVolume)) continue;
    c.command = command;
    c.param = param;
    return;
  }
  // Reached only when every listed channel's slot is taken.
  throw std::logic_error("arranger: no free effect slot at row " + std::to_string(songRow));
}

}  // namespace musicgen
