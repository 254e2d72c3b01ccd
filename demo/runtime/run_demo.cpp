/*
 * Runs the demo's message loop around the one global DemoApp and holds the host's frame and exit
 * hooks, which the runtime fires through NotifyFramePresented and NotifyExit. Pending messages are
 * always handled first; a frame is drawn only when the queue is empty and the display is active.
 * Before each frame, the loop hands the sound layer the time that frame is expected to take. The
 * remaining functions read a running app for progress lines.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "demo/runtime/frame_look_ahead.h"
#include "demo/runtime/run_hooks.h"
#include "demo/runtime/runtime.h"
#include "engine/device/display.h"
#include "engine/engine_exports.h"
#include "platform/os/accelerators.h"
#include "platform/os/message_loop.h"

namespace {

// This program is one module; any non-null value names it to the window calls.
char moduleToken;

DemoFrameHook frameHook = nullptr;
DemoExitObserver exitObserver = nullptr;

}  // namespace

int RunDemo(const DemoOptions& options) {
  // Set before the DemoApp is built, because its start-up passes it to the window and dialog
  // calls.
  ModuleInstance = &moduleToken;
  TheDemo = new DemoApp(options);
  TheDemo->Start();

  FrameLookAhead lookAhead;
  MSG message{};
  for (;;) {
    if (Engine.windows.PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      if (!Engine.windows.TranslateAcceleratorA(TheDemo->window, TheDemo->accelerators, &message)) {
        Engine.windows.TranslateMessage(&message);
        Engine.windows.DispatchMessageA(&message);
      }
    } else if (DisplayActive) {
      // No sleep and no frame limiter: frames come as fast as the device presents them.
      // The music is read for the moment this frame will be seen.
      Engine.sound.SoundSetLookAhead(lookAhead.FrameStarts(FrameLookAhead::Clock::now()));
      TheDemo->AdvanceFrame();
    }
  }

  TheDemo->StopPlayback();
  delete TheDemo;
  TheDemo = nullptr;
  return 0;
}

DemoFrameHook SetDemoFrameHook(DemoFrameHook hook) {
  // Answers the previous hook, so a caller can put it back when it is done.
  DemoFrameHook previous = frameHook;
  frameHook = hook;
  return previous;
}

DemoExitObserver SetDemoExitObserver(DemoExitObserver observer) {
  DemoExitObserver previous = exitObserver;
  exitObserver = observer;
  return previous;
}

void NotifyFramePresented(DemoApp* app) {
  if (frameHook) frameHook(app);
}

void NotifyExit(DemoApp* app, const char* message) {
  if (exitObserver) exitObserver(app, message);
}

int CurrentEventIndex(const DemoBase* app) {
  int index = 0;
  // A null current event, or one not in the list, never matches, so the walk ends at -1.
  for (const TimelineEvent* event = app->firstEvent; event; event = event->next, ++index)
    if (event == app->currentEvent) return index;
  return -1;
}

std::string EventClassName(const TimelineEvent& event) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(event).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : typeid(event).name();
}

// 0 when no music is loaded; otherwise the channel position with its halves swapped.
uint32_t CurrentTimelinePosition(const DemoBase* app) {
  if (!app->music) return 0;
  return SwapPositionHalves(Engine.sound.BASS_ChannelGetPosition(app->music));
}
