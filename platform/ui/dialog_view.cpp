// Dialogs drawn with Dear ImGui: one SDL window and one ImGui context per
// dialog, all drawn through one OpenGL context of this layer, so the
// graphics layer's context never sees a dialog's state. Controls are drawn
// in the classic grey 3D look at their template places; the mouse works
// them through ImGui, the keyboard through the dialog manager
// (dialog_input.h). What a click does is applied once the frame is drawn,
// because the dialog procedure may end or redraw the dialog.

#include "platform/ui/dialog_view.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "platform/os/message_loop_sdl.h"
#include "platform/os/window_sdl.h"
#include "platform/ui/dialog_input.h"
#include "platform/ui/icon_images.h"

namespace {

// ---------------------------------------------------------------------------
// OpenGL: the few calls made here, and the context of the dialogs.

constexpr unsigned kGlColorBufferBit = 0x4000;
constexpr unsigned kGlTexture2D = 0x0DE1;
constexpr unsigned kGlRgba = 0x1908;
constexpr unsigned kGlUnsignedByte = 0x1401;
constexpr unsigned kGlTextureMinFilter = 0x2801;
constexpr unsigned kGlTextureMagFilter = 0x2800;
constexpr unsigned kGlLinear = 0x2601;
constexpr unsigned kGlPackAlignment = 0x0D05;
constexpr unsigned kGlUnpackAlignment = 0x0CF5;

struct GlCalls {
  void (*Viewport)(int, int, int, int);
  void (*ClearColor)(float, float, float, float);
  void (*Clear)(unsigned);
  void (*ReadPixels)(int, int, int, int, unsigned, unsigned, void*);
  void (*PixelStorei)(unsigned, int);
  void (*GenTextures)(int, unsigned*);
  void (*BindTexture)(unsigned, unsigned);
  void (*TexImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
  void (*TexParameteri)(unsigned, unsigned, int);
};

struct UiGl {
  SDL_GLContext context = nullptr;
  GlCalls gl{};
  std::map<std::pair<int, int>, unsigned> icons;  // (icon, size) -> texture
};
UiGl ui;

template <typename F>
bool Load(F* slot, const char* name) {
  *slot = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
  return *slot != nullptr;
}

// Keeps the current window and context of whoever drew before (the graphics
// layer's device, usually) and puts them back.
class KeepCurrentGl {
 public:
  KeepCurrentGl() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
  ~KeepCurrentGl() {
    if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_)
      SDL_GL_MakeCurrent(window_, context_);
  }
  KeepCurrentGl(const KeepCurrentGl&) = delete;
  KeepCurrentGl& operator=(const KeepCurrentGl&) = delete;

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

bool LoadGlCalls() {
  GlCalls& gl = ui.gl;
  return Load(&gl.Viewport, "glViewport") && Load(&gl.ClearColor, "glClearColor") &&
         Load(&gl.Clear, "glClear") && Load(&gl.ReadPixels, "glReadPixels") &&
         Load(&gl.PixelStorei, "glPixelStorei") && Load(&gl.GenTextures, "glGenTextures") &&
         Load(&gl.BindTexture, "glBindTexture") && Load(&gl.TexImage2D, "glTexImage2D") &&
         Load(&gl.TexParameteri, "glTexParameteri");
}

// The context lives as long as the process. It holds on to video and to the
// OpenGL library, which SDL would unload with the last OpenGL window (a
// dialog's, say), taking the context with it.
bool CreateUiContext(SDL_Window* window) {
  if (!OsVideoInit()) return false;
  if (SDL_GL_LoadLibrary(nullptr) == 0) {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    ui.context = SDL_GL_CreateContext(window);
    if (ui.context && LoadGlCalls()) {
      SDL_GL_SetSwapInterval(0);  // the loops wait for events, not for the retrace
      return true;
    }
    fprintf(stderr, "dialogs: no OpenGL context: %s\n", SDL_GetError());
    if (ui.context) SDL_GL_DeleteContext(ui.context);
    ui.context = nullptr;
    SDL_GL_UnloadLibrary();
  }
  OsVideoQuit();
  return false;
}

// Makes the dialogs' context current on `window`, creating it on first use.
bool MakeUiCurrent(SDL_Window* window) {
  if (!window) return false;
  if (!ui.context) return CreateUiContext(window);  // current on `window` once made
  return SDL_GL_MakeCurrent(window, ui.context) == 0;
}

// The texture of an icon at a size, made once (the dialogs' context is current).
ImTextureID IconTexture(int id, int size) {
  auto found = ui.icons.find({id, size});
  if (found != ui.icons.end()) return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(found->second));
  const std::vector<uint8_t> pixels = IconPixels(id, size);
  unsigned texture = 0;
  if (!pixels.empty()) {
    GlCalls& gl = ui.gl;
    gl.GenTextures(1, &texture);
    gl.BindTexture(kGlTexture2D, texture);
    gl.TexParameteri(kGlTexture2D, kGlTextureMinFilter, kGlLinear);
    gl.TexParameteri(kGlTexture2D, kGlTextureMagFilter, kGlLinear);
    gl.PixelStorei(kGlUnpackAlignment, 1);
    gl.TexImage2D(kGlTexture2D, 0, kGlRgba, size, size, 0, kGlRgba, kGlUnsignedByte, pixels.data());
  }
  ui.icons[{id, size}] = texture;
  return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture));
}

