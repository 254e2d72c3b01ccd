// The program's dialog resources.

#include "platform/ui/dialog_templates.h"

#include <cmath>

#include "platform/ui/dialogs.h"

namespace ui {

namespace {

using K = ControlKind;
// Controls with this id send nothing. Because several share it, they cannot be told apart by id.
constexpr int S = IDC_STATIC;

// 116: the start-up wait window.
constexpr ControlTemplate kWaitControls[] = {
    {1039, K::Icon, "", 1, 1, 20, 20, 0, 102},
    {1027, K::Label, "Please wait...", 25, 6, 94, 8, kControlCenter, 0},
};

// 119: the rendering setup.
constexpr ControlTemplate kSetupControls[] = {
    {S, K::GroupBox, "Rendering device:", 7, 7, 228, 56, 0, 0},
    {S, K::Icon, "", 17, 26, 20, 20, 0, 103},
    {1002, K::DropDownList, "", 48, 20, 178, 51, 0, 0},
    {S, K::Label, "Direct3D device:", 49, 43, 54, 8, 0, 0},
    {1028, K::DropDownList, "", 108, 40, 118, 44, kControlDisabled, 0},
    {S, K::GroupBox, "Screen resolution, bit depth, z-buffer:", 7, 70, 228, 68, 0, 0},
    {S, K::Icon, "", 17, 93, 20, 20, 0, 104},
    {1003, K::DropDownList, "", 48, 83, 178, 82, 0, 0},
    {S, K::Label, "Z-buffer format:", 48, 106, 49, 8, 0, 0},
    {1006, K::DropDownList, "", 106, 103, 120, 50, 0, 0},
    {1014, K::CheckBox, "Wait for &vertical retrace (recommended)", 65, 123, 140, 10, 0, 0},
    {S, K::GroupBox, "Textures:", 7, 145, 228, 42, 0, 0},
    {S, K::Icon, "", 19, 158, 20, 20, 0, 114},
    {S, K::Label, "Texture format:", 50, 157, 48, 8, kControlRight, 0},
    {1026, K::DropDownList, "", 105, 155, 121, 54, 0, 0},
    {1016, K::CheckBox, "Enable &mip-mapping (recommended)", 69, 171, 130, 10, 0, 0},
    {1037, K::CheckBox, "&Save settings in system registry", 64, 190, 113, 10, 0, 0},
    {2, K::PushButton, "Exit", 30, 215, 50, 14, 0, 0},
    {1, K::PushButton, "OK", 96, 215, 50, 14, kControlDefault, 0},
    {3, K::PushButton, "Advanced...", 162, 215, 50, 14, 0, 0},
};

// 115: the advanced rendering options, with our Windowed box beside OK.
constexpr ControlTemplate kAdvancedControls[] = {
    {S, K::GroupBox, "Texture interpolation type:", 7, 7, 141, 53, 0, 0},
    {1018, K::RadioButton, "Nearest point (no filtering, ugly)", 15, 18, 113, 10, 0, 0},
    {1019, K::RadioButton, "Linear interpolation (default)", 15, 31, 103, 10, 0, 0},
    {1020, K::RadioButton, "Anisotropic filtering (level 2)", 15, 44, 101, 10, 0, 0},
    {S, K::GroupBox, "Additional options:", 7, 64, 141, 50, 0, 0},
    {1032, K::CheckBox, "Turn off lights (except ambient light)", 15, 75, 128, 10, kControlDisabled,
     0},
    {1033, K::CheckBox, "Don't calculate speculars", 15, 87, 91, 10, kControlDisabled, 0},
    {1034, K::CheckBox, "Double- instead of triple-buffering", 15, 99, 125, 10, 0, 0},
    {S, K::GroupBox, "Mip-mapping options:", 7, 118, 141, 44, 0, 0},
    {1023, K::CheckBox, "Use trilinear filtering with mip-maps", 15, 129, 123, 10, 0, 0},
    {S, K::Label, "Level of details:", 15, 145, 50, 8, 0, 0},
    {1038, K::DropDownList, "", 70, 143, 70, 41, kControlDisabled, 0},
    {1, K::PushButton, "OK", 57, 170, 40, 14, kControlDefault, 0},
    {kWindowedBoxId, K::CheckBox, "&Windowed", 103, 172, 45, 10, 0, 0},
};

// 105 and 118: the report dialogs share their fields.
// clang-format off
#define REPORT_FIELDS                                                 \
  {S, K::GroupBox, "", 7, 2, 261, 80, 0, 0},                          \
  {S, K::Label, "Description:", 16, 13, 38, 8, kControlRight, 0},     \
  {1011, K::Label, "", 58, 13, 210, 10, 0, 0},                        \
  {S, K::Label, "Debug string:", 7, 24, 47, 8, 0, 0},                 \
  {1012, K::Label, "", 58, 24, 210, 24, 0, 0},                        \
  {S, K::Label, "Details:", 30, 52, 24, 8, 0, 0},                     \
  {1013, K::Label, "", 58, 52, 210, 24, 0, 0}
// clang-format on

constexpr ControlTemplate kErrorControls[] = {
    REPORT_FIELDS,
    {S, K::Label, "Bytes used:", 15, 90, 38, 8, 0, 0},
    {1014, K::Label, "", 58, 90, 151, 10, 0, 0},
    {8, K::PushButton, "Exit program", 218, 88, 50, 14, kControlDefault, 0},
};

// The warning dialog adds two Ignore buttons to the error dialog's fields. Exit program stays the
// default for Enter. Its accelerators are x, a and i. Tab order follows this list: Exit, Ignore
// all, Ignore. That is not the left-to-right order on screen, where Ignore all stands at 110,
// Ignore at 164 and Exit at 218.
constexpr ControlTemplate kWarningControls[] = {
    REPORT_FIELDS,
    {S, K::Label, "Bytes used:", 16, 90, 38, 8, 0, 0},
    {1014, K::Label, "", 58, 90, 51, 10, 0, 0},
    {8, K::PushButton, "E&xit program", 218, 88, 50, 14, kControlDefault, 0},
    {1030, K::PushButton, "Ignore &all", 110, 88, 50, 14, 0, 0},
    {1029, K::PushButton, "&Ignore", 164, 88, 50, 14, 0, 0},
};
#undef REPORT_FIELDS

// Four templates share this font at 8 points; the wait window uses Arial at 9 points. The setup
// size in the table adds the 7-unit margin to its controls' far edges: 228 + 7 = 235 + 7 = 242
// wide, and 215 + 14 = 229 + 7 = 236 high.
constexpr const char* kSansSerif = "MS Sans Serif";

// The setup dialog's size is not in its description: its controls end at
// 235, 229, and it keeps the 7-unit margin of the others.
constexpr DialogTemplate kTemplates[] = {
    {116, "Please wait...", 126, 20, "Arial", 9, kDialogVisible | kDialogNoTitle, kWaitControls},
    {119, "Vantor II Rendering Setup", 242, 236, kSansSerif, 8, kDialogCloseBox, kSetupControls},
    {115, "Advanced rendering options", 155, 191, kSansSerif, 8, kDialogCloseBox,
     kAdvancedControls},
    {105, "Vantor II - ERROR", 276, 108, kSansSerif, 8, kDialogSystemModal, kErrorControls},
    {118, "Vantor II - WARNING", 276, 109, kSansSerif, 8, kDialogSystemModal, kWarningControls},
};

}  // namespace

// The search is linear over the table. An unknown number gives null, which MakeDialog turns into a
// failed dialog; DialogBoxParamA then returns -1.
const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}

// The result is units x pointSize / 4, rounded half away from zero by lround. At 8 points, 50
// units become 100 pixels. The 9 point wait window's 126 units become 283.5, which rounds to 284.
int DialogUnitsToPixelsX(const DialogTemplate& dialog, int units) {
  return static_cast<int>(std::lround(units * dialog.pointSize / 4.0));
}

// The vertical conversion uses the same formula as the horizontal one. The wait window's 20-unit
// height at 9 points becomes 45 pixels, and its 8-unit label 18.
int DialogUnitsToPixelsY(const DialogTemplate& dialog, int units) {
  return static_cast<int>(std::lround(units * dialog.pointSize / 4.0));
}

}  // namespace ui
