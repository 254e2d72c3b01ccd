// Enumeration, display set-up, the texture-operation check and render targets.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/device/enumeration.h"
#include "engine/textures/texture_entry.h"
#include "platform/os/message_box.h"
#include "tests/support/display_fixture.h"
#include "tests/support/process_end_catcher.h"
#include "tests/support/report_recorder.h"

namespace {

// Resets the switches tests may flip (reduced caps, broken generated programs, a message box
// responder) before the display fixture's own teardown, so no setting carries into the next test.
class DeviceTest : public DisplayTest {
 protected:
  void TearDown() override {
    GfxSetReducedCaps(false);
    GfxBreakGeneratedPrograms(false);
    SetMessageBoxResponder(nullptr);
    DisplayTest::TearDown();
  }
};

TEST_F(DeviceTest, ListsOnlyRenderable4By3ModesAndPlainRgbFormats) {
  BringUp();
  ASSERT_GT(ModeCount, 0);
  bool saw320 = false;
  for (int i = 0; i < ModeCount; ++i) {
    const DDSURFACEDESC2& mode = ModeTable[i];
    // 4:3 as an exact integer check, for example 4 × 480 = 3 × 640 = 1920.
    EXPECT_EQ(4 * mode.dwHeight, 3 * mode.dwWidth) << mode.dwWidth << "x" << mode.dwHeight;
    EXPECT_GE(mode.dwHeight, 240u);
    const DWORD bits = mode.ddpfPixelFormat.dwRGBBitCount;
    EXPECT_TRUE(bits == 16 || bits == 24 || bits == 32) << bits;
    saw320 |= mode.dwWidth == 320 && mode.dwHeight == 240;
  }
  EXPECT_TRUE(saw320);
  ASSERT_GT(TextureFormatCount, 0);
  for (int i = 0; i < TextureFormatCount; ++i) {
    EXPECT_EQ(TextureFormatTable[i].dwFlags, DDPF_RGB);
    EXPECT_GE(TextureFormatTable[i].dwRGBBitCount, 16u);
  }
  for (int i = 0; i < ZFormatCount; ++i) EXPECT_EQ(ZFormatTable[i].dwFlags, DDPF_ZBUFFER);
  EXPECT_EQ(DeviceCount, 1);
}

TEST_F(DeviceTest, EnumerationLeavesOnlyTheKeptObjectOpen) {
  BringUp();
  RestoreDisplay();
  // With false, nothing stays open. With true, only the DirectDraw object is kept, and Direct3D
  // and the device are closed again.
  EnumerateDevices(DriverTable[0].guidRef, false);
  EXPECT_EQ(EngineDirectDraw, nullptr);
  EXPECT_EQ(EngineDirect3D, nullptr);
  EXPECT_EQ(EngineDevice, nullptr);
  EnumerateDevices(DriverTable[0].guidRef, true);
  EXPECT_NE(EngineDirectDraw, nullptr);
  EXPECT_EQ(EngineDirect3D, nullptr);
  EXPECT_EQ(EngineDevice, nullptr);
}

TEST_F(DeviceTest, ADeviceWithoutZBuffersEndsTheProbe) {
  BringUp();
  RestoreDisplay();
  // With reduced caps the device offers no z-buffer, and the probe must end the process instead of
  // going on.
  GfxSetReducedCaps(true);
  // As used here, the catcher turns the end of the process into a ProcessEnded exception and keeps
  // the reported fields for the checks below.
  ProcessEndCatcher catcher;
  try {
    EnumerateDevices(DriverTable[0].guidRef, false);
    FAIL() << "the probe went on";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.status, 4);  // FeatureNotSupported
  }
  EXPECT_STREQ(catcher.fields.debugText, "No z-buffer available in hardware");
  EXPECT_STREQ(catcher.fields.detailsText, "You must have 3D accelerator card to run this program");
  EXPECT_EQ(EngineDirectDraw, nullptr) << "the error path gave the display up";
}

// Answer is what the scripted box replies, and Asked counts how often it was shown.
int Answer = IDYES;
int Asked = 0;
// Installed through SetMessageBoxResponder. It checks the exact caption, warning text and Yes/No
// buttons, then replies with Answer.
int ScriptedAnswer(HWND, LPCSTR text, LPCSTR caption, DWORD type) {
  ++Asked;
  EXPECT_STREQ(caption, "VantorII WARNING");
  EXPECT_STREQ(text,
               "Your 3D card is not capable of doing some operations.\nThere is posibility that "
               "you get some rendering bugs.\nDo you still want to continue?");
  EXPECT_EQ(type, MB_YESNO);
  return Answer;
}

