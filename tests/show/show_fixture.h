#pragma once
// Fixtures of the show's tests: the built archive mounted, an application
// object with its window only (no start-up sequence), and on demand the
// headless display with the 512 x 512 render texture, or the two modules
// loaded into the sound library's offline mode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "demo/runtime/demo_app.h"
#include "demo/runtime/timeline_event.h"
#include "engine/archive/archive.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/engine_init.h"
#include "platform/sound/sound.h"
#include "tests/show/quad_recorder.h"
#include "tests/support/display_fixture.h"

// The application with its window and nothing else: tests bring up what they need.
class TestApp : public DemoApp {
 public:
  TestApp() : DemoApp(DemoOptions{}, WindowOnly{}) {}
};

// One application per process (its window class can be registered only
// once), kept until the process ends.
inline TestApp* SharedApp() {
  static TestApp* const app = new TestApp;
  return app;
}

// Back to a bare application for the next test: the events a test appended
// are destroyed, the modules and the render texture forgotten (the sound
// library and the display are given up by the fixtures).
inline void ResetApp(DemoApp* app) {
  delete app->firstEvent;
  app->firstEvent = app->currentEvent = app->lastEvent = nullptr;
  app->music = app->secondMusic = 0;
  app->playStart = 0;
  app->frameTime = 0;
  app->row = 0;
  app->renderTexture = TextureEntry{};
}

// Mounts build/Zorvenia.alf and starts the engine's loaders, once per process.
inline bool ShowArchiveReady() {
  static const bool ready = [] {
    const char* dir = std::getenv("ZORVENIA_BUILD_DIR");
    InitEngineFiles();
    return ArchiveMount((std::string(dir ? dir : ".") + "/Zorvenia.alf").c_str()) == 1;
  }();
  return ready;
}

// Constructs an event of the show (loading its scene) and appends it to the
// application's timeline.
template <class Event>
Event* AddShowEvent(DemoApp* app, uint32_t order) {
  auto* event = new Event(order, 0, app);
  app->AddEvent(event);
  return event;
}

// A sync callback as the sound library calls it, arriving in the frame whose
// local time (for `event`) is `localTime`.
inline void CallSync(DemoApp* app, TimelineEvent* event, SYNCPROC* callback, uint32_t localTime) {
  app->frameTime = event->startTime + localTime;
  callback(0, 0, 0, event);
}

// The application and its events, no display.
class ShowAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ShowArchiveReady()) << "cannot mount the built archive";
    app_ = SharedApp();
  }
  void TearDown() override { ResetApp(app_); }

  TestApp* app_ = nullptr;
};

// ... with the display up (320 x 240 x 32) and the render texture made.
// Frame() runs one Render of an event and answers the quads it requested.
class ShowFrameTest : public DisplayTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ShowArchiveReady()) << "cannot mount the built archive";
    app_ = SharedApp();
    BringUp();
    if (HasFatalFailure()) return;
    app_->renderTexture.width = app_->renderTexture.height = 512;
    CreateRenderTexture(&app_->renderTexture);
  }
  void TearDown() override {
    ResetApp(app_);
    DisplayTest::TearDown();
  }

  // An event of the show with its device textures and materials made.
  template <class Event>
  Event* AddPrepared(uint32_t order) {
    Event* event = AddShowEvent<Event>(app_, order);
    event->Prepare();
    return event;
  }

  std::vector<RecordedQuad> Frame(TimelineEvent* event, uint32_t elapsed) {
    RecordedQuads.clear();
    event->Render(elapsed);
    EngineDevice->EndScene();
    return RecordedQuads;
  }

  TestApp* app_ = nullptr;
};

// The sound library offline with both modules of the show loaded into the
// application; nothing plays until a test starts a module and renders sound.
// FreeShowMusic after the application is gone.
inline void LoadShowMusic(DemoApp* app) {
  SoundUseOffline(1);
  ASSERT_NE(BASS_Init(0, 44100, 0, nullptr), 0);
  app->LoadMusic(kFirstMusic);
  app->LoadSecondMusic(kSecondMusic);
  ASSERT_NE(app->music, 0u);
  ASSERT_NE(app->secondMusic, 0u);
}
inline void FreeShowMusic() {
  BASS_Free();
  SoundUseOffline(0);
}

class ShowMusicTest : public ShowAppTest {
 protected:
  void SetUp() override {
    ShowAppTest::SetUp();
    LoadShowMusic(app_);
  }
  void TearDown() override {
    ShowAppTest::TearDown();
    FreeShowMusic();
  }
};
