// Test helpers for the sound library: small MOD and IT modules built with
// modwriter, and an offline-mixer fixture.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/sound/sound.h"
#include "tools/modwriter/modwriter.h"

namespace soundtest {

enum class Format { Mod, It };
inline const char* FormatName(Format f) {
  return f == Format::Mod ? "MOD" : "IT";
}

constexpr uint32_t kRate = 44100;
constexpr uint32_t kTickFrames = 882;             // 2.5 s / 125 BPM at 44.1 kHz
constexpr uint32_t kRowFrames = 6 * kTickFrames;  // speed 6

// A sync-effect command (E8x / S2x) with value x at pattern/row/channel.
struct SyncCommand {
  int pattern, row, channel, value;
};

// A command written as is: the format's own letter.
struct RawCommand {
  int pattern, row, channel;
  char command;
  uint8_t param;
};

struct ModuleSpec {
  Format format = Format::Mod;
  int patterns = 2;  // order i plays pattern i
  int speed = 6;
  int tempo = 125;
  std::vector<SyncCommand> syncs{};
  std::vector<RawCommand> commands{};
};

// A looped sine tone at a quarter of full scale: a steady, measurable level.
inline modwriter::Sample Tone() {
  modwriter::Sample s;
  s.name = "tone";
  for (int i = 0; i < 200; ++i)
    s.pcm.push_back(static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * i / 100.0)));
  s.loop_start = 0;
  s.loop_end = 200;
  return s;
}

// Channel 0 holds a note at row 0 of every pattern, channel 1 the sync-effect
// commands, and the same letter with another sub-command (a no-op fine volume
// slide in MOD, a vibrato waveform in IT) sits in pattern 0, row 1, channel 3:
// it must never count as a sync.
inline std::vector<uint8_t> BuildModule(const ModuleSpec& spec) {
  const bool it = spec.format == Format::It;
  modwriter::Module m;
  m.title = "sound test";
  m.channels = 4;
  m.speed = spec.speed;
  m.tempo = spec.tempo;
  m.samples.push_back(Tone());
  for (int p = 0; p < spec.patterns; ++p) {
    modwriter::Pattern pattern(64, 4);
    pattern.at(0, 0) = {.note = modwriter::noteC5, .instrument = 1};
    m.patterns.push_back(pattern);
    m.orders.push_back(static_cast<uint16_t>(p));
  }
  auto& decoy = m.patterns[0].at(1, 3);
  decoy.command = it ? 'S' : 'E';
  decoy.param = it ? 0x30 : 0xA0;
  for (const SyncCommand& s : spec.syncs) {
    auto& cell = m.patterns.at(s.pattern).at(s.row, s.channel);
    cell.command = it ? 'S' : 'E';
    cell.param = static_cast<uint8_t>((it ? 0x20 : 0x80) | s.value);
  }
  for (const RawCommand& c : spec.commands) {
    auto& cell = m.patterns.at(c.pattern).at(c.row, c.channel);
    cell.command = c.command;
    cell.param = c.param;
  }
  return it ? modwriter::writeIt(m) : modwriter::writeMod(m);
}

inline HMUSIC LoadModule(const std::vector<uint8_t>& bytes, uint32_t flags = BASS_MUSIC_RAMP) {
  return BASS_MusicLoad(1, bytes.data(), 0, static_cast<uint32_t>(bytes.size()), flags);
}

// Position in the library's format: order low, scaled row high.
constexpr uint32_t Position(uint32_t order, uint32_t scaledRow) {
  return order | scaledRow << 16;
}

// A sync as a callback saw it.
struct SyncSeen {
  HSYNC sync;
  uint32_t channel;
  uint32_t data;
  uint64_t frame;     // SoundOutputFrame() inside the callback
  uint32_t position;  // BASS_ChannelGetPosition(channel) inside the callback
};

inline void RecordSync(HSYNC sync, uint32_t channel, uint32_t data, void* user) {
  static_cast<std::vector<SyncSeen>*>(user)->push_back(
      {sync, channel, data, SoundOutputFrame(), BASS_ChannelGetPosition(channel)});
}

// Every test of the library starts from an offline mixer at 44.1 kHz.
class OfflineSound : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundUseOffline(1);
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_DEFAULT, kRate, 0, nullptr));
  }
  void TearDown() override {
    BASS_Free();
    SoundUseOffline(0);
  }
  // Renders `frames` and answers the mixed samples (interleaved stereo).
  static std::vector<int16_t> Render(uint32_t frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    EXPECT_EQ(SoundRender(out.data(), frames), frames);
    return out;
  }
  // Plays a module alone from its start for `frames` and frees it.
  static std::vector<int16_t> RenderAlone(const std::vector<uint8_t>& bytes, uint32_t frames) {
    const HMUSIC music = LoadModule(bytes);
    EXPECT_TRUE(BASS_MusicPlay(music));
    auto out = Render(frames);
    BASS_MusicFree(music);
    return out;
  }
};

// Root mean square of interleaved samples, in sample units.
inline double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t v : samples) sum += static_cast<double>(v) * v;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

}  // namespace soundtest
