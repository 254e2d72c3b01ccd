// "kri#tq.it": the music of the show up to the credits, in D minor at 160 BPM.
//
// One order is four bars (128 rows, 8 rows a beat, a 16th note every 2 rows),
// but for the intro, one bar: the show draws nothing while it plays, so it is
// kept short and the opening fade in is seen on the tunnel.
// Sections follow the show: intro 0, tunnel 1-7, landscape 8-15, picture
// 16-18, cube world 19-22, zoom blur 23-25, balls 26-27, the picture flashes
// 28-37, hidden world 38-39, last part 40-43, and order 44: the final hit and
// a short tail, sounding under the start of the second module.
#include <array>
#include <string>
#include <vector>

#include "tools/musicgen/arranger.h"
#include "tools/musicgen/harmony.h"
#include "tools/musicgen/sample_bank.h"
#include "tools/musicgen/song_writer.h"
#include "tools/musicgen/songs.h"
#include "tools/musicgen/sync_points.h"

namespace musicgen {

namespace {

enum Channel {
  Kick,
  Snare,
  Hats,
  Cymbal,
  Bass,
  Pad1,
  Pad2,
  Pad3,
  Lead,
  Echo,
  Arp,
  Stab,
  Fx,
  SyncA,
  SyncB,
  kChannels
};

constexpr int kRows = 128;
constexpr int kBar = 32;
constexpr int kStep = 2;  // rows of a 16th note
constexpr int kEighth = 4;
constexpr int kOrders = 45;
constexpr int kLastRows = 64;
constexpr int kIntroRows = kBar;

// Chords of each order, one a bar.
const char* progressionOf(int order) {
  if (order == 0) return "Dm Dm Bb A";
  if (order <= 6) return "Dm Bb F C";
  if (order == 7) return "Gm Gm A A";
  if (order <= 11) return "Dm Bb F C";
  if (order <= 15) return "Gm Dm Bb A";
  if (order <= 18) return "Bbmaj7 Am Gm7 Dm";
  if (order <= 22) return "Gm Dm Bb A";
  if (order <= 25) return "Dm Bb F C";
  if (order <= 27) return "Dm C Bb A";
  if (order <= 30) return "Dm Bb F C";
  if (order <= 32) return "Gm Dm Bb A";
  if (order <= 36) return "Dm C Bb A";
  if (order == 37) return "Gm Gm A A";
  if (order <= 39) return "Bbmaj7 Am Gm7 Asus";
  if (order <= 43) return "Dm C Bb A";
  return "Dm Dm Dm Dm";
}

// Lead phrases in 8th notes, one order (four bars) each.
const char* kPhraseA =
    "D6 . . A5 . . C6 . Bb5 . . D6 . . F6 . E6 . . C6 . . A5 . G5 . . . E5 . G5 .";
const char* kPhraseA2 =
    "D6 . . A5 . . C6 . D6 . F6 . . E6 D6 . C6 . . A5 . . C6 . D6 . . . - . . .";
const char* kPhraseB =
    "G6 . F6 . D6 . Bb5 . A5 . . . D6 . F6 . F6 . E6 . D6 . F6 . E6 . . . C#6 . A5 .";
const char* kPhraseB2 =
    "G6 . A6 . Bb6 . A6 . F6 . . . D6 . . . D6 . E6 . F6 . G6 . E6 . . . . . - .";
const char* kPhraseD =
    "A6 . . . F6 . D6 . G6 . . . E6 . C6 . F6 . . . D6 . Bb5 . C#6 . E6 . A6 . G6 .";
const char* kPhraseD2 = "F6 . . . . . E6 . G6 . . . . . E6 . F6 . E6 . D6 . C6 . C#6 . . . . . - .";

// Half time (kick 1 and 2-and, clap on 3), two-step (snare on 2 and 4), and
// two-step driven by a kick on 2-and: the hits the picture flashes follow.
enum class Groove { Half, Step, Drive };

class Kritq : SongWriter {
 public:
  Kritq() : SongWriter(kRows, kBar, false, progressionOf) {
    m_.title = "kri#tq";
    m_.channels = kChannels;
    m_.speed = 3;
    m_.tempo = 160;
    m_.global_volume = 128;
    m_.mix_volume = 56;
    m_.channel_pan = {32, 32, 40, 24, 32, 14, 50, 32, 26, 44, 40, 32, 32, 32, 32};
    addOrders(m_, kOrders, kRows, kLastRows);
    m_.patterns.front() = modwriter::Pattern(kIntroRows, m_.channels);
    addSamples();
  }

