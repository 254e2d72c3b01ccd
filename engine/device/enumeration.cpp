/*
 * Probes what the machine can render with into fixed-size tables that the setup dialog and
 * InitDisplay index. EnumerateDrivers fills the driver table once. EnumerateDevices opens one
 * driver, records its hardware devices and the z formats of the selected one, and makes a
 * throwaway 16 x 16 device to read DeviceCaps. It then lists modes filtered by those caps, so that
 * order matters. Each callback runs inside a DirectX enumeration call and appends to a shared
 * table up to its capacity, and SelectPreferredEntries then maps saved preferences onto the
 * refilled tables.
 */
#include "engine/device/enumeration.h"

#include <bit>
#include <cstring>

#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/device/settings.h"

DriverEntry DriverTable[kDriverCapacity];
int8_t DriverCount = 0;
DeviceEntry DeviceTable[kDeviceCapacity];
int8_t DeviceCount = 0;
DDPIXELFORMAT ZFormatTable[kZFormatCapacity];
int8_t ZFormatCount = 0;
DDSURFACEDESC2 ModeTable[kModeCapacity];
int8_t ModeCount = 0;
DDPIXELFORMAT TextureFormatTable[kTextureFormatCapacity];
int8_t TextureFormatCount = 0;
D3DDEVICEDESC7 DeviceCaps;

