// Dialogs drawn with Dear ImGui: one SDL window and one ImGui context per
// dialog, all drawn through the dialogs' own OpenGL context (dialog_gl.h),
// so the graphics layer's context never sees a dialog's state. The mouse
// works the controls through ImGui (control_drawing.h), the keyboard
// through the dialog manager (dialog_input.h). Modal dialogs run their own
// loop on SDL events; modeless ones take theirs from the application's loop.

#include "platform/ui/dialog_view.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <utility>

#include "platform/os/message_loop_sdl.h"
#include "platform/os/window_sdl.h"
#include "platform/ui/control_drawing.h"
#include "platform/ui/dialog_gl.h"
#include "platform/ui/dialog_input.h"

namespace ui {

namespace {

// Makes the dialog's ImGui context and back ends (the dialogs' GL context is current).
bool MakeView(DialogRecord* dialog, SDL_Window* window) {
  auto* view = new DialogView;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  view->imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(view->imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the cursor is the application's
  StyleDialogs();
  LoadDialogFont(io, dialog->layout->pointSize);
  const bool ok = ImGui_ImplSDL2_InitForOpenGL(window, UiGlContext()) &&
                  ImGui_ImplOpenGL3_Init(UiGlslVersion());
  ImGui::SetCurrentContext(previous);
  dialog->view = view;
  if (!ok) {
    DestroyDialogView(dialog);
    return false;
  }
  return true;
}

void ApplyActions(HWND window, std::vector<Action> actions) {
  for (const Action& a : actions) {
    if (!IsDialog(window)) return;
    switch (a.kind) {
      case ActionKind::Click:
        DialogClickControl(window, a.id);
        break;
      case ActionKind::Choose:
        DialogChooseListItem(window, a.id, a.index);
        break;
      case ActionKind::Focus:
        DialogSetFocus(window, a.id);
        break;
    }
  }
}

// Draws one frame of the dialog; with `pixels`, reads it back before it is shown.
bool DrawFrame(DialogRecord* dialog, std::vector<uint8_t>* pixels, int* width, int* height) {
  SDL_Window* window = OsSdlWindow(dialog->window);
  if (!window || (dialog->view && dialog->view->inFrame)) return false;
  std::vector<Action> actions;
  {
    KeepCurrentGl keep;
    if (!MakeUiCurrent(window)) return false;
    if (!dialog->view && !MakeView(dialog, window)) return false;
    DialogView* view = dialog->view;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(view->imgui);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (!dialog->enabled) {
      io.MousePos = {-FLT_MAX, -FLT_MAX};
      for (bool& down : io.MouseDown) down = false;
    }
    ImGui::NewFrame();
    view->inFrame = true;
    DrawDialog(dialog);
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    const ImVec4 face = DialogFaceColour();
    ClearUiFrame(w, h, face.x, face.y, face.z);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (pixels) {
      ReadUiFrame(w, h, pixels);
      *width = w;
      *height = h;
    }
    OsSwapWindow(window);
    view->inFrame = false;
    actions.swap(view->actions);
    ImGui::SetCurrentContext(previous);
  }
  ApplyActions(dialog->window, std::move(actions));
  return true;
}

// The dialog an SDL event belongs to, or null.
DialogRecord* DialogOfEvent(const SDL_Event& e) {
  Uint32 id = 0;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      id = e.window.windowID;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      id = e.key.windowID;
      break;
    case SDL_TEXTINPUT:
      id = e.text.windowID;
      break;
    case SDL_MOUSEMOTION:
      id = e.motion.windowID;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      id = e.button.windowID;
      break;
    case SDL_MOUSEWHEEL:
      id = e.wheel.windowID;
      break;
    default:
      return nullptr;
  }
  return FindDialog(OsWindowFromSdlId(id));
}

// A key for the dialog: keys the open list needs go to it; the rest to the manager.
void DialogKeyDown(DialogRecord* dialog, const SDL_KeyboardEvent& key) {
  HWND window = dialog->window;
  const SDL_Keycode sym = key.keysym.sym;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (dialog->view && dialog->view->openList >= 0) {
    if (sym == SDLK_ESCAPE || sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_TAB) {
      dialog->view->openList = -1;  // closes the list; the key does nothing else
      PaintDialog(dialog);
    }
    return;
  }
  if (alt && sym == SDLK_F4) return DialogCloseBox(window);
  if (alt && sym >= SDLK_a && sym <= SDLK_z) {
    DialogPressAccelerator(window, static_cast<char>(sym));
    return;
  }
  static constexpr std::pair<SDL_Keycode, DialogKey> kKeys[] = {
      {SDLK_TAB, DialogKey::Tab},        {SDLK_RETURN, DialogKey::Enter},
      {SDLK_KP_ENTER, DialogKey::Enter}, {SDLK_ESCAPE, DialogKey::Escape},
      {SDLK_SPACE, DialogKey::Space},    {SDLK_UP, DialogKey::Up},
      {SDLK_DOWN, DialogKey::Down},      {SDLK_LEFT, DialogKey::Left},
      {SDLK_RIGHT, DialogKey::Right},
  };
  for (const auto& [code, key] : kKeys) {
    if (code == sym) {
      DialogPressKey(window, key, shift);
      return;
    }
  }
}

// Hands one SDL event to the dialog it belongs to. Input counts only for
// `active` (the modal dialog running its loop); every dialog is redrawn
// when its window is exposed. Returns the dialog to redraw, or null.
DialogRecord* HandleEvent(const SDL_Event& e, DialogRecord* active) {
  DialogRecord* dialog = DialogOfEvent(e);
  if (e.type == SDL_QUIT && active) {
    DialogCloseBox(active->window);  // Ctrl+C or the session ending: as the close box
    return nullptr;
  }
  if (!dialog || !dialog->view) return nullptr;
  if (e.type == SDL_WINDOWEVENT) {
    const Uint8 what = e.window.event;
    if (what == SDL_WINDOWEVENT_CLOSE && dialog == active) {
      DialogCloseBox(dialog->window);
      return nullptr;
    }
    if (what == SDL_WINDOWEVENT_MOVED) {
      const int w = dialog->rect.right - dialog->rect.left,
                h = dialog->rect.bottom - dialog->rect.top;
      dialog->rect = {e.window.data1, e.window.data2, e.window.data1 + w, e.window.data2 + h};
    }
  }
  if (dialog != active) return e.type == SDL_WINDOWEVENT ? dialog : nullptr;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(dialog->view->imgui);
  ImGui_ImplSDL2_ProcessEvent(&e);
  ImGui::SetCurrentContext(previous);
  if (e.type == SDL_KEYDOWN) DialogKeyDown(dialog, e.key);
  return dialog;
}

// While the application's loop runs, the events of modeless dialogs' windows
// come here before they become messages: the dialog takes them and is drawn.
OsSdlEventHook applicationHook = nullptr;

bool ModelessDialogEvent(const SDL_Event& e) {
  DialogRecord* dialog = DialogOfEvent(e);
  if (!dialog) return applicationHook ? applicationHook(e) : false;
  HWND window = dialog->window;
  DialogRecord* redraw = HandleEvent(e, dialog->modal ? nullptr : dialog);
  if (redraw && FindDialog(window) && redraw->visible) DrawFrame(redraw, nullptr, nullptr, nullptr);
  return true;
}

void WatchModelessDialogs() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  applicationHook = OsSetSdlEventHook(ModelessDialogEvent);
}

}  // namespace

