#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/device/display_setup.h"
#include "engine/device/settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "tools/vantor-scene/display_session.h"
#include "tools/vantor-scene/render_command.h"
#include "tools/vantor-scene/scene_source.h"

namespace {

int PlayUsage() {
  std::fprintf(stderr, "usage: vantor-scene play SOURCE SCENE [--size WxH] [--bpp 16|32]\n");
  return 2;
}

// Esc or closing the window ends playback. The tool reads SDL's events
// itself: it is an author's viewer, not the demo's message loop.
bool KeepPlaying() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) return false;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
  }
  return true;
}

}  // namespace

int RunPlayCommand(int argc, char** argv) {
  const char* source = nullptr;
  const char* sceneName = nullptr;
  DisplayRequest display;
  display.headless = false;
  display.windowed = true;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      unsigned width = 0, height = 0;
      if (std::sscanf(argv[++i], "%ux%u", &width, &height) != 2) return PlayUsage();
      display.width = width;
      display.height = height;
    } else if (std::strcmp(argv[i], "--bpp") == 0 && i + 1 < argc) {
      display.bpp = static_cast<uint32_t>(std::atoi(argv[++i]));
    } else if (!source) {
      source = argv[i];
    } else if (!sceneName) {
      sceneName = argv[i];
    } else {
      return PlayUsage();
    }
  }
  if (!sceneName) return PlayUsage();

  if (!OpenSceneSource(source)) return 1;
  InstallToolReportHandlers();
  HWND window = StartEngine(display);
  if (!window) return 1;
  static Scene scene;
  LoadScene(sceneName, &scene);
  if (!BringUpDisplay(display, window)) {
    StopEngine(window);
    return 1;
  }
  PrepareScene(&scene);

  // One pass runs from frame 0 to the last key; a scene without keys holds frame 0.
  const float loop = LastKeyFrame(&scene);
  const float framesPerSecond = scene.framesPerSecond > 0 ? scene.framesPerSecond : 30.0f;
  const auto start = std::chrono::steady_clock::now();
  while (KeepPlaying()) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double frame = seconds * framesPerSecond;
    if (loop > 0) frame = std::fmod(frame, static_cast<double>(loop));
    RenderScene(&scene, static_cast<float>(frame));
    PresentFrame();
    if (!RenderSettings.VSync) SDL_Delay(1);
  }
  FreeScene(&scene);
  StopEngine(window);
  return 0;
}