// ---------------------------------------------------------------------------
// Look: the classic grey dialog.

constexpr ImU32 Rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }
constexpr ImU32 kFace = Rgb(212, 208, 200);
constexpr ImU32 kLight = Rgb(255, 255, 255);
constexpr ImU32 kShadow = Rgb(128, 128, 128);
constexpr ImU32 kDarkShadow = Rgb(64, 64, 64);
constexpr ImU32 kText = Rgb(0, 0, 0);
constexpr ImU32 kGreyText = Rgb(128, 128, 128);
constexpr ImU32 kField = Rgb(255, 255, 255);
constexpr ImU32 kHighlight = Rgb(10, 36, 106);
constexpr ImU32 kHighlightText = Rgb(255, 255, 255);

// The dialog font's pixel height for a point size: a little under the base
// units (pointSize / 4 px per dialog unit), so that the longest texts fit
// their controls with DejaVu Sans Condensed as they did with the original font.
float FontPixels(int pointSize) { return 1.875f * static_cast<float>(pointSize); }

const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

void LoadFont(ImGuiIO& io, int pointSize) {
  for (const char* path : kFontFiles) {
    // ImGui stops the program on a font file it cannot open: look first.
    if (FILE* f = fopen(path, "rb")) {
      fclose(f);
      ImFontConfig config;
      config.OversampleH = 2;
      if (io.Fonts->AddFontFromFileTTF(path, FontPixels(pointSize), &config)) return;
    }
  }
  ImFontConfig config;
  config.SizePixels = FontPixels(pointSize);
  io.Fonts->AddFontDefault(&config);
}

void Line(ImDrawList* d, ImVec2 a, ImVec2 b, ImU32 c) { d->AddLine(a, b, c, 1.0f); }

// A 3D frame: top-left lines in `light`, bottom-right in `dark`, one pixel
// wide, on the pixel rows inside [p0, p1).
void Frame(ImDrawList* d, ImVec2 p0, ImVec2 p1, ImU32 light, ImU32 dark) {
  const float x0 = p0.x + 0.5f, y0 = p0.y + 0.5f, x1 = p1.x - 0.5f, y1 = p1.y - 0.5f;
  Line(d, {x0, y1}, {x0, y0}, light);
  Line(d, {x0, y0}, {x1 + 0.5f, y0}, light);
  Line(d, {x1, y0}, {x1, y1}, dark);
  Line(d, {x1 + 0.5f, y1}, {x0 - 0.5f, y1}, dark);
}

void Raised(ImDrawList* d, ImVec2 p0, ImVec2 p1) {
  Frame(d, p0, p1, kLight, kDarkShadow);
  Frame(d, {p0.x + 1, p0.y + 1}, {p1.x - 1, p1.y - 1}, kFace, kShadow);
}

void Sunken(ImDrawList* d, ImVec2 p0, ImVec2 p1) {
  Frame(d, p0, p1, kShadow, kLight);
  Frame(d, {p0.x + 1, p0.y + 1}, {p1.x - 1, p1.y - 1}, kDarkShadow, kFace);
}

