#include "demo/command_line.h"

#include <cstring>

#ifndef ZORVENIA_VERSION
#define ZORVENIA_VERSION "unknown"
#endif

namespace {

constexpr const char kUsage[] =
    "Usage: zorvenia [--help | --version]\n"
    "\n"
    "Zorvenia, a real-time audiovisual demo: a setup dialog, then one fixed show\n"
    "of 3D scenes and effects in sync with its tracker music, full screen. Esc ends it.\n"
    "Zorvenia.alf, the show's content, is read from beside the executable.\n"
    "Other arguments are ignored.\n"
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
    "  0        the main window was closed from outside the show\n"
    "  1        the show ended: its end, Esc, Exit in the setup dialog, or a message box\n"
    "  1 to 7   an engine error dialog, by the error's number\n"
    "  255      an internal engine failure\n"
    "  256      declined to go on without a graphics capability (a shell sees 0)\n";

}  // namespace

bool AnswerCommandLine(int argc, char** argv, std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, out);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
      std::fprintf(out, "zorvenia %s\n", ZORVENIA_VERSION);
      return true;
    }
  }
  return false;
}
