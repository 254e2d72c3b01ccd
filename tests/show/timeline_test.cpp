// The show script: the thirteen events in play order with their starts and
// scenes, what each class's Activate switches, the exit event, and the
// handover of the timeline to the second module.

#include <cstring>
#include <typeindex>

#include "demo/runtime/runtime.h"
#include "demo/show/balls_event.h"
#include "demo/show/credits_event.h"
#include "demo/show/landscape_event.h"
#include "demo/show/last_action_event.h"
#include "demo/show/show_script.h"
#include "demo/show/simple_events.h"
#include "demo/show/sss_event.h"
#include "demo/show/tunnel_event.h"
#include "demo/show/zoom_blur_event.h"
#include "engine/device/settings.h"
#include "tests/show/show_fixture.h"
#include "tests/support/process_end_catcher.h"

namespace {

using ShowScript = ShowMusicTest;

TEST_F(ShowScript, BuildsTheThirteenEventsInPlayOrder) {
  BuildShowTimeline(app_);
  struct {
    std::type_index type;
    uint32_t start;
    const char* scene;  // none: no scene loaded
  } expected[] = {
      {typeid(BlankEvent), 0x000000, nullptr},
      {typeid(TunnelEvent), 0x010000, "scenes\\tunnel.lws"},
      {typeid(LandscapeEvent), 0x080000, "scenes\\landscape.lws"},
      {typeid(SceneEvent), 0x100000, "scenes\\picture.lws"},
      {typeid(SceneEvent), 0x130000, "scenes\\CubeWorld.lws"},
      {typeid(ZoomBlurEvent), 0x170000, "scenes\\500.lws"},
      {typeid(BallsEvent), 0x1A0000, "scenes\\balls.lws"},
      {typeid(SssEvent), 0x1C0000, "scenes\\Sss.lws"},
      {typeid(HiddenWorldEvent), 0x260000, "scenes\\hidden_world.lws"},
      {typeid(LastActionEvent), 0x280000, "scenes\\last_action.lws"},
      {typeid(CreditsEvent), 0x2C0000, "scenes\\credits.lws"},
      {typeid(ExitEvent), 0x380000, nullptr},
      {typeid(BlankEvent), 0xFF0000, nullptr},
  };
  // Walks the linked list through next alongside the table; afterwards the walk must end exactly
  // after the thirteenth entry, and lastEvent must be that entry.
  TimelineEvent* event = app_->firstEvent;
  TimelineEvent* previous = nullptr;
  for (const auto& e : expected) {
    // Prints the start in hex so a failure can be matched to the table, for example 0x1C0000 shows
    // as 1c0000.
    SCOPED_TRACE(testing::Message() << std::hex << e.start);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(std::type_index(typeid(*event)), e.type);
    EXPECT_EQ(event->start, e.start);
    EXPECT_EQ(event->owner, app_);
    const Scene& scene = static_cast<SceneEvent*>(event)->scene;
    // The scene must be loaded exactly when the table names a path, and left unloaded for the
    // scene-less rows.
    EXPECT_EQ((scene.flags & kSceneLoaded) != 0, e.scene != nullptr);
    if (e.scene) {
      // Compared as C strings with backslash separators, exactly as the table writes them.
      EXPECT_STREQ(scene.path, e.scene);
    }
    previous = event;
    event = event->next;
  }
  EXPECT_EQ(event, nullptr);
  EXPECT_EQ(app_->lastEvent, previous);
}

TEST_F(ShowScript, ClippingDistancesOfCubeWorldAndLandscapeOverrideTheirFiles) {
  BuildShowTimeline(app_);
  // One-based: nth(3) follows next twice from the first event and reaches the third,
  // LandscapeEvent; nth(5) reaches the CubeWorld SceneEvent.
  auto nth = [&](int n) {
    TimelineEvent* e = app_->firstEvent;
    while (--n > 0) e = e->next;
    return &static_cast<SceneEvent*>(e)->scene.camera;
  };
  // The landscape's clip range set by the script is 25 to 45000.
  EXPECT_FLOAT_EQ(nth(3)->near, 25.0f);
  EXPECT_FLOAT_EQ(nth(3)->far, 45000.0f);
  // CubeWorld's clip range is 0.01 to 750.
  EXPECT_FLOAT_EQ(nth(5)->near, 0.01f);
  EXPECT_FLOAT_EQ(nth(5)->far, 750.0f);
}

using ShowEvents = ShowAppTest;

TEST_F(ShowEvents, ActivateSetsActiveAndTheClearSwitchWhereThePartNeedsIt) {
  // Set before each Activate, so an event that never writes VDontClear is seen leaving it at 7.
  constexpr uint32_t kUntouched = 7;  // neither value the parts set
  struct {
    const char* name;
    // Each factory appends its event to the shared application, and ResetApp deletes the events at
    // tear-down.
    TimelineEvent* (*make)(DemoApp*);
    uint32_t clearSwitch;
  } cases[] = {
      {"blank", [](DemoApp* a) -> TimelineEvent* { return AddShowEvent<BlankEvent>(a, 0); },
       kUntouched},
      {"tunnel", [](DemoApp* a) -> TimelineEvent* { return AddShowEvent<TunnelEvent>(a, 1); }, 1},
      {"landscape", [](DemoApp* a) -> TimelineEvent* { return AddShowEvent<LandscapeEvent>(a, 8); },
       kUntouched},
      {"zoom blur", [](DemoApp* a) -> TimelineEvent* { return AddShowEvent<ZoomBlurEvent>(a, 23); },
       kUntouched},
      {"balls", [](DemoApp* a) -> TimelineEvent* { return AddShowEvent<BallsEvent>(a, 26); },
       kUntouched},
      {"sss", [](DemoApp* a) -> TimelineEvent* { return AddShowEvent<SssEvent>(a, 28); }, 0},
      {"hidden world",
       [](DemoApp* a) -> TimelineEvent* {
         // Built by hand because this constructor also takes the scene path, while AddShowEvent
         // passes only order, 0 and the application.
         auto* e = new HiddenWorldEvent(38, 0, a, "scenes\\hidden_world.lws");
         a->AddEvent(e);
         return e;
       },
       0},
      {"last action",
       [](DemoApp* a) -> TimelineEvent* { return AddShowEvent<LastActionEvent>(a, 40); }, 0},
      {"credits", [](DemoApp* a) -> TimelineEvent* { return AddShowEvent<CreditsEvent>(a, 44); },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineEvent* event = c.make(app_);
    // Reset for each case because the previous case's Activate may have written the switch.
    RenderSettings.VDontClear = kUntouched;
    event->Activate();
    EXPECT_EQ(event->flags & TimelineEvent::Active, TimelineEvent::Active);
    EXPECT_EQ(RenderSettings.VDontClear, c.clearSwitch);
  }
  // RenderSettings is global, so it is restored; otherwise later tests would see the last case's
  // value.
  RenderSettings = kDefaultRenderSettings;
}

TEST_F(ShowEvents, ActivateClearsTheBeatsHeardBefore) {
  auto* sss = AddShowEvent<SssEvent>(app_, 28);
  // CallSync sets the frame time to startTime + 400 and then + 500 before invoking each callback,
  // so both flash times are set before Activate.
  CallSync(app_, sss, &SssEvent::OnRightSync, 400);
  CallSync(app_, sss, &SssEvent::OnLeftSync, 500);
  // The far distance is changed first so that Activate's reset to 500 can be observed.
  sss->scene.camera.far = 9000;
  sss->Activate();
  EXPECT_EQ(sss->rightFlashTime.load(), SssEvent::kNoFlash);
  EXPECT_EQ(sss->leftFlashTime.load(), SssEvent::kNoFlash);
  EXPECT_FLOAT_EQ(sss->scene.camera.far, 500.0f);

  auto* tunnel = AddShowEvent<TunnelEvent>(app_, 1);
  CallSync(app_, tunnel, &TunnelEvent::OnBeatSync, 400);
  auto* land = AddShowEvent<LandscapeEvent>(app_, 8);
  CallSync(app_, land, &LandscapeEvent::OnLogoSync, 400);
  auto* last = AddShowEvent<LastActionEvent>(app_, 40);
  CallSync(app_, last, &LastActionEvent::OnFadeSync, 400);
  // Each sync has already written its word by this point, so a zero afterwards can only come from
  // Activate.
  for (TimelineEvent* e : {static_cast<TimelineEvent*>(tunnel), static_cast<TimelineEvent*>(land),
                           static_cast<TimelineEvent*>(last)})
    e->Activate();
  EXPECT_EQ(tunnel->beatTime.load(), 0u);
  EXPECT_EQ(land->logoSyncTime.load(), 0u);
  EXPECT_EQ(last->fadeSyncTime.load(), 0u);
  RenderSettings = kDefaultRenderSettings;
}

TEST_F(ShowEvents, SceneLessEventsKeepTheirFlagsWhenLeft) {
  auto* blank = AddShowEvent<BlankEvent>(app_, 0);
  auto* exit = AddShowEvent<ExitEvent>(app_, 56);
  for (TimelineEvent* e : {static_cast<TimelineEvent*>(blank), static_cast<TimelineEvent*>(exit)}) {
    // Both flags are set first, so the check shows that Deactivate leaves both of them in place.
    e->flags = TimelineEvent::Active | TimelineEvent::Started;
    e->Deactivate();
    EXPECT_EQ(e->flags, TimelineEvent::Active | TimelineEvent::Started);
  }
}

// Written by the observer lambda below, which captures nothing and so reaches the test only
// through these globals.
DemoApp* exitApp = nullptr;
// Starts non-null, so a null afterwards shows the observer ran and was given a null message.
const char* exitMessage = "none seen";

TEST_F(ShowEvents, ExitEventEndsTheShowWithStatusOneAndNoMessage) {
  auto* exit = AddShowEvent<ExitEvent>(app_, 56);
  EXPECT_EQ(exit->start, 0x380000u);
  EXPECT_EQ(exit->owner, app_);
  DemoExitObserver saved = SetDemoExitObserver([](DemoApp* app, const char* message) {
    exitApp = app;
    exitMessage = message;
  });
  // The catch clause below receives the process end as ProcessEnded carrying the exit status, and
  // the catcher also counts dialogs.
  ProcessEndCatcher catcher;
  try {
    exit->Activate();
    ADD_FAILURE() << "Activate came back";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.status, 1);
  }
  // The previous observer is put back as soon as Activate returns or throws, before the checks.
  SetDemoExitObserver(saved);
  app_->window = nullptr;  // ExitDemo destroyed it
  EXPECT_EQ(exitApp, app_);
  EXPECT_EQ(exitMessage, nullptr);
  EXPECT_EQ(catcher.dialogs, 0);
}

using ShowHandover = ShowFrameTest;

TEST_F(ShowHandover, CreditsTakeTheTimelineToTheSecondModuleOnce) {
  // Loaded here because this fixture is the display one and has no ShowMusicTest set-up; this is
  // why the test frees the music itself at the end.
  LoadShowMusic(app_);
  AddShowEvent<BlankEvent>(app_, 0);
  auto* credits = AddPrepared<CreditsEvent>(44);
  AddShowEvent<BlankEvent>(app_, 56);
  const HMUSIC first = app_->music;
  app_->StartPlayback();
  // Only the order is given, so playback starts at order 44, row 0.
  ASSERT_NE(BASS_MusicPlayEx(first, 44, BASS_MUSIC_RAMP, 1), 0);  // order 44, row 0
  // A tenth of a second at 44100 Hz, which keeps playback inside order 44.
  SoundRender(nullptr, 4410);

  // One frame is enough to reach the credits, which switches the application's music to the second
  // module.
  app_->AdvanceFrame();
  EXPECT_EQ(app_->currentEvent, credits);
  EXPECT_EQ(app_->music, app_->secondMusic);
  EXPECT_EQ(RenderSettings.VDontClear, 1u);
  // A position of 44 means order 44 in the low word and row 0 in the high word.
  EXPECT_EQ(BASS_ChannelGetPosition(app_->secondMusic), 44u);   // restarted at order 44, row 0
  EXPECT_EQ(BASS_ChannelIsActive(first), BASS_ACTIVE_PLAYING);  // the first one plays on

  // From now on only the second module counts: it plays on from its start,
  // wherever the first one goes.
  ASSERT_NE(BASS_MusicPlayEx(first, 10, BASS_MUSIC_RAMP, 1), 0);
  // One second of sound, so a module that kept playing must have moved past row 0.
  SoundRender(nullptr, 44100);
  app_->AdvanceFrame();
  EXPECT_EQ(app_->currentEvent, credits);
  const uint32_t position = BASS_ChannelGetPosition(app_->secondMusic);
  EXPECT_EQ(position & 0xFFFF, 44u);
  // A nonzero high word shows the second module advanced instead of being restarted at order 44,
  // row 0.
  EXPECT_GT(position >> 16, 0u) << "the second module was restarted again";
  // Stopped and freed here because this fixture's tear-down does not release the sound library.
  app_->StopPlayback();
  FreeShowMusic();
}

}  // namespace
