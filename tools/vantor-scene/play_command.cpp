/*
 * Plays a scene in a visible window in real time. RunPlayCommand parses the display options, opens
 * the source, starts the engine, loads and prepares the scene, and then renders the frame that
 * matches the elapsed wall-clock time until KeepPlaying says stop. KeepPlaying checks the
 * interrupt signal first and then drains every pending SDL event, so an interrupt, Esc or a window
 * close ends the loop between two frames.
 */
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
#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/vantor-scene/display_session.h"
#include "tools/vantor-scene/render_command.h"
#include "tools/vantor-scene/scene_source.h"
#include "tools/vantor-scene/tool_line.h"

namespace {

// Esc or closing the window ends playback. The tool reads SDL's events
// itself: it is an author's viewer, not the demo's message loop.
bool KeepPlaying() {
  if (InterruptSignal()) return false;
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
  DisplayRequest display;
  // Set before parsing, so --size and --bpp change only the mode and never make playback headless.
  display.headless = false;
  display.windowed = true;
  const int status = SceneToolLine().Parse(argc, argv, {{"size", 's', true}, {"bpp", 'b', true}},
                                           [&](const CliOption& option, const char* value) {
                                             return ParseDisplayOption(option, value, &display);
                                           });
  if (status >= 0) return status;
  std::string source, sceneName;
  // Comes after Parse, because it reads the operands that Parse left in the shared parser.
  if (const int fault = TakeSourceAndScene(&source, &sceneName); fault >= 0) return fault;
  NoteInterrupts();

  if (!OpenSceneSource(source.c_str(), sceneName.c_str())) return kStatusFailed;
  InstallToolReportHandlers();
  HWND window = StartEngine(display);
  if (!window) return kStatusFailed;
  static Scene scene;
  LoadScene(sceneName.c_str(), &scene);
  // A display that cannot be brought up answers the usage status, but only after the engine is
  // stopped.
  if (!BringUpDisplay(display, window)) {
    StopEngine(window);
    return kStatusUsage;
  }
  PrepareScene(&scene);

  // One pass runs from frame 0 to the last key; a scene without keys holds frame 0.
  const float loop = LastKeyFrame(&scene);
  const float framesPerSecond = scene.framesPerSecond > 0 ? scene.framesPerSecond : 30.0f;
  const auto start = std::chrono::steady_clock::now();
  while (KeepPlaying()) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // At 30 frames per second with a last key of 100, 4 seconds give frame 120, which wraps to 20.
    // When the last key is 0, the frame is not wrapped at all.
    double frame = seconds * framesPerSecond;
    if (loop > 0) frame = std::fmod(frame, static_cast<double>(loop));
    RenderScene(&scene, static_cast<float>(frame));
    PresentFrame();
    // Without vertical sync, a one-millisecond pause keeps the loop from spinning flat out.
    if (!RenderSettings.VSync) SDL_Delay(1);
  }
  FreeScene(&scene);
  StopEngine(window);
  const int signal = InterruptSignal();
  // An interrupt answers its own status instead of done.
  return signal ? InterruptStatus(signal) : kStatusDone;
}
