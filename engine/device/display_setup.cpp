/*
 * Takes the screen from the selections in RenderSettings and serves render textures and frame
 * presentation. InitDisplay probes the chosen driver again with its DirectDraw object kept open,
 * sets the mode, and builds the flip chain and z-buffer. It then runs CreateDisplayDevice before
 * CheckTextureOps, because the check reads the DeviceCaps that the device step fetches. Every
 * table lookup goes through vantor::SelectedIndex, so an out-of-range selection falls back to
 * entry 0.
 */
#include "engine/device/display_setup.h"

#include <cstring>

#include "engine/core/report.h"
#include "engine/core/report_presenter.h"
#include "engine/core/version.h"
#include "engine/device/display.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "engine/textures/texture_entry.h"
#include "platform/gfx/gfx.h"
#include "platform/os/message_box.h"

uint32_t DisplayWidth = 0;
uint32_t DisplayHeight = 0;
uint32_t DisplayBpp = 0;
TextureOpsRecord TextureOps;

namespace {

DDSURFACEDESC2 SurfaceDesc(DWORD flags, DWORD caps) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = flags;
  desc.ddsCaps.dwCaps = caps;
  return desc;
}

// A z-buffer of the selected format for a colour surface of this size.
IDirectDrawSurface7* CreateZBuffer(DWORD width, DWORD height) {
  DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                                    DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY);
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddpfPixelFormat =
      ZFormatTable[vantor::SelectedIndex(RenderSettings.SelectedZFormat, ZFormatCount)];
  IDirectDrawSurface7* zbuffer = nullptr;
  // On failure the error is reported and null is returned, and callers stop at null without a
  // second report.
  if (FAILED(EngineDirectDraw->CreateSurface(&desc, &zbuffer, nullptr))) {
    EngineError("Failed to create z-buffer",
                "On some cards you must set z-buffer bit depth\nequal (sometimes 24bit zbuffer for "
                "32bit color) to video mode bpp!",
                FeatureNotSupported);
    return nullptr;
  }
  return zbuffer;
}

// Render target and a viewport covering it.
int TargetAndViewport(IDirectDrawSurface7* target, DWORD width, DWORD height) {
  if (FAILED(EngineDevice->SetRenderTarget(target, 0)))
    return EngineError("Failed to set rendering taget!", nullptr, DirectXFailure);
  // The viewport has origin 0,0, the target's full size and the whole depth range 0 to 1, e.g. 800
  // x 600 for the back buffer in an 800 x 600 mode.
  D3DVIEWPORT7 viewport = {0, 0, width, height, 0.0f, 1.0f};
  if (FAILED(EngineDevice->SetViewport(&viewport)))
    return EngineError("Can't set viewport", nullptr, FeatureNotSupported);
  return 0;
}

// The Windowed setting: instead of the desktop-sized full screen that the
// cooperative level made, a framed, resizable window of the mode's size,
// centred, titled with the engine's version text. The graphics layer
// scales each frame into whatever size the window has (letterboxed).
void ShowDisplayInWindow() {
  OsSetWindowFullscreen(MainWindow, false);
  OsSetWindowFrame(MainWindow, true, true);
  OsSetWindowSize(MainWindow, static_cast<int>(DisplayWidth), static_cast<int>(DisplayHeight));
  OsSetWindowTitle(MainWindow, VantorVersionText);
  OsCenterWindow(MainWindow);
  OsShowWindow(MainWindow, true);
}

// The graphics layer tells of a program it could not build: the draws that
// need it show nothing, so the user hears of it (with GL's log) and may go on.
void ReportRefusedProgram(const char* log) {
  EngineWarning("Failed to build a shader program", log, DirectXFailure);
}

}  // namespace

