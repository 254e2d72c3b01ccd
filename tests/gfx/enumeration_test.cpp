// Drivers, devices, modes, z-buffer and texture formats, caps, and the
// test-only reduced-caps device.

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/gfx/gfx_test_helpers.h"

using namespace gfxtest;

namespace {

// One record per driver the enumeration reports; guidNull is true when the callback got a null
// GUID pointer, which the test requires of the single driver.
struct DriverSeen {
  bool guidNull;
  std::string description, name;
};

// Callback for DirectDrawEnumerateExA: copies both strings into std::string so they outlive the
// call, ignores the trailing handle, and returns TRUE so enumeration goes on to the next driver.
BOOL CollectDriver(GUID* guid, LPSTR description, LPSTR name, LPVOID context, HANDLE) {
  static_cast<std::vector<DriverSeen>*>(context)->push_back({guid == nullptr, description, name});
  return TRUE;
}

// Copies each mode description by value into the vector passed as context; DDENUMRET_OK asks for
// the next mode.
HRESULT CollectMode(LPDDSURFACEDESC2 mode, LPVOID context) {
  static_cast<std::vector<DDSURFACEDESC2>*>(context)->push_back(*mode);
  return DDENUMRET_OK;
}

// Used for both z-buffer and texture format lists: each format is copied into the context vector
// and enumeration continues.
HRESULT CollectFormat(LPDDPIXELFORMAT pf, LPVOID context) {
  static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*pf);
  return D3DENUMRET_OK;
}

struct DeviceSeen {
  std::string name;
  D3DDEVICEDESC7 desc;
};

// Keeps the device name and a copy of its description; the first string argument is ignored.
HRESULT CollectDevice(LPSTR, LPSTR name, LPD3DDEVICEDESC7 desc, LPVOID context) {
  static_cast<std::vector<DeviceSeen>*>(context)->push_back({name, *desc});
  return D3DENUMRET_OK;
}

// Scope guard: reduced caps are on from construction until the destructor, so a failing ASSERT
// that returns early still turns them off before later tests.
class ReducedCaps {
 public:
  ReducedCaps() { GfxSetReducedCaps(true); }
  ~ReducedCaps() { GfxSetReducedCaps(false); }
};

}  // namespace

TEST(GfxEnumeration, OneDriverForTheGlRendererAsThePrimaryDisplay) {
  std::vector<DriverSeen> drivers;
  // Secondary and non-display devices are asked for too, so a count of one means no extra driver
  // appears under any of these flags.
  ASSERT_EQ(DirectDrawEnumerateExA(CollectDriver, &drivers,
                                   DDENUM_ATTACHEDSECONDARYDEVICES |
                                       DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES),
            DD_OK);
  // An empty list is taken to mean no OpenGL device, and the test is skipped rather than failed.
  if (drivers.empty()) GTEST_SKIP() << "no OpenGL device here";
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_TRUE(drivers[0].guidNull);
  EXPECT_EQ(drivers[0].description, GfxRendererName());

  TestDevice t;
  GFX_DEVICE_OR_SKIP(MakeOffscreenDevice(&t, 16, 16));
  DDDEVICEIDENTIFIER2 id;
  ASSERT_EQ(t.dd->GetDeviceIdentifier(&id, 0), DD_OK);
  EXPECT_STREQ(id.szDescription, GfxRendererName());
  EXPECT_NE(std::string(id.szDriver).find("vantor_gfx"), std::string::npos);
  // Another driver's GUID and another interface are refused.
  GUID other = IID_IDirect3DRGBDevice;
  void* dd = nullptr;
  // The GUID given is a Direct3D device id, not a DirectDraw driver's, so creation must fail; only
  // FAILED is checked, not a particular code.
  EXPECT_TRUE(FAILED(DirectDrawCreateEx(&other, &dd, IID_IDirectDraw7, nullptr)));
  // With the default driver, asking for IID_IDirect3D7 where IID_IDirectDraw7 belongs must give
  // exactly E_NOINTERFACE.
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &dd, IID_IDirect3D7, nullptr), E_NOINTERFACE);
}