  modwriter::Module compose() {
    intro();
    tunnel();
    landscape();
    picture();
    cubeWorld();
    zoomBlur();
    balls();
    flashes();
    hiddenWorld();
    lastPart();
    ending();
    a_.echo(Lead, Echo, 0, kOrders * kRows, 6, 40, 40);
    // A gentle vibrato (about 5 Hz, an eighth of a semitone) on held lead notes.
    a_.vibrato(Lead, 0, kOrders * kRows, 12, 6, 'H', 0x52);
    for (const SyncRow& s : kritqShowSyncs()) accent(a_.row(s.order, s.row));
    for (const SyncCode& s : kritqSyncCodes())
      a_.freeEffect(a_.row(s.order, s.row), {SyncA, SyncB}, 'S', 0x20 | s.code);
    return m_;
  }

 private:
  void addSamples() {
    struct Entry {
      Instrument instrument;
      const char* name;
      double rate;
      Voice* voice;
    };
    const Entry entries[] = {
        {Instrument::Kick, "kick", 44100, &kick_},
        {Instrument::Snare, "snare", 44100, &snare_},
        {Instrument::Clap, "clap", 44100, &clap_},
        {Instrument::HatClosed, "hat", 44100, &hat_},
        {Instrument::HatOpen, "open hat", 44100, &openHat_},
        {Instrument::Crash, "crash", 44100, &crash_},
        {Instrument::Bass, "bass", 44100, &bass_},
        {Instrument::Pad, "pad", 44100, &pad_},
        {Instrument::Lead, "lead", 44100, &lead_},
        {Instrument::Pluck, "pluck", 44100, &pluck_},
        {Instrument::Stab, "stab", 44100, &stab_},
        {Instrument::Bell, "bell", 44100, &bell_},
        {Instrument::Riser, "riser", 22050, &riser_},
        {Instrument::Impact, "impact", 22050, &impact_},
    };
    for (const Entry& e : entries)
      *e.voice = addVoice(itSample(e.instrument, e.name, e.rate), 0, modwriter::noteC5);
  }

  // --- building blocks -------------------------------------------------

  void drumsBar(int r, Groove g, bool fill, bool busyHats) {
    static const char* kicks[] = {"X . . . . . X . . . . . . . . .",
                                  "X . . . . . . . . . X . . . . .",
                                  "X . . . . . X . . . X . . . . ."};
    static const char* snares[] = {". . . . . . . . X . . . . . . .",
                                   ". . . . X . . o . . . . X . . o",
                                   ". . . . X . . o . . . . X . . ."};
    a_.steps(r, Kick, kick_, kStep, kicks[static_cast<int>(g)], 64);
    if (fill)
      a_.steps(r, Snare, snare_, kStep, ". . . . X . . o X . X . X x X X", 52);
    else
      a_.steps(r, Snare, g == Groove::Half ? clap_ : snare_, kStep, snares[static_cast<int>(g)],
               52);
    a_.steps(r, Hats, hat_, kStep,
             busyHats ? "x o X o x o X o x o X o x o X o" : "o . X . o . X . o . X . o . X .", 46);
    if (fill) a_.hit(r + 28, Hats, openHat_, 30);
  }

  void groove(int order, Groove g, bool fillLastBar, bool busyHats) {
    for (int b = 0; b < 4; ++b) drumsBar(bar(order, b), g, fillLastBar && b == 3, busyHats);
  }

  // Two bars of snare roll from 8ths to 16ths, growing louder: the build into a part.
  void snareRoll(int r) {
    for (int i = 0; i < 8; ++i) a_.hit(r + i * kEighth, Snare, snare_, 18 + i * 3);
    for (int i = 0; i < 16; ++i) a_.hit(r + kBar + i * kStep, Snare, snare_, 40 + i);
  }

  // Pad chords, one a bar. Within an order a voice that keeps its note is held
  // rather than struck again, so the pad swells only where the harmony moves.
  void pads(int order, int volume) {
    for (int b = 0; b < 4; ++b) {
      const Chord c = chordAt(order, b);
      for (int v = 0; v < 3; ++v)
        if (b == 0 || chordAt(order, b - 1).voicing[v] != c.voicing[v])
          a_.play(bar(order, b), Pad1 + v, pad_, c.voicing[v], volume);
    }
  }

