// Surfaces: Lock/Unlock in each pixel format, the display's flip chain and
// 16-bit frame buffer, render textures used as textures.

#include "platform/gfx/letterbox.h"
#include "tests/gfx/gfx_pixel_fixture.h"

using namespace gfxtest;

namespace {

DDPIXELFORMAT Rgb(DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a = 0) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
  pf.dwRGBBitCount = bits;
  pf.dwRBitMask = r;
  pf.dwGBitMask = g;
  pf.dwBBitMask = b;
  pf.dwRGBAlphaBitMask = a;
  return pf;
}

}  // namespace

TEST_F(GfxPixels, LockUnlockRoundTripsInEveryTextureFormat) {
  struct Case {
    const char* name;
    DDPIXELFORMAT pf;
    int tolerance;  // what the format's precision loses
  };
  const Case cases[] = {{"565", Rgb(16, 0xF800, 0x7E0, 0x1F), 8},
                        {"555", Rgb(16, 0x7C00, 0x3E0, 0x1F), 8},
                        {"1555", Rgb(16, 0x7C00, 0x3E0, 0x1F, 0x8000), 8},
                        {"4444", Rgb(16, 0xF00, 0xF0, 0xF, 0xF000), 17},
                        {"24-bit", Rgb(24, 0xFF0000, 0xFF00, 0xFF), 0},
                        {"32-bit", Rgb(32, 0xFF0000, 0xFF00, 0xFF), 0},
                        {"8888", Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 0}};
  // A 4 x 4 texture: each quarter of the target samples one texel column/row.
  const std::vector<D3DCOLOR> texels = {0xFFFF8040, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                        0xFF102030, 0xFF808080, 0xFFF0E0D0, 0xFF000000,
                                        0xFF123456, 0xFF654321, 0xFFABCDEF, 0xFFFEDCBA,
                                        0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF7F7F7F};
  Material(EmissiveMaterial(1, 1, 1));
  Stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Vertex112 q[4];
  FullQuad(q);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirectDrawSurface7* tex = MakeTexture(t_.dd, 4, 4, c.pf, texels);
    ASSERT_NE(tex, nullptr);
    // The bytes come back as they were written.
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(tex->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    EXPECT_EQ(static_cast<DWORD>(d.lPitch), 4 * c.pf.dwRGBBitCount / 8);
    EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, c.pf.dwGBitMask);
    std::vector<BYTE> expected(c.pf.dwRGBBitCount / 8);
    for (int i = 0; i < 16; ++i) {
      PackTexel(c.pf, texels[i], expected.data());
      EXPECT_EQ(std::memcmp(static_cast<BYTE*>(d.lpSurface) + i * expected.size(), expected.data(),
                            expected.size()),
                0)
          << "texel " << i;
    }
    EXPECT_EQ(tex->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
    tex->Unlock(nullptr);
    EXPECT_EQ(tex->Unlock(nullptr), DDERR_NOTLOCKED);
    // And the texture samples as the colours written.
    dev_->SetTexture(0, tex);
    Begin();
    Draw(q);
    const Frame f = End();
    for (int i = 0; i < 16; ++i)
      EXPECT_TRUE(
          ColorNear(f, (i % 4) * 16 + 8, (i / 4) * 16 + 8, texels[i] & 0xFFFFFF, c.tolerance))
          << "texel " << i;
    dev_->SetTexture(0, nullptr);
    tex->Release();
  }
}

