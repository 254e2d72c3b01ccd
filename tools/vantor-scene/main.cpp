// vantor-scene: the scene inspector for content authors.
//
//   vantor-scene info SOURCE SCENE [--frame F]
//   vantor-scene render SOURCE SCENE --frame F --size WxH --out FILE.png [--bpp 16|32]
//                [--overlay TEST] [--window]     (or --frames A:B:STEP --out DIR)
//   vantor-scene play SOURCE SCENE [--size WxH] [--bpp 16|32]
//
// Each subcommand lives in its own file and takes the arguments after its name.

#include <cstdio>
#include <cstring>

#include "tools/vantor-scene/info_command.h"
#include "tools/vantor-scene/render_command.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(int argc, char** argv);
};

const Subcommand kSubcommands[] = {
    {"info", RunInfoCommand},
    {"render", RunRenderCommand},
    {"play", RunPlayCommand},
};

// Every subcommand and option, as the manual page vantor-scene(1) lists them.
constexpr const char* kHelp =
    "usage: vantor-scene info SOURCE SCENE [--frame F]\n"
    "       vantor-scene render SOURCE SCENE --frame F [--size WxH] [--bpp 16|32]\n"
    "                    [--overlay flash|invert|bar|clamp|all] [--window] --out FILE.png\n"
    "       vantor-scene render SOURCE SCENE --frames A:B:STEP [options as above] --out DIR\n"
    "       vantor-scene play SOURCE SCENE [--size WxH] [--bpp 16|32]\n"
    "       vantor-scene --help | --version\n"
    "  SOURCE             an .alf archive or a directory of loose files\n"
    "  SCENE              the scene's name in it, such as scenes\\common.lws\n"
    "  --frame F          info: also print the scene evaluated at frame F;\n"
    "                     render: the frame to render (fractions allowed)\n"
    "  --frames A:B:STEP  render frames A, A+STEP, ... up to B into DIR/frame00000.png, ...\n"
    "  --size WxH         the display mode (a listed 4:3 mode; default 640x480)\n"
    "  --bpp 16|32        the mode's colour depth (default 32)\n"
    "  --overlay NAME     draw a test pattern of overlay quads over each frame\n"
    "  --window           render in a visible window instead of headless\n"
    "  --out PATH         the PNG file, or the directory for --frames\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    for (const Subcommand& command : kSubcommands) {
      if (strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
    }
    if (argc == 2 && strcmp(argv[1], "--help") == 0) return fputs(kHelp, stdout) < 0;
    if (argc == 2 && strcmp(argv[1], "--version") == 0)
      return printf("vantor-scene (Zorvenia) %s\n", ZORVENIA_VERSION) < 0;
  }
  fputs(kHelp, stderr);
  return 2;
}