  void bassline(int order, const std::string& shape, int volume = 26) {
    for (int b = 0; b < 4; ++b)
      a_.steps(bar(order, b), Bass, bass_, kStep, bassLine(chordAt(order, b), shape), volume);
  }

  void arps(int order, int volume, int octave = 0) {
    for (int b = 0; b < 4; ++b)
      a_.steps(bar(order, b), Arp, pluck_, kStep, arpeggioBar(chordAt(order, b), octave), volume);
  }

  // Quarter-note bell figure on the chord's top voices, an octave up.
  void bells(int order, int volume, int firstBar = 0) {
    for (int b = firstBar; b < 4; ++b) {
      const std::array<int, 4> notes = bellFigure(chordAt(order, b));
      for (int q = 0; q < 4; ++q) a_.play(bar(order, b) + q * 8, Arp, bell_, notes[q], volume);
    }
  }

  void lead(int order, const char* phrase, int volume = 40) {
    a_.steps(row(order, 0), Lead, lead_, kEighth, phrase, volume);
  }

  void crashAt(int r, int volume = 44) { a_.hit(r, Cymbal, crash_, volume); }

  void stabAt(int r, int note, int volume = 52) { a_.play(r, Stab, stab_, note, volume); }

  // Stab on the chord of that moment (its bass note two octaves up).
  void stabOnChord(int r, int volume = 52) { stabAt(r, chordAtRow(r).bass + 24, volume); }

  void riserInto(int order) { a_.hit(row(order, 0) - 117, Fx, riser_, 40); }

  // The picture reacts here: make sure a drum or a stab hits, loud enough to hear.
  void accent(int r) {
    for (int ch : {Kick, Snare, Cymbal, Stab}) {
      const modwriter::Cell& c = a_.cell(r, ch);
      const bool audible = c.volume == modwriter::noVolume || c.volume >= 32;
      if (c.note >= 1 && c.note <= 120 && c.instrument != 0 && audible) return;
    }
    stabOnChord(r);
  }

  // --- sections ----------------------------------------------------------

  // One bar: the hit, a held D minor, a bell figure and a snare roll rising
  // into the tunnel's crash.
  void intro() {
    a_.hit(row(0, 0), Fx, impact_, 56);
    const Chord c = chordAt(0, 0);
    for (int v = 0; v < 3; ++v) a_.play(row(0, 0), Pad1 + v, pad_, c.voicing[v], 30);
    const std::array<int, 4> notes = bellFigure(c);
    for (int q = 0; q < 4; ++q) a_.play(row(0, q * 8), Arp, bell_, notes[q], 30);
    for (int i = 0; i < kIntroRows / kStep; ++i)
      a_.hit(row(0, i * kStep), Snare, snare_, 14 + i * 2);
  }

  void tunnel() {
    crashAt(row(1, 0));
    groove(1, Groove::Half, false, false);
    for (int b = 0; b < 4; ++b) a_.cell(bar(1, b) + 16, Snare) = {};  // kick and hats only at first
    bassline(1, "R . . . . . R . . . . . . . . .");
    pads(1, 24);
    groove(2, Groove::Step, false, false);
    bassline(2, "R . . . . . R . . . R . . . O .");
    pads(2, 24);
    groove(3, Groove::Step, true, true);
    bassline(3, "R . . . . . R . . . R . . . O .");
    pads(3, 24);
    arps(3, 22);
    for (int o = 4; o <= 6; ++o) {
      groove(o, Groove::Drive, o == 6, true);
      bassline(o, "R . R . O . R . R . R . O . R .");
      pads(o, 22);
      arps(o, 20);
    }
    lead(4, kPhraseA);
    lead(5, kPhraseA2);
    lead(6, kPhraseA);
    // The tunnel logo pulses on offbeat stabs: rows 4 and 12 of bars 1, 3, 4.
    for (int o : {5, 6})
      for (int b : {0, 2, 3})
        for (int r : {4, 12}) stabOnChord(row(o, b * kBar + r));
    // Order 7: breakdown while the noise takes over, then the roll into the landscape.
    pads(7, 30);
    for (int b = 0; b < 2; ++b)
      a_.steps(bar(7, b), Hats, hat_, kStep, "o . x . o . x . o . x . o . x .", 30);
    a_.stop(row(7, 0), Bass);
    a_.stop(row(7, 0), Arp);
    snareRoll(bar(7, 2));
    riserInto(8);
  }