TEST_F(GfxPixels, RenderTextureIsUsableAsATextureAfterSwitchingBack) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = d.dwHeight = 32;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE;
  IDirectDrawSurface7* rt = nullptr;
  ASSERT_EQ(t_.dd->CreateSurface(&d, &rt, nullptr), DD_OK);
  DDSURFACEDESC2 z{};
  z.dwSize = sizeof(z);
  z.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  z.dwWidth = z.dwHeight = 32;
  z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
  z.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  z.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
  z.ddpfPixelFormat.dwZBufferBitDepth = 16;
  IDirectDrawSurface7* rtZ = nullptr;
  ASSERT_EQ(t_.dd->CreateSurface(&z, &rtZ, nullptr), DD_OK);
  ASSERT_EQ(rt->AddAttachedSurface(rtZ), DD_OK);
  EXPECT_EQ(rt->AddAttachedSurface(rtZ), DDERR_SURFACEALREADYATTACHED);
  EXPECT_EQ(t_.target->AddAttachedSurface(rtZ), DDERR_CANNOTATTACHSURFACE) << "sizes differ";

  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Vertex112 q[4];
  FullQuad(q);
  // Into the texture: red upper half (z test on, its own z-buffer).
  ASSERT_EQ(dev_->SetRenderTarget(rt, 0), D3D_OK);
  D3DVIEWPORT7 vp = {0, 0, 32, 32, 0, 1};
  ASSERT_EQ(dev_->SetViewport(&vp), D3D_OK);
  Begin(0x000000FF);
  Vertex112 upper[4];
  RectQuad(upper, -1, 0, 1, 1);
  Material(EmissiveMaterial(1, 0, 0));
  Draw(upper);
  dev_->EndScene();
  // Back to the target: the texture over the whole target.
  ASSERT_EQ(dev_->SetRenderTarget(t_.target, 0), D3D_OK);
  vp = {0, 0, 64, 64, 0, 1};
  ASSERT_EQ(dev_->SetViewport(&vp), D3D_OK);
  dev_->SetTexture(0, rt);
  Stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Material(EmissiveMaterial(1, 1, 1));
  Begin();
  Draw(q);
  const Frame f = End();
  EXPECT_TRUE(ColorNear(f, 32, 10, 0xFF0000, 0)) << "upper half rendered red";
  EXPECT_TRUE(ColorNear(f, 32, 54, 0x0000FF, 0)) << "lower half as cleared";
}