// ZORVENIA_GL chooses the context: ES 3.0 (strict under the tests, see
// test_main.cpp) or a desktop core context of 3.3 or later. Unset, a driver
// held below 3.3 (Mesa's MESA_GL_VERSION_OVERRIDE, as CTest's
// GfxDialectFallback runs it) gives ES 3.0.
TEST(GfxEnumeration, TheContextSpeaksTheDialectAskedFor) {
  const char* asked = std::getenv("ZORVENIA_GL");
  const char* held = std::getenv("MESA_GL_VERSION_OVERRIDE");
  // strtod reads the leading number: "3.1" gives 3.1 and counts as below 3.3; a value with no
  // number parses as 0 and counts as below too.
  const bool below33 = held && std::strtod(held, nullptr) < 3.3;
  // Neither variable set: no dialect is expected, so there is nothing to check.
  if (!asked && !below33) GTEST_SKIP() << "ZORVENIA_GL unset: the driver chooses";
  const std::string version = GfxGlVersion();
  if (version.empty()) GTEST_SKIP() << "no OpenGL device here";
  // An explicit ZORVENIA_GL wins: only "es3" expects ES and any other value expects desktop core;
  // without it, getting here means below33 held, so ES is expected.
  if (asked ? std::string(asked) == "es3" : below33) {
    // rfind from position 0 is a prefix test: the version string must begin with "OpenGL ES 3.0".
    EXPECT_EQ(version.rfind("OpenGL ES 3.0", 0), 0u) << version;
  } else {
    int major = 0, minor = 0;
    ASSERT_EQ(std::sscanf(version.c_str(), "%d.%d", &major, &minor), 2) << version;
    // Major and minor are folded into one number, e.g. 4.6 gives 46 and 3.2 gives 32, so only 3.3
    // and later pass.
    EXPECT_GE(major * 10 + minor, 33) << version;
  }
}

TEST(GfxEnumeration, ModesAreTheFourThreeSizesAtThreeDepthsUpToTheDesktop) {
  TestDevice t;
  GFX_DEVICE_OR_SKIP(MakeOffscreenDevice(&t, 16, 16));
  std::vector<DDSURFACEDESC2> modes;
  ASSERT_EQ(t.dd->EnumDisplayModes(0, nullptr, &modes, CollectMode), DD_OK);
  int desktopW = 0, desktopH = 0;
  ASSERT_TRUE(OsGetDesktopSize(&desktopW, &desktopH));
  std::set<std::tuple<DWORD, DWORD, DWORD>> seen;
  for (const DDSURFACEDESC2& m : modes) {
    // The 4:3 check is done in integers: 640 x 480 gives 1920 on both sides.
    EXPECT_EQ(m.dwHeight * 4, m.dwWidth * 3) << m.dwWidth << "x" << m.dwHeight;
    EXPECT_LE(m.dwWidth, static_cast<DWORD>(desktopW));
    EXPECT_LE(m.dwHeight, static_cast<DWORD>(desktopH));
    EXPECT_EQ(m.ddpfPixelFormat.dwFlags, DDPF_RGB);
    // Pitch must be tight, with no row padding: 320 wide at 24 bits gives 960 bytes.
    EXPECT_EQ(static_cast<DWORD>(m.lPitch), m.dwWidth * m.ddpfPixelFormat.dwRGBBitCount / 8);
    // Keyed by size and depth, so a mode listed twice counts once and the cases below test
    // presence only.
    seen.insert({m.dwWidth, m.dwHeight, m.ddpfPixelFormat.dwRGBBitCount});
  }
  struct Case {
    DWORD w, h, bpp;
    bool listed;
  };
  // 1280 x 1024 is 5:4 and so must be absent, and 8 bits must not be listed at 640 x 480.
  const Case cases[] = {{320, 240, 16, true}, {320, 240, 24, true},  {320, 240, 32, true},
                        {640, 480, 16, true}, {1024, 768, 32, true}, {1280, 1024, 32, false},
                        {640, 480, 8, false}};
  for (const Case& c : cases)
    EXPECT_EQ(seen.count({c.w, c.h, c.bpp}) == 1, c.listed) << c.w << "x" << c.h << "x" << c.bpp;
  // Headless, the desktop size is fixed, so 1600 x 1200 must be listed and the next 4:3 size up,
  // beyond the desktop, must not.
  if (OsIsHeadless()) {
    EXPECT_EQ(seen.count({1600, 1200, 32}), 1u) << "the headless desktop is 1600 x 1200";
    EXPECT_EQ(seen.count({1920, 1440, 32}), 0u);
  }
  // The 16-bit mode's format is 5-6-5.
  for (const DDSURFACEDESC2& m : modes) {
    if (m.ddpfPixelFormat.dwRGBBitCount == 16) {
      // Six green bits at 5..10 (0x7E0) tell 5-6-5 apart from 5-5-5, whose green mask is 0x3E0.
      EXPECT_EQ(m.ddpfPixelFormat.dwGBitMask, 0x7E0u);
    }
  }
}

