#include "tools/vantor-scene/render_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "platform/gfx/gfx.h"
#include "tools/vantor-scene/display_session.h"
#include "tools/vantor-scene/overlay_patterns.h"
#include "tools/media/png_writer.h"
#include "tools/vantor-scene/scene_source.h"

namespace {

struct RenderArguments {
  const char* source = nullptr;
  const char* scene = nullptr;
  float first = 0, last = 0, step = 1;  // frames first, first + step, ... up to last
  bool sequence = false;
  bool haveFrames = false;
  std::string out;
  const char* overlay = nullptr;
  DisplayRequest display;
};

int RenderUsage() {
  std::fprintf(stderr,
               "usage: vantor-scene render SOURCE SCENE --frame F --size WxH --out FILE.png\n"
               "                           [--bpp 16|32] [--overlay flash|invert|bar|clamp|all] "
               "[--window]\n"
               "       vantor-scene render SOURCE SCENE --frames A:B:STEP --size WxH --out DIR ...\n");
  return 2;
}

bool ParseFloat(const char* text, float* out) {
  char* end = nullptr;
  *out = std::strtof(text, &end);
  return end != text && *end == '\0' && std::isfinite(*out);
}

bool ParseSize(const char* text, DisplayRequest* display) {
  unsigned width = 0, height = 0;
  char tail = 0;
  if (std::sscanf(text, "%ux%u%c", &width, &height, &tail) != 2) return false;
  display->width = width;
  display->height = height;
  return width > 0 && height > 0;
}

bool ParseRange(const char* text, RenderArguments* args) {
  std::string range(text);
  const size_t a = range.find(':'), b = range.find(':', a + 1);
  if (a == std::string::npos || b == std::string::npos) return false;
  return ParseFloat(range.substr(0, a).c_str(), &args->first) &&
         ParseFloat(range.substr(a + 1, b - a - 1).c_str(), &args->last) &&
         ParseFloat(range.substr(b + 1).c_str(), &args->step) && args->step > 0 &&
         args->last >= args->first;
}

bool ParseRenderArguments(int argc, char** argv, RenderArguments* args) {
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto takes = [&](const char* name) { return std::strcmp(arg, name) == 0 && value && ++i; };
    if (takes("--frame")) {
      if (!ParseFloat(value, &args->first)) return false;
      args->last = args->first;
      args->haveFrames = true;
    } else if (takes("--frames")) {
      if (!ParseRange(value, args)) return false;
      args->sequence = args->haveFrames = true;
    } else if (takes("--size")) {
      if (!ParseSize(value, &args->display)) return false;
    } else if (takes("--bpp")) {
      args->display.bpp = static_cast<uint32_t>(std::atoi(value));
      if (args->display.bpp != 16 && args->display.bpp != 32) return false;
    } else if (takes("--out")) {
      args->out = value;
    } else if (takes("--overlay")) {
      args->overlay = value;
      if (!IsOverlayPattern(value)) return false;
    } else if (std::strcmp(arg, "--window") == 0) {
      args->display.headless = false;
      args->display.windowed = true;
    } else if (!args->source) {
      args->source = arg;
    } else if (!args->scene) {
      args->scene = arg;
    } else {
      return false;
    }
  }
  return args->scene && args->haveFrames && !args->out.empty();
}

// The frame just flipped to the primary surface, as PNG.
bool WriteShownFrame(const std::string& path) {
  DWORD width = 0, height = 0;
  if (FAILED(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, nullptr, 0))) return false;
  std::vector<uint8_t> rgba(std::size_t{width} * height * 4);
  if (FAILED(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, rgba.data(), rgba.size())))
    return false;
  return WritePngRgb(path.c_str(), rgba.data(), width, height);
}

std::string SequencePath(const std::string& dir, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame%05d.png", index);
  return (std::filesystem::path(dir) / name).string();
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  RenderArguments args;
  if (!ParseRenderArguments(argc, argv, &args)) return RenderUsage();
  // The source may become the working directory: settle the output first.
  args.out = std::filesystem::absolute(args.out).string();
  if (args.sequence) {
    std::error_code error;
    std::filesystem::create_directories(args.out, error);
  }

  if (!OpenSceneSource(args.source)) return 1;
  InstallToolReportHandlers();
  HWND window = StartEngine(args.display);
  if (!window) return 1;
  static Scene scene;
  LoadScene(args.scene, &scene);
  if (!BringUpDisplay(args.display, window)) {
    StopEngine(window);
    return 1;
  }
  PrepareScene(&scene);
  if (args.overlay) PrepareOverlayPatterns();

  int status = 0;
  int index = 0;
  for (float frame = args.first; frame <= args.last; frame = args.first + args.step * ++index) {
    RenderScene(&scene, frame);
    if (args.overlay) DrawOverlayPattern(args.overlay);
    PresentFrame();
    const std::string path = args.sequence ? SequencePath(args.out, index) : args.out;
    if (!WriteShownFrame(path)) {
      status = 1;
      break;
    }
  }
  FreeScene(&scene);
  StopEngine(window);
  return status;
}