bool DialogsAreDrawn() {
  static const bool drawn = UiHasDisplay();
  return drawn;
}

void ShowDialogWindow(DialogRecord* dialog, bool show) {
  SDL_Window* window = OsSdlWindow(dialog->window);
  dialog->visible = show;
  if (!window || !DialogsAreDrawn()) return;
  if (!show) {
    SDL_HideWindow(window);
    return;
  }
  if (!dialog->modal) WatchModelessDialogs();
  SDL_SetWindowPosition(window, dialog->rect.left, dialog->rect.top);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  DrawFrame(dialog, nullptr, nullptr, nullptr);
}

void PaintDialog(DialogRecord* dialog) {
  if (!dialog->visible || !DialogsAreDrawn()) return;
  DrawFrame(dialog, nullptr, nullptr, nullptr);
}

void PlaceDialogWindow(DialogRecord* dialog) {
  if (SDL_Window* window = OsSdlWindow(dialog->window))
    SDL_SetWindowPosition(window, dialog->rect.left, dialog->rect.top);
}

void TitleDialogWindow(DialogRecord* dialog) {
  if (SDL_Window* window = OsSdlWindow(dialog->window))
    SDL_SetWindowTitle(window, dialog->caption.c_str());
}

void DestroyDialogView(DialogRecord* dialog) {
  DialogView* view = dialog->view;
  if (!view) return;
  dialog->view = nullptr;
  KeepCurrentGl keep;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(view->imgui);
  // The renderer's objects live in the dialogs' context.
  if (MakeUiCurrent(OsSdlWindow(dialog->window))) {
    if (ImGui::GetIO().BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
  }
  if (ImGui::GetIO().BackendPlatformUserData) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(view->imgui);
  ImGui::SetCurrentContext(previous == view->imgui ? nullptr : previous);
  delete view;
}

void RunModalLoop(DialogRecord* dialog) {
  HWND window = dialog->window;
  const int cursor = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(SDL_ENABLE);
  ShowDialogWindow(dialog, true);
  while (FindDialog(window) && !dialog->ended) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 250)) continue;
    std::vector<HWND> redraw;
    do {
      DialogRecord* d = HandleEvent(e, dialog);
      if (d && std::find(redraw.begin(), redraw.end(), d->window) == redraw.end())
        redraw.push_back(d->window);
    } while (FindDialog(window) && !dialog->ended && SDL_PollEvent(&e));
    // A click takes ImGui a few frames: pressed, released, acted upon.
    for (int frame = 0; frame < 3; ++frame) {
      for (HWND w : redraw) {
        DialogRecord* d = FindDialog(w);
        if (d && d->visible && !(d->modal && d->ended)) DrawFrame(d, nullptr, nullptr, nullptr);
      }
    }
  }
  SDL_ShowCursor(cursor);
}

bool CaptureDialog(DialogRecord* dialog, std::vector<uint8_t>* rgba, int* width, int* height) {
  return DrawFrame(dialog, rgba, width, height);
}

}  // namespace ui

bool UiHasDisplay() {
  if (!OsVideoInit()) return false;
  const bool display = !OsIsHeadless();
  OsVideoQuit();
  return display;
}
