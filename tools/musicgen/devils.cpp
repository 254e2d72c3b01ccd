// "devils'.mod": a four-channel ProTracker song in A minor at 170 BPM that
// turns to D minor (at 165 BPM) for the credits.
//
// One order is four bars (64 rows, 4 rows a beat, a 16th note a row).
// Channels: 0 drums (left), 1 bass (right), 2 chords, arpeggios and stabs
// (right), 3 lead (left). Orders 0-43 are a song of their own (intro, groove,
// theme, breakdown, second theme, build, climax, outro); 44-55 are the credits,
// 56 is the ending. The credits follow the show's last big hit, so they start
// full: drums, a driving bass, the pad's chords and the reprise of the show's
// main phrase on a bright lead from their first row, stabs where the credits
// blur. Their drums and lead are written high (drums on B-6, the lead six
// semitones above its pitch) because a MOD sample plays faster the higher its
// note is written: that keeps their top end open, up to 15.7 kHz.
#include <array>
#include <string>

#include "tools/musicgen/arranger.h"
#include "tools/musicgen/harmony.h"
#include "tools/musicgen/sample_bank.h"
#include "tools/musicgen/song_writer.h"
#include "tools/musicgen/songs.h"
#include "tools/musicgen/sync_points.h"

namespace musicgen {

namespace {

enum Channel { Drums, Bass, Chords, Lead, kChannels };

constexpr int kRows = 64;
constexpr int kBar = 16;
constexpr int kEighth = 2;
constexpr int kOrders = 57;
constexpr int kCredits = 44;
constexpr int kCreditsTempo = 165;

const char* progressionOf(int order) {
  if (order <= 17) return "Am F Dm E";
  if (order <= 25) return "Am G F E";
  if (order <= 29) return "F G Em Am";
  if (order <= 37) return "Am F Dm E";
  if (order <= 43) return "Am G F E";
  if (order <= 55) return "Dm Bb F C";
  return "Dm Dm Dm Dm";
}

// Lead phrases in 8th notes, one order each.
const char* kThemeA =
    "E6 . . . A5 . C6 . C6 . A5 . . . F5 . A5 . . . D6 . F6 . E6 . . . G#5 . B5 .";
const char* kThemeA2 =
    "C6 . B5 . A5 . E6 . F6 . E6 . C6 . A5 . D6 . . . F6 . E6 . E6 . . . . . - .";
const char* kThemeB =
    "A5 . C6 . E6 . A6 . G6 . . . D6 . B5 . A6 . . . F6 . C6 . G#6 . . . E6 . B5 .";
const char* kThemeB2 =
    "A6 . G6 . E6 . C6 . B5 . D6 . G6 . . . F6 . E6 . C6 . A5 . G#5 . . . B5 . . -";
// Over the build's "F G Em Am".
const char* kRising = "A5 . . . C6 . . . B5 . . . D6 . . . G5 . . . B5 . . . C6 . . . E6 . . .";
// The show's main phrase, played again over the credits.
const char* kReprise =
    "D6 . . A5 . . C6 . Bb5 . . D6 . . F6 . E6 . . C6 . . A5 . G5 . . . E5 . G5 .";
const char* kReprise2 =
    "D6 . . A5 . . C6 . D6 . F6 . . E6 D6 . C6 . . A5 . . C6 . D6 . . . - . . .";
// The credits' last two orders, under the music's fade: the phrase comes to rest on D.
const char* kCoda = "A5 . . . D6 . . . . . . . F6 . E6 . D6 . . . C6 . . . A5 . . . C6 . . .";
const char* kCodaEnd = "D6 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .";

// Drum bars: K kick, S snare, P clap, H hat, O open hat, C crash, Z sizzle;
// lower case softer.
const char* kDnb = "K . H . S . H . h . K . S . H .";
const char* kDnbBusy = "K . H h S . H h h . K h S . H O";
const char* kFill = "K . S . s . S S . S s . S S S S";
const char* kSparse = "K . . . h . . . . . h . . . h .";
// The credits: a two-step break with open hats, its fill, and the bass under it.
const char* kCreditsBeat = "K Z O Z S Z O K Z O K Z S Z O O";
const char* kCreditsFill = "K Z O Z S Z O K Z S s Z S S S S";
const char* kCreditsBass = "R . R . O . R . . R . R O . R .";

class Devils : SongWriter {
 public:
  Devils() : SongWriter(kRows, kBar, true, progressionOf) {
    m_.title = "devils'";
    m_.channels = kChannels;
    m_.speed = 6;
    m_.tempo = 170;
    addOrders(m_, kOrders, kRows, kRows);
    addSamples();
  }