TEST(GfxDisplay, SixteenBitModeRendersAndLocksIn565) {
  TestDevice t;
  GFX_DEVICE_OR_SKIP(MakeDisplayDevice(&t, 320, 240, 16));
  DDPIXELFORMAT pf;
  ASSERT_EQ(t.target->GetPixelFormat(&pf), DD_OK);
  EXPECT_EQ(pf.dwRGBBitCount, 16u);
  EXPECT_EQ(pf.dwGBitMask, 0x7E0u);
  t.device->BeginScene();
  t.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF8040, 1.0f, 0);
  t.device->EndScene();
  // 0x00FF8040 in 5-6-5 is 0xFC08: each channel keeps its top bits.
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  ASSERT_EQ(t.target->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  EXPECT_EQ(d.lPitch, 640);
  EXPECT_EQ(static_cast<WORD*>(d.lpSurface)[0], 0xFC08);
  EXPECT_EQ(static_cast<WORD*>(d.lpSurface)[320 * 240 - 1], 0xFC08);
  t.target->Unlock(nullptr);
  const Frame f = ReadBack(t.target);
  const D3DCOLOR c = f.At(100, 100);
  EXPECT_EQ((c >> 16) & 0xF8, 0xF8u);
  EXPECT_EQ((c >> 8) & 0xFC, 0x80u);
  EXPECT_EQ(c & 0xF8, 0x40u);
  // Written through Lock, drawn back through the device.
  ASSERT_EQ(t.target->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  static_cast<WORD*>(d.lpSurface)[0] = 0x001F;
  t.target->Unlock(nullptr);
  EXPECT_TRUE(ColorNear(ReadBack(t.target), 0, 0, 0x0000FF, 0));
}

TEST(GfxDisplay, FlipRotatesTheChainAndShowsTheBackBuffer) {
  for (DWORD backBuffers : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << backBuffers << " back buffers");
    TestDevice t;
    GFX_DEVICE_OR_SKIP(MakeDisplayDevice(&t, 320, 240, 32, backBuffers));
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    t.primary->GetSurfaceDesc(&d);
    EXPECT_EQ(d.dwBackBufferCount, backBuffers);
    EXPECT_EQ(d.dwWidth, 320u);
    const D3DCOLOR colours[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    for (int frame = 0; frame < 3; ++frame) {
      t.device->BeginScene();
      t.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colours[frame], 1.0f, 0);
      t.device->EndScene();
      ASSERT_EQ(t.primary->Flip(nullptr, frame % 2 ? 0 : DDFLIP_NOVSYNC), DD_OK);
      EXPECT_TRUE(ColorNear(ReadBack(t.primary), 160, 120, colours[frame], 0)) << "frame " << frame;
    }
    EXPECT_EQ(t.target->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  }
}

// Frames read through the queue come back whole, top row first and in the
// order queued, while later frames are drawn and after the display is gone.
TEST(GfxDisplay, QueuedReadsComeBackInOrderWhileLaterFramesAreDrawn) {
  ASSERT_EQ(GfxQueuedSurfaceReads(), 0);
  TestDevice t;
  GFX_DEVICE_OR_SKIP(MakeDisplayDevice(&t, 320, 240, 32));
  // Frame k: a ground of its own colour under a strip along the top edge.
  auto ground = [](int k) { return static_cast<D3DCOLOR>(0x00102030 + 0x00200810 * k); };
  auto strip = [](int k) { return static_cast<D3DCOLOR>(0x00F0E0D0 - 0x00081020 * k); };
  auto draw = [&](int k) {
    D3DRECT top{0, 0, 320, 8};
    t.device->BeginScene();
    t.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ground(k), 1.0f, 0);
    t.device->Clear(1, &top, D3DCLEAR_TARGET, strip(k), 1.0f, 0);
    t.device->EndScene();
    ASSERT_EQ(t.primary->Flip(nullptr, DDFLIP_NOVSYNC), DD_OK);
  };
  Frame f;
  auto take = [&](int k) {
    SCOPED_TRACE(testing::Message() << "frame " << k);
    f.rgba.assign(320 * 240 * 4, 0);
    ASSERT_EQ(GfxTakeSurfaceRead(&f.width, &f.height, f.rgba.data(), f.rgba.size()), DD_OK);
    ASSERT_EQ(f.width, 320u);
    ASSERT_EQ(f.height, 240u);
    EXPECT_TRUE(ColorNear(f, 0, 0, strip(k), 0));
    EXPECT_TRUE(ColorNear(f, 319, 7, strip(k), 0));
    EXPECT_TRUE(ColorNear(f, 0, 8, ground(k), 0));
    EXPECT_TRUE(ColorNear(f, 319, 239, ground(k), 0));
  };

  // Each frame is taken once the next one is drawn and queued.
  for (int k = 0; k < 5; ++k) {
    draw(k);
    ASSERT_EQ(GfxQueueSurfaceRead(t.primary), DD_OK);
    if (k > 0) take(k - 1);
  }
  EXPECT_EQ(GfxQueuedSurfaceReads(), 1);
  // Full: nothing more is queued. Too small a buffer takes nothing.
  draw(5);
  ASSERT_EQ(GfxQueueSurfaceRead(t.primary), DD_OK);
  draw(6);
  ASSERT_EQ(GfxQueueSurfaceRead(t.primary), DD_OK);
  draw(7);
  EXPECT_EQ(GfxQueueSurfaceRead(t.primary), DDERR_WASSTILLDRAWING);
  BYTE small[16];
  EXPECT_EQ(GfxTakeSurfaceRead(nullptr, nullptr, small, sizeof small), DDERR_INVALIDPARAMS);
  EXPECT_EQ(GfxQueueSurfaceRead(t.zbuffer), DDERR_INVALIDPARAMS);
  EXPECT_EQ(GfxQueuedSurfaceReads(), kGfxReadQueueDepth);

  // The display given up, what was queued is still there.
  t.Release();
  for (int k = 4; k < 7; ++k) take(k);
  EXPECT_EQ(GfxTakeSurfaceRead(&f.width, &f.height, f.rgba.data(), f.rgba.size()), DDERR_NOTFOUND);
}