// Dotted focus rectangle.
void FocusRect(ImDrawList* d, ImVec2 p0, ImVec2 p1) {
  for (float x = p0.x; x < p1.x; x += 2) {
    d->AddRectFilled({x, p0.y}, {x + 1, p0.y + 1}, kText);
    d->AddRectFilled({x, p1.y - 1}, {x + 1, p1.y}, kText);
  }
  for (float y = p0.y; y < p1.y; y += 2) {
    d->AddRectFilled({p0.x, y}, {p0.x + 1, y + 1}, kText);
    d->AddRectFilled({p1.x - 1, y}, {p1.x, y + 1}, kText);
  }
}

// A control's text without its '&' marks, and the position of the letter
// to underline (-1 when none).
struct Caption {
  std::string text;
  int underline = -1;
};

Caption Strip(const std::string& marked) {
  Caption c;
  for (size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] == '&' && i + 1 < marked.size()) {
      ++i;
      if (marked[i] != '&' && c.underline < 0) c.underline = static_cast<int>(c.text.size());
    }
    c.text += marked[i];
  }
  return c;
}

ImVec2 TextSize(const std::string& text) { return ImGui::CalcTextSize(text.c_str()); }

// Draws a one-line caption at `at`; disabled text is etched (white under grey).
void DrawCaption(ImDrawList* d, ImVec2 at, const Caption& c, bool enabled, ImU32 color = kText) {
  at = {std::floor(at.x), std::floor(at.y)};
  if (!enabled) d->AddText({at.x + 1, at.y + 1}, kLight, c.text.c_str());
  const ImU32 ink = enabled ? color : kGreyText;
  d->AddText(at, ink, c.text.c_str());
  if (c.underline >= 0) {
    const std::string before = c.text.substr(0, c.underline);
    const float x0 = at.x + TextSize(before).x;
    const float x1 = x0 + TextSize(c.text.substr(c.underline, 1)).x;
    const float y = at.y + ImGui::GetFont()->Ascent + 1.5f;
    Line(d, {x0, y}, {x1, y}, ink);
  }
}

// ---------------------------------------------------------------------------
// Drawing one dialog.

enum class ActionKind { Click, Choose, Focus };
struct Action {
  ActionKind kind;
  int id;
  int index;
};

}  // namespace

struct DialogView {
  ImGuiContext* imgui = nullptr;
  bool inFrame = false;
  bool dirty = true;
  int openList = -1;  // index of the control whose list is open
  std::vector<Action> actions;
};

