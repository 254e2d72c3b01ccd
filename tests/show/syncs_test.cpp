// The position syncs of the parts, heard: each module plays through the
// orders of its part in the sound library's offline mode, and every change of
// a word that a sync callback writes is noted with the row being heard.

#include <atomic>

#include "demo/show/balls_event.h"
#include "demo/show/credits_event.h"
#include "demo/show/landscape_event.h"
#include "demo/show/last_action_event.h"
#include "demo/show/sss_event.h"
#include "demo/show/tunnel_event.h"
#include "tests/show/show_fixture.h"

namespace {

// One noted change: the module order and row playing when a watched word changed, plus the word's
// name. The defaulted == compares all three members, with word compared as a pointer.
struct Heard {
  uint32_t order, row;
  const char* word;
  bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& h, std::ostream* out) {
  *out << h.word << " at " << h.order << "/" << h.row;
}

// Pairs a display name with an atomic that a sync callback writes; here it is only loaded.
struct WatchedWord {
  const char* name;
  const std::atomic<uint32_t>* word;
};

// Plays `module` from (from, 0) until it reaches order `to`, 256 frames at a
// time (a row lasts 2000 frames or more), with a new frame clock for every
// step, and notes where each watched word changed.
std::vector<Heard> PlayAndWatch(DemoApp* app, HMUSIC module, uint32_t from, uint32_t to,
                                const std::vector<WatchedWord>& words) {
  // Baselines are taken before playing, so a value set before the module starts does not count as
  // a change.
  std::vector<uint32_t> last;
  for (const WatchedWord& w : words) last.push_back(w.word->load());
  std::vector<Heard> heard;
  // Only the order is given as the position, so playback begins at row 0 of `from`.
  EXPECT_NE(BASS_MusicPlayEx(module, from, BASS_MUSIC_RAMP, 1), 0);
  for (uint32_t step = 1;; ++step) {
    // Each step gets a distinct frame time, so a callback that stores the time writes a new value
    // every time it fires, even when it fires in consecutive steps.
    app->frameTime = step;
    SoundRender(nullptr, 256);
    // Read after the step is rendered, so a change is noted at the position reached at the end of
    // that 256-frame chunk.
    const uint32_t position = BASS_ChannelGetPosition(module);
    for (size_t i = 0; i < words.size(); ++i) {
      const uint32_t value = words[i].word->load();
      if (value != last[i])
        heard.push_back({position & 0xFFFF, (position >> 16) / 10, words[i].name});
      last[i] = value;
    }
    // With to = 7 the loop ends on the first step heard in order 7, so orders 5 and 6 are covered
    // completely.
    if ((position & 0xFFFF) >= to || BASS_ChannelIsActive(module) != BASS_ACTIVE_PLAYING) break;
  }
  // Stopped so the next PlayAndWatch on the same module starts from a halted channel.
  BASS_ChannelStop(module);
  return heard;
}

// Builds expected entries for one order, one per listed row, all with the same word pointer.
std::vector<Heard> Rows(uint32_t order, std::initializer_list<uint32_t> rows, const char* word) {
  std::vector<Heard> list;
  for (uint32_t row : rows) list.push_back({order, row, word});
  return list;
}
// Concatenates in the given order, which must be play order because the comparison is
// order-sensitive.
std::vector<Heard> Join(std::initializer_list<std::vector<Heard>> parts) {
  std::vector<Heard> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

using ShowSyncs = ShowMusicTest;

TEST_F(ShowSyncs, TunnelBeatsOnTheOffbeatStabsOfOrdersFiveAndSix) {
  auto* tunnel = AddShowEvent<TunnelEvent>(app_, 1);
  // A start time of 0 makes the event's local time equal to the frame time set by PlayAndWatch.
  tunnel->startTime = 0;
  // The same six rows are expected in both order 5 and order 6.
  const std::initializer_list<uint32_t> stabs = {4, 12, 68, 76, 100, 108};
  EXPECT_EQ(PlayAndWatch(app_, app_->music, 4, 7, {{"beat", &tunnel->beatTime}}),
            Join({Rows(5, stabs, "beat"), Rows(6, stabs, "beat")}));
}

TEST_F(ShowSyncs, LandscapeLogoOnOrderNineRow72) {
  auto* land = AddShowEvent<LandscapeEvent>(app_, 8);
  land->startTime = 0;
  EXPECT_EQ(PlayAndWatch(app_, app_->music, 8, 10, {{"logo", &land->logoSyncTime}}),
            Rows(9, {72}, "logo"));
}

TEST_F(ShowSyncs, BallsToggle22TimesAndEndTheRiffNotInverted) {
  auto* balls = AddShowEvent<BallsEvent>(app_, 26);
  EXPECT_EQ(PlayAndWatch(app_, app_->music, 25, 28, {{"toggle", &balls->inverted}}),
            Join({Rows(26, {8, 12, 32, 40, 44, 64, 72, 76, 96, 104, 108, 124}, "toggle"),
                  Rows(27, {0, 8, 12, 32, 40, 44, 64, 72, 76, 84}, "toggle")}));
  // 12 + 10 = 22 changes is an even number of flips, so the word ends where it began.
  EXPECT_EQ(balls->inverted.load(), 0u);
}

TEST_F(ShowSyncs, SssFlashesRightAndLeftOnTheKickPattern) {
  auto* sss = AddShowEvent<SssEvent>(app_, 28);
  sss->startTime = 0;
  const char* R = "right";
  const char* L = "left";
  // Both words are watched in one pass, so right and left entries interleave in the order they
  // were heard. For example, 31/96 and 31/98 are two separate right flashes two rows apart.
  const std::vector<Heard> expected = {
      {31, 0, R},  {31, 12, R}, {31, 32, L},  {31, 44, L},  {31, 64, R},  {31, 76, L},
      {31, 96, R}, {31, 98, R}, {31, 108, L}, {31, 110, L}, {31, 124, R}, {32, 0, L},
      {32, 12, R}, {32, 32, L}, {32, 44, R},  {32, 64, R},  {32, 76, L},
  };
  EXPECT_EQ(PlayAndWatch(app_, app_->music, 30, 33,
                         {{R, &sss->rightFlashTime}, {L, &sss->leftFlashTime}}),
            expected);
}

TEST_F(ShowSyncs, LastActionFadesOnTheBigHit) {
  auto* last = AddShowEvent<LastActionEvent>(app_, 40);
  last->startTime = 0;
  EXPECT_EQ(PlayAndWatch(app_, app_->music, 40, 42, {{"fade", &last->fadeSyncTime}}),
            Rows(41, {96}, "fade"));
}

TEST_F(ShowSyncs, CreditsFlashOnTheSecondModule) {
  auto* credits = AddShowEvent<CreditsEvent>(app_, 44);
  credits->startTime = 0;
  const char* F = "flash";
  // Plays the second module from order 43 until it reaches order 56, covering the credits orders.
  EXPECT_EQ(
      PlayAndWatch(app_, app_->secondMusic, 43, 56, {{F, &credits->flashSyncTime}}),
      Join({Rows(44, {32}, F), Rows(45, {0, 32}, F), Rows(46, {0, 32}, F), Rows(47, {0, 32}, F),
            Rows(48, {0, 6, 32}, F), Rows(49, {0, 6, 32}, F), Rows(50, {0, 6, 32}, F),
            Rows(51, {0, 6, 32}, F), Rows(52, {0}, F), Rows(54, {0}, F)}));
  // None of them on the first module.
  EXPECT_TRUE(PlayAndWatch(app_, app_->music, 43, 45, {{F, &credits->flashSyncTime}}).empty());
}

}  // namespace
