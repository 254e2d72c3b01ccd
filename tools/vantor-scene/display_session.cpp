/*
 * Brings the engine up and down for the scene tool without the setup dialog. StartEngine opens the
 * window, stores it in MainWindow and initialises the engine. BringUpDisplay then writes the
 * global RenderSettings from the request and starts the display, and PrepareScene readies a loaded
 * scene for drawing. StopEngine restores the display and destroys the window. LastKeyFrame scans a
 * scene's motions and envelopes, and ParseDisplayOption turns --size and --bpp into a
 * DisplayRequest.
 */
#include "tools/vantor-scene/display_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "engine/engine_init.h"
#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/scene/scene.h"
#include "tools/vantor-scene/tool_line.h"

HWND StartEngine(const DisplayRequest& request) {
  // The variable has to be set before the window is created for SDL to pick the offscreen driver;
  // the final 1 overwrites any value already in the environment.
  if (request.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  HWND window = OsCreateWindow("vantor-scene", 0, 0, static_cast<int>(request.width),
                               static_cast<int>(request.height),
                               request.headless ? OS_WINDOW_HIDDEN : OS_WINDOW_VISIBLE);
  if (!window) {
    std::fprintf(stderr, "vantor-scene: cannot open a window: %s\n", OsLastError());
    return nullptr;
  }
  // MainWindow is set only after a successful open, so a failure leaves it unchanged.
  MainWindow = window;
  InitEngine();
  return window;
}

bool BringUpDisplay(const DisplayRequest& request, HWND window) {
  RenderSettings.ModeWidth = request.width;
  RenderSettings.ModeHeight = request.height;
  RenderSettings.ModeBpp = request.bpp;
  // 16 bpp selects a 16-bit z-buffer and 5-6-5 texture channels; 32 bpp selects 24-bit z and
  // 8-8-8.
  RenderSettings.ZFormat = request.bpp == 16 ? 16 : 24;
  RenderSettings.TxtrR = RenderSettings.TxtrB = request.bpp == 16 ? 5 : 8;
  RenderSettings.TxtrG = request.bpp == 16 ? 6 : 8;
  RenderSettings.SelectedDriver = 0;
  RenderSettings.SelectedDevice = 0;
  // Every frame the tool writes starts from the backdrop; the show's parts
  // decide this per part instead.
  RenderSettings.VDontClear = 0;
  // Devices are enumerated for the first driver only; SelectPreferredEntries then decides whether
  // the mode written above is one of the device's modes.
  EnumerateDevices(DriverTable[0].guidRef, false);
  if (!SelectPreferredEntries()) {
    SceneToolLine().UsageError(
        std::to_string(request.width) + "x" + std::to_string(request.height) + " at " +
        std::to_string(request.bpp) +
        " bpp is not a display mode of this device (4:3, at least 320x240, 16 or 32 bpp)");
    return false;
  }
  InitDisplay();
  if (request.windowed) {
    // Back from the desktop-sized full screen to a window of the mode's size.
    OsSetWindowFullscreen(window, false);
    OsSetWindowSize(window, static_cast<int>(request.width), static_cast<int>(request.height));
  }
  return true;
}

void PrepareScene(Scene* scene) {
  UploadTextures(scene);
  ReleaseImages(scene);
  SetupMaterials(scene);
}

namespace {

float LastKey(const Motion& motion) {
  // A motion without keys counts as frame 0. The first float of the last stride-wide record is
  // taken as its frame, so keyStride 5 with keyCount 3 reads keys[10].
  if (!motion.keys || motion.keyCount <= 0) return 0.0f;
  return motion.keys[(motion.keyCount - 1) * motion.keyStride];
}

}  // namespace

float LastKeyFrame(const Scene* scene) {
  // Starts from the camera and scene-wide envelopes, then folds in every object and light; a scene
  // with no keys anywhere gives 0.
  float last = std::max({LastKey(scene->camera.node.motion), LastKey(scene->camera.zoomEnvelope),
                         LastKey(scene->ambientEnvelope), LastKey(scene->fogStartEnvelope),
                         LastKey(scene->fogEndEnvelope)});
  for (int i = 0; i < scene->objectCount; ++i) {
    const SceneObject& object = scene->objects[i];
    last = std::max({last, LastKey(object.node.motion), LastKey(object.dissolveEnvelope),
                     LastKey(object.morphEnvelope)});
  }
  for (int i = 0; i < scene->lightCount; ++i) {
    const SceneLight& light = scene->lights[i];
    last = std::max({last, LastKey(light.node.motion), LastKey(light.intensityEnvelope),
                     LastKey(light.rangeEnvelope)});
  }
  return last;
}

void StopEngine(HWND window) {
  // The display is restored before the window it used is destroyed.
  RestoreDisplay();
  if (window) DestroyWindow(window);
  MainWindow = nullptr;
}

std::string ParseDisplayOption(const CliOption& option, const char* value,
                               DisplayRequest* display) {
  // Any letter other than 's' is handled as --bpp.
  if (option.letter == 's')
    return ParseSizeOption("--size", value, &display->width, &display->height);
  long bpp = 0;
  // ParseWholeOption already limits the value to 16..32; the extra test also rejects values in
  // between, such as 24, and both failures give the same message.
  if (!ParseWholeOption("--bpp", value, 16, 32, &bpp).empty() || (bpp != 16 && bpp != 32))
    return std::string("--bpp takes 16 or 32, not '") + value + "'";
  display->bpp = static_cast<uint32_t>(bpp);
  return {};
}