int InitDisplay() {
  // From here on the display may hold the screen: a report gives it up first.
  LeaveFullScreen = RestoreDisplay;
  // The selected driver is probed again with keep set, so EngineDirectDraw stays open for the mode
  // set and every table read below describes this driver.
  EnumerateDevices(
      DriverTable[vantor::SelectedIndex(RenderSettings.SelectedDriver, DriverCount)].guidRef, true);
  if (!EngineDirectDraw) return 0;  // reported; only a handler that returns gets here

  const DDSURFACEDESC2& mode =
      ModeTable[vantor::SelectedIndex(RenderSettings.SelectedMode, ModeCount)];
  DisplayWidth = mode.dwWidth;
  DisplayHeight = mode.dwHeight;
  DisplayBpp = mode.ddpfPixelFormat.dwRGBBitCount;

  // Both calls run before either result is checked, and a failure of either is reported as one
  // video-mode error with the numbers, e.g. 800 x 600 (16 bpp).
  const HRESULT level = EngineDirectDraw->SetCooperativeLevel(
      MainWindow, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE);
  const HRESULT modeSet =
      EngineDirectDraw->SetDisplayMode(DisplayWidth, DisplayHeight, DisplayBpp, 0, 0);
  if (FAILED(level) || FAILED(modeSet)) {
    SetReportDebugText("Failed to set %u x %u (%u bpp) video mode", DisplayWidth, DisplayHeight,
                       DisplayBpp);
    return EngineError(nullptr, nullptr, FeatureNotSupported);
  }
  if (RenderSettings.Windowed) ShowDisplayInWindow();

  DDSURFACEDESC2 primary =
      SurfaceDesc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                  DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE);
  primary.dwBackBufferCount = RenderSettings.BackbuffersCnt;
  if (FAILED(EngineDirectDraw->CreateSurface(&primary, &PrimarySurface, nullptr)))
    return EngineError("Failed to create video buffers", nullptr, FeatureNotSupported);

  DDSCAPS2 backCaps{};
  backCaps.dwCaps = DDSCAPS_BACKBUFFER;
  if (FAILED(PrimarySurface->GetAttachedSurface(&backCaps, &BackBuffer)))
    return EngineError("Can't get back buffer surface!", nullptr, DirectXFailure);

  ZBuffer = CreateZBuffer(DisplayWidth, DisplayHeight);
  if (!ZBuffer) return 0;
  if (FAILED(BackBuffer->AddAttachedSurface(ZBuffer)))
    return EngineError("Failed to attach z-buffer", nullptr, DirectXFailure);

  // Direct3D is queried from the same DirectDraw object that owns the surfaces, so the device can
  // be made on BackBuffer.
  if (FAILED(EngineDirectDraw->QueryInterface(IID_IDirect3D7,
                                              reinterpret_cast<void**>(&EngineDirect3D)))) {
    EngineDirect3D = nullptr;
    return EngineError("Can't query Direct3D interface", nullptr, DirectXFailure);
  }

  CreateDisplayDevice();
  if (!EngineDevice) return 0;
  CheckTextureOps();
  DisplayActive = true;
  return 0;
}

void CreateDisplayDevice() {
  // The selected hardware device of the probe is created on BackBuffer so that it renders into the
  // flip chain.
  const GUID& device =
      DeviceTable[vantor::SelectedIndex(RenderSettings.SelectedDevice, DeviceCount)]
          .desc.deviceGUID;
  GfxSetShaderFailureHandler(&ReportRefusedProgram);
  if (FAILED(EngineDirect3D->CreateDevice(device, BackBuffer, &EngineDevice))) {
    EngineDevice = nullptr;
    EngineError("Can't create Direct3D device", nullptr, DirectXFailure);
    return;
  }
  std::memset(&DeviceCaps, 0, sizeof DeviceCaps);
  EngineDevice->GetCaps(&DeviceCaps);
  // When the target or viewport step fails, no state block is made and InitialStates stays as it
  // was.
  if (TargetAndViewport(BackBuffer, DisplayWidth, DisplayHeight) != 0) return;
  DWORD handle = 0;
  // D3DSBT_ALL records all states of the device as made, so ApplyStateBlock(InitialStates) later
  // returns the device to them.
  EngineDevice->CreateStateBlock(D3DSBT_ALL, &handle);
  InitialStates = handle;
}