  modwriter::Module compose() {
    intro();
    groove();
    themeA();
    breakdown();
    themeB();
    build();
    climax();
    outro();
    credits();
    ending();
    a_.vibrato(Lead, 0, kOrders * kRows, 6, 3, '4', 0x51);
    for (const SyncRow& s : devilsShowSyncs()) accent(a_.row(s.order, s.row));
    // The show starts this module at the credits: speed and tempo again there.
    // At 165 the eleven orders 44-54 last 64 s, so the fade to black from
    // order 55 ends at 66 s with the show's fade of the music; order 55 then
    // breaks off after 23 rows, and order 56 ends the show right after.
    a_.freeEffect(a_.row(kCredits, 0), {Bass, Lead, Chords, Drums}, 'F', 6);
    a_.freeEffect(a_.row(kCredits, 0), {Bass, Lead, Chords, Drums}, 'F', kCreditsTempo);
    a_.freeEffect(a_.row(55, 22), {Lead, Bass, Drums, Chords}, 'D', 0);
    for (const SyncCode& s : devilsSyncCodes())
      a_.freeEffect(a_.row(s.order, s.row), {Lead, Bass, Drums, Chords}, 'E',
                    static_cast<uint8_t>(0x80 | s.code));
    return m_;
  }

 private:
  void addSamples() {
    struct Entry {
      Instrument instrument;
      const char* name;
      int shift;
      int volume;
      Voice* voice;
    };
    const Entry entries[] = {
        {Instrument::Kick, "kick", 0, 62, &kick_},
        {Instrument::Snare, "snare", 0, 49, &snare_},
        {Instrument::Clap, "clap", 0, 43, &clap_},
        {Instrument::HatClosed, "hat", 0, 64, &hat_},
        {Instrument::HatOpen, "open hat", 0, 60, &openHat_},
        {Instrument::Crash, "crash", 0, 56, &crash_},
        {Instrument::Bass, "bass", 24, 40, &bass_},
        {Instrument::Pad, "pad", 0, 49, &pad_},
        {Instrument::Lead, "lead", 0, 57, &lead_},
        {Instrument::Pluck, "pluck", 0, 46, &pluck_},
        {Instrument::Stab, "stab", 0, 54, &stab_},
        {Instrument::Bell, "bell", 0, 51, &bell_},
        {Instrument::BrightLead, "bright lead", 6, 43, &brightLead_},
        {Instrument::Sizzle, "sizzle", 0, 56, &sizzle_},
    };
    for (const Entry& e : entries) {
      modwriter::Sample s = modSample(e.instrument, e.name, e.shift);
      s.volume = e.volume;
      *e.voice = addVoice(s, e.shift, kModHitNote);
    }
  }

  void drumBar(int r, const char* line) {
    int step = 0;
    for (const char* p = line; *p; ++p) {
      if (*p == ' ') continue;
      const Voice* v = nullptr;
      switch (*p | 0x20) {
        case 'k':
          v = &kick_;
          break;
        case 's':
          v = &snare_;
          break;
        case 'p':
          v = &clap_;
          break;
        case 'h':
          v = &hat_;
          break;
        case 'o':
          v = &openHat_;
          break;
        case 'c':
          v = &crash_;
          break;
        case 'z':
          v = &sizzle_;
          break;
        default:
          break;
      }
      if (v) a_.hit(r + step, Drums, *v, *p >= 'a' ? 20 : -1);
      ++step;
    }
  }

  // Four bars of one drum line, the last one replaced by `lastBar` when given.
  void drums(int order, const char* line, const char* lastBar = nullptr) {
    for (int b = 0; b < 4; ++b) drumBar(bar(order, b), b == 3 && lastBar ? lastBar : line);
  }

  void bassline(int order, const std::string& shape) {
    for (int b = 0; b < 4; ++b)
      a_.steps(bar(order, b), Bass, bass_, 1, bassLine(chordAt(order, b), shape), -1);
  }

  void arps(int order) {
    for (int b = 0; b < 4; ++b)
      a_.steps(bar(order, b), Chords, pluck_, 1, arpeggioBar(chordAt(order, b)), -1);
  }

  // A held pad on the chord's root voice, made a chord by the arpeggio effect.
  void padChords(int order) {
    for (int b = 0; b < 4; ++b) {
      const Chord c = chordAt(order, b);
      const int low = c.voicing[0];
      a_.play(bar(order, b), Chords, pad_, low);
      const int third = c.voicing[1] - low, fifth = c.voicing[2] - low;
      const uint8_t param = static_cast<uint8_t>((third << 4) | (fifth & 0x0F));
      for (int r = 0; r < kBar; ++r) a_.effect(bar(order, b) + r, Chords, '0', param);
    }
  }

  void bells(int order) {
    for (int b = 0; b < 4; ++b) {
      const std::array<int, 4> notes = bellFigure(chordAt(order, b));
      for (int q = 0; q < 4; ++q) a_.play(bar(order, b) + q * 4, Chords, bell_, notes[q]);
    }
  }

  void lead(int order, const char* phrase, const Voice& voice) {
    a_.steps(row(order, 0), Lead, voice, kEighth, phrase, -1);
  }
  void lead(int order, const char* phrase) { lead(order, phrase, lead_); }

  void stabOnChord(int r) { a_.play(r, Chords, stab_, chordAtRow(r).bass + 24); }

  // The credits blur here: make sure a kick and a stab hit.
  void accent(int r) {
    const uint8_t n = a_.cell(r, Drums).note;
    if (n == modwriter::noNote) drumBar(r, "K");
    if (a_.cell(r, Chords).instrument != stab_.sample) stabOnChord(r);
  }