namespace {

struct Layout {
  const DialogRecord* dialog;
  float x(int units) const { return static_cast<float>(DialogUnitsToPixelsX(*dialog->layout, units)); }
  float y(int units) const { return static_cast<float>(DialogUnitsToPixelsY(*dialog->layout, units)); }
  ImVec2 TopLeft(const ControlTemplate& c) const { return {x(c.x), y(c.y)}; }
  ImVec2 BottomRight(const ControlTemplate& c) const { return {x(c.x + c.cx), y(c.y + c.cy)}; }
};

// Invisible ImGui button over the control; true when clicked.
bool HitArea(const char* what, int index, ImVec2 p0, ImVec2 p1, bool enabled) {
  if (!enabled) return false;
  ImGui::SetCursorScreenPos(p0);
  ImGui::PushID(index);
  const bool clicked = ImGui::InvisibleButton(what, {std::max(1.0f, p1.x - p0.x), std::max(1.0f, p1.y - p0.y)});
  ImGui::PopID();
  return clicked;
}

void DrawGroupBox(ImDrawList* d, const Layout& l, const ControlState& c) {
  const ImVec2 p0 = l.TopLeft(*c.layout), p1 = l.BottomRight(*c.layout);
  const float top = p0.y + std::floor(ImGui::GetFontSize() / 2);
  d->AddRect({p0.x + 0.5f, top + 0.5f}, {p1.x - 1.5f, p1.y - 1.5f}, kShadow);
  d->AddRect({p0.x + 1.5f, top + 1.5f}, {p1.x - 0.5f, p1.y - 0.5f}, kLight);
  d->AddRect({p0.x + 0.5f, top + 0.5f}, {p1.x - 1.5f, p1.y - 1.5f}, kShadow);
  const Caption caption = Strip(c.text);
  if (caption.text.empty()) return;
  const ImVec2 at{p0.x + l.x(4), p0.y};
  d->AddRectFilled({at.x - 2, p0.y}, {at.x + TextSize(caption.text).x + 2, p0.y + ImGui::GetFontSize()}, kFace);
  DrawCaption(d, at, caption, c.enabled);
}

void DrawLabel(ImDrawList* d, const Layout& l, const ControlState& c) {
  const ImVec2 p0 = l.TopLeft(*c.layout), p1 = l.BottomRight(*c.layout);
  const float width = p1.x - p0.x;
  const bool plain = c.layout->id != IDC_STATIC;  // texts set at run time show '&' as it is
  const Caption caption = plain ? Caption{c.text, -1} : Strip(c.text);
  const float lineHeight = ImGui::GetFontSize();
  if (p1.y - p0.y >= 2 * lineHeight - 2) {
    // Room for more lines: wrap at the control's width and clip below.
    d->PushClipRect(p0, {p1.x, p1.y + 2}, true);
    d->AddText(ImGui::GetFont(), lineHeight, p0, c.enabled ? kText : kGreyText, caption.text.c_str(),
               nullptr, width);
    d->PopClipRect();
    return;
  }
  float x = p0.x;
  const float textWidth = TextSize(caption.text).x;
  if (c.layout->style & kControlRight) x = p1.x - textWidth;
  if (c.layout->style & kControlCenter) x = p0.x + (width - textWidth) / 2;
  d->PushClipRect(p0, {p1.x, p1.y + lineHeight}, true);
  DrawCaption(d, {x, p0.y}, caption, c.enabled);
  d->PopClipRect();
}

void DrawIcon(ImDrawList* d, const Layout& l, const ControlState& c) {
  const ImVec2 p0 = l.TopLeft(*c.layout);
  const int size = static_cast<int>(l.x(c.layout->cx > 0 ? c.layout->cx : 20));
  d->AddImage(IconTexture(c.layout->icon, size), p0, {p0.x + size, p0.y + size});
}

// The square or circle and the text of a check box or radio button.
void DrawCheck(ImDrawList* d, const Layout& l, const ControlState& c, int index, bool focused,
               bool usable, std::vector<Action>* actions) {
  const ImVec2 p0 = l.TopLeft(*c.layout), p1 = l.BottomRight(*c.layout);
  const float box = std::floor(l.y(7) + 1);  // 15 pixels for the 8 point dialogs
  const float top = std::floor(p0.y + (p1.y - p0.y - box) / 2);
  const ImVec2 b0{p0.x, top}, b1{p0.x + box, top + box};
  const bool pressed = usable && ImGui::IsMouseDown(0) && ImGui::IsMouseHoveringRect(p0, p1);
  const ImU32 ink = c.enabled ? kText : kGreyText;
  const ImU32 inside = c.enabled && !pressed ? kField : kFace;
  if (c.layout->kind == ControlKind::CheckBox) {
    d->AddRectFilled(b0, b1, inside);
    Sunken(d, b0, b1);
    if (c.check == BST_CHECKED) {
      const float s = box / 15.0f;
      const ImVec2 pts[] = {{b0.x + 3.5f * s, b0.y + 7.0f * s},
                            {b0.x + 6.0f * s, b0.y + 9.8f * s},
                            {b0.x + 11.5f * s, b0.y + 4.2f * s}};
      d->AddPolyline(pts, 3, ink, ImDrawFlags_None, 2.2f * s);
    }
  } else {
    const ImVec2 centre{b0.x + box / 2, b0.y + box / 2};
    d->AddCircleFilled(centre, box / 2, kLight, 24);
    d->AddCircleFilled({centre.x - 0.5f, centre.y - 0.5f}, box / 2 - 0.5f, kShadow, 24);
    d->AddCircleFilled(centre, box / 2 - 1.5f, inside, 24);
    if (c.check == BST_CHECKED) d->AddCircleFilled(centre, box / 5, ink, 16);
  }
  const Caption caption = Strip(c.text);
  const ImVec2 text{p0.x + box + l.x(2), std::floor(p0.y + (p1.y - p0.y - ImGui::GetFontSize()) / 2)};
  d->PushClipRect(p0, {p1.x, p1.y + 4}, true);
  DrawCaption(d, text, caption, c.enabled);
  d->PopClipRect();
  if (focused) {
    const ImVec2 size = TextSize(caption.text);
    FocusRect(d, {text.x - 1, text.y}, {text.x + size.x + 2, text.y + size.y + 1});
  }
  if (HitArea("check", index, p0, p1, usable)) actions->push_back({ActionKind::Click, c.layout->id, 0});
}

// A push button; `framed` when Enter would press it (the focused push
// button, else the default one), which shows a black frame.
void DrawButton(ImDrawList* d, const Layout& l, const ControlState& c, int index, bool focused,
                bool framed, bool usable, std::vector<Action>* actions) {
  ImVec2 p0 = l.TopLeft(*c.layout), p1 = l.BottomRight(*c.layout);
  const bool pressed = usable && ImGui::IsMouseDown(0) && ImGui::IsMouseHoveringRect(p0, p1);
  const bool clicked = HitArea("button", index, p0, p1, usable);
  d->AddRectFilled(p0, p1, kFace);
  if (framed) {
    d->AddRect(p0, p1, kText);
    p0 = {p0.x + 1, p0.y + 1};
    p1 = {p1.x - 1, p1.y - 1};
  }
  if (pressed) {
    d->AddRect(p0, p1, kShadow);
  } else {
    Raised(d, p0, p1);
  }
  const Caption caption = Strip(c.text);
  const ImVec2 size = TextSize(caption.text);
  const float shift = pressed ? 1.0f : 0.0f;
  const ImVec2 at{std::floor((p0.x + p1.x - size.x) / 2) + shift, std::floor((p0.y + p1.y - size.y) / 2) + shift};
  DrawCaption(d, at, caption, c.enabled);
  if (focused) FocusRect(d, {p0.x + 3, p0.y + 3}, {p1.x - 3, p1.y - 3});
  if (clicked) actions->push_back({ActionKind::Click, c.layout->id, 0});
}

void DrawDropDown(ImDrawList* d, const Layout& l, const ControlState& c, int index, bool focused,
                  bool usable, DialogView* view) {
  const ImVec2 p0 = l.TopLeft(*c.layout);
  const float closedHeight = std::floor(ImGui::GetFontSize() + l.y(4));
  const ImVec2 p1{l.x(c.layout->x + c.layout->cx), p0.y + closedHeight};
  d->AddRectFilled(p0, p1, c.enabled ? kField : kFace);
  Sunken(d, p0, p1);
  const float button = closedHeight - 4;
  const ImVec2 b0{p1.x - 2 - button, p0.y + 2}, b1{p1.x - 2, p1.y - 2};
  d->AddRectFilled(b0, b1, kFace);
  Raised(d, b0, b1);
  const ImVec2 arrow{std::floor((b0.x + b1.x) / 2), std::floor((b0.y + b1.y) / 2) + 2};
  const float a = std::floor(button / 5);
  d->AddTriangleFilled({arrow.x - a, arrow.y - a / 2 - 1}, {arrow.x + a + 1, arrow.y - a / 2 - 1},
                       {arrow.x + 0.5f, arrow.y + a / 2 + 0.5f}, c.enabled ? kText : kGreyText);
  if (c.selection >= 0 && c.selection < static_cast<int>(c.items.size())) {
    const ImVec2 t0{p0.x + 3, p0.y + 3}, t1{b0.x - 1, p1.y - 3};
    const std::string& text = c.items[c.selection];
    d->PushClipRect(t0, t1, true);
    if (focused) d->AddRectFilled(t0, t1, kHighlight);
    DrawCaption(d, {t0.x + 2, std::floor((p0.y + p1.y - ImGui::GetFontSize()) / 2)}, Caption{text, -1},
                c.enabled, focused ? kHighlightText : kText);
    d->PopClipRect();
    if (focused) FocusRect(d, t0, t1);
  } else if (focused) {
    FocusRect(d, {p0.x + 3, p0.y + 3}, {b0.x - 1, p1.y - 3});
  }

  const std::string popup = "list" + std::to_string(index);
  if (HitArea("dropdown", index, p0, p1, usable)) {
    view->actions.push_back({ActionKind::Focus, c.layout->id, 0});
    if (!c.items.empty()) {
      ImGui::OpenPopup(popup.c_str());
      view->openList = index;
    }
  }
  if (view->openList != index) return;
  // The open list: below the field, as tall as the template allows.
  const float rowHeight = ImGui::GetFontSize() + 2;
  const float room = std::max(rowHeight, l.y(c.layout->y + c.layout->cy) - p1.y);
  const float height = std::min(room, rowHeight * static_cast<float>(c.items.size()) + 2);
  ImGui::SetNextWindowPos({p0.x, p1.y});
  ImGui::SetNextWindowSize({p1.x - p0.x, height});
  if (!ImGui::BeginPopup(popup.c_str(), ImGuiWindowFlags_NoMove)) {
    view->openList = -1;
    return;
  }
  for (int i = 0; i < static_cast<int>(c.items.size()); ++i) {
    ImGui::PushID(i);
    const ImVec2 r0 = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    if (ImGui::InvisibleButton("entry", {std::max(1.0f, width), rowHeight})) {
      view->actions.push_back({ActionKind::Choose, c.layout->id, i});
      view->openList = -1;
      ImGui::CloseCurrentPopup();
    }
    const bool lit = ImGui::IsItemHovered() || (i == c.selection && !ImGui::IsAnyItemHovered());
    ImDrawList* pd = ImGui::GetWindowDrawList();
    if (lit) pd->AddRectFilled(r0, {r0.x + width, r0.y + rowHeight}, kHighlight);
    pd->AddText({r0.x + 3, r0.y + 1}, lit ? kHighlightText : kText, c.items[i].c_str());
    ImGui::PopID();
  }
  ImGui::EndPopup();
}

void DrawDialog(DialogRecord* dialog) {
  DialogView* view = dialog->view;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("dialog", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground);
  ImDrawList* d = ImGui::GetWindowDrawList();
  if (dialog->layout->style & kDialogNoTitle) Raised(d, {0, 0}, io.DisplaySize);
  const Layout l{dialog};
  const bool focusOnButton =
      dialog->focus >= 0 && dialog->controls[dialog->focus].layout->kind == ControlKind::PushButton;
  for (int i = 0; i < static_cast<int>(dialog->controls.size()); ++i) {
    const ControlState& c = dialog->controls[i];
    const bool focused = i == dialog->focus && dialog->enabled;
    const bool usable = c.enabled && dialog->enabled;
    switch (c.layout->kind) {
      case ControlKind::GroupBox:
        DrawGroupBox(d, l, c);
        break;
      case ControlKind::Label:
        DrawLabel(d, l, c);
        break;
      case ControlKind::Icon:
        DrawIcon(d, l, c);
        break;
      case ControlKind::CheckBox:
      case ControlKind::RadioButton:
        DrawCheck(d, l, c, i, focused, usable, &view->actions);
        break;
      case ControlKind::PushButton:
        DrawButton(d, l, c, i, focused,
                   focusOnButton ? focused : (c.layout->style & kControlDefault) != 0, usable,
                   &view->actions);
        break;
      case ControlKind::DropDownList:
        break;  // last, so that an open list covers the controls below it
    }
  }
  for (int i = 0; i < static_cast<int>(dialog->controls.size()); ++i) {
    const ControlState& c = dialog->controls[i];
    if (c.layout->kind == ControlKind::DropDownList)
      DrawDropDown(d, l, c, i, i == dialog->focus && dialog->enabled, c.enabled && dialog->enabled, view);
  }
  ImGui::End();
}

void StyleDialogs() {
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowPadding = {0, 0};
  style.WindowBorderSize = 0;
  style.WindowRounding = 0;
  style.PopupBorderSize = 1;
  style.PopupRounding = 0;
  style.ItemSpacing = {0, 0};
  style.ScrollbarSize = 16;
  style.ScrollbarRounding = 0;
  style.GrabRounding = 0;
  style.Colors[ImGuiCol_PopupBg] = ImGui::ColorConvertU32ToFloat4(kField);
  style.Colors[ImGuiCol_Border] = ImGui::ColorConvertU32ToFloat4(kText);
  style.Colors[ImGuiCol_ScrollbarBg] = ImGui::ColorConvertU32ToFloat4(Rgb(230, 228, 224));
  style.Colors[ImGuiCol_ScrollbarGrab] = ImGui::ColorConvertU32ToFloat4(kFace);
  style.Colors[ImGuiCol_ScrollbarGrabHovered] = ImGui::ColorConvertU32ToFloat4(Rgb(190, 186, 178));
  style.Colors[ImGuiCol_ScrollbarGrabActive] = ImGui::ColorConvertU32ToFloat4(kShadow);
  style.Colors[ImGuiCol_Text] = ImGui::ColorConvertU32ToFloat4(kText);
}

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
  LoadFont(io, dialog->layout->pointSize);
  const bool ok = ImGui_ImplSDL2_InitForOpenGL(window, ui.context) && ImGui_ImplOpenGL3_Init("#version 330 core");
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
    const ImVec4 face = ImGui::ColorConvertU32ToFloat4(kFace);
    ui.gl.Viewport(0, 0, w, h);
    ui.gl.ClearColor(face.x, face.y, face.z, 1.0f);
    ui.gl.Clear(kGlColorBufferBit);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (pixels) {
      // Rows come from the bottom; turn them over.
      std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
      ui.gl.PixelStorei(kGlPackAlignment, 1);
      ui.gl.ReadPixels(0, 0, w, h, kGlRgba, kGlUnsignedByte, rows.data());
      pixels->resize(rows.size());
      for (int y = 0; y < h; ++y)
        std::copy_n(&rows[static_cast<size_t>(h - 1 - y) * w * 4], static_cast<size_t>(w) * 4,
                    &(*pixels)[static_cast<size_t>(y) * w * 4]);
      *width = w;
      *height = h;
    }
    SDL_GL_SwapWindow(window);
    view->inFrame = false;
    view->dirty = false;
    actions.swap(view->actions);
    ImGui::SetCurrentContext(previous);
  }
  ApplyActions(dialog->window, std::move(actions));
  return true;
}