  void landscape() {
    for (int o = 8; o <= 15; ++o) {
      groove(o, Groove::Drive, o == 11 || o == 15, o >= 12);
      bassline(o, "R . R . O . R . R . R . O . R .");
      pads(o, 22);
      arps(o, o >= 12 ? 18 : 20, o >= 12 ? 1 : 0);
    }
    crashAt(row(8, 0));
    a_.hit(row(8, 0), Fx, impact_, 48);
    crashAt(row(12, 0));
    const char* phrases[8] = {kPhraseA, kPhraseA2, kPhraseA, kPhraseA2,
                              kPhraseB, kPhraseB2, kPhraseB, kPhraseB2};
    for (int o = 8; o <= 15; ++o) lead(o, phrases[o - 8]);
    // The group logo flies in on beat 2 of bar 3 of order 9.
    crashAt(row(9, 72), 48);
    stabOnChord(row(9, 72), 56);
  }

  void picture() {
    for (int o = 16; o <= 18; ++o) {
      pads(o, 32);
      bells(o, 26);
      bassline(o, "R . . . . . . . . . . . O . . .", 28);
      for (int b = 0; b < 4; ++b)
        a_.steps(bar(o, b), Hats, hat_, kStep, ". . x . . . x . . . x . . . x o", 26);
    }
    a_.stop(row(16, 0), Lead);
    a_.stop(row(16, 0), Arp);
    crashAt(row(16, 0), 36);
    snareRoll(bar(18, 2));
    riserInto(19);
  }

  void cubeWorld() {
    const char* phrases[4] = {kPhraseB, kPhraseB2, kPhraseB, kPhraseB2};
    for (int o = 19; o <= 22; ++o) {
      groove(o, Groove::Drive, o == 22, true);
      bassline(o, "R . R . O . R . R . R . O . R .");
      pads(o, 22);
      lead(o, phrases[o - 19]);
      for (int b = 0; b < 4; ++b) stabOnChord(bar(o, b), 44);
    }
    crashAt(row(19, 0));
  }

  void zoomBlur() {
    for (int o = 23; o <= 25; ++o) {
      groove(o, Groove::Half, o == 25, false);
      bassline(o, "R . . . . . R . . . . . . . . .", 34);
      pads(o, 26);
    }
    crashAt(row(23, 0));
    a_.hit(row(23, 0), Fx, impact_, 44);
    lead(23, kPhraseA);
    lead(24, kPhraseA2);
    a_.stop(row(25, 0), Lead);
    arps(25, 22);
  }

  void balls() {
    for (int o = 26; o <= 27; ++o) {
      groove(o, Groove::Drive, false, true);
      bassline(o, "R . R . O . R . R . R . O . R .");
      pads(o, 20);
    }
    a_.stop(row(26, 0), Arp);
    crashAt(row(26, 0));
    // The picture inverts on every stab: the riff 1, 2, 2-and.
    for (int r : {8, 12, 32, 40, 44, 64, 72, 76, 96, 104, 108, 124}) stabOnChord(row(26, r));
    for (int r : {0, 8, 12, 32, 40, 44, 64, 72, 76, 84}) stabOnChord(row(27, r));
    // Last bar of 27: everything drops out but a roll into the flashes.
    for (int ch : {Kick, Hats, Bass}) a_.stop(bar(27, 3), ch);
    for (int ch : {Kick, Snare, Hats})
      for (int r = 1; r < kBar; ++r) a_.cell(bar(27, 3) + r, ch) = {};
    for (int i = 0; i < 16; ++i) a_.hit(bar(27, 3) + i * kStep, Snare, snare_, 30 + i * 2);
  }

