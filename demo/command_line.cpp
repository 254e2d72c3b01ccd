/*
 * Turns argv into a ShowCommandLine and folds the outcome into one status: -1 to go on, or a
 * status for main to return at once. The shared CommandLine parser is built with the usage and
 * version texts and given four options and a callback. Each option it recognises calls the
 * callback, which either sets a flag or, for --from, converts the value through PartOrder and
 * answers a message to refuse it. Any operand left after a successful parse is refused afterwards.
 */
#include "demo/command_line.h"

#include "demo/part_table.h"
#include "tools/cli/command_line.h"

#ifndef ZORVENIA_VERSION
// A build that does not define the version still compiles, and --version then prints "zorvenia
// unknown".
#define ZORVENIA_VERSION "unknown"
#endif

namespace {

// This text is printed for --help. Its option letters and names must match the table passed to
// Parse, or the help will describe options that are refused.
constexpr const char kUsage[] =
    "Usage: zorvenia [--windowed] [--no-setup] [--from PART]\n"
    "       zorvenia --list-parts | --help | --version\n"
    "\n"
    "Zorvenia, a real-time audiovisual demo: a setup dialog, then one fixed show\n"
    "of 3D scenes and effects in sync with its tracker music, full screen. Esc ends it.\n"
    "Zorvenia.alf, the show's content, is read from beside the executable, else from\n"
    "../share/zorvenia/ of its folder.\n"
    "\n"
    "Options:\n"
    "  -w, --windowed    show in a window of the mode's size instead of full screen\n"
    "  -n, --no-setup    no setup dialog: the stored settings, or the defaults\n"
    "  -f, --from PART   start at a part (tunnel, landscape, picture, cube-world,\n"
    "                    zoom-blur, balls, sss, hidden-world, last-action, credits)\n"
    "                    or at an order, as ZORVENIA_START_ORDER does\n"
    "  -l, --list-parts  print each part's name, start order and time, and exit\n"
    "  -h, --help        print this help and exit\n"
    "  -V, --version     print the version and exit\n"
    "\n"
    "Environment:\n"
    "  ZORVENIA_START_ORDER  start the first module at row 0 of this order (a part's start)\n"
    "  ZORVENIA_GL           OpenGL to draw with: gl33 (3.3 core) or es3 (ES 3.0); by default\n"
    "                        3.3 core, ES 3.0 where the driver has no 3.3 core\n"
    "  XDG_CONFIG_HOME       where the settings file lives (default ~/.config)\n"
    "  SDL_VIDEODRIVER       the window system: x11, wayland (default: the ones whose\n"
    "                        DISPLAY or WAYLAND_DISPLAY is set), offscreen to run unseen\n"
    "  SDL_AUDIODRIVER       the sound output (pulseaudio, pipewire, alsa, dummy, ...)\n"
    "\n"
    "Settings file: $XDG_CONFIG_HOME/VantorII/registry (the setup dialog's choices)\n"
    "\n"
    "Exit status:\n"
    "  2        a wrong command line (nothing is shown)\n"
    "  0        the main window was closed from outside the show\n"
    "  1        the show ended: its end, Esc, Exit in the setup dialog, or a message box\n"
    "  1 to 7   an engine error dialog, by the error's number\n"
    "  255      an internal engine failure\n"
    "  256      declined to go on without a graphics capability (a shell sees 0)\n";

}  // namespace

int ReadShowCommandLine(int argc, char** argv, ShowCommandLine* line) {
  // Because the parser is static, it is built on the first call only; the version text is joined
  // to the program name by literal concatenation at compile time.
  static CommandLine parser("zorvenia", kUsage, "zorvenia " ZORVENIA_VERSION "\n");
  // Each entry gives a long name, a letter and whether the option takes a value. Only --from takes
  // one, so only its case reads `value`.
  const int status = parser.Parse(argc, argv,
                                  {{"windowed", 'w', false},
                                   {"no-setup", 'n', false},
                                   {"from", 'f', true},
                                   {"list-parts", 'l', false}},
                                  [&](const CliOption& option, const char* value) -> std::string {
                                    // The callback switches on the letter alone. The table holds
                                    // four letters and three of them have cases, so default is
                                    // reached only by 'f'.
                                    switch (option.letter) {
                                      case 'w':
                                        line->windowed = true;
                                        break;
                                      case 'n':
                                        line->noSetup = true;
                                        break;
                                      case 'l':
                                        line->listParts = true;
                                        break;
                                      default:
                                        // For example, "cube-world" or "Cube World" gives 19 and
                                        // "300" gives 300, while "70000" or "tunel" gives -1,
                                        // which is refused with the list of names.
                                        line->fromOrder = PartOrder(value);
                                        if (line->fromOrder < 0)
                                          return "--from takes a part (" + PartNames() +
                                                 ") or an order from 0 to 65535, not '" + value +
                                                 "'";
                                    }
                                    // An empty string accepts the option; a non-empty one becomes
                                    // the parser's error message.
                                    return {};
                                  });
  // A status of 0 or more from the parser, after help, version or a refused option, is passed
  // straight back.
  if (status >= 0) return status;
  // Only the first stray operand is named, and UsageError supplies the status to end with.
  if (!parser.operands().empty())
    return parser.UsageError("unexpected argument '" + parser.operands()[0] + "'");
  // With no operands and no early status, the show goes on with `line` as filled.
  return -1;
}
