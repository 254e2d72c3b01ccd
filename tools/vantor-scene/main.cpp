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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    for (const Subcommand& command : kSubcommands) {
      if (strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
    }
  }
  fprintf(stderr, "usage: vantor-scene info SOURCE SCENE [--frame F]\n"
                  "       vantor-scene render SOURCE SCENE --frame F --size WxH --out FILE.png ...\n"
                  "       vantor-scene play SOURCE SCENE [--size WxH] [--bpp 16|32]\n");
  return 2;
}
