// Dialogs drawn headless: the picture has the dialog's size and its
// controls, and the graphics layer's device draws on unharmed afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/ui/dialog_input.h"
#include "platform/ui/dialog_templates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/icon_images.h"
#include "tests/support/gfx_device.h"

namespace {

// Accepts every message and does nothing, so the drawn dialog shows only its template.
INT_PTR Quiet(HWND, UINT, WPARAM, LPARAM) {
  return TRUE;
}

// RGB of pixel (x, y).
uint32_t At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  // Pixels are row-major, four bytes each. The caller must keep x and y inside the picture.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

TEST(DialogDrawing, PictureHasTheDialogsSizeAndItsControls) {
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(119), nullptr, Quiet, 0);
  ASSERT_NE(dialog, nullptr);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(DialogCapture(dialog, &rgba, &width, &height));
  const ui::DialogTemplate& layout = *ui::FindDialogTemplate(119);
  // The capture's size is the template's size converted from dialog units to pixels.
  EXPECT_EQ(width, ui::DialogUnitsToPixelsX(layout, layout.cx));
  EXPECT_EQ(height, ui::DialogUnitsToPixelsY(layout, layout.cy));
  // The dialog's grey face at a margin; a list field is white; the icon has colours.
  const uint32_t face = At(rgba, width, 3, 3);
  // Samples the picture at dialog-unit coordinates, converting them with the same layout.
  const auto px = [&](int ux, int uy) {
    return At(rgba, width, ui::DialogUnitsToPixelsX(layout, ux),
              ui::DialogUnitsToPixelsY(layout, uy));
  };
  EXPECT_EQ(px(100, 86), 0xFFFFFFu);  // inside the mode list's field
  std::set<uint32_t> iconColours;
  // Scans dialog-unit y 36 across x 17 to 36. More than three distinct colours means the icon is
  // drawn, not a flat fill.
  for (int u = 17; u < 37; ++u) iconColours.insert(px(u, 36));
  EXPECT_GT(iconColours.size(), 3u);
  // The OK button's text is drawn: dark pixels inside the button.
  int dark = 0;
  for (int u = 100; u < 142; ++u)
    for (int v = 217; v < 227; ++v) dark += px(u, v) < 0x404040u;
  EXPECT_GT(dark, 5);
  // The margin at (3, 3) and the point at units (240, 234) must both show the dialog face.
  EXPECT_EQ(face, px(240, 234));
  DestroyWindow(dialog);
}

TEST(DialogDrawing, DeviceKeepsDrawingAfterADialogWasDrawn) {
  gfxtest::TestDevice device;
  ASSERT_TRUE(gfxtest::MakeOffscreenDevice(&device, 64, 64));
  // Clears the whole 64 x 64 offscreen target, reads it back and returns the colour at (10, 10).
  const auto clearAndRead = [&](D3DCOLOR colour) {
    device.device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    std::vector<uint8_t> pixels(64 * 64 * 4);
    DWORD w = 0, h = 0;
    EXPECT_EQ(GfxReadSurfaceRGBA(device.target, &w, &h, pixels.data(), pixels.size()), S_OK);
    return At(pixels, 64, 10, 10);
  };
  EXPECT_EQ(clearAndRead(0xFF0000), 0xFF0000u);

  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(105), nullptr, Quiet, 0);
  ASSERT_NE(dialog, nullptr);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  // Captures before and after the text change, so both a first draw and a redraw happen before the
  // device is used again.
  ASSERT_TRUE(DialogCapture(dialog, &rgba, &width, &height));
  SetDlgItemTextA(dialog, 1011, "[3] Not enough memory");
  ASSERT_TRUE(DialogCapture(dialog, &rgba, &width, &height));

  EXPECT_EQ(clearAndRead(0x00FF00), 0x00FF00u);
  DestroyWindow(dialog);
  // The device must still clear correctly after the dialog window has been destroyed as well.
  EXPECT_EQ(clearAndRead(0x0000FF), 0x0000FFu);
}

TEST(Icons, EachIconIsAPictureOnATransparentGround) {
  std::vector<std::vector<uint8_t>> seen;
  for (int id : {102, 103, 104, 114}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(IconExists(id));
    // Every requested size, including 1 x 1 and 40 x 40, returns size * size RGBA pixels.
    for (int size : {1, 16, 32, 40}) {
      const std::vector<uint8_t> pixels = IconPixels(id, size);
      ASSERT_EQ(pixels.size(), static_cast<size_t>(size) * size * 4);
    }
    const std::vector<uint8_t> pixels = IconPixels(id, 32);
    EXPECT_EQ(pixels[3], 0) << "top-left corner is transparent";
    // Index (16 * 32 + 16) * 4 + 3 is the alpha byte of pixel (16, 16), the middle of the 32 x 32
    // picture.
    EXPECT_EQ(pixels[(16 * 32 + 16) * 4 + 3], 255) << "the middle is painted";
    std::set<uint32_t> colours;
    // Only fully opaque pixels count toward the colours.
    for (size_t i = 0; i < pixels.size(); i += 4)
      if (pixels[i + 3] == 255)
        colours.insert((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    EXPECT_GT(colours.size(), 4u);
    // Comparing against every earlier icon's 32 x 32 pixels ensures no two ids share a picture.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), pixels), seen.end()) << "same as another icon";
    seen.push_back(pixels);
  }
  EXPECT_FALSE(IconExists(101));
  // An unknown id and a size of 0 both yield an empty vector instead of failing.
  EXPECT_TRUE(IconPixels(101, 32).empty());
  EXPECT_TRUE(IconPixels(102, 0).empty());
}

}  // namespace
