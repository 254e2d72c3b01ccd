#include "demo/runtime/demo_app.h"

#include <cstring>

#include "demo/runtime/run_hooks.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/device/report.h"
#include "platform/os/accelerators.h"
#include "platform/os/timer.h"
#include "platform/os/window_class.h"

DemoApp* TheDemo = nullptr;

DemoApp::DemoApp(const DemoOptions& runOptions) : DemoApp(runOptions, WindowOnly{}) { StartUp(); }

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
  if (secondMusic && secondMusic != music) BASS_MusicFree(secondMusic);
  if (commonScene.flags & kSceneLoaded) FreeScene(&commonScene);
}

void DemoApp::CreateMainWindow() {
  WNDCLASSA windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = &DemoWindowProc;
  windowClass.hInstance = static_cast<HINSTANCE>(ModuleInstance);
  windowClass.hIcon = LoadIconA(static_cast<HINSTANCE>(ModuleInstance), MAKEINTRESOURCEA(kIconMain));
  windowClass.lpszClassName = className;
  if (!RegisterClassA(&windowClass)) ExitDemo("Registering window class failed!");

  // Not shown here: the display takes the window over.
  HWND created = CreateWindowExA(0, className, nullptr, WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                                 static_cast<HINSTANCE>(ModuleInstance), nullptr);
  if (!created) ExitDemo("Creating window failed!");
  MainWindow = window = created;
  accelerators = LoadAcceleratorsA(static_cast<HINSTANCE>(ModuleInstance),
                                   MAKEINTRESOURCEA(kAcceleratorTable));
}

void DemoApp::Start() {
  StartPlayback();
  fadeInStart.store(timeGetTime(), std::memory_order_relaxed);
  StartAtOrder(options.startOrder);
}

