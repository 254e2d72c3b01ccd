#pragma once
// Shared pieces of the demo's tests: a scripted clock, an application with
// its window only, a recording event, and catching the end of the process
// with the message box it showed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "demo/runtime/demo_app.h"
#include "demo/runtime/scene_event.h"
#include "demo/runtime/timeline_event.h"
#include "platform/os/message_box.h"
#include "platform/os/timer.h"
#include "platform/os/window.h"
#include "tests/demo/import_recorders.h"
#include "tests/os/temp_config_home.h"
#include "tests/support/drain_messages.h"
#include "tests/support/process_end_catcher.h"

// timeGetTime answers `ScriptedClock::now` while one lives.
struct ScriptedClock {
  static inline uint32_t now = 0;
  OsClock saved;
  explicit ScriptedClock(uint32_t start) : saved(OsSetClock(&Read)) { now = start; }
  ~ScriptedClock() { OsSetClock(saved); }
  ScriptedClock(const ScriptedClock&) = delete;
  ScriptedClock& operator=(const ScriptedClock&) = delete;
  static DWORD Read() { return now; }
};

// Records every message box instead of showing it.
struct MessageBoxCatcher {
  struct Box {
    std::string text, caption;
    DWORD type;
  };
  static inline std::vector<Box> boxes;
  MessageBoxResponder saved;
  MessageBoxCatcher() : saved(SetMessageBoxResponder(&Answer)) { boxes.clear(); }
  ~MessageBoxCatcher() { SetMessageBoxResponder(saved); }
  MessageBoxCatcher(const MessageBoxCatcher&) = delete;
  MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;
  static int Answer(HWND, LPCSTR text, LPCSTR caption, DWORD type) {
    boxes.push_back({text ? text : "", caption ? caption : "", type});
    if (seams::recording)
      seams::calls.push_back(std::string("MessageBoxA(") + (text ? text : "") + ")");
    return IDOK;
  }
};

// The application with its window and nothing else.
class TestApp : public DemoApp {
 public:
  TestApp() : DemoApp(NoStartOrder(), WindowOnly{}) {}
  explicit TestApp(const DemoOptions& options) : DemoApp(options) {}
  // The show destroys its window before it is deleted; so does a test's app,
  // and the quit message that posts is not left for the next test.
  ~TestApp() override {
    if (!OsIsWindow(window)) return;
    DestroyWindow(window);
    DrainMessages();
  }

  static DemoOptions NoStartOrder() {
    DemoOptions options;
    options.startOrder = -1;
    return options;
  }
};

// A timeline event that logs what the timeline does to it.
class LoggingEvent : public TimelineEvent {
 public:
  LoggingEvent(std::vector<std::string>* log, const char* name, uint32_t order, uint32_t row = 0)
      : log_(log), name_(name) {
    SetStart(order, row);
  }
  ~LoggingEvent() override { log_->push_back(name_ + " destroyed"); }

  void Activate() override {
    log_->push_back(name_ + " Activate");
    if (setsActive) flags |= Active;
  }
  // Like a scene event: keeps Active, clears Started.
  void Deactivate() override {
    log_->push_back(name_ + " Deactivate");
    flags = Active;
  }
  void Update(uint32_t t) override { log_->push_back(name_ + " Update " + std::to_string(t)); }
  void Render(uint32_t t) override { log_->push_back(name_ + " Render " + std::to_string(t)); }
  void Present(uint32_t t) override { log_->push_back(name_ + " Present " + std::to_string(t)); }
  void Prepare() override { log_->push_back(name_ + " Prepare"); }

  bool setsActive = true;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// A timeline for tests where the start-up matters, not the parts: one
// scene-less event from order 0, bounded by an end marker at order 50 (which
// the first module never reaches). For DemoOptions::buildTimeline.
inline void ShortTimeline(DemoApp* app) {
  for (uint32_t order : {0u, 50u}) {
    auto* event = new SceneEvent();
    event->SetStart(order, 0);
    app->AddEvent(event);
  }
}

// ShortTimeline, its call recorded as "buildTimeline" while seams::recording.
inline void RecordedShortTimeline(DemoApp* app) {
  if (seams::recording) seams::calls.emplace_back("buildTimeline");
  ShortTimeline(app);
}

// Runs `step`, which must end the process through ExitDemo or the engine;
// answers the status, or -1 when the process did not end.
template <typename Step>
int EndStatusOf(Step step) {
  try {
    step();
  } catch (const ProcessEnded& ended) {
    return ended.status;
  }
  return -1;
}
