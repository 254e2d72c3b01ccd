#pragma once
// The dialog templates of the program: the resources DialogBoxParamA and
// CreateDialogParamA are given by number. Each lists its controls in tab
// order with their ids, kinds, texts, styles and places in dialog units, as
// the original resource script laid them out.
//
// Dialog units: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its height. Here both are
// pointSize / 4 pixels (2 pixels for the 8 point dialogs), and the drawing
// picks a font whose average width and height match those base units, so
// the texts fill their controls as they were made to.
//
// Threads: the tables are constant.

#include <cstdint>
#include <span>

namespace ui {

enum class ControlKind : uint8_t {
  GroupBox,      // a frame with a title; takes no input
  Label,         // static text (wraps onto more lines when the control is taller)
  Icon,          // one of the icons of icon_images.h, 20 x 20 units unless sized
  DropDownList,  // a list that drops down; cy is the height with the list open
  CheckBox,      // ticks itself when clicked, then sends BN_CLICKED
  RadioButton,   // checks itself and clears the other radio buttons next to it
  PushButton,    // sends BN_CLICKED
};

// Control styles.
constexpr uint32_t kControlDisabled = 0x1;  // starts disabled
constexpr uint32_t kControlDefault = 0x2;   // the default push button: Enter presses it
constexpr uint32_t kControlRight = 0x4;     // label text right-aligned
constexpr uint32_t kControlCenter = 0x8;    // label text centred

struct ControlTemplate {
  int id;  // IDC_STATIC (-1) for controls that send nothing
  ControlKind kind;
  const char* text;  // '&' marks the accelerator letter; "&&" is a plain '&'
  int16_t x, y, cx, cy;
  uint32_t style;
  int icon;  // icon number for ControlKind::Icon
};

// Dialog styles.
constexpr uint32_t kDialogCloseBox = 0x1;     // system menu: the close box sends WM_CLOSE
constexpr uint32_t kDialogVisible = 0x2;      // shown as soon as it is made
constexpr uint32_t kDialogSystemModal = 0x4;  // stays above every other window
constexpr uint32_t kDialogNoTitle =
    0x8;  // no title bar: a frame only (the caption names the window)

struct DialogTemplate {
  int id;
  const char* caption;
  int16_t cx, cy;
  const char* font;
  int pointSize;
  uint32_t style;
  std::span<const ControlTemplate> controls;
};

// The template numbered `id`, or null.
const DialogTemplate* FindDialogTemplate(int id);

// Dialog units of `dialog` to pixels (rounded to the nearest pixel).
int DialogUnitsToPixelsX(const DialogTemplate& dialog, int units);
int DialogUnitsToPixelsY(const DialogTemplate& dialog, int units);

// The control of the advanced dialog that is ours, not the original's: run
// the show in a window instead of full screen.
constexpr int kWindowedBoxId = 1040;

}  // namespace ui