TEST(GfxEnumeration, OneHalDeviceThreeZFormatsAndRgbTextureFormats) {
  TestDevice t;
  GFX_DEVICE_OR_SKIP(MakeOffscreenDevice(&t, 16, 16));
  std::vector<DeviceSeen> devices;
  ASSERT_EQ(t.d3d->EnumDevices(CollectDevice, &devices), D3D_OK);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].desc.deviceGUID, IID_IDirect3DHALDevice);

  std::vector<DDPIXELFORMAT> z;
  // The z formats are checked by position, so they must come back in the order 16, 24, 32.
  ASSERT_EQ(t.d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, CollectFormat, &z), D3D_OK);
  ASSERT_EQ(z.size(), 3u);
  const DWORD depths[] = {16, 24, 32};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(z[i].dwFlags, DDPF_ZBUFFER);
    EXPECT_EQ(z[i].dwZBufferBitDepth, depths[i]);
  }

  std::vector<DDPIXELFORMAT> tex;
  ASSERT_EQ(t.device->EnumTextureFormats(CollectFormat, &tex), D3D_OK);
  struct Want {
    DWORD bits, flags, g;
  };
  // Both 16-bit layouts are required (green 0x7E0 for 5-6-5, 0x3E0 for 5-5-5); 24 and 32 bits
  // share green 0xFF00. Each is searched for anywhere in the list.
  const Want wanted[] = {
      {16, DDPF_RGB, 0x7E0}, {16, DDPF_RGB, 0x3E0}, {24, DDPF_RGB, 0xFF00}, {32, DDPF_RGB, 0xFF00}};
  for (const Want& w : wanted) {
    bool found = false;
    for (const DDPIXELFORMAT& pf : tex)
      found |= pf.dwRGBBitCount == w.bits && pf.dwFlags == w.flags && pf.dwGBitMask == w.g;
    EXPECT_TRUE(found) << w.bits << " bits, green mask " << std::hex << w.g;
  }
  // Further formats beyond the four wanted are allowed, up to eight in all.
  EXPECT_LE(tex.size(), 8u);

  D3DDEVICEDESC7 caps;
  ASSERT_EQ(t.device->GetCaps(&caps), D3D_OK);
  const DWORD ops =
      D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X;
  EXPECT_EQ(caps.dwTextureOpCaps & ops, ops);
  EXPECT_TRUE(caps.dpcTriCaps.dwTextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR);
  EXPECT_EQ(caps.dwDeviceRenderBitDepth, DDBD_16 | DDBD_24 | DDBD_32);
  EXPECT_GE(caps.dwMaxTextureWidth, 1024u);
  EXPECT_FALSE(caps.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY);
  EXPECT_FALSE(caps.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_WBUFFER);

  // Only the emulated operations are offered, and validation refuses the
  // others by their documented numbers: ADDSIGNED (8) and BLENDCURRENTALPHA
  // (16), and an argument with ALPHAREPLICATE (0x20).
  EXPECT_EQ(caps.dwTextureOpCaps & ~DWORD{0x7F}, 0u) << std::hex << caps.dwTextureOpCaps;
  struct Refused {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
    HRESULT expected;
  };
  // Each row moves one stage-0 state from a valid setup to a refused value and names the error
  // ValidateDevice must then give.
  const Refused refused[] = {{D3DTSS_COLOROP, 8, D3DERR_UNSUPPORTEDCOLOROPERATION},
                             {D3DTSS_COLOROP, 16, D3DERR_UNSUPPORTEDCOLOROPERATION},
                             {D3DTSS_ALPHAOP, 8, D3DERR_UNSUPPORTEDALPHAOPERATION},
                             {D3DTSS_COLORARG1, D3DTA_TEXTURE | 0x20, D3DERR_UNSUPPORTEDCOLORARG},
                             {D3DTSS_ALPHAARG2, D3DTA_CURRENT | 0x20, D3DERR_UNSUPPORTEDALPHAARG}};
  DWORD passes = 0;
  for (const Refused& r : refused) {
    SCOPED_TRACE(testing::Message() << "state " << r.state << " = " << r.value);
    // The four states are reset before every row, so a refused value left by the previous row
    // cannot affect this one; validation must pass before the change.
    ASSERT_EQ(t.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    ASSERT_EQ(t.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1), D3D_OK);
    ASSERT_EQ(t.device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), D3D_OK);
    ASSERT_EQ(t.device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT), D3D_OK);
    ASSERT_EQ(t.device->ValidateDevice(&passes), D3D_OK);
    // Setting the refused value itself succeeds; the refusal only shows at ValidateDevice.
    ASSERT_EQ(t.device->SetTextureStageState(0, r.state, r.value), D3D_OK);
    EXPECT_EQ(t.device->ValidateDevice(&passes), r.expected);
  }
}

