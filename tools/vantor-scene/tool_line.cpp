/*
 * Holds vantor-scene's help text and the one CommandLine that every subcommand parses with, and
 * checks the two operands they all share. SceneToolLine hands out the same parser on every call.
 * TakeSourceAndScene therefore reads the operands of whichever Parse ran last, and must be called
 * after it.
 */
#include "tools/vantor-scene/tool_line.h"

#include "tools/cli/member_name.h"

namespace {

// Every subcommand and option, as the manual page vantor-scene(1) lists them.
constexpr const char* kHelp =
    "usage: vantor-scene info SOURCE SCENE [--frame F]\n"
    "       vantor-scene render SOURCE SCENE --frame F [--size WxH] [--bpp 16|32]\n"
    "                    [--overlay flash|invert|bar|clamp|all] [--window] --out FILE.png\n"
    "       vantor-scene render SOURCE SCENE --frames A:B:STEP [options as above] --out DIR\n"
    "       vantor-scene play SOURCE SCENE [--size WxH] [--bpp 16|32]\n"
    "       vantor-scene -h | --help | -V | --version\n"
    "  SOURCE               an .alf archive or a directory of loose files\n"
    "  SCENE                the scene's name in it, such as scenes\\common.lws\n"
    "                       (or scenes/common.lws)\n"
    "  -f, --frame F        info: also print the scene evaluated at frame F;\n"
    "                       render: the frame to render (fractions allowed)\n"
    "  --frames A:B:STEP    render frames A, A+STEP, ... up to B into DIR/frame00000.png, ...\n"
    "  -s, --size WxH       the display mode (a listed 4:3 mode; default 640x480)\n"
    "  -b, --bpp 16|32      the mode's colour depth (default 32)\n"
    "  --overlay NAME       draw a test pattern of overlay quads over each frame\n"
    "  --window             render in a visible window instead of headless\n"
    "  -o, --out PATH       the PNG file ('-': standard output), or the directory for --frames\n"
    "  -h, --help           print this help and exit\n"
    "  -V, --version        print the version and exit\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 a wrong command line,\n"
    "11 to 17 the engine's report 1 to 7 (10 + its number: 11 file not found, 12 incorrect\n"
    "file, ...), 18 the engine's internal failure, 130 or 143 interrupted (SIGINT or SIGTERM).\n";

}  // namespace

CommandLine& SceneToolLine() {
  // Built on first use and kept for the life of the process, so main and the subcommands share its
  // operands and its messages.
  static CommandLine line("vantor-scene", kHelp);
  return line;
}

int TakeSourceAndScene(std::string* source, std::string* scene) {
  const std::vector<std::string>& operands = SceneToolLine().operands();
  // Exactly two operands are needed; none, one or three all give this same message.
  if (operands.size() != 2) return SceneToolLine().UsageError("give SOURCE and SCENE");
  if (operands[0] == "-" || operands[1] == "-")
    return SceneToolLine().UsageError("scenes are read from files, not standard input ('-')");
  *source = operands[0];
  *scene = ArchiveMemberName(operands[1]);
  // -1 means go on; any status of 0 or more comes from UsageError, which has already printed its
  // message.
  return -1;
}