namespace {

// Copies at most 63 characters and terminates the buffer, and a null text gives an empty name.
void CopyName(char* out, const char* text) {
  std::strncpy(out, text ? text : "", kDeviceNameSize - 1);
  out[kDeviceNameSize - 1] = '\0';
}

BOOL DriverCallback(GUID* guid, LPSTR, LPSTR, LPVOID, HANDLE) {
  if (DriverCount >= kDriverCapacity) return FALSE;  // a full table ends the listing
  IDirectDraw7* directDraw = nullptr;
  // A driver that cannot be opened is reported, and returning TRUE then skips it and goes on
  // listing.
  if (FAILED(DirectDrawCreateEx(guid, reinterpret_cast<LPVOID*>(&directDraw), IID_IDirectDraw7,
                                nullptr))) {
    EngineError("Can't initialize DirectDraw", nullptr, FeatureNotSupported);
    return TRUE;
  }
  DriverEntry& entry = DriverTable[DriverCount];
  // The entry is reset first so that guidRef stays null for the primary driver, which the
  // enumeration reports with a null GUID.
  entry = DriverEntry{};
  if (guid) {
    entry.guid = *guid;
    entry.guidRef = &entry.guid;
  }
  directDraw->GetDeviceIdentifier(&entry.identifier, 0);
  directDraw->Release();
  ++DriverCount;
  return TRUE;
}

HRESULT DeviceCallback(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc, LPVOID) {
  // Only hardware (HAL) devices are kept; other devices are skipped, and any past the fourth are
  // dropped.
  if (desc->deviceGUID != IID_IDirect3DHALDevice || DeviceCount >= kDeviceCapacity)
    return D3DENUMRET_OK;
  DeviceEntry& entry = DeviceTable[DeviceCount++];
  entry.desc = *desc;
  CopyName(entry.name, name);
  CopyName(entry.description, description);
  return D3DENUMRET_OK;
}

HRESULT ZFormatCallback(LPDDPIXELFORMAT format, LPVOID) {
  // The exact flag comparison keeps only plain depth formats, so combined depth-stencil formats,
  // which add DDPF_STENCILBUFFER, are skipped.
  if (format->dwFlags == DDPF_ZBUFFER && ZFormatCount < kZFormatCapacity)
    ZFormatTable[ZFormatCount++] = *format;
  return D3DENUMRET_OK;
}

// Render depths of DeviceCaps for a mode's bit count; 0 for 8-bit and others.
DWORD RenderDepthBit(DWORD bitCount) {
  switch (bitCount) {
    case 16:
      return DDBD_16;
    case 24:
      return DDBD_24;
    case 32:
      return DDBD_32;
    default:
      return 0;
  }
}

HRESULT ModeCallback(LPDDSURFACEDESC2 mode, LPVOID) {
  // Example: 640 x 480 at 16 bits is kept when the device renders 16-bit (4 x 480 = 1920 = 3 x
  // 640). 1280 x 1024 fails the 4:3 test, and 256 x 192 passes it but has fewer than 240 lines.
  const DWORD depthBit = RenderDepthBit(mode->ddpfPixelFormat.dwRGBBitCount);
  const bool rendered = depthBit != 0 && (DeviceCaps.dwDeviceRenderBitDepth & depthBit);
  const bool fourByThree = 4 * mode->dwHeight == 3 * mode->dwWidth;  // height / width = 0.75
  if (rendered && mode->dwHeight >= 240 && fourByThree && ModeCount < kModeCapacity)
    ModeTable[ModeCount++] = *mode;
  return DDENUMRET_OK;
}

HRESULT TextureFormatCallback(LPDDPIXELFORMAT format, LPVOID) {
  // The exact DDPF_RGB comparison skips formats that add other flags, such as alpha, and formats
  // under 16 bits.
  if (format->dwFlags == DDPF_RGB && format->dwRGBBitCount >= 16)
    TextureFormatTable[TextureFormatCount++] = *format;
  return TextureFormatCount < kTextureFormatCapacity ? D3DENUMRET_OK : D3DENUMRET_CANCEL;
}

template <typename T>
void ReleaseAndForget(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

namespace vantor {

int SelectedIndex(int8_t selection, int8_t count) {
  // Example: with count 3, selection 8 gives 0, as does -1, and selection 2 gives 2.
  return selection >= 0 && selection < count ? selection : 0;
}

void EnumerateDrivers() {
  DirectDrawEnumerateExA(
      DriverCallback, nullptr,
      DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES);
  if (DriverCount == 0)
    EngineError("Can't initialize DirectDraw module!", nullptr, FeatureNotSupported);
}

}  // namespace vantor

int EnumerateDevices(GUID* guidRef, bool keep) {
  DeviceCount = ModeCount = ZFormatCount = TextureFormatCount = 0;
  // A probe that failed part-way (its report ignored) left its objects; they
  // are replaced here, so they go first. A display that is up keeps its own.
  if (!DisplayActive) {
    ReleaseAndForget(EngineDevice);
    ReleaseAndForget(EngineDirect3D);
    ReleaseAndForget(EngineDirectDraw);
  }

  if (FAILED(DirectDrawCreateEx(guidRef, reinterpret_cast<LPVOID*>(&EngineDirectDraw),
                                IID_IDirectDraw7, nullptr))) {
    EngineDirectDraw = nullptr;
    return EngineError("Can't initialize DirectDraw 7 object",
                       "Make sure you have installed DirectX 7 or later", FeatureNotSupported);
  }
  EngineDirectDraw->SetCooperativeLevel(MainWindow, DDSCL_NORMAL);

  if (FAILED(EngineDirectDraw->QueryInterface(IID_IDirect3D7,
                                              reinterpret_cast<void**>(&EngineDirect3D)))) {
    EngineDirect3D = nullptr;
    return EngineError("Can't query Direct3D interface", nullptr, FeatureNotSupported);
  }
  // Enumeration also fails when the driver has no hardware device, since the callback keeps only
  // those.
  if (FAILED(EngineDirect3D->EnumDevices(DeviceCallback, nullptr)) || DeviceCount == 0)
    return EngineError("Can't enumerate 3D devices", nullptr, FeatureNotSupported);

  const GUID& device =
      DeviceTable[vantor::SelectedIndex(RenderSettings.SelectedDevice, DeviceCount)]
          .desc.deviceGUID;
  if (FAILED(EngineDirect3D->EnumZBufferFormats(device, ZFormatCallback, nullptr)) ||
      ZFormatCount == 0) {
    return EngineError("No z-buffer available in hardware",
                       "You must have 3D accelerator card to run this program",
                       FeatureNotSupported);
  }

  // A surface without a pixel format takes the desktop's: the device must render there.
  DDSURFACEDESC2 probeDesc{};
  probeDesc.dwSize = sizeof probeDesc;
  probeDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  // A 16 x 16 surface is enough to create a device and read its caps; nothing is drawn to it.
  probeDesc.dwWidth = probeDesc.dwHeight = 16;
  probeDesc.ddsCaps.dwCaps = DDSCAPS_3DDEVICE;
  IDirectDrawSurface7* probe = nullptr;
  if (FAILED(EngineDirectDraw->CreateSurface(&probeDesc, &probe, nullptr)))
    return EngineError("Failed to create temp buffers", nullptr, DirectXFailure);
  if (FAILED(EngineDirect3D->CreateDevice(device, probe, &EngineDevice))) {
    EngineDevice = nullptr;
    // The probe surface is released on every return after it was made.
    probe->Release();
    return EngineError("Can't create 3D device!",
                       "Set desktop color depth to hi- or true-color\n(in which your 3d card is "
                       "able to render, e.g. for RIVA128 - 16-bit)",
                       DirectXFailure);
  }
  // These caps feed the depth test in ModeCallback, so they must be read before the modes are
  // listed.
  EngineDevice->GetCaps(&DeviceCaps);

  if (FAILED(EngineDirectDraw->EnumDisplayModes(0, nullptr, nullptr, ModeCallback))) {
    probe->Release();
    return EngineError("Can't enumerate display modes", nullptr, FeatureNotSupported);
  }
  if (FAILED(EngineDevice->EnumTextureFormats(TextureFormatCallback, nullptr)) ||
      TextureFormatCount == 0) {
    probe->Release();
    return EngineError("RGB textures are not supported by your card!", nullptr, DirectXFailure);
  }

  probe->Release();
  ReleaseAndForget(EngineDevice);
  ReleaseAndForget(EngineDirect3D);
  if (!keep) ReleaseAndForget(EngineDirectDraw);
  return 0;
}

bool SelectPreferredEntries() {
  bool all = true;
  // The first matching entry wins; with none, the selection is left as it is and all becomes
  // false.
  auto select = [&all](int8_t* selection, int count, auto matches) {
    for (int i = 0; i < count; ++i) {
      if (matches(i)) {
        *selection = static_cast<int8_t>(i);
        return;
      }
    }
    all = false;
  };
  const RenderSettingsRecord& s = RenderSettings;
  select(&RenderSettings.SelectedMode, ModeCount, [&s](int i) {
    const DDSURFACEDESC2& mode = ModeTable[i];
    return mode.dwWidth == s.ModeWidth && mode.dwHeight == s.ModeHeight &&
           mode.ddpfPixelFormat.dwRGBBitCount == s.ModeBpp;
  });
  select(&RenderSettings.SelectedZFormat, ZFormatCount,
         [&s](int i) { return ZFormatTable[i].dwZBufferBitDepth == s.ZFormat; });
  select(&RenderSettings.SelectedTextureFormat, TextureFormatCount, [&s](int i) {
    const DDPIXELFORMAT& f = TextureFormatTable[i];
    // Bits per channel are compared by counting mask bits: a 565 format with masks 0xF800, 0x07E0
    // and 0x001F counts 5, 6 and 5.
    return static_cast<uint32_t>(std::popcount(f.dwRBitMask)) == s.TxtrR &&
           static_cast<uint32_t>(std::popcount(f.dwGBitMask)) == s.TxtrG &&
           static_cast<uint32_t>(std::popcount(f.dwBBitMask)) == s.TxtrB;
  });
  // The result is true only when all three matched, and an empty table counts as no match.
  return all;
}