  void flashes() {
    for (int o = 28; o <= 37; ++o) {
      groove(o, o == 37 ? Groove::Half : Groove::Drive, o == 30 || o == 36, o >= 33);
      bassline(o, "R . R . O . R . R . R . O . R .");
      pads(o, 22);
    }
    crashAt(row(28, 0));
    a_.hit(row(28, 0), Fx, impact_, 44);
    lead(28, kPhraseA);
    lead(29, kPhraseA2);
    arps(30, 22);
    lead(31, kPhraseB);
    lead(32, kPhraseB2);
    // Order 31, bar 4: doubled kicks under the double flashes, and a pickup.
    a_.steps(bar(31, 3), Kick, kick_, kStep, "X x . . . . X x . . . . . . X .", 64);
    // Stabs thrown right and left with the pictures.
    const int right[][2] = {{31, 0},   {31, 12}, {31, 64}, {31, 96}, {31, 98},
                            {31, 124}, {32, 12}, {32, 44}, {32, 64}};
    const int left[][2] = {{31, 32},  {31, 44}, {31, 76}, {31, 108},
                           {31, 110}, {32, 0},  {32, 32}, {32, 76}};
    for (const auto& p : right) {
      stabOnChord(row(p[0], p[1]), 50);
      a_.effect(row(p[0], p[1]), Stab, 'X', 0xD0);
    }
    for (const auto& p : left) {
      stabOnChord(row(p[0], p[1]), 50);
      a_.effect(row(p[0], p[1]), Stab, 'X', 0x30);
    }
    a_.effect(row(33, 0), Stab, 'X', 0x80);
    crashAt(row(33, 0));
    const char* phrases[4] = {kPhraseD, kPhraseD2, kPhraseD, kPhraseD2};
    for (int o = 33; o <= 36; ++o) {
      lead(o, phrases[o - 33]);
      arps(o, 18, 1);
    }
    a_.stop(row(37, 0), Lead);
    a_.stop(row(37, 0), Arp);
    snareRoll(bar(37, 2));
    riserInto(38);
  }

  void hiddenWorld() {
    for (int o = 38; o <= 39; ++o) {
      pads(o, 32);
      bells(o, 28);
      bassline(o, "R . . . . . . . . . . . . . . .", 28);
    }
    a_.hit(row(38, 0), Fx, impact_, 40);
    crashAt(row(38, 0), 34);
    for (int b = 0; b < 4; ++b)
      a_.steps(bar(39, b), Hats, hat_, kStep, "o . x . o . x . o . x . o . x .", 28);
    snareRoll(bar(39, 2));
    riserInto(40);
  }

  void lastPart() {
    const char* phrases[4] = {kPhraseD, kPhraseD2, kPhraseD, kPhraseD2};
    for (int o = 40; o <= 43; ++o) {
      groove(o, Groove::Drive, o == 43, true);
      bassline(o, "R . R . O . R . R . R . O . R .");
      pads(o, 22);
      lead(o, phrases[o - 40]);
      arps(o, 18, 1);
    }
    crashAt(row(40, 0));
    a_.hit(row(40, 0), Fx, impact_, 44);
    // Order 41, bar 4: the big hit as the screen goes black, then three
    // seconds of pads alone until the picture comes back at order 42 row 32.
    const int hit = row(41, 96);
    crashAt(hit, 52);
    a_.hit(hit, Fx, impact_, 60);
    stabOnChord(hit, 60);
    for (int ch : {Kick, Snare, Hats, Bass, Lead, Arp})
      for (int r = hit + 1; r < row(42, 32); ++r) a_.cell(r, ch) = {};
    for (int ch : {Bass, Lead, Arp}) a_.stop(hit + 2, ch);
    a_.hit(hit, Kick, kick_, 64);
    // A one-bar roll brings the band back with the picture.
    for (int i = 0; i < 16; ++i) a_.hit(row(42, 0) + i * kStep, Snare, snare_, 28 + i * 2);
    crashAt(row(42, 32), 50);
    riserInto(44);
  }

  void ending() {
    // The second module starts on this very row: the hit leaves it headroom.
    const int r = row(44, 0);
    a_.hit(r, Kick, kick_, 48);
    crashAt(r, 40);
    a_.hit(r, Fx, impact_, 48);
    stabAt(r, noteFromName("D5"), 44);
    a_.play(r, Bass, bass_, noteFromName("D3"), 36);
    a_.chord(r, Pad1, pad_, {noteFromName("D5"), noteFromName("F5"), noteFromName("A5")}, 30);
    a_.stop(r, Lead);
    a_.stop(r, Arp);
    a_.stop(r, Hats);
    a_.stop(r, Snare);
    // Pads and bass fade over the tail, then a pattern break past the last
    // order ends the song once the impact has died away.
    for (int ch : {Bass, Pad1, Pad2, Pad3}) {
      for (int i = 8; i < 48; i += 8) a_.effect(r + i, ch, 'D', 0x04);
      a_.stop(r + 50, ch);
    }
    a_.effect(r + 52, SyncA, 'C', 0);
  }

  Voice kick_, snare_, clap_, hat_, openHat_, crash_, bass_, pad_, lead_, pluck_, stab_, bell_,
      riser_, impact_;
};

}  // namespace

modwriter::Module composeKritq() {
  return Kritq().compose();
}

}  // namespace musicgen