  // --- sections ---------------------------------------------------------

  void intro() {
    bells(0);
    bells(1);
    for (int o = 0; o <= 1; ++o) bassline(o, "R . . . . . . . . . . . . . . .");
    drums(1, ". . h . . . h . . . h . . . h .", kFill);
  }

  void groove() {
    for (int o = 2; o <= 5; ++o) {
      drums(o, kDnb, o == 5 ? kFill : nullptr);
      bassline(o, "R . . . . . . . . . R . . . O .");
      arps(o);
    }
    drumBar(row(2, 0), "C");
  }

  void themeA() {
    for (int o = 6; o <= 13; ++o) {
      drums(o, kDnbBusy, o == 9 || o == 13 ? kFill : nullptr);
      bassline(o, "R . . R . . O . R . . R . . F .");
      padChords(o);
      lead(o, o % 2 == 0 ? kThemeA : kThemeA2);
    }
    drumBar(row(6, 0), "C");
    drumBar(row(10, 0), "C");
  }

  void breakdown() {
    for (int o = 14; o <= 17; ++o) {
      drums(o, kSparse, o == 17 ? kFill : nullptr);
      bassline(o, "R . . . . . . . . . . . . . . .");
      bells(o);
    }
    a_.stop(row(14, 0), Lead);
  }

  void themeB() {
    for (int o = 18; o <= 25; ++o) {
      drums(o, kDnb, o == 21 || o == 25 ? kFill : nullptr);
      bassline(o, "R . . R . . O . R . . R . . F .");
      arps(o);
      lead(o, o % 2 == 0 ? kThemeB : kThemeB2);
    }
    drumBar(row(18, 0), "C");
  }

  void build() {
    for (int o = 26; o <= 29; ++o) {
      padChords(o);
      bassline(o, "R . . . . . . . R . . . . . . .");
    }
    lead(26, kRising);
    lead(27, kRising);
    a_.stop(row(28, 0), Lead);
    drums(28, "K . . . h . . . K . . . h . . .");
    drums(29, "K . h . S . h . K . h . S . h .", "S s S s S s S s S S S S S S S S");
  }

  void climax() {
    for (int o = 30; o <= 37; ++o) {
      drums(o, kDnbBusy, o == 33 || o == 37 ? kFill : nullptr);
      bassline(o, "R . . R . . O . R . . R . . F .");
      arps(o);
      for (int b = 0; b < 4; ++b) stabOnChord(bar(o, b));
      lead(o, o % 2 == 0 ? kThemeA : kThemeA2);
    }
    drumBar(row(30, 0), "C");
    drumBar(row(34, 0), "C");
  }

  void outro() {
    for (int o = 38; o <= 41; ++o) {
      drums(o, kDnb, o == 41 ? kFill : nullptr);
      bassline(o, "R . . . . . . . . . R . . . O .");
      padChords(o);
      lead(o, o % 2 == 0 ? kThemeB : kThemeB2);
    }
    drumBar(row(38, 0), "C");
    for (int o = 42; o <= 43; ++o) {
      bells(o);
      bassline(o, "R . . . . . . . . . . . . . . .");
      drums(o, kSparse, o == 43 ? kFill : nullptr);
    }
    a_.stop(row(42, 0), Lead);
  }

  void credits() {
    for (int o = kCredits; o <= 55; ++o) {
      drums(o, kCreditsBeat, o % 4 == 3 ? kCreditsFill : nullptr);
      bassline(o, kCreditsBass);
      padChords(o);
    }
    for (int o = kCredits; o <= 54; ++o) drumBar(row(o, 0), "C");
    const char* phrases[] = {kReprise, kReprise2};
    for (int o = kCredits; o <= 53; ++o) lead(o, phrases[o % 2], brightLead_);
    lead(54, kCoda, brightLead_);
    lead(55, kCodaEnd, brightLead_);
    // Stabs where the credits blur. A stab takes the pad's channel until the
    // next bar, without the pad's arpeggio.
    for (const SyncRow& s : devilsShowSyncs()) {
      const int r = row(s.order, s.row);
      stabOnChord(r);
      for (int i = r; i == r || i % kBar != 0; ++i)
        a_.cell(i, Chords).command = 0, a_.cell(i, Chords).param = 0;
    }
  }

  void ending() {
    const int r = row(56, 0);
    drumBar(r, "C");
    a_.hit(r, Lead, kick_);
    a_.play(r, Chords, stab_, noteFromName("D5"));
    a_.play(r, Bass, bass_, noteFromName("D3"));
    a_.stop(r + 40, Bass);
    // Break out of the last pattern once the tail has rung out: the song ends there.
    a_.effect(r + 44, Lead, 'D', 0);
  }

  Voice kick_, snare_, clap_, hat_, openHat_, crash_, bass_, pad_, lead_, pluck_, stab_, bell_,
      brightLead_, sizzle_;
};

}  // namespace

modwriter::Module composeDevils() {
  return Devils().compose();
}

}  // namespace musicgen
