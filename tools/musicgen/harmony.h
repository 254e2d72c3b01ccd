// Chords and the parts derived from them (bass lines, arpeggios, pad voicings),
// shared by both songs.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace musicgen {

struct Chord {
  int bass;        // bass note (octave 2-3)
  int voicing[3];  // pad notes, close position around octave 5
};

// Chord by name: "Dm", "Bb", "F", "C", "Gm", "A", "Am", "E", "G", "Dm/F", ...
// (the set the songs use). Throws on names it does not know.
Chord chordNamed(const std::string& name);

// Chords of a bar-per-chord progression written as "Dm Bb F C".
std::vector<Chord> progression(const std::string& names);

// Name of a note number ("D5", "Bb2"), the inverse of noteFromName.
std::string noteName(int note);

// A bar of bass as a step string: in `shape`, R is the chord's bass note, O the
// octave above, F the fifth above; "." and "-" pass through.
std::string bassLine(const Chord& chord, const std::string& shape);

// The quarter-note bell figure over a chord: its voices an octave up, top first.
std::array<int, 4> bellFigure(const Chord& chord);

// One bar of 16th-note arpeggio over the chord as a step string, starting on
// the top voice one octave up: the pluck figure both songs use.
std::string arpeggioBar(const Chord& chord, int octaveShift = 0);

}  // namespace musicgen
