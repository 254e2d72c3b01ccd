// The controls drawn with ImGui's draw lists; ImGui itself tells where the
// mouse is and what it clicked.

#include "platform/ui/control_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/ui/dialog_gl.h"

namespace ui {

namespace {

// Every palette colour is fully opaque because the alpha is fixed at 255.
constexpr ImU32 Rgb(int r, int g, int b) {
  return IM_COL32(r, g, b, 255);
}
// kFace fills control backgrounds; kLight, kShadow and kDarkShadow make the 3D edges; kHighlight
// and kHighlightText mark the focused or hovered drop-down entry.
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
float FontPixels(int pointSize) {
  // An 8 point dialog gets a 15 pixel font, and the sizes derived from the font below follow from
  // it.
  return 1.875f * static_cast<float>(pointSize);
}

// LoadDialogFont tries these in order, and the first one that exists and loads is used.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

// It returns after the first font file that opens and loads. If none does, it falls back to
// ImGui's built-in font at the same pixel height, so the layout still gets a font of the expected
// size.
void LoadDialogFont(ImGuiIO& io, int pointSize) {
  for (const char* path : kFontFiles) {
    // ImGui stops the program on a font file it cannot open: look first.
    if (FILE* f = fopen(path, "rb")) {
      fclose(f);
      ImFontConfig config;
      // Horizontal oversampling rasterises glyphs at twice the width in the atlas, for finer
      // horizontal placement.
      config.OversampleH = 2;
      if (io.Fonts->AddFontFromFileTTF(path, FontPixels(pointSize), &config)) return;
    }
  }
  ImFontConfig config;
  // The built-in font takes its size from the config, so it matches what the file fonts would have
  // used.
  config.SizePixels = FontPixels(pointSize);
  io.Fonts->AddFontDefault(&config);
}

namespace {

// All lines are one pixel wide. Callers pass coordinates offset by 0.5, so each line falls on a
// pixel centre instead of being spread over two rows.
void Line(ImDrawList* d, ImVec2 a, ImVec2 b, ImU32 c) {
  d->AddLine(a, b, c, 1.0f);
}

// A 3D frame: top-left lines in `light`, bottom-right in `dark`, one pixel
// wide, on the pixel rows inside [p0, p1).
void Frame(ImDrawList* d, ImVec2 p0, ImVec2 p1, ImU32 light, ImU32 dark) {
  // Half-pixel insets put each line on the outermost pixel row or column inside [p0, p1). For
  // example, p0=(10,10) and p1=(20,20) give light lines at x=10.5 and y=10.5 and dark lines at
  // x=19.5 and y=19.5. The horizontal lines reach half a pixel further, so the corner pixels are
  // covered, and the dark lines, drawn last, cover the corners they share.
  const float x0 = p0.x + 0.5f, y0 = p0.y + 0.5f, x1 = p1.x - 0.5f, y1 = p1.y - 0.5f;
  Line(d, {x0, y1}, {x0, y0}, light);
  Line(d, {x0, y0}, {x1 + 0.5f, y0}, light);
  Line(d, {x1, y0}, {x1, y1}, dark);
  Line(d, {x1 + 0.5f, y1}, {x0 - 0.5f, y1}, dark);
}

// An outer white and dark-shadow frame with a face and shadow frame one pixel inside gives a
// two-pixel raised edge.
void Raised(ImDrawList* d, ImVec2 p0, ImVec2 p1) {
  Frame(d, p0, p1, kLight, kDarkShadow);
  Frame(d, {p0.x + 1, p0.y + 1}, {p1.x - 1, p1.y - 1}, kFace, kShadow);
}

// These are the Raised colours swapped, so the light falls on the bottom-right and the control
// looks pressed in.
void Sunken(ImDrawList* d, ImVec2 p0, ImVec2 p1) {
  Frame(d, p0, p1, kShadow, kLight);
  Frame(d, {p0.x + 1, p0.y + 1}, {p1.x - 1, p1.y - 1}, kDarkShadow, kFace);
}

// Dotted focus rectangle.
void FocusRect(ImDrawList* d, ImVec2 p0, ImVec2 p1) {
  // Dots fall on every other pixel, starting at p0. For example, a width of 6 from x=0 puts dots
  // at 0, 2 and 4. The bottom and right dots sit on the last row and column inside the rectangle.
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
  // This is an index into `text` (the stripped string), not into the marked one.
  int underline = -1;
};

// "&&" becomes one literal '&', and "&x" drops the '&' and records x. Only the first marked letter
// is underlined, and a lone '&' at the end stays as text. For example, "Save && &Quit" becomes
// "Save & Quit" with underline 7.
Caption Strip(const std::string& marked) {
  Caption c;
  for (size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] == '&' && i + 1 < marked.size()) {
      ++i;
      // The position is taken before the letter is appended, so it indexes that letter in the
      // stripped text.
      if (marked[i] != '&' && c.underline < 0) c.underline = static_cast<int>(c.text.size());
    }
    c.text += marked[i];
  }
  return c;
}

ImVec2 TextSize(const std::string& text) {
  // Text is measured with ImGui's current font and size, the same ones the draw list's AddText
  // uses here.
  return ImGui::CalcTextSize(text.c_str());
}

// Draws a one-line caption at `at`; disabled text is etched (white under grey).
void DrawCaption(ImDrawList* d, ImVec2 at, const Caption& c, bool enabled, ImU32 color = kText) {
  // Flooring makes the text and its underline start on whole pixels.
  at = {std::floor(at.x), std::floor(at.y)};
  // The etched look comes from a light copy one pixel down-right with the grey text drawn over it.
  if (!enabled) d->AddText({at.x + 1, at.y + 1}, kLight, c.text.c_str());
  const ImU32 ink = enabled ? color : kGreyText;
  d->AddText(at, ink, c.text.c_str());
  // The underline spans from the width of the text before the letter to the end of that letter. It
  // sits at the font's ascent plus 1.5, just under the baseline on a pixel centre.
  if (c.underline >= 0) {
    const std::string before = c.text.substr(0, c.underline);
    const float x0 = at.x + TextSize(before).x;
    const float x1 = x0 + TextSize(c.text.substr(c.underline, 1)).x;
    const float y = at.y + ImGui::GetFont()->Ascent + 1.5f;
    Line(d, {x0, y}, {x1, y}, ink);
  }
}

// Layout converts dialog template units to pixels through the dialog's layout. BottomRight
// converts position plus size as one sum, so controls that share an edge in units also share it in
// pixels.
struct Layout {
  const DialogRecord* dialog;
  float x(int units) const {
    return static_cast<float>(DialogUnitsToPixelsX(*dialog->layout, units));
  }
  float y(int units) const {
    return static_cast<float>(DialogUnitsToPixelsY(*dialog->layout, units));
  }
  ImVec2 TopLeft(const ControlTemplate& c) const { return {x(c.x), y(c.y)}; }
  ImVec2 BottomRight(const ControlTemplate& c) const { return {x(c.x + c.cx), y(c.y + c.cy)}; }
};

// Invisible ImGui button over the control; true when clicked.
bool HitArea(const char* what, int index, ImVec2 p0, ImVec2 p1, bool enabled) {
  // For a disabled control no item is submitted, so ImGui sees nothing there to hover or click.
  if (!enabled) return false;
  ImGui::SetCursorScreenPos(p0);
  // The control's index keeps IDs apart between controls that share the same `what` label.
  ImGui::PushID(index);
  const bool clicked =
      ImGui::InvisibleButton(what, {std::max(1.0f, p1.x - p0.x), std::max(1.0f, p1.y - p0.y)});
  ImGui::PopID();
  return clicked;
}

void DrawGroupBox(ImDrawList* d, const Layout& l, const ControlState& c) {
  const ImVec2 p0 = l.TopLeft(*c.layout), p1 = l.BottomRight(*c.layout);
  // The frame starts half a font height down, so the caption line runs through its top edge. With
  // a 15 pixel font that is 7 pixels.
  const float top = p0.y + std::floor(ImGui::GetFontSize() / 2);
  // A shadow rectangle one pixel up-left of a white one makes the etched line.
  d->AddRect({p0.x + 0.5f, top + 0.5f}, {p1.x - 1.5f, p1.y - 1.5f}, kShadow);
  d->AddRect({p0.x + 1.5f, top + 1.5f}, {p1.x - 0.5f, p1.y - 0.5f}, kLight);
  d->AddRect({p0.x + 0.5f, top + 0.5f}, {p1.x - 1.5f, p1.y - 1.5f}, kShadow);
  const Caption caption = Strip(c.text);
  if (caption.text.empty()) return;
  // The caption starts 4 horizontal dialog units in, on a face-coloured patch 2 pixels wider on
  // each side that hides the frame behind the text.
  const ImVec2 at{p0.x + l.x(4), p0.y};
  d->AddRectFilled({at.x - 2, p0.y},
                   {at.x + TextSize(caption.text).x + 2, p0.y + ImGui::GetFontSize()}, kFace);
  DrawCaption(d, at, caption, c.enabled);
}

void DrawLabel(ImDrawList* d, const Layout& l, const ControlState& c) {
  const ImVec2 p0 = l.TopLeft(*c.layout), p1 = l.BottomRight(*c.layout);
  const float width = p1.x - p0.x;
  const bool plain = c.layout->id != IDC_STATIC;  // texts set at run time show '&' as it is
  const Caption caption = plain ? Caption{c.text, -1} : Strip(c.text);
  const float lineHeight = ImGui::GetFontSize();
  // A control at least two lines tall, less 2 pixels (28 pixels with a 15 pixel font), is drawn
  // wrapped at its width. That path has no underline, no etching and no alignment.
  if (p1.y - p0.y >= 2 * lineHeight - 2) {
    // Room for more lines: wrap at the control's width and clip below.
    d->PushClipRect(p0, {p1.x, p1.y + 2}, true);
    d->AddText(ImGui::GetFont(), lineHeight, p0, c.enabled ? kText : kGreyText,
               caption.text.c_str(), nullptr, width);
    d->PopClipRect();
    return;
  }
  // A single line is left-aligned by default. kControlCenter is applied after kControlRight, so it
  // wins when both are set. Text wider than the control can start left of p0 and is clipped.
  float x = p0.x;
  const float textWidth = TextSize(caption.text).x;
  if (c.layout->style & kControlRight) x = p1.x - textWidth;
  if (c.layout->style & kControlCenter) x = p0.x + (width - textWidth) / 2;
  // The clip reaches a full line below the bottom, so a control shorter than the font still shows
  // its whole line.
  d->PushClipRect(p0, {p1.x, p1.y + lineHeight}, true);
  DrawCaption(d, {x, p0.y}, caption, c.enabled);
  d->PopClipRect();
}

void DrawIcon(ImDrawList* d, const Layout& l, const ControlState& c) {
  const ImVec2 p0 = l.TopLeft(*c.layout);
  // The icon is square. Its side is the template width converted with the horizontal scale, or 20
  // units when the width is 0. IconTexture caches one texture per icon and pixel size.
  const int size = static_cast<int>(l.x(c.layout->cx > 0 ? c.layout->cx : 20));
  const auto texture = static_cast<uintptr_t>(IconTexture(c.layout->icon, size));
  // The GL texture name is widened to uintptr_t, so the cast to the handle type starts from a
  // pointer-sized integer.
  d->AddImage(reinterpret_cast<ImTextureID>(texture), p0, {p0.x + size, p0.y + size});
}

// The square or circle and the text of a check box or radio button.
void DrawCheck(ImDrawList* d, const Layout& l, const ControlState& c, int index, bool focused,
               bool usable, std::vector<Action>* actions) {
  // A click here is only queued as an action, so the check state shown is the one from before the
  // click until the action is applied.
  const ImVec2 p0 = l.TopLeft(*c.layout), p1 = l.BottomRight(*c.layout);
  const float box = std::floor(l.y(7) + 1);  // 15 pixels for the 8 point dialogs
  // The box is centred vertically in the control.
  const float top = std::floor(p0.y + (p1.y - p0.y - box) / 2);
  const ImVec2 b0{p0.x, top}, b1{p0.x + box, top + box};
  // The pressed look needs only the left button down while over the control, wherever the press
  // began.
  const bool pressed = usable && ImGui::IsMouseDown(0) && ImGui::IsMouseHoveringRect(p0, p1);
  const ImU32 ink = c.enabled ? kText : kGreyText;
  const ImU32 inside = c.enabled && !pressed ? kField : kFace;
  if (c.layout->kind == ControlKind::CheckBox) {
    d->AddRectFilled(b0, b1, inside);
    Sunken(d, b0, b1);
    if (c.check == BST_CHECKED) {
      // s scales the tick's 15 pixel design to the box, so s is 1 at 15 pixels.
      const float s = box / 15.0f;
      const ImVec2 pts[] = {{b0.x + 3.5f * s, b0.y + 7.0f * s},
                            {b0.x + 6.0f * s, b0.y + 9.8f * s},
                            {b0.x + 11.5f * s, b0.y + 4.2f * s}};
      d->AddPolyline(pts, 3, ink, ImDrawFlags_None, 2.2f * s);
    }
  } else {
    // A white disc, then a shadow disc half a pixel up-left and half a pixel smaller, leaves a
    // light rim at the bottom-right. The field fills the inside, and the check dot has radius
    // box/5 (3 pixels at 15).
    const ImVec2 centre{b0.x + box / 2, b0.y + box / 2};
    d->AddCircleFilled(centre, box / 2, kLight, 24);
    d->AddCircleFilled({centre.x - 0.5f, centre.y - 0.5f}, box / 2 - 0.5f, kShadow, 24);
    d->AddCircleFilled(centre, box / 2 - 1.5f, inside, 24);
    if (c.check == BST_CHECKED) d->AddCircleFilled(centre, box / 5, ink, 16);
  }
  const Caption caption = Strip(c.text);
  // The text starts 2 horizontal units right of the box and is centred vertically.
  const ImVec2 text{p0.x + box + l.x(2),
                    std::floor(p0.y + (p1.y - p0.y - ImGui::GetFontSize()) / 2)};
  d->PushClipRect(p0, {p1.x, p1.y + 4}, true);
  DrawCaption(d, text, caption, c.enabled);
  d->PopClipRect();
  // The focus rectangle surrounds the text only, not the box. The hit area covers the whole
  // control, box and text.
  if (focused) {
    const ImVec2 size = TextSize(caption.text);
    FocusRect(d, {text.x - 1, text.y}, {text.x + size.x + 2, text.y + size.y + 1});
  }
  if (HitArea("check", index, p0, p1, usable))
    actions->push_back({ActionKind::Click, c.layout->id, 0});
}

// A push button; `framed` when Enter would press it (the focused push
// button, else the default one), which shows a black frame.
void DrawButton(ImDrawList* d, const Layout& l, const ControlState& c, int index, bool focused,
                bool framed, bool usable, std::vector<Action>* actions) {
  ImVec2 p0 = l.TopLeft(*c.layout), p1 = l.BottomRight(*c.layout);
  // Pressed and clicked are both read before drawing. The invisible button draws nothing, so its
  // place in the order does not affect the look.
  const bool pressed = usable && ImGui::IsMouseDown(0) && ImGui::IsMouseHoveringRect(p0, p1);
  const bool clicked = HitArea("button", index, p0, p1, usable);
  d->AddRectFilled(p0, p1, kFace);
  // A framed button gets a black outer line, and its 3D edge, caption centring and focus rectangle
  // all move one pixel inward.
  if (framed) {
    d->AddRect(p0, p1, kText);
    p0 = {p0.x + 1, p0.y + 1};
    p1 = {p1.x - 1, p1.y - 1};
  }
  // A pressed button is drawn flat, and its caption shifts one pixel down-right.
  if (pressed) {
    d->AddRect(p0, p1, kShadow);
  } else {
    Raised(d, p0, p1);
  }
  const Caption caption = Strip(c.text);
  const ImVec2 size = TextSize(caption.text);
  const float shift = pressed ? 1.0f : 0.0f;
  // For example, with p0.x=10, p1.x=90 and a text width of 41, the caption starts at
  // floor(59/2)=29.
  const ImVec2 at{std::floor((p0.x + p1.x - size.x) / 2) + shift,
                  std::floor((p0.y + p1.y - size.y) / 2) + shift};
  DrawCaption(d, at, caption, c.enabled);
  if (focused) FocusRect(d, {p0.x + 3, p0.y + 3}, {p1.x - 3, p1.y - 3});
  if (clicked) actions->push_back({ActionKind::Click, c.layout->id, 0});
}

void DrawDropDown(ImDrawList* d, const Layout& l, const ControlState& c, int index, bool focused,
                  bool usable, DialogView* view) {
  const ImVec2 p0 = l.TopLeft(*c.layout);
  // The closed field is one font height plus 4 vertical units, whatever the template height. The
  // template height bounds the open list instead.
  const float closedHeight = std::floor(ImGui::GetFontSize() + l.y(4));
  const ImVec2 p1{l.x(c.layout->x + c.layout->cx), p0.y + closedHeight};
  d->AddRectFilled(p0, p1, c.enabled ? kField : kFace);
  Sunken(d, p0, p1);
  // The arrow button is a square inside the 2 pixel sunken edge on the right.
  const float button = closedHeight - 4;
  const ImVec2 b0{p1.x - 2 - button, p0.y + 2}, b1{p1.x - 2, p1.y - 2};
  d->AddRectFilled(b0, b1, kFace);
  Raised(d, b0, b1);
  const ImVec2 arrow{std::floor((b0.x + b1.x) / 2), std::floor((b0.y + b1.y) / 2) + 2};
  // The arrow's half-width is a fifth of the button, floored, and the arrow sits 2 pixels below
  // centre.
  const float a = std::floor(button / 5);
  d->AddTriangleFilled({arrow.x - a, arrow.y - a / 2 - 1}, {arrow.x + a + 1, arrow.y - a / 2 - 1},
                       {arrow.x + 0.5f, arrow.y + a / 2 + 0.5f}, c.enabled ? kText : kGreyText);
  // An out-of-range selection, such as -1, leaves the text area empty.
  if (c.selection >= 0 && c.selection < static_cast<int>(c.items.size())) {
    const ImVec2 t0{p0.x + 3, p0.y + 3}, t1{b0.x - 1, p1.y - 3};
    const std::string& text = c.items[c.selection];
    d->PushClipRect(t0, t1, true);
    if (focused) d->AddRectFilled(t0, t1, kHighlight);
    DrawCaption(d, {t0.x + 2, std::floor((p0.y + p1.y - ImGui::GetFontSize()) / 2)},
                Caption{text, -1}, c.enabled, focused ? kHighlightText : kText);
    d->PopClipRect();
    if (focused) FocusRect(d, t0, t1);
  } else if (focused) {
    FocusRect(d, {p0.x + 3, p0.y + 3}, {b0.x - 1, p1.y - 3});
  }

  // The same per-control ID is used to open, test and begin the popup.
  const std::string popup = "list" + std::to_string(index);
  // A click on the field focuses the list even when it has no items. The list opens only when
  // there are items, and openList remembers which control's list is open across frames.
  if (HitArea("dropdown", index, p0, p1, usable)) {
    view->actions.push_back({ActionKind::Focus, c.layout->id, 0});
    if (!c.items.empty()) {
      ImGui::OpenPopup(popup.c_str());
      view->openList = index;
    }
  }
  if (view->openList != index) {
    // Closed from the keyboard: ImGui still holds the list open.
    if (ImGui::IsPopupOpen(popup.c_str()) && ImGui::BeginPopup(popup.c_str())) {
      ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
    return;
  }
  // The open list: below the field, as tall as the template allows.
  const float rowHeight = ImGui::GetFontSize() + 2;
  // The list has the space from the field's bottom to the template's bottom, but at least one row,
  // and never more than its rows plus 2 pixels of border. Longer lists scroll inside the
  // fixed-size popup.
  const float room = std::max(rowHeight, l.y(c.layout->y + c.layout->cy) - p1.y);
  const float height = std::min(room, rowHeight * static_cast<float>(c.items.size()) + 2);
  ImGui::SetNextWindowPos({p0.x, p1.y});
  ImGui::SetNextWindowSize({p1.x - p0.x, height});
  // BeginPopup returns false once ImGui has closed the popup, for example after a click outside
  // it. Resetting openList then stops later frames from reopening it here.
  if (!ImGui::BeginPopup(popup.c_str(), ImGuiWindowFlags_NoMove)) {
    view->openList = -1;
    return;
  }
  for (int i = 0; i < static_cast<int>(c.items.size()); ++i) {
    ImGui::PushID(i);
    const ImVec2 r0 = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // Choosing an entry queues Choose with its index and closes the list at once.
    if (ImGui::InvisibleButton("entry", {std::max(1.0f, width), rowHeight})) {
      view->actions.push_back({ActionKind::Choose, c.layout->id, i});
      view->openList = -1;
      ImGui::CloseCurrentPopup();
    }
    // A row is lit when it is hovered, or when it is the current selection and no row is hovered.
    const bool lit = ImGui::IsItemHovered() || (i == c.selection && !ImGui::IsAnyItemHovered());
    ImDrawList* pd = ImGui::GetWindowDrawList();
    if (lit) pd->AddRectFilled(r0, {r0.x + width, r0.y + rowHeight}, kHighlight);
    pd->AddText({r0.x + 3, r0.y + 1}, lit ? kHighlightText : kText, c.items[i].c_str());
    ImGui::PopID();
  }
  ImGui::EndPopup();
}

}  // namespace

// The whole display is one undecorated, backgroundless ImGui window, and the controls are drawn
// straight into its draw list in two passes.
void DrawDialog(DialogRecord* dialog) {
  DialogView* view = dialog->view;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("dialog", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoBackground);
  ImDrawList* d = ImGui::GetWindowDrawList();
  // Dialogs with kDialogNoTitle get a raised edge around the whole display area.
  if (dialog->layout->style & kDialogNoTitle) Raised(d, {0, 0}, io.DisplaySize);
  const Layout l{dialog};
  // When focus is on a push button, only that button is framed. Otherwise the buttons with
  // kControlDefault are.
  const bool focusOnButton =
      dialog->focus >= 0 && dialog->controls[dialog->focus].layout->kind == ControlKind::PushButton;
  for (int i = 0; i < static_cast<int>(dialog->controls.size()); ++i) {
    const ControlState& c = dialog->controls[i];
    // A disabled dialog still draws its controls but shows no focus and takes no clicks.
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
  // The drop-downs keep their template index i, so their IDs and openList match those of earlier
  // frames.
  for (int i = 0; i < static_cast<int>(dialog->controls.size()); ++i) {
    const ControlState& c = dialog->controls[i];
    if (c.layout->kind == ControlKind::DropDownList)
      DrawDropDown(d, l, c, i, i == dialog->focus && dialog->enabled, c.enabled && dialog->enabled,
                   view);
  }
  ImGui::End();
}

void StyleDialogs() {
  ImGuiStyle& style = ImGui::GetStyle();
  // Zero padding and spacing keep the invisible buttons and popup rows at the exact pixels
  // computed above.
  style.WindowPadding = {0, 0};
  style.WindowBorderSize = 0;
  style.WindowRounding = 0;
  style.PopupBorderSize = 1;
  style.PopupRounding = 0;
  style.ItemSpacing = {0, 0};
  style.ScrollbarSize = 16;
  style.ScrollbarRounding = 0;
  style.GrabRounding = 0;
  // Popup lists get a white field with a one-pixel black border and face-coloured scrollbars.
  style.Colors[ImGuiCol_PopupBg] = ImGui::ColorConvertU32ToFloat4(kField);
  style.Colors[ImGuiCol_Border] = ImGui::ColorConvertU32ToFloat4(kText);
  style.Colors[ImGuiCol_ScrollbarBg] = ImGui::ColorConvertU32ToFloat4(Rgb(230, 228, 224));
  style.Colors[ImGuiCol_ScrollbarGrab] = ImGui::ColorConvertU32ToFloat4(kFace);
  style.Colors[ImGuiCol_ScrollbarGrabHovered] = ImGui::ColorConvertU32ToFloat4(Rgb(190, 186, 178));
  style.Colors[ImGuiCol_ScrollbarGrabActive] = ImGui::ColorConvertU32ToFloat4(kShadow);
  style.Colors[ImGuiCol_Text] = ImGui::ColorConvertU32ToFloat4(kText);
}

ImVec4 DialogFaceColour() {
  return ImGui::ColorConvertU32ToFloat4(kFace);
}

}  // namespace ui
