// `vantor-scene render` end to end: a scene written by the test's builders,
// rendered headless by the tool, read back from its PNG files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/jpeg_builder.h"
#include "tests/support/loose_files.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/lws_builder.h"

namespace {

// Holds one decoded image as packed 8-bit RGB, three bytes per pixel and rows of width * 3 bytes;
// width and height stay 0 until a Read succeeds, and Read can be called again to replace the
// contents.
struct Png {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool Read(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Asking for RGB after the header is read makes libpng convert palette, grey or alpha images
    // to three channels, so At can always step by 3.
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format just set, so the resize must follow it: a 320x240 frame
    // needs 320 * 240 * 3 = 230400 bytes.
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = image.width;
    height = image.height;
    // A row stride of 0 asks for tightly packed rows, matching the index arithmetic in At; a
    // failed decode returns false with rgb already resized.
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
  }
  // Channel values at fractions of the width and height from the top left.
  std::array<int, 3> At(float fx, float fy) const {
    // Worked example for 320x240 and At(0.26, 0.5): row 120, column 83, so i = (120 * 320 + 83) *
    // 3 = 115449. Fractions must stay below 1 for the index to fall inside rgb.
    const size_t i = (size_t(fy * height) * width + size_t(fx * width)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

::testing::AssertionResult Near(std::array<int, 3> got, std::array<int, 3> expected,
                                int tolerance) {
  // Each channel is checked on its own, so one channel off by more than the tolerance fails the
  // whole colour and the message shows all three values.
  for (int c = 0; c < 3; ++c) {
    if (std::abs(got[c] - expected[c]) > tolerance)
      return ::testing::AssertionFailure()
             << "expected (" << expected[0] << ", " << expected[1] << ", " << expected[2]
             << "), got (" << got[0] << ", " << got[1] << ", " << got[2] << ")";
  }
  return ::testing::AssertionSuccess();
}

#ifndef VANTOR_SCENE_TOOL
// Without a build-time definition the bare name is run through std::system, so the shell looks it
// up on the search path.
#define VANTOR_SCENE_TOOL "vantor-scene"
#endif

std::string Tool() {
  return VANTOR_SCENE_TOOL;
}

// A glowing red box on the left and a green-textured quad on the right, in
// front of a blue backdrop.
void WriteScene(const LooseFiles& files) {
  // Luminosity 1 with diffuse 0 makes the red box's colour independent of the light, which is what
  // lets the test expect exact (255, 0, 0).
  files.Write("objects\\box.lwo",
              LwobBox("Red")
                  .Surface(LwobSurface("Red").Color(255, 0, 0).Real("VLUM", 1).Real("VDIF", 0))
                  .Build());
  // A 2 x 2 square in the z = 0 plane, split into two triangles that both use surface 1,
  // "Picture".
  LwobBuilder quad;
  quad.Surfaces({"Picture"})
      .Points({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}})
      .Polygons({{{0, 1, 2}, 1}, {{0, 2, 3}, 1}})
      .Surface(LwobSurface("Picture")
                   .Color(255, 255, 255)
                   .Flags(1u << 8)  // double-sided: either winding faces the camera
                   .Real("VLUM", 1)
                   .Real("VDIF", 0)
                   .Text("CTEX", "Planar Image Map")
                   .Text("TIMG", "green.jpg")
                   .U16("TFLG", 1u << 2)
                   .Vec("TSIZ", 2, 2, 1)
                   .Vec("TCTR", 0, 0, 0));
  // Object paths use backslashes because the scene refers to them that way, and the scene's own
  // path is passed to the tool in the same form.
  files.Write("objects\\quad.lwo", quad.Build());
  // The texture is one solid colour, so any sampled texel is green; the picture check still allows
  // 12 instead of 8.
  files.Write("green.jpg", EncodeSolidJpeg(64, 64, 0x00FF00));
  LwsBuilder scene;
  // The camera sits 10 units in front of the z = 0 plane, which is the distance used in the
  // projection trace inside the test.
  scene.Header(30)
      .Object("objects\\box.lwo", -2, 0, 0)
      .EndObject()
      .Object("objects\\quad.lwo", 2, 0, 0)
      .EndObject()
      .Ambient(255, 255, 255, 0)
      .Light()
      .Camera(0, 0, -10)
      .Line("ZoomFactor 3.2")
      .Line("BackdropColor 0 0 255")
      .End();
  files.Write("scenes\\test.lws", scene.Text());
}

// Both depths are held to the same expected colours, so any precision lost at 16 bpp has to stay
// within the tolerances.
TEST(VantorSceneRender, WritesTheFrameIn16And32Bpp) {
  LooseFiles files;
  WriteScene(files);
  for (const char* bpp : {"16", "32"}) {
    // Each depth writes its own file, so a leftover frame from the other pass cannot satisfy the
    // checks.
    const std::string out = (files.Root() / (std::string("frame") + bpp + ".png")).string();
    // The scene path is single-quoted so the shell passes its backslash through unchanged.
    const std::string command = Tool() + " render " + files.Root().string() +
                                " 'scenes\\test.lws' --frame 0 --size 320x240 --bpp " + bpp +
                                " --out " + out;
    // A nonzero exit status fails the test at once and prints the exact command that was run.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Png png;
    ASSERT_TRUE(png.Read(out)) << out;
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 240u);
    // x = -2 and 2 at distance 10 land at 0.5 -+ 0.75 * 3.2 * 0.2 / 2 of the width.
    EXPECT_TRUE(Near(png.At(0.26f, 0.5f), {255, 0, 0}, 8)) << bpp << " bpp box";
    // The right-hand sample mirrors the box sample around the centre, landing on the middle of the
    // textured quad.
    EXPECT_TRUE(Near(png.At(0.74f, 0.5f), {0, 255, 0}, 12)) << bpp << " bpp picture";
    // A point 2% in from the top-left corner lies outside both objects, so only the backdrop
    // colour can show there.
    EXPECT_TRUE(Near(png.At(0.02f, 0.02f), {0, 0, 255}, 8)) << bpp << " bpp backdrop";
  }
}

// The range 0:2:1 should produce three files with five-digit frame numbers, and the invert overlay
// should turn each colour into 255 minus itself: red becomes (0, 255, 255) and blue becomes (255,
// 255, 0).
TEST(VantorSceneRender, WritesASequenceAndDrawsOverlayPatterns) {
  LooseFiles files;
  WriteScene(files);
  const std::string dir = (files.Root() / "frames").string();
  const std::string command = Tool() + " render " + files.Root().string() +
                              " 'scenes\\test.lws' --frames 0:2:1 --size 320x240 --out " + dir +
                              " --overlay invert";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"frame00000.png", "frame00001.png", "frame00002.png"}) {
    Png png;
    ASSERT_TRUE(png.Read(dir + "/" + name)) << name;
    EXPECT_TRUE(Near(png.At(0.26f, 0.5f), {0, 255, 255}, 8)) << name << ": inverted red";
    EXPECT_TRUE(Near(png.At(0.02f, 0.02f), {255, 255, 0}, 8)) << name << ": inverted blue";
  }
  // No fourth file may exist, so the range ends at frame 2 inclusive.
  EXPECT_FALSE(std::filesystem::exists(dir + "/frame00003.png"));
}

// A 1280x1024 request has to make the tool exit nonzero; its stderr is discarded so the expected
// error text does not clutter the test output.
TEST(VantorSceneRender, RefusesModesTheDeviceDoesNotList) {
  LooseFiles files;
  WriteScene(files);
  const std::string command =
      Tool() + " render " + files.Root().string() +
      " 'scenes\\test.lws' --frame 0 --size 1280x1024 --out x.png 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(files.Root() / "x.png"));
}

}  // namespace
