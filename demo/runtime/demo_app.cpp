#include "demo/runtime/demo_app.h"

#include <cstdio>

#include "demo/runtime/run_hooks.h"
#include "engine/device/display.h"
#include "engine/engine_exports.h"
#include "platform/os/accelerators.h"
#include "platform/os/timer.h"
#include "platform/os/window.h"
#include "platform/os/window_class.h"

DemoApp* TheDemo = nullptr;

DemoApp::DemoApp(const DemoOptions& runOptions) : DemoApp(runOptions, WindowOnly{}) {
  StartUp();
}

DemoApp::DemoApp(const DemoOptions& runOptions, WindowOnly)
    : className("Zorvenia_WNDCLASS"),
      fadeOutStart(0),
      whiteOutStart(0),
      fadeInStart(0),
      fadeOutActive(0),
      whiteOutActive(0),
      flashStart(0),
      commonScene{},
      renderTexture{},
      accelerators(nullptr),
      waitDialog(nullptr),
      secondMusic(0),
      options(runOptions) {
  CreateMainWindow();
}

DemoApp::~DemoApp() {
  // Beyond the base's clean-up: what the start-up sequence loaded for the application.
  if (secondMusic && secondMusic != music) Engine.sound.BASS_MusicFree(secondMusic);
  if (commonScene.flags & kSceneLoaded) Engine.scenes.FreeScene(&commonScene);
}

void DemoApp::CreateMainWindow() {
  const HINSTANCE instance = static_cast<HINSTANCE>(ModuleInstance);
  WNDCLASSA windowClass{};  // style 0, no cursor, background or menu
  windowClass.lpfnWndProc = &DemoWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = Engine.windows.LoadIconA(instance, MAKEINTRESOURCEA(kIconMain));
  windowClass.lpszClassName = className;
  if (!Engine.windows.RegisterClassA(&windowClass)) ExitDemo("Registering window class failed!");

  // Not shown here: the display takes the window over.
  HWND created = Engine.windows.CreateWindowExA(0, className, nullptr, WS_POPUP, 0, 0, 320, 240,
                                                nullptr, nullptr, instance, nullptr);
  if (!created) {
    // The box says only what failed; the reason goes where a user can find it.
    std::fprintf(stderr, "zorvenia: %s\n", OsLastError());
    ExitDemo("Creating window failed!");
  }
  MainWindow = window = created;
  accelerators =
      Engine.windows.LoadAcceleratorsA(instance, MAKEINTRESOURCEA(kMainAcceleratorTable));
}

void DemoApp::Start() {
  StartPlayback();
  fadeInStart.store(timeGetTime(), std::memory_order_relaxed);
  StartAtOrder(options.startOrder);
}
