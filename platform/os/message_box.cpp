/*
 * Implements MessageBoxA over SDL's message box, with a standard-error fallback and an optional
 * process-wide responder that replaces both. ButtonsOf maps the low four type bits to button IDs
 * and labels, and DefaultButton picks one of them from bits 8-9. NoDisplay decides between showing
 * the SDL box and printing. When SDL cannot show the box, the printed path answers too, always
 * with the default button.
 */
#include "platform/os/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/os/window_sdl.h"

namespace {

MessageBoxResponder Responder = nullptr;

struct ButtonSet {
  int count;
  int ids[3];
  const char* labels[3];
};

// Keep in step with the MB_ button constants.
ButtonSet ButtonsOf(DWORD type) {
  // Button codes 6 to 15 have no case and get a lone OK.
  switch (type & 0xF) {
    case MB_OKCANCEL:
      return {2, {IDOK, IDCANCEL}, {"OK", "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {3, {IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}};
    case MB_YESNOCANCEL:
      return {3, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}};
    case MB_YESNO:
      return {2, {IDYES, IDNO}, {"Yes", "No"}};
    case MB_RETRYCANCEL:
      return {2, {IDRETRY, IDCANCEL}, {"Retry", "Cancel"}};
    default:
      return {1, {IDOK}, {"OK"}};
  }
}

int DefaultButton(const ButtonSet& buttons, DWORD type) {
  // Bits 8-9 give a zero-based index; an index past the set falls back to the first button. For
  // example, MB_YESNO | MB_DEFBUTTON3 gives index 2 of 2 buttons, so IDYES.
  int index = static_cast<int>((type >> 8) & 0x3);
  if (index >= buttons.count) index = 0;
  return buttons.ids[index];
}

// No window system to show a box on: SDL would otherwise try X11 directly
// and could wait for a click nobody can give.
bool NoDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return OsIsHeadless();
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0))
    return true;
  return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, DWORD type) {
  if (Responder) return Responder(owner, text, caption, type);
  const ButtonSet buttons = ButtonsOf(type);
  const int defaultId = DefaultButton(buttons, type);
  text = text ? text : "";
  caption = caption ? caption : "Error";

  if (!NoDisplay()) {
    SDL_MessageBoxButtonData data[3] = {};
    for (int i = 0; i < buttons.count; ++i) {
      data[i].buttonid = buttons.ids[i];
      data[i].text = buttons.labels[i];
      if (buttons.ids[i] == defaultId) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      // Escape picks Cancel where there is one, and the only button of a one-button box.
      if (buttons.ids[i] == IDCANCEL || (buttons.count == 1))
        data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    const DWORD icon = type & 0xF0;
    // The question, information and any other icon bits all show as an information box.
    if (icon == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    if (icon == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
    const SDL_MessageBoxData box = {
        flags, owner ? OsSdlWindow(owner) : nullptr, caption, text, buttons.count, data, nullptr};
    int chosen = -1;
    // A negative ID, meaning no button was chosen, answers the default. If SDL fails to show the
    // box, the printed fallback below answers instead.
    if (SDL_ShowMessageBox(&box, &chosen) == 0) return chosen >= 0 ? chosen : defaultId;
  }
  const char* answer = buttons.labels[0];
  for (int i = 0; i < buttons.count; ++i)
    if (buttons.ids[i] == defaultId) answer = buttons.labels[i];
  std::fprintf(stderr, "[%s]\n%s\n(no display: answered %s)\n", caption, text, answer);
  return defaultId;
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
  MessageBoxResponder previous = Responder;
  Responder = responder;
  return previous;
}
