// The show's two modules as the build wrote them: read back with libopenmpt
// and checked against what the show expects of them (lengths of the spans it
// plays, hits where the picture reacts, the sync effect codes) and against
// what a listener expects (sound throughout, no clipping).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/modwriter/openmpt_probe.h"
#include "tools/modwriter/modwriter.h"
#include "tools/musicgen/arranger.h"
#include "tools/musicgen/sample_bank.h"
#include "tools/musicgen/songs.h"

extern char** environ;

namespace {

std::filesystem::path buildDir() {
  const char* dir = std::getenv("ZORVENIA_BUILD_DIR");
  return dir ? dir : ".";
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> contentFile(const char* name) {
  return readFile(buildDir() / "content" / name);
}

struct Pos {
  int order, row;
};

// Where the show registers position syncs: the picture reacts there.
std::vector<Pos> firstModuleSyncs() {
  std::vector<Pos> v;
  for (int o : {5, 6})
    for (int r : {4, 12, 68, 76, 100, 108}) v.push_back({o, r});
  v.push_back({9, 72});
  for (int r : {8, 12, 32, 40, 44, 64, 72, 76, 96, 104, 108, 124}) v.push_back({26, r});
  for (int r : {0, 8, 12, 32, 40, 44, 64, 72, 76, 84}) v.push_back({27, r});
  for (int r : {0, 12, 32, 44, 64, 76, 96, 98, 108, 110, 124}) v.push_back({31, r});
  for (int r : {0, 12, 32, 44, 64, 76}) v.push_back({32, r});
  v.push_back({41, 96});
  return v;
}

std::vector<Pos> secondModuleSyncs() {
  std::vector<Pos> v{{44, 32}};
  for (int o : {45, 46, 47})
    for (int r : {0, 32}) v.push_back({o, r});
  for (int o : {48, 49, 50, 51})
    for (int r : {0, 6, 32}) v.push_back({o, r});
  v.push_back({52, 0});
  v.push_back({54, 0});
  return v;
}

double timeAt(OpenmptProbe& p, int order) {
  return openmpt_module_set_position_order_row(p.get(), order, 0);
}

// Whether a drum or stab sample starts at this row, loud enough to hear.
bool hitAt(const OpenmptProbe& p, Pos at) {
  static const std::set<std::string> hits = {"kick", "snare", "clap", "crash", "stab", "impact"};
  const int channels = openmpt_module_get_num_channels(p.get());
  for (int ch = 0; ch < channels; ++ch) {
    const int note = p.cellValue(at.order, at.row, ch, OPENMPT_MODULE_COMMAND_NOTE);
    const int sample = p.cellValue(at.order, at.row, ch, OPENMPT_MODULE_COMMAND_INSTRUMENT);
    if (note < 1 || note > 120 || sample < 1) continue;
    const std::string name = p.sampleName(sample - 1);
    if (!hits.count(name)) continue;
    const bool volumeColumn =
        p.cellText(at.order, at.row, ch, OPENMPT_MODULE_COMMAND_VOLUMEEFFECT) == "v";
    const bool volumeEffect =
        p.cellText(at.order, at.row, ch, OPENMPT_MODULE_COMMAND_EFFECT) == "C";
    int volume = 64;  // sample default unless the cell sets one
    if (volumeColumn)
      volume = p.cellValue(at.order, at.row, ch, OPENMPT_MODULE_COMMAND_VOLUME);
    else if (volumeEffect)
      volume = p.cellValue(at.order, at.row, ch, OPENMPT_MODULE_COMMAND_PARAMETER);
    if (volume >= 32) return true;
  }
  return false;
}

using SyncList = std::vector<std::tuple<int, int, int>>;  // order, row, code

// Every sync effect command in the module: `command` with a parameter `high` | code.
SyncList syncCommands(const OpenmptProbe& p, const char* command, int high) {
  SyncList out;
  const int orders = openmpt_module_get_num_orders(p.get());
  const int channels = openmpt_module_get_num_channels(p.get());
  for (int o = 0; o < orders; ++o)
    for (int r = 0; r < p.rowsOfOrder(o); ++r)
      for (int ch = 0; ch < channels; ++ch)
        if (p.cellText(o, r, ch, OPENMPT_MODULE_COMMAND_EFFECT) == command) {
          const int param = p.cellValue(o, r, ch, OPENMPT_MODULE_COMMAND_PARAMETER);
          if ((param & 0xF0) == high) out.emplace_back(o, r, param & 0x0F);
        }
  std::sort(out.begin(), out.end());
  return out;
}

// The rows of the music section of content/README.md for one module:
// table lines "| <module> | order | row | code | ... |".
SyncList readmeSyncs(const std::string& module) {
  const char* src = std::getenv("ZORVENIA_SOURCE_DIR");
  std::ifstream in(std::filesystem::path(src ? src : ".") / "content" / "README.md");
  SyncList out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream cells(line);
    std::string bar, name;
    int order, row, code;
    std::string sep1, sep2, sep3;
    if (!(cells >> bar) || bar != "|") continue;
    std::getline(cells, name, '|');
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name != module) continue;
    if (cells >> order >> sep1 >> row >> sep2 >> code) out.emplace_back(order, row, code);
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Levels {
  float peak = 0;
  size_t clipped = 0;         // samples at full scale
  double longestQuiet = 0;    // seconds of the longest run of 50 ms windows below -50 dBFS,
                              // not counting the final fade that ends the song
  std::vector<double> rmsDb;  // per order played
  double totalRmsDb = -120;
  double seconds = 0;
};

// Renders from the current position to the end (or to `endOrder`).
Levels measure(OpenmptProbe& p, int endOrder = -1) {
  Levels l;
  std::vector<float> buf(2 * 2205);  // 50 ms
  double orderSum = 0, totalSum = 0;
  size_t orderCount = 0, quietRun = 0, frames = 0;
  int order = openmpt_module_get_current_order(p.get());
  for (;;) {
    const size_t n = openmpt_module_read_interleaved_float_stereo(p.get(), 44100, 2205, buf.data());
    if (n == 0) break;
    // Past the end the library reports order 0 again: only forward steps count.
    const int now = openmpt_module_get_current_order(p.get());
    if (now > order) {
      l.rmsDb.push_back(10 * std::log10(orderSum / std::max<size_t>(1, orderCount) + 1e-12));
      orderSum = 0;
      orderCount = 0;
      order = now;
      if (order == endOrder) break;
    }
    double sum = 0;
    for (size_t i = 0; i < 2 * n; ++i) {
      const float v = std::fabs(buf[i]);
      l.peak = std::max(l.peak, v);
      if (v >= 0.999f) ++l.clipped;
      sum += static_cast<double>(v) * v;
    }
    orderSum += sum;
    orderCount += 2 * n;
    totalSum += sum;
    frames += n;
    const bool quiet = 10 * std::log10(sum / (2 * n) + 1e-12) < -50;
    if (!quiet) l.longestQuiet = std::max(l.longestQuiet, quietRun / 44100.0);
    quietRun = quiet ? quietRun + n : 0;
  }
  if (orderCount) l.rmsDb.push_back(10 * std::log10(orderSum / orderCount + 1e-12));
  l.seconds = frames / 44100.0;
  if (frames) l.totalRmsDb = 10 * std::log10(totalSum / (2.0 * frames) + 1e-12);
  return l;
}

}  // namespace

constexpr size_t kMaxModuleBytes = 2u << 20;  // each module stays under 2 MiB

TEST(FirstModule, CarriesTheShowToOrder44AndEndsThere) {
  const std::vector<uint8_t> bytes = contentFile("kri#tq.it");
  EXPECT_LT(bytes.size(), kMaxModuleBytes);
  OpenmptProbe p(bytes);
  ASSERT_TRUE(p.loaded()) << p.loadError();
  EXPECT_EQ(p.complaints(), "");
  EXPECT_EQ(p.metadata("type"), "it");
  EXPECT_EQ(openmpt_module_get_num_orders(p.get()), 45);
  // A one-bar intro (the show draws nothing over it), then four bars an order.
  EXPECT_EQ(p.rowsOfOrder(0), 32);
  EXPECT_NEAR(timeAt(p, 1) - timeAt(p, 0), 1.5, 0.05);
  for (int o = 1; o < 44; ++o) EXPECT_EQ(p.rowsOfOrder(o), 128) << "order " << o;
  // About 6 s an order; the show follows orders 1 to 44.
  for (int o = 1; o < 44; ++o)
    EXPECT_NEAR(timeAt(p, o + 1) - timeAt(p, o), 6.0, 0.1) << "order " << o;
  EXPECT_NEAR(timeAt(p, 44) - timeAt(p, 1), 258.0, 1.0);
  std::printf("kri#tq.it: orders 1-44 play %.2f s, the ending %.2f s\n",
              timeAt(p, 44) - timeAt(p, 1),
              openmpt_module_get_duration_seconds(p.get()) - timeAt(p, 44));
  // Order 44 is a short ending, then the song stops.
  const double tail = openmpt_module_get_duration_seconds(p.get()) - timeAt(p, 44);
  EXPECT_GT(tail, 1.0);
  EXPECT_LT(tail, 6.0);
}

TEST(SecondModule, HoldsTheCreditsBetweenOrders44And56) {
  const std::vector<uint8_t> bytes = contentFile("devils'.mod");
  ASSERT_GT(bytes.size(), 1084u);
  EXPECT_LT(bytes.size(), kMaxModuleBytes);
  EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
  OpenmptProbe p(bytes);
  ASSERT_TRUE(p.loaded()) << p.loadError();
  EXPECT_EQ(p.complaints(), "");
  EXPECT_EQ(p.metadata("type"), "mod");
  EXPECT_EQ(openmpt_module_get_num_channels(p.get()), 4);
  EXPECT_GE(openmpt_module_get_num_orders(p.get()), 57);
  const double credits = timeAt(p, 56) - timeAt(p, 44);
  std::printf("devils'.mod: orders 44-56 (the credits) play %.2f s, orders 0-43 %.2f s\n", credits,
              timeAt(p, 44));
  EXPECT_GE(credits, 66.0);
  EXPECT_LE(credits, 70.0);
  // Orders 0-43 are a song of their own, not filler.
  EXPECT_GT(timeAt(p, 44), 200.0);
}

namespace {

struct Band {
  double rmsDb;   // the whole signal
  double highDb;  // above 12 kHz, relative to the whole
};

// `seconds` of the module from its current position: its level, and how much
// of it lies above 12 kHz (two cascaded 12 kHz high-pass biquads, 24 dB an octave).
Band bandLevels(OpenmptProbe& p, double seconds) {
  const size_t frames = static_cast<size_t>(seconds * 44100);
  std::vector<float> pcm(2 * frames);
  pcm.resize(2 * openmpt_module_read_interleaved_float_stereo(p.get(), 44100, frames, pcm.data()));
  const double w = 2 * 3.14159265358979 * 12000 / 44100, alpha = std::sin(w) / (2 * 0.7071),
               cw = std::cos(w);
  const double a0 = 1 + alpha;
  const double b[3] = {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0};
  const double a[2] = {-2 * cw / a0, (1 - alpha) / a0};
  double all = 0, high = 0;
  for (int ch = 0; ch < 2; ++ch) {
    double z[2][2] = {};  // two stages, transposed direct form II
    for (size_t i = ch; i < pcm.size(); i += 2) {
      double x = pcm[i];
      all += x * x;
      for (auto& st : z) {
        const double y = b[0] * x + st[0];
        st[0] = b[1] * x - a[0] * y + st[1];
        st[1] = b[2] * x - a[1] * y;
        x = y;
      }
      high += x * x;
    }
  }
  return {10 * std::log10(all / pcm.size() + 1e-12), 10 * std::log10(high / (all + 1e-30) + 1e-12)};
}

}  // namespace

// The credits follow the first module's last big hit: every channel (drums,
// bass, chords, lead) plays in their first beat, and their first minute is as
// loud as the first module's parts as the show plays them (amplified 65 where
// the credits have the library's 50), with a top end above 12 kHz within 6 dB
// of theirs.
TEST(SecondModule, CreditsStartFullAndMatchTheFirstModule) {
  OpenmptProbe first(contentFile("kri#tq.it"));
  OpenmptProbe second(contentFile("devils'.mod"));
  ASSERT_TRUE(first.loaded() && second.loaded());
  for (int ch = 0; ch < 4; ++ch) {
    bool plays = false;
    for (int r = 0; r < 4; ++r)
      plays |= second.cellValue(44, r, ch, OPENMPT_MODULE_COMMAND_NOTE) >= 1 &&
               second.cellValue(44, r, ch, OPENMPT_MODULE_COMMAND_NOTE) <= 120 &&
               second.cellValue(44, r, ch, OPENMPT_MODULE_COMMAND_INSTRUMENT) >= 1;
    EXPECT_TRUE(plays) << "channel " << ch << " has no note in the credits' first beat";
  }
  openmpt_module_set_position_order_row(first.get(), 1, 0);
  openmpt_module_set_position_order_row(second.get(), 44, 0);
  Band parts = bandLevels(first, 256);
  parts.rmsDb += 20 * std::log10(65.0 / 50.0);
  const Band credits = bandLevels(second, 60);
  std::printf(
      "kri#tq.it's parts as played: RMS %.1f dBFS, above 12 kHz %.1f dBFS; credits: RMS %.1f dBFS, "
      "above 12 kHz %.1f dBFS\n",
      parts.rmsDb, parts.rmsDb + parts.highDb, credits.rmsDb, credits.rmsDb + credits.highDb);
  EXPECT_NEAR(credits.rmsDb, parts.rmsDb, 1.5);
  EXPECT_GT(credits.rmsDb + credits.highDb, parts.rmsDb + parts.highDb - 6.0)
      << "the credits are dull next to the first module";
}

TEST(Syncs, EveryShowSyncFallsOnAHit) {
  OpenmptProbe first(contentFile("kri#tq.it"));
  OpenmptProbe second(contentFile("devils'.mod"));
  ASSERT_TRUE(first.loaded() && second.loaded());
  for (Pos s : firstModuleSyncs())
    EXPECT_TRUE(hitAt(first, s)) << "kri#tq.it order " << s.order << " row " << s.row;
  for (Pos s : secondModuleSyncs())
    EXPECT_TRUE(hitAt(second, s)) << "devils'.mod order " << s.order << " row " << s.row;
}

TEST(Syncs, EffectCodesAreWhereTheReadmeSays) {
  OpenmptProbe first(contentFile("kri#tq.it"));
  OpenmptProbe second(contentFile("devils'.mod"));
  ASSERT_TRUE(first.loaded() && second.loaded());
  const SyncList it = syncCommands(first, "S", 0x20);
  const SyncList mod = syncCommands(second, "E", 0x80);
  EXPECT_EQ(it, readmeSyncs("kri#tq.it"));
  EXPECT_EQ(mod, readmeSyncs("devils'.mod"));
  std::set<int> codes;
  for (const auto& [o, r, code] : it) codes.insert(code);
  for (const auto& [o, r, code] : mod) codes.insert(code);
  EXPECT_EQ(codes, (std::set<int>{1, 2, 3, 4, 5}));
  // A flash opens every part of the show after the tunnel, which comes in
  // under the opening fade in.
  EXPECT_FALSE(std::count(it.begin(), it.end(), std::make_tuple(1, 0, 2)));
  for (int part : {8, 16, 19, 23, 26, 28, 38, 40, 44})
    EXPECT_TRUE(std::count(it.begin(), it.end(), std::make_tuple(part, 0, 2)))
        << "no flash at order " << part;
  EXPECT_TRUE(std::count(mod.begin(), mod.end(), std::make_tuple(44, 0, 2)));
}

// The sync commands are only signals: the music sounds the same without them.
TEST(Syncs, EffectCommandsLeaveTheSoundAlone) {
  struct Case {
    modwriter::Module module;
    bool mod;
    int from, to;
  };
  Case cases[] = {{musicgen::composeKritq(), false, 7, 9},
                  {musicgen::composeDevils(), true, 44, 46}};
  for (Case& c : cases) {
    modwriter::Module stripped = c.module;
    for (auto& pattern : stripped.patterns)
      for (auto& cell : pattern.cells)
        if (cell.command == (c.mod ? 'E' : 'S') && (cell.param & 0xF0) == (c.mod ? 0x80 : 0x20))
          cell.command = 0;
    auto render = [&](const modwriter::Module& m) {
      OpenmptProbe p(c.mod ? modwriter::writeMod(m) : modwriter::writeIt(m));
      openmpt_module_set_position_order_row(p.get(), c.from, 0);
      std::vector<float> out(2 * 44100 * 6 * (c.to - c.from));
      out.resize(2 * openmpt_module_read_interleaved_float_stereo(p.get(), 44100, out.size() / 2,
                                                                  out.data()));
      return out;
    };
    const std::vector<float> with = render(c.module), without = render(stripped);
    ASSERT_EQ(with.size(), without.size());
    float diff = 0;
    for (size_t i = 0; i < with.size(); ++i) diff = std::max(diff, std::fabs(with[i] - without[i]));
    EXPECT_LT(diff, 1e-6f) << (c.mod ? "devils'.mod" : "kri#tq.it");
  }
}

TEST(Sound, BothModulesPlayWithoutSilenceOrClipping) {
  struct Case {
    const char* file;
    int from;
  };
  for (const Case& c : {Case{"kri#tq.it", 0}, Case{"devils'.mod", 0}, Case{"devils'.mod", 44}}) {
    OpenmptProbe p(contentFile(c.file));
    ASSERT_TRUE(p.loaded());
    openmpt_module_set_position_order_row(p.get(), c.from, 0);
    const Levels l = measure(p);
    std::printf("%s from order %d: %.1f s, peak %.1f dBFS, RMS %.1f dBFS, longest quiet %.2f s\n",
                c.file, c.from, l.seconds, 20 * std::log10(l.peak), l.totalRmsDb, l.longestQuiet);
    EXPECT_EQ(l.clipped, 0u) << c.file;
    EXPECT_LT(l.peak, 0.99f) << c.file;
    EXPECT_GT(l.peak, 0.3f) << c.file;
    EXPECT_LT(l.longestQuiet, 1.0) << c.file << " from order " << c.from;
    for (size_t i = 0; i < l.rmsDb.size(); ++i) {
      EXPECT_GT(l.rmsDb[i], -32.0) << c.file << " order " << c.from + i << " is nearly silent";
      EXPECT_LT(l.rmsDb[i], -8.0) << c.file << " order " << c.from + i << " is too loud";
    }
  }
}

namespace {

// Frequency of the strongest period within a few semitones of `expected`,
// from the autocorrelation of the left channel (parabolic peak refinement).
double measuredPitch(const std::vector<float>& pcm, size_t from, size_t length, double expected) {
  auto correlation = [&](int lag) {
    double sum = 0;
    for (size_t i = from; i < from + length; ++i) sum += pcm[2 * i] * pcm[2 * (i + lag)];
    return sum;
  };
  const double period = 44100.0 / expected;
  int best = static_cast<int>(period * 0.85);
  for (int lag = best; lag <= static_cast<int>(period * 1.18) + 1; ++lag)
    if (correlation(lag) > correlation(best)) best = lag;
  const double a = correlation(best - 1), b = correlation(best), c = correlation(best + 1);
  return 44100.0 / (best + 0.5 * (a - c) / (a - 2 * b + c));
}

}  // namespace

// A written note sounds its own pitch in both formats (C-5 = 261.63 Hz).
TEST(Instruments, PlayInTune) {
  using musicgen::Instrument;
  struct Case {
    Instrument instrument;
    const char* note;
    int modShift;
  };
  const Case cases[] = {{Instrument::Bass, "A2", 24}, {Instrument::Pad, "A4", 0},
                        {Instrument::Lead, "A5", 0},  {Instrument::Pluck, "E5", 0},
                        {Instrument::Stab, "D4", 0},  {Instrument::BrightLead, "D6", 6}};
  for (const Case& c : cases) {
    for (bool mod : {false, true}) {
      const int note = musicgen::noteFromName(c.note);
      modwriter::Module m;
      m.samples.push_back(mod ? musicgen::modSample(c.instrument, "voice", c.modShift)
                              : musicgen::itSample(c.instrument, "voice"));
      m.patterns = {modwriter::Pattern(64, 4)};
      m.orders = {0};
      m.patterns[0].at(0, 0) = {.note = static_cast<uint8_t>(note + (mod ? c.modShift : 0)),
                                .instrument = 1};
      OpenmptProbe p(mod ? modwriter::writeMod(m) : modwriter::writeIt(m));
      ASSERT_TRUE(p.loaded());
      const std::vector<float> pcm = p.renderToEnd(22050);
      const double expected = musicgen::noteHz(note);
      // Amiga periods round to whole clock ticks: a MOD may be off by a few cents.
      EXPECT_NEAR(measuredPitch(pcm, 6000, 4000, expected) / expected, 1.0, 0.01)
          << c.note << (mod ? " in the MOD" : " in the IT");
    }
  }
}

// Another player (xmp) plays both modules to the end without an error.
TEST(Sound, XmpPlaysBothModulesToTheEnd) {
  if (access("/usr/bin/xmp", X_OK) != 0)
    GTEST_SKIP() << "xmp is not installed (scripts/install-deps.sh installs it)";
  for (const char* name : {"kri#tq.it", "devils'.mod"}) {
    const std::string module = (buildDir() / "content" / name).string();
    const std::string wav = (std::filesystem::temp_directory_path() /
                             ("zorvenia-xmp-" + std::to_string(getpid()) + ".wav"))
                                .string();
    // Arguments go straight to the program: the names' '#' and apostrophe meet no shell.
    std::vector<std::string> args = {"xmp", "--quiet", "-o", wav, module};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/usr/bin/xmp", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    const double seconds = (std::filesystem::file_size(wav) - 44.0) / (44100.0 * 4);
    std::filesystem::remove(wav);
    OpenmptProbe p(contentFile(name));
    EXPECT_NEAR(seconds, openmpt_module_get_duration_seconds(p.get()), 3.0) << name;
  }
}

// Looped instruments repeat whole cycles: crossing from the loop's end back to
// its start is no bigger a step than the waveform takes inside the loop.
TEST(Instruments, LoopsJoinWithoutAStep) {
  using musicgen::Instrument;
  for (Instrument instrument :
       {Instrument::Bass, Instrument::Pad, Instrument::Lead, Instrument::BrightLead}) {
    for (bool mod : {false, true}) {
      const modwriter::Sample s = mod ? musicgen::modSample(instrument, "voice", 0)
                                      : musicgen::itSample(instrument, "voice");
      ASSERT_GT(s.loop_end, s.loop_start + 2);
      ASSERT_LE(s.loop_end, s.pcm.size());
      int inside = 0;
      for (uint32_t i = s.loop_start + 1; i < s.loop_end; ++i)
        inside = std::max(inside, std::abs(s.pcm[i] - s.pcm[i - 1]));
      const int seam = std::abs(s.pcm[s.loop_start] - s.pcm[s.loop_end - 1]);
      EXPECT_LE(seam, inside) << static_cast<int>(instrument)
                              << (mod ? " in the MOD" : " in the IT");
    }
  }
}
