#pragma once
// Device and mode enumeration: what the machine offers for rendering.
//
// EnumerateDrivers (run once by InitEngine) lists every DirectDraw driver.
// EnumerateDevices probes one driver in depth and refills the device, z-format,
// mode and texture-format tables and DeviceCaps from scratch; the setup
// dialog runs it whenever the user picks another driver or device, and
// InitDisplay once more for the chosen driver. The tables describe the driver
// probed last and are indexed by the selections of RenderSettings.
//
// Every failure ends in EngineError and does not return under the default
// handler; the engine renders only on a hardware device.
//
// Threads: the engine's one thread; the callbacks run inside the enumeration calls.

#include <cstdint>

#include "platform/gfx/gfx.h"

constexpr int kDriverCapacity = 8;
constexpr int kDeviceCapacity = 4;
constexpr int kZFormatCapacity = 8;
constexpr int kModeCapacity = 100;
constexpr int kTextureFormatCapacity = 8;
constexpr int kDeviceNameSize = 64;  // 63 characters and the terminator

struct DriverEntry {
  DDDEVICEIDENTIFIER2 identifier;
  GUID guid;      // copy of the GUID the enumeration reported
  GUID* guidRef;  // &guid, or null for the primary display driver: what DirectDrawCreateEx is given
};

struct DeviceEntry {
  D3DDEVICEDESC7 desc;  // holds the device GUID
  char name[kDeviceNameSize];
  char description[kDeviceNameSize];
};

extern DriverEntry DriverTable[kDriverCapacity];
extern int8_t DriverCount;
extern DeviceEntry DeviceTable[kDeviceCapacity];
extern int8_t DeviceCount;
extern DDPIXELFORMAT ZFormatTable[kZFormatCapacity];
extern int8_t ZFormatCount;
extern DDSURFACEDESC2 ModeTable[kModeCapacity];  // width, height, pixel format
extern int8_t ModeCount;
extern DDPIXELFORMAT TextureFormatTable[kTextureFormatCapacity];
extern int8_t TextureFormatCount;

// Capabilities of the device made by the last probe; InitDisplay replaces
// them with those of the real device.
extern D3DDEVICEDESC7 DeviceCaps;

namespace vantor {

// InitEngine's driver listing: fills DriverTable through DirectDrawEnumerateExA
// (attached and detached secondary and non-display devices too). Drivers past
// the table's capacity are not listed. With none at all:
// "Can't initialize DirectDraw module!" (FeatureNotSupported).
void EnumerateDrivers();

}  // namespace vantor

// Probes the driver named by `guidRef` (null: the primary display driver):
// its hardware device, the z-buffer formats of device SelectedDevice, the
// display modes fit for rendering and the plain RGB texture formats, and
// DeviceCaps. Afterwards EngineDevice and EngineDirect3D are null; with
// `keep` set EngineDirectDraw stays open (for InitDisplay), else it is null
// too. Needs MainWindow. Returns 0.
int EnumerateDevices(GUID* guidRef, bool keep);

namespace vantor {

// An index into a table of `count` entries: `selection`, or 0 when it is out
// of range (the driver selection starts as 8 until a dialog makes a choice).
int SelectedIndex(int8_t selection, int8_t count);

}  // namespace vantor

// Points SelectedMode, SelectedZFormat and SelectedTextureFormat at the
// entries that match the preferred ModeWidth x ModeHeight x ModeBpp, ZFormat
// and TxtrR/G/B bit counts, where the tables list them (the first match
// wins); a selection without a match is left as it is. Call after
// EnumerateDevices. Returns true when all three matched.
bool SelectPreferredEntries();