TEST_F(DeviceTest, MissingOptionalOperationsAskOnceAndFallBack) {
  // Each row gives the operations offered, the warnings expected and the operations chosen.
  // Without 4x it falls back to ADD; without 2x as well, 2x becomes MODULATE and 4x stays ADD.
  // Either way there is only one warning.
  struct {
    DWORD caps;
    int asked;
    DWORD modulate2x, modulate4x;
  } cases[] = {
      {D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X,
       0, D3DTOP_MODULATE2X, D3DTOP_MODULATE4X},
      {D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X, 1, D3DTOP_MODULATE2X,
       D3DTOP_ADD},
      {D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_MODULATE, 1, D3DTOP_MODULATE, D3DTOP_ADD},
  };
  SetMessageBoxResponder(ScriptedAnswer);
  Answer = IDYES;
  for (const auto& c : cases) {
    Asked = 0;
    // Only the texture-operation caps are set by hand, and CheckTextureOps reads them from
    // DeviceCaps.
    DeviceCaps.dwTextureOpCaps = c.caps;
    CheckTextureOps();
    EXPECT_EQ(Asked, c.asked);
    // ADD and MODULATE are required, so they never change between rows.
    EXPECT_EQ(TextureOps.OpAdd, DWORD{D3DTOP_ADD});
    EXPECT_EQ(TextureOps.OpModulate, DWORD{D3DTOP_MODULATE});
    EXPECT_EQ(TextureOps.OpModulate2x, c.modulate2x);
    EXPECT_EQ(TextureOps.OpModulate4x, c.modulate4x);
  }
}

// Refusing to continue ends the process with status 256, and no error dialog follows.
TEST_F(DeviceTest, AnsweringNoEndsQuietlyWithStatus256) {
  SetMessageBoxResponder(ScriptedAnswer);
  Answer = IDNO;
  DeviceCaps.dwTextureOpCaps = D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_MODULATE;
  ProcessEndCatcher catcher;
  try {
    CheckTextureOps();
    FAIL() << "went on after No";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.status, 256);
  }
  EXPECT_EQ(catcher.dialogs, 0);
}

// Missing either basic operation ends the process. The details name whichever one is absent.
TEST_F(DeviceTest, MissingBasicOperationsAreFatal) {
  struct {
    DWORD caps;
    const char* details;
  } cases[] = {
      {D3DTEXOPCAPS_MODULATE, "No support for D3DTOP_ADD operation"},
      {D3DTEXOPCAPS_ADD, "No support for D3DTOP_MODULATE operation"},
  };
  for (const auto& c : cases) {
    DeviceCaps.dwTextureOpCaps = c.caps;
    ProcessEndCatcher catcher;
    EXPECT_THROW(CheckTextureOps(), ProcessEnded);
    EXPECT_STREQ(catcher.fields.debugText, "No basic texture operations");
    EXPECT_STREQ(catcher.fields.detailsText, c.details);
  }
}

TEST_F(DeviceTest, BuildsTheFlipChainAndViewport) {
  // Both chain lengths are tried. The TearDown at the end of each pass releases the display, so
  // the next BringUp starts afresh.
  for (uint32_t backBuffers : {1u, 2u}) {
    BringUp(640, 480, 16, backBuffers);
    EXPECT_EQ(DisplayWidth, 640u);
    EXPECT_EQ(DisplayHeight, 480u);
    EXPECT_EQ(DisplayBpp, 16u);
    DDSURFACEDESC2 primary{};
    primary.dwSize = sizeof primary;
    PrimarySurface->GetSurfaceDesc(&primary);
    EXPECT_EQ(primary.dwBackBufferCount, backBuffers);
    D3DVIEWPORT7 viewport{};
    EngineDevice->GetViewport(&viewport);
    EXPECT_EQ(viewport.dwWidth, 640u);
    EXPECT_EQ(viewport.dwHeight, 480u);
    TearDown();
  }
}

