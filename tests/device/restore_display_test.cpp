/*
 * Checks that RestoreDisplay releases whichever display interfaces exist and clears every display
 * global. Logging DirectDraw and Direct3D implementations record the calls it makes: Direct3D is
 * released first, then, only when DirectDraw exists, the display mode is restored, the main window
 * is set back to the normal cooperative level and DirectDraw is released. Whatever existed,
 * afterwards the interfaces, device and surfaces are null, InitialStates is zero and DisplayActive
 * is false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/display.h"

namespace {

std::vector<std::string> Calls;

// Stand-ins that only log what RestoreDisplay asks of them.
struct LoggingDirectDraw final : IDirectDraw7 {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  // Returns 0 without freeing anything, since both objects live on the test's stack.
  ULONG Release() override {
    Calls.push_back("DirectDraw Release");
    return 0;
  }
  // Logs "normal" only for the main window with DDSCL_NORMAL, so any other window or flags fail
  // the expected list.
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    Calls.push_back(window == MainWindow && flags == DDSCL_NORMAL ? "SetCooperativeLevel normal"
                                                                  : "SetCooperativeLevel other");
    return S_OK;
  }
  HRESULT EnumDisplayModes(DWORD, LPDDSURFACEDESC2, LPVOID, LPDDENUMMODESCALLBACK2) override {
    return E_NOTIMPL;
  }
  HRESULT SetDisplayMode(DWORD, DWORD, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT RestoreDisplayMode() override {
    Calls.push_back("RestoreDisplayMode");
    return S_OK;
  }
  HRESULT GetDisplayMode(LPDDSURFACEDESC2) override { return E_NOTIMPL; }
  HRESULT CreateSurface(LPDDSURFACEDESC2, LPDIRECTDRAWSURFACE7*, IUnknown*) override {
    return E_NOTIMPL;
  }
  HRESULT GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2, DWORD) override { return E_NOTIMPL; }
};

struct LoggingDirect3D final : IDirect3D7 {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override {
    Calls.push_back("Direct3D Release");
    return 0;
  }
  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7, LPVOID) override { return E_NOTIMPL; }
  HRESULT EnumZBufferFormats(REFCLSID, LPD3DENUMPIXELFORMATSCALLBACK, LPVOID) override {
    return E_NOTIMPL;
  }
  HRESULT CreateDevice(REFCLSID, LPDIRECTDRAWSURFACE7, LPDIRECT3DDEVICE7*) override {
    return E_NOTIMPL;
  }
};

TEST(RestoreDisplayTest, ReleasesWhateverExistsAndForgetsEverything) {
  LoggingDirectDraw directDraw;
  LoggingDirect3D direct3D;
  // A non-null pointer for all three surfaces, so their clearing can be seen.
  auto* someSurface = reinterpret_cast<IDirectDrawSurface7*>(&directDraw);  // never used
  struct Case {
    const char* what;
    bool withDirectDraw, withDirect3D;
    std::vector<std::string> calls;
  };
  // With Direct3D alone only its release is logged: restoring the mode needs DirectDraw.
  const Case cases[] = {
      {"nothing created", false, false, {}},
      {"during enumeration",
       true,
       false,
       {"RestoreDisplayMode", "SetCooperativeLevel normal", "DirectDraw Release"}},
      {"both interfaces",
       true,
       true,
       {"Direct3D Release", "RestoreDisplayMode", "SetCooperativeLevel normal",
        "DirectDraw Release"}},
      {"Direct3D alone", false, true, {"Direct3D Release"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calls.clear();
    EngineDirectDraw = c.withDirectDraw ? &directDraw : nullptr;
    EngineDirect3D = c.withDirect3D ? &direct3D : nullptr;
    PrimarySurface = BackBuffer = ZBuffer = someSurface;
    // Any nonzero value, so the reset to zero can be seen.
    InitialStates = 5;
    DisplayActive = true;
    RestoreDisplay();
    EXPECT_EQ(Calls, c.calls);
    EXPECT_FALSE(DisplayActive);
    EXPECT_EQ(EngineDirectDraw, nullptr);
    EXPECT_EQ(EngineDirect3D, nullptr);
    EXPECT_EQ(EngineDevice, nullptr);
    EXPECT_EQ(PrimarySurface, nullptr);
    EXPECT_EQ(BackBuffer, nullptr);
    EXPECT_EQ(ZBuffer, nullptr);
    EXPECT_EQ(InitialStates, 0u);
  }
}

}  // namespace
