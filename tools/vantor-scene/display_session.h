#pragma once
// The display for `render` and `play`: a window, the engine started, a
// display mode chosen from the command line instead of the setup dialog,
// and a scene prepared exactly as a scene event prepares it.
#include <cstdint>
#include <string>

#include "platform/os/window.h"
#include "tools/cli/command_line.h"

struct Scene;

struct DisplayRequest {
  uint32_t width = 640;
  uint32_t height = 480;
  uint32_t bpp = 32;      // 16 or 32
  bool headless = true;   // SDL's offscreen driver: nothing is shown
  bool windowed = false;  // keep a window instead of the desktop-sized full screen
};

// Reads the --size (letter 's') or --bpp option of render and play into
// `display`; answers the usage error's text, or empty.
std::string ParseDisplayOption(const CliOption& option, const char* value, DisplayRequest* display);

// Creates the window and runs InitEngine. Call before LoadScene (the loaders
// need the search paths). Answers the window, or null after a message.
HWND StartEngine(const DisplayRequest& request);

// Selects the requested mode, z-buffer and texture format, clears colour
// every frame (VDontClear 0) and brings the display up (InitDisplay). Answers
// false after a usage error (the caller ends with status 2) when the mode is
// not one the device lists (4:3, at least 320 x 240, 16 or 32 bpp).
bool BringUpDisplay(const DisplayRequest& request, HWND window);

// UploadTextures, ReleaseImages, SetupMaterials: what a scene event does first.
void PrepareScene(Scene* scene);

// The last frame any motion or envelope of the scene has a key at; 0 for a
// scene without animation.
float LastKeyFrame(const Scene* scene);

// Gives the display up and destroys the window.
void StopEngine(HWND window);