// While the 512×512 texture is selected, the viewport follows it. Selecting null returns to the
// 320×240 display that BringUp made by default.
TEST_F(DeviceTest, RenderTextureTargetAndBack) {
  BringUp();
  TextureEntry target{};
  target.width = target.height = 512;
  CreateRenderTexture(&target);
  ASSERT_NE(target.surface, nullptr);
  ASSERT_EQ(EngineDevice->BeginScene(), D3D_OK);
  SelectRenderTarget(&target);
  D3DVIEWPORT7 viewport{};
  EngineDevice->GetViewport(&viewport);
  EXPECT_EQ(viewport.dwWidth, 512u);
  ASSERT_EQ(EngineDevice->BeginScene(), D3D_OK);
  // 0x00FF00 is pure green. It is cleared on the texture and later read back at the texture's
  // centre, 256,256.
  EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FF00, 1.0f, 0);
  SelectRenderTarget(nullptr);
  EngineDevice->GetViewport(&viewport);
  EXPECT_EQ(viewport.dwWidth, 320u);
  EXPECT_EQ(viewport.dwHeight, 240u);
  ReadBack(target.surface);
  EXPECT_TRUE(NearColor(Pixel(256, 256), 0, 255, 0));
}

// A program GL refuses reaches the user once, as a warning carrying GL's
// log; the draws that needed it draw nothing and the show may go on.
TEST_F(DeviceTest, ARefusedShaderProgramIsWarnedOfOnceWithTheGlLog) {
  BringUp();
  ReportRecorder reports;
  GfxBreakGeneratedPrograms(true);
  ASSERT_EQ(EngineDevice->BeginScene(), D3D_OK);
  EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FF, 1.0f, 0);
  EngineDevice->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  EngineDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
  D3DVECTOR triangle[3] = {{-1.0f, -1.0f, 0.5f}, {-1.0f, 3.0f, 0.5f}, {3.0f, -1.0f, 0.5f}};
  // The triangle (-1,-1), (-1,3), (3,-1) covers the whole -1..1 clip square. All three draws fail,
  // and the report count below shows that only the first one warned.
  for (int draw = 0; draw < 3; ++draw)
    EXPECT_TRUE(
        FAILED(EngineDevice->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ, triangle, 3, 0)));
  GfxBreakGeneratedPrograms(false);
  EXPECT_EQ(reports.count, 1);
  EXPECT_EQ(reports.code, DirectXFailure);
  EXPECT_STREQ(reports.debug, "Failed to build a shader program");
  EXPECT_NE(std::strstr(reports.details, "fragment shader: "), nullptr) << reports.details;
  EXPECT_NE(std::strstr(reports.details, "broken on purpose"), nullptr) << reports.details;
  EngineDevice->EndScene();
  // The blue 0x0000FF from the clear must still be there at the centre, 160,120.
  ReadBack(BackBuffer);
  EXPECT_TRUE(NearColor(Pixel(160, 120), 0, 0, 255)) << "the failed draws drew nothing";
}

// The loading frames left in the flip chain must not come back: after the
// chain is cleared, every flip without drawing shows black, on each buffer.
TEST_F(DeviceTest, ClearedFlipChainShowsBlackOnEveryFlip) {
  for (uint32_t bpp : {16u, 32u})
    for (uint32_t backBuffers : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp, " << backBuffers << " back buffers");
      BringUp(320, 240, bpp, backBuffers);
      // Dithering is on, yet the check after the clear allows a tolerance of 0.
      EngineDevice->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE);
      for (uint32_t i = 0; i <= backBuffers; ++i) {
        // A different grey for each buffer in the chain: 0x404040, then 0x808080, then 0xC0C0C0
        // with two back buffers.
        const DWORD grey = 0x404040u * (i + 1);
        EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET, grey, 1.0f, 0);
        PresentFrame();
      }
      ReadBack(PrimarySurface);
      // A grey frame must be showing first, otherwise black after the clear would prove nothing.
      ASSERT_FALSE(NearColor(Pixel(160, 120), 0, 0, 0, 8))
          << "a grey frame on screen before the clear";
      ClearFlipChain();
      // backBuffers + 2 flips go once around the chain and one more, for example 3 flips with one
      // back buffer.
      for (uint32_t i = 0; i <= backBuffers + 1; ++i) {
        ReadBack(PrimarySurface);
        // Every seventh pixel in each direction samples the whole frame.
        for (uint32_t y = 0; y < readHeight_; y += 7)
          for (uint32_t x = 0; x < readWidth_; x += 7)
            ASSERT_TRUE(NearColor(Pixel(x, y), 0, 0, 0, 0))
                << "flip " << i << " at " << x << "," << y;
        // A scene is begun but nothing is drawn before each flip.
        EngineDevice->BeginScene();
        PresentFrame();
      }
      TearDown();
    }
}

}  // namespace
