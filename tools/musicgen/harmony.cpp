/*
 * Maps chord names to a bass note and three pad voices, and spells the parts built on them as
 * space-separated step strings through noteName, so the arranger can read them back as tokens.
 */
#include "tools/musicgen/harmony.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "tools/musicgen/arranger.h"

namespace musicgen {

std::string noteName(int note) {
  static const char* names[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
  // Note 1 is C0, so 61 gives n = 60, name "C" and octave 5, which is "C5"; the mapping holds for
  // notes from 1 up.
  int n = note - 1;
  return std::string(names[n % 12]) + std::to_string(n / 12);
}

std::string bassLine(const Chord& chord, const std::string& shape) {
  std::istringstream in(shape);
  std::string out;
  // Any whitespace splits the tokens and each output token gets one trailing space; with an A2
  // bass, "R . O F" becomes "A2 . A3 E3 ".
  for (std::string t; in >> t;) {
    if (t == "R")
      out += noteName(chord.bass);
    else if (t == "O")
      out += noteName(chord.bass + 12);
    else if (t == "F")
      out += noteName(chord.bass + 7);
    else
      out += t;
    out += ' ';
  }
  return out;
}

Chord chordNamed(const std::string& name) {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"Dm", {"D3", "D5", "F5", "A5"}},   {"Bb", {"Bb2", "D5", "F5", "Bb5"}},
      {"F", {"F2", "C5", "F5", "A5"}},    {"C", {"C3", "C5", "E5", "G5"}},
      {"Gm", {"G2", "D5", "G5", "Bb5"}},  {"A", {"A2", "C#5", "E5", "A5"}},
      {"Am", {"A2", "C5", "E5", "A5"}},   {"E", {"E2", "B4", "E5", "G#5"}},
      {"G", {"G2", "B4", "D5", "G5"}},    {"Bbmaj7", {"Bb2", "D5", "F5", "A5"}},
      {"Gm7", {"G2", "D5", "F5", "Bb5"}}, {"Asus", {"A2", "D5", "E5", "A5"}},
      {"Em", {"E2", "B4", "E5", "G5"}},   {"Dm/F", {"F2", "D5", "F5", "A5"}},
  };
  auto it = table.find(name);
  // Unknown names throw; the first table entry becomes the bass and the other three fill voicing
  // in order.
  if (it == table.end()) throw std::invalid_argument("unknown chord " + name);
  const auto& n = it->second;
  return {noteFromName(n[0]), {noteFromName(n[1]), noteFromName(n[2]), noteFromName(n[3])}};
}

std::vector<Chord> progression(const std::string& names) {
  std::istringstream in(names);
  std::vector<Chord> out;
  // An empty string gives no chords; one unknown name ends the whole call with chordNamed's
  // exception.
  for (std::string name; in >> name;) out.push_back(chordNamed(name));
  return out;
}

std::array<int, 4> bellFigure(const Chord& c) {
  return {c.voicing[2] + 12, c.voicing[1] + 12, c.voicing[0] + 12, c.voicing[1] + 12};
}

std::string arpeggioBar(const Chord& c, int octaveShift) {
  const int o = 12 * octaveShift;
  // Eight steps played twice fill the bar's 16 rows; over C5 E5 A5 the tokens run C5 A5 E5 A5 C6
  // A5 E5 A5.
  const int figure[8] = {c.voicing[0] + o, c.voicing[2] + o,      c.voicing[1] + o,
                         c.voicing[2] + o, c.voicing[0] + 12 + o, c.voicing[2] + o,
                         c.voicing[1] + o, c.voicing[2] + o};
  std::string bar;
  for (int i = 0; i < 16; ++i) bar += noteName(figure[i % 8]) + " ";
  return bar;
}

}  // namespace musicgen