TEST(GfxDisplay, ModesAndSurfacesRefuseWhatCannotBe) {
  TestDevice t;
  GFX_DEVICE_OR_SKIP(MakeOffscreenDevice(&t, 16, 16));
  // Not exclusive: no mode change, no flip chain.
  EXPECT_EQ(t.dd->SetDisplayMode(640, 480, 32, 0, 0), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(t.dd->SetCooperativeLevel(t.window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  EXPECT_EQ(t.dd->SetDisplayMode(1280, 1024, 32, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(t.dd->SetDisplayMode(640, 480, 8, 0, 0), DDERR_INVALIDMODE);
  ASSERT_EQ(t.dd->SetDisplayMode(640, 480, 24, 0, 0), DD_OK);
  DDSURFACEDESC2 mode{};
  t.dd->GetDisplayMode(&mode);
  EXPECT_EQ(mode.dwWidth, 640u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 24u);
  // The probe surface of the engine takes the display's format.
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = d.dwHeight = 16;
  d.ddsCaps.dwCaps = DDSCAPS_3DDEVICE;
  IDirectDrawSurface7* probe = nullptr;
  ASSERT_EQ(t.dd->CreateSurface(&d, &probe, nullptr), DD_OK);
  DDPIXELFORMAT pf;
  probe->GetPixelFormat(&pf);
  EXPECT_EQ(pf.dwRGBBitCount, 24u);
  probe->Release();
  ASSERT_EQ(t.dd->RestoreDisplayMode(), DD_OK);
  t.dd->GetDisplayMode(&mode);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 32u);
  // A texture in an unknown format, and a z-buffer with no z format, fail.
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  d.dwFlags |= DDSD_PIXELFORMAT;
  d.ddpfPixelFormat = Rgb(16, 0xF00, 0xF0, 0xF);  // x-4-4-4
  EXPECT_EQ(t.dd->CreateSurface(&d, &probe, nullptr), DDERR_INVALIDPIXELFORMAT);
  d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
  d.ddpfPixelFormat = Rgb(16, 0xF800, 0x7E0, 0x1F);
  EXPECT_EQ(t.dd->CreateSurface(&d, &probe, nullptr), DDERR_INVALIDPIXELFORMAT);
}

TEST(GfxPresent, LetterboxKeepsTheFramesAspect) {
  struct Case {
    int fw, fh, ww, wh;
    gfx::LetterboxRect expected;
  };
  const Case cases[] = {{640, 480, 640, 480, {0, 0, 640, 480}},        // same size
                        {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
                        {640, 480, 1280, 1024, {0, 32, 1280, 960}},    // bars top and bottom
                        {320, 240, 1600, 1200, {0, 0, 1600, 1200}},    // scaled up five times
                        {640, 480, 0, 0, {0, 0, 0, 0}}};               // minimised window
  for (const Case& c : cases) {
    const gfx::LetterboxRect r = gfx::Letterbox(c.fw, c.fh, c.ww, c.wh);
    EXPECT_EQ(r.x, c.expected.x) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.y, c.expected.y) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.width, c.expected.width) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.height, c.expected.height) << c.ww << "x" << c.wh;
  }
}

// Reading a texture back (and Lock/Unlock) binds it on the scratch unit; when
// that unit already held it, the read must still go to it and not to the
// texture a draw left on the active unit.
TEST_F(GfxPixels, ReadBackReachesItsTextureAfterADrawUsedAnotherUnit) {
  const DDPIXELFORMAT pf = Rgb(32, 0xFF0000, 0xFF00, 0xFF);
  IDirectDrawSurface7* red = MakeTexture(t_.dd, 8, 8, pf, std::vector<D3DCOLOR>(64, 0xFFFF0000));
  IDirectDrawSurface7* green = MakeTexture(t_.dd, 8, 8, pf, std::vector<D3DCOLOR>(64, 0xFF00FF00));
  ASSERT_NE(red, nullptr);
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(ReadBack(red).At(4, 4) & 0xFFFFFF, 0xFF0000u);
  Material(EmissiveMaterial(1, 1, 1));
  Stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Vertex112 q[4];
  FullQuad(q);
  dev_->SetTexture(0, green);
  Begin();
  Draw(q);
  dev_->EndScene();
  EXPECT_EQ(ReadBack(red).At(4, 4) & 0xFFFFFF, 0xFF0000u) << "read the texture of the draw instead";
  dev_->SetTexture(0, nullptr);
  green->Release();
  red->Release();
}
