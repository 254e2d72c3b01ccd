/*
 * Renders one frame or a numbered sequence of a scene and writes each one as a PNG file.
 * ParseRenderArguments fills RenderArguments through the shared parser and checks how the options
 * fit together. RunRenderCommand then settles the output path, opens the source, starts the engine
 * and loops over the frames: it draws the scene and the optional overlay, presents the frame and
 * reads it back through WriteShownFrame. An interrupt or a failed write ends the loop, and the
 * scene and the engine are released either way.
 */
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
#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/media/png_writer.h"
#include "tools/vantor-scene/display_session.h"
#include "tools/vantor-scene/overlay_patterns.h"
#include "tools/vantor-scene/scene_source.h"
#include "tools/vantor-scene/tool_line.h"

namespace {

struct RenderArguments {
  std::string source, scene;
  // --frame sets first and last to the same value, so the frame loop runs once.
  float first = 0, last = 0, step = 1;  // frames first, first + step, ... up to last
  // Set only by --frames. It turns --out into a folder and makes the file names come from the
  // frame index.
  bool sequence = false;
  bool haveFrames = false;
  std::string out;
  const char* overlay = nullptr;
  DisplayRequest display;
};

// Splits the text at its first two colons, so "10:20:2" gives first 10, last 20 and step 2. A bad
// number, a step of 0 or less, or a last before first all answer the one message in fault; an
// empty string means the range is accepted.
std::string ParseRange(const char* text, RenderArguments* args) {
  const std::string fault =
      std::string(
          "--frames takes FIRST:LAST:STEP with LAST not before FIRST and STEP above 0, not '") +
      text + "'";
  const std::string range(text);
  const size_t a = range.find(':'), b = range.find(':', a + 1);
  if (a == std::string::npos || b == std::string::npos) return fault;
  const bool numbers =
      ParseRealOption("--frames", range.substr(0, a).c_str(), &args->first).empty() &&
      ParseRealOption("--frames", range.substr(a + 1, b - a - 1).c_str(), &args->last).empty() &&
      ParseRealOption("--frames", range.substr(b + 1).c_str(), &args->step).empty();
  return numbers && args->step > 0 && args->last >= args->first ? std::string() : fault;
}

int ParseRenderArguments(int argc, char** argv, RenderArguments* args) {
  CommandLine& line = SceneToolLine();
  const int status = line.Parse(
      argc, argv,
      {{"frame", 'f', true},
       {"frames", 0, true},
       {"size", 's', true},
       {"bpp", 'b', true},
       {"out", 'o', true},
       {"overlay", 0, true},
       {"window", 0, false}},
      [&](const CliOption& option, const char* value) -> std::string {
        const std::string name = option.name;
        if (name == "frame") {
          // Both frame options write first and last, so whichever comes later on the line decides
          // them.
          args->haveFrames = true;
          const std::string fault = ParseRealOption("--frame", value, &args->first);
          args->last = args->first;
          return fault;
        }
        if (name == "frames") {
          args->sequence = args->haveFrames = true;
          return ParseRange(value, args);
        }
        if (name == "size" || name == "bpp")
          return ParseDisplayOption(option, value, &args->display);
        if (name == "out") args->out = value;
        if (name == "overlay") {
          args->overlay = value;
          if (!IsOverlayPattern(value))
            return std::string("--overlay takes flash, invert, bar, clamp or all, not '") + value +
                   "'";
        }
        if (name == "window") {
          args->display.headless = false;
          args->display.windowed = true;
        }
        return {};
      });
  if (status >= 0) return status;
  if (const int fault = TakeSourceAndScene(&args->source, &args->scene); fault >= 0) return fault;
  // Checked after parsing, because the options may come in any order.
  if (!args->haveFrames) return line.UsageError("give --frame F or --frames A:B:STEP");
  if (args->out.empty())
    return line.UsageError("give --out: the PNG file, or the folder for --frames");
  if (args->sequence && args->out == "-")
    return line.UsageError(
        "--frames writes a folder of files; '-' (standard output) takes one --frame");
  // The answer of RefuseTerminalOutput is passed on as it is, so that call decides whether a PNG
  // on standard output goes ahead.
  if (args->out == "-") return line.RefuseTerminalOutput("the PNG");
  const std::filesystem::path out(args->out);
  if (!args->sequence && args->out != "-" && out.extension() != ".png" && out.extension() != ".PNG")
    return line.UsageError("--out '" + args->out +
                           "': the frame is written as PNG; name it FILE.png");
  return -1;
}

// The frame just flipped to the primary surface, as PNG; false after a message.
bool WriteShownFrame(const std::string& path) {
  DWORD width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // The first call passes no buffer and only learns the size. The second fills width x height x 4
  // bytes, so 640 x 480 needs 1228800.
  bool read = SUCCEEDED(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, nullptr, 0));
  if (read) {
    rgba.resize(std::size_t{width} * height * 4);
    read = SUCCEEDED(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, rgba.data(), rgba.size()));
  }
  if (!read) {
    SceneToolLine().Fail(kStatusFailed, "cannot read the frame back from the display");
    return false;
  }
  std::string error;
  if (WritePngRgb(path.c_str(), rgba.data(), width, height, &error)) return true;
  SceneToolLine().Fail(kStatusFailed, error);
  return false;
}

