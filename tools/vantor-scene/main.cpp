// vantor-scene: the scene inspector for content authors.
//
//   vantor-scene info SOURCE SCENE [--frame F]
//   vantor-scene render SOURCE SCENE --frame F --size WxH --out FILE.png [--bpp 16|32]
//                [--overlay TEST] [--window]     (or --frames A:B:STEP --out DIR)
//   vantor-scene play SOURCE SCENE [--size WxH] [--bpp 16|32]
//
// Each subcommand lives in its own file and reads the arguments after its
// name; the subcommand comes first, as in git.

#include <cstring>

#include "tools/vantor-scene/info_command.h"
#include "tools/vantor-scene/render_command.h"
#include "tools/vantor-scene/tool_line.h"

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
      // argv[0] becomes the subcommand's name, as the parser expects.
      if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
    }
  }
  CommandLine& line = SceneToolLine();
  if (const int status = line.Parse(argc, argv, {}); status >= 0) return status;
  if (line.operands().empty()) return line.UsageError("no command given (info, render or play)");
  return line.UsageError("unknown command '" + line.operands()[0] + "' (info, render or play)");
}