TEST(GfxEnumeration, ReducedCapsDeviceLacksTheOptionalFeatures) {
  // Made before the device, so the device is created with reduced caps; its destructor turns them
  // off when the test ends.
  ReducedCaps reduced;
  TestDevice t;
  GFX_DEVICE_OR_SKIP(MakeOffscreenDevice(&t, 16, 16, false));
  D3DDEVICEDESC7 caps;
  ASSERT_EQ(t.device->GetCaps(&caps), D3D_OK);
  EXPECT_FALSE(caps.dwTextureOpCaps & D3DTEXOPCAPS_MODULATE2X);
  EXPECT_FALSE(caps.dwTextureOpCaps & D3DTEXOPCAPS_MODULATE4X);
  EXPECT_TRUE(caps.dwTextureOpCaps & D3DTEXOPCAPS_ADD);
  EXPECT_TRUE(caps.dwTextureOpCaps & D3DTEXOPCAPS_MODULATE);
  EXPECT_FALSE(caps.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ANISOTROPY);
  EXPECT_FALSE(caps.dpcTriCaps.dwTextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC);
  EXPECT_EQ(caps.dwMaxAnisotropy, 1u);
  EXPECT_EQ(caps.dwMaxTextureWidth, kReducedMaxTextureSize);
  EXPECT_EQ(caps.dwMaxTextureHeight, kReducedMaxTextureSize);
  EXPECT_TRUE(caps.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY);

  std::vector<DDPIXELFORMAT> z;
  ASSERT_EQ(t.d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, CollectFormat, &z), D3D_OK);
  // The reduced device reports no z-buffer formats at all.
  EXPECT_TRUE(z.empty());

  // What the caps deny, validation refuses too.
  t.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE4X);
  DWORD passes = 0;
  EXPECT_EQ(t.device->ValidateDevice(&passes), D3DERR_UNSUPPORTEDCOLOROPERATION);
  // Each denied state is put back before the next is tried, so each ValidateDevice call sees one
  // unsupported setting; with MODULATE and LINEAR the last call passes in a single pass.
  t.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  t.device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_ANISOTROPIC);
  EXPECT_EQ(t.device->ValidateDevice(&passes), D3DERR_UNSUPPORTEDTEXTUREFILTER);
  t.device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  EXPECT_EQ(t.device->ValidateDevice(&passes), D3D_OK);
  EXPECT_EQ(passes, 1u);
  // A texture beyond the maximum cannot be made.
  EXPECT_EQ(MakeTexture(t.dd, 512, 512, X8R8G8B8(), std::vector<D3DCOLOR>(512 * 512)), nullptr);
}