void CheckTextureOps() {
  const DWORD caps = DeviceCaps.dwTextureOpCaps;
  // ADD and MODULATE have no fallback: a device lacking either is reported as missing basic
  // texture operations.
  if (!(caps & D3DTEXOPCAPS_ADD)) {
    EngineError("No basic texture operations", "No support for D3DTOP_ADD operation",
                DirectXFailure);
  }
  TextureOps.OpAdd = D3DTOP_ADD;
  if (!(caps & D3DTEXOPCAPS_MODULATE)) {
    EngineError("No basic texture operations", "No support for D3DTOP_MODULATE operation",
                DirectXFailure);
  }
  TextureOps.OpModulate = D3DTOP_MODULATE;

  int missing = 0;
  if (caps & D3DTEXOPCAPS_MODULATE2X) {
    TextureOps.OpModulate2x = D3DTOP_MODULATE2X;
  } else {
    // Without MODULATE2X the fallback is plain MODULATE, which keeps the product but loses its
    // doubling, so 0.5 and 0.5 give 0.25 instead of 0.5.
    TextureOps.OpModulate2x = TextureOps.OpModulate;
    ++missing;
  }
  if (caps & D3DTEXOPCAPS_MODULATE4X) {
    TextureOps.OpModulate4x = D3DTOP_MODULATE4X;
  } else {
    // Without MODULATE4X the fallback is ADD, which for 0.5 and 0.5 gives 1.0, the same as 4 x
    // 0.25 with MODULATE4X.
    TextureOps.OpModulate4x = TextureOps.OpAdd;
    ++missing;
  }
  // The user is asked once even when both operations are missing; No ends the program through
  // EngineError with UserQuit, and Yes keeps the fallbacks.
  if (missing > 0 &&
      MessageBoxA(MainWindow,
                  "Your 3D card is not capable of doing some operations.\nThere is posibility "
                  "that you get some rendering bugs.\nDo you still want to continue?",
                  "VantorII WARNING", MB_YESNO) == IDNO) {
    EngineError(nullptr, nullptr, UserQuit);
  }
}

int CreateRenderTexture(TextureEntry* entry) {
  // No pixel format is given, so the surface takes the display's, and DDSCAPS_3DDEVICE lets it be
  // a render target as well as a texture.
  DDSURFACEDESC2 desc =
      SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE);
  desc.dwWidth = entry->width;
  desc.dwHeight = entry->height;
  if (FAILED(EngineDirectDraw->CreateSurface(&desc, &entry->surface, nullptr))) {
    entry->surface = nullptr;
    return EngineError("Failed to create video buffers", nullptr, FeatureNotSupported);
  }
  // Each render texture gets a z-buffer of its own size, e.g. 256 x 256 for a 256 x 256 entry.
  IDirectDrawSurface7* zbuffer = CreateZBuffer(entry->width, entry->height);
  if (!zbuffer) return 0;
  if (FAILED(entry->surface->AddAttachedSurface(zbuffer)))
    return EngineError("Failed to attach z-buffer", nullptr, DirectXFailure);
  return 0;
}

int SelectRenderTarget(TextureEntry* entry) {
  // The open scene is ended first, so the drawing done so far finishes on the old target before
  // the switch.
  EngineDevice->EndScene();
  if (!entry) return TargetAndViewport(BackBuffer, DisplayWidth, DisplayHeight);
  return TargetAndViewport(entry->surface, entry->width, entry->height);
}

void PresentFrame() {
  EngineDevice->EndScene();
  PrimarySurface->Flip(nullptr, RenderSettings.VSync ? 0 : DDFLIP_NOVSYNC);
}

void ClearFlipChain() {
  // One clear and flip per buffer: each takes its turn as the back buffer,
  // and the last flip puts the chain back in its order.
  for (uint32_t i = 0; i <= RenderSettings.BackbuffersCnt; ++i) {
    // With BackbuffersCnt 2 the loop runs three times (i = 0, 1, 2), once per buffer, and clear
    // colour 0 is black.
    EngineDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    PrimarySurface->Flip(nullptr, DDFLIP_NOVSYNC);
  }
}