// Index 7 with folder "out" gives out/frame00007.png; the five zero-padded digits keep the names
// in order when sorted.
std::string SequencePath(const std::string& dir, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame%05d.png", index);
  return (std::filesystem::path(dir) / name).string();
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  RenderArguments args;
  if (const int status = ParseRenderArguments(argc, argv, &args); status >= 0) return status;
  // The source may become the working directory: settle the output first.
  if (args.out != "-") args.out = std::filesystem::absolute(args.out).string();
  if (args.sequence) {
    std::error_code error;
    std::filesystem::create_directories(args.out, error);
    if (error)
      return SceneToolLine().Fail(kStatusFailed,
                                  "cannot make the folder '" + args.out + "': " + error.message());
  }
  // Frames already written stay whole: an interrupt ends the run between two.
  NoteInterrupts();

  if (!OpenSceneSource(args.source.c_str(), args.scene.c_str())) return kStatusFailed;
  InstallToolReportHandlers();
  HWND window = StartEngine(args.display);
  if (!window) return kStatusFailed;
  static Scene scene;
  LoadScene(args.scene.c_str(), &scene);
  // A mode that cannot be set answers the usage status, since the mode comes from --size and
  // --bpp.
  if (!BringUpDisplay(args.display, window)) {
    StopEngine(window);
    return kStatusUsage;
  }
  PrepareScene(&scene);
  // The test picture is uploaded here because that needs the display up, which it is by now.
  if (args.overlay) PrepareOverlayPatterns();

  int status = kStatusDone;
  int index = 0;
  // Each frame is worked out from first and the index instead of by adding step again and again,
  // so rounding does not pile up. For example, 0:1:0.25 renders 0, 0.25, 0.5, 0.75 and 1 into
  // frame00000 to frame00004.
  for (float frame = args.first; frame <= args.last; frame = args.first + args.step * ++index) {
    // Checked before each frame, so an interrupt never cuts a file short.
    if (const int signal = InterruptSignal()) {
      status = InterruptStatus(signal);
      break;
    }
    RenderScene(&scene, frame);
    if (args.overlay) DrawOverlayPattern(args.overlay);
    PresentFrame();
    // A single frame writes to the --out path itself.
    const std::string path = args.sequence ? SequencePath(args.out, index) : args.out;
    if (!WriteShownFrame(path)) {
      status = kStatusFailed;
      break;
    }
  }
  // Reached on success, on an interrupt and on a failed write alike.
  FreeScene(&scene);
  StopEngine(window);
  return status;
}
