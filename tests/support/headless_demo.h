#pragma once
// Test and benchmark helper: the real demo, start-up sequence and all, run
// headless on a fixed frame clock. The sound library runs offline and
// timeGetTime is a scripted clock: each presented frame (loading frames
// included) moves the clock on by one frame period, and each show frame first
// renders that period of music, so the show's position follows the clock.
//
// The clock starts at kStartClock, far from 0, as a machine's uptime would:
// the overlay clocks start at 0 and must lie long in the past.
//
// One HeadlessDemo per process at a time (the clock and hook are process-wide).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "demo/runtime/runtime.h"
#include "demo/show/show_script.h"
#include "engine/device/display.h"
#include "engine/engine_init.h"
#include "engine/textures/texture_table.h"
#include "platform/os/timer.h"
#include "platform/sound/sound.h"
#include "tests/support/drain_messages.h"

class HeadlessDemo {
 public:
  static constexpr uint32_t kStartClock = 100000;
  static constexpr uint32_t kMixRate = 44100;

  // Options for a run of the show from build/Zorvenia.alf at width x height
  // x 32, no setup dialog, offline sound. ZORVENIA_BUILD_DIR names the build.
  static DemoOptions Options(uint32_t width, uint32_t height, int32_t startOrder = -1) {
    static std::string archive =
        std::string(std::getenv("ZORVENIA_BUILD_DIR") ? std::getenv("ZORVENIA_BUILD_DIR") : ".") +
        "/Zorvenia.alf";
    DemoOptions options;
    options.runSetupDialog = false;
    options.modeWidth = width;
    options.modeHeight = height;
    options.modeBpp = 32;
    options.offlineSound = true;
    options.startOrder = startOrder;
    options.archivePath = archive.c_str();
    options.buildTimeline = &BuildShowTimeline;
    return options;
  }

  explicit HeadlessDemo(uint32_t frameMs) : frameMs_(frameMs) {
    active_ = this;
    now_ = kStartClock;
    savedClock_ = OsSetClock(&Read);
    savedHook_ = SetDemoFrameHook(&Presented);
    // The start-up runs once per process in the show; here it runs again and
    // again, and InitEngine adds its loader and search paths each time.
    ImageLoaders.count = 0;
    TextureSearchPath[0] = ObjectSearchPath[0] = '\0';
    // A quit message left by an earlier run in this process would end RunDemo at once.
    DrainMessages();
  }
  ~HeadlessDemo() {
    delete (
        app_ ? app_
             : TheDemo);  // Run leaves the application behind when the demo ended through ExitDemo
    TheDemo = nullptr;
    RestoreDisplay();
    if (OsIsWindow(MainWindow)) DestroyWindow(MainWindow);
    MainWindow = nullptr;
    BASS_Free();
    SoundUseOffline(0);
    SetDemoFrameHook(savedHook_);
    OsSetClock(savedClock_);
    active_ = nullptr;
  }
  HeadlessDemo(const HeadlessDemo&) = delete;
  HeadlessDemo& operator=(const HeadlessDemo&) = delete;

  // The start-up sequence (loading fade included), then Start.
  void Start(const DemoOptions& options) {
    Construct(options);
    app_->Start();
  }

  // The start-up sequence alone.
  void Construct(const DemoOptions& options) {
    app_ = new DemoApp(options);
    TheDemo = app_;
  }

  // One main-loop frame: a frame period of music, then AdvanceFrame. A frame
  // that draws nothing (past the end of the timeline) still moves the clock.
  // Answers whether a frame was presented.
  bool Frame() {
    RenderMusic();
    return Advance();
  }

  // The two halves of Frame: a frame period of music, then the main loop's
  // AdvanceFrame (moving the clock itself when it presented nothing).
  void RenderMusic() {
    const uint32_t samples = (frameMs_ * kMixRate + remainder_) / 1000;
    remainder_ = (frameMs_ * kMixRate + remainder_) % 1000;
    SoundRender(nullptr, samples);
  }
  bool Advance() {
    const uint64_t before = presented_;
    app_->AdvanceFrame();
    if (presented_ == before) now_ += frameMs_;
    return presented_ != before;
  }

  // RunDemo itself, the whole entry and main loop: each presented frame
  // moves the clock and renders a frame period of music, then `perFrame`
  // (may be null) runs. Answers RunDemo's result.
  int Run(const DemoOptions& options, void (*perFrame)(DemoApp* app)) {
    perFrame_ = perFrame;
    runMusic_ = true;
    return RunDemo(options);
  }

  DemoApp* app() const { return app_ ? app_ : TheDemo; }
  uint64_t presentedFrames() const { return presented_; }
  uint32_t now() const { return now_; }

 private:
  static DWORD Read() { return active_->now_; }
  static void Presented(DemoApp* app) {
    ++active_->presented_;
    active_->now_ += active_->frameMs_;
    if (!active_->runMusic_) return;
    active_->RenderMusic();
    if (active_->perFrame_) active_->perFrame_(app);
  }

  static inline HeadlessDemo* active_ = nullptr;
  uint32_t frameMs_;
  uint32_t now_ = kStartClock;
  uint32_t remainder_ = 0;
  uint64_t presented_ = 0;
  DemoApp* app_ = nullptr;
  bool runMusic_ = false;
  void (*perFrame_)(DemoApp* app) = nullptr;
  OsClock savedClock_;
  DemoFrameHook savedHook_;
};