bool drawnChecked = false;
bool drawn = false;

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
  switch (sym) {
    case SDLK_TAB:
      DialogPressKey(window, DialogKey::Tab, shift);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      DialogPressKey(window, DialogKey::Enter, shift);
      break;
    case SDLK_ESCAPE:
      DialogPressKey(window, DialogKey::Escape, shift);
      break;
    case SDLK_SPACE:
      DialogPressKey(window, DialogKey::Space, shift);
      break;
    case SDLK_UP:
      DialogPressKey(window, DialogKey::Up, shift);
      break;
    case SDLK_DOWN:
      DialogPressKey(window, DialogKey::Down, shift);
      break;
    case SDLK_LEFT:
      DialogPressKey(window, DialogKey::Left, shift);
      break;
    case SDLK_RIGHT:
      DialogPressKey(window, DialogKey::Right, shift);
      break;
    default:
      break;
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
      const int w = dialog->rect.right - dialog->rect.left, h = dialog->rect.bottom - dialog->rect.top;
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
  if (!drawnChecked) {
    drawnChecked = true;
    drawn = UiHasDisplay();
  }
  return drawn;
}

bool UiHasDisplay() {
  if (!OsVideoInit()) return false;
  const bool display = !OsIsHeadless();
  OsVideoQuit();
  return display;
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
  if (dialog->view && dialog->view->inFrame) {
    dialog->view->dirty = true;
    return;
  }
  DrawFrame(dialog, nullptr, nullptr, nullptr);
}

void PlaceDialogWindow(DialogRecord* dialog) {
  if (SDL_Window* window = OsSdlWindow(dialog->window))
    SDL_SetWindowPosition(window, dialog->rect.left, dialog->rect.top);
}

void TitleDialogWindow(DialogRecord* dialog) {
  if (SDL_Window* window = OsSdlWindow(dialog->window)) SDL_SetWindowTitle(window, dialog->caption.c_str());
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
