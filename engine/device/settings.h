#pragma once
// RenderSettings: the engine's one process-wide record of how to render.
//
// It starts from the built-in defaults below. The setup dialog overwrites the
// stored options from the registry when it opens and fills the selections;
// everything else only reads the record, except the show's parts, which switch
// VDontClear while the show runs.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct RenderSettingsRecord {
  // Stored options, one registry DWORD each, under the same names.
  uint32_t VSync;           // 1: PresentFrame waits for the vertical retrace
  uint32_t VDontClear;      // 1: the scene clears depth only, not colour
  uint32_t UseMipMaps;      // 1: mip chains on textures of 16+ texels, mip filter on
  uint32_t BlendMipMaps;    // with mip-maps: 1 trilinear, 0 point mip filter
  uint32_t FilterMethod;    // 0 linear, 2 anisotropic, anything else nearest point
  uint32_t Anisotropy;      // stored and saved only; anisotropic filtering uses 2
  uint32_t NoLights;        // 1: scene lights off, only the ambient light remains
  uint32_t NoSpecular;      // 1: specular highlights off
  uint32_t BackbuffersCnt;  // back buffers in the flip chain: 2 triple, 1 double
  uint32_t ModeWidth;       // preferred screen mode, preselected by the dialog
  uint32_t ModeHeight;
  uint32_t ModeBpp;
  uint32_t ZFormat;  // preferred z-buffer depth in bits
  uint32_t TxtrR;    // preferred texture format: red, green, blue bit counts
  uint32_t TxtrG;
  uint32_t TxtrB;
  uint32_t Windowed;  // 1: the display is a resizable window of the mode's size, not full screen

  // Selections, not stored: indexes into the tables of enumeration.h.
  int8_t SelectedDriver;  // 8 is no valid position: the dialog's first choice always counts
  int8_t SelectedDevice;
  int8_t SelectedMode;
  int8_t SelectedZFormat;
  int8_t SelectedTextureFormat;
};

// The built-in defaults: 640 x 480 x 16, 16-bit z, 5-6-5 textures, vertical
// sync and mip-mapping on, linear filtering, triple buffering, full screen.
constexpr RenderSettingsRecord kDefaultRenderSettings = {
    .VSync = 1,
    .VDontClear = 1,
    .UseMipMaps = 1,
    .BlendMipMaps = 0,
    .FilterMethod = 0,
    .Anisotropy = 2,
    .NoLights = 0,
    .NoSpecular = 0,
    .BackbuffersCnt = 2,
    .ModeWidth = 640,
    .ModeHeight = 480,
    .ModeBpp = 16,
    .ZFormat = 16,
    .TxtrR = 5,
    .TxtrG = 6,
    .TxtrB = 5,
    .Windowed = 0,
    .SelectedDriver = 8,
    .SelectedDevice = 0,
    .SelectedMode = 0,
    .SelectedZFormat = 0,
    .SelectedTextureFormat = 0,
};

extern RenderSettingsRecord RenderSettings;

// The registry key the stored options live in, under HKEY_LOCAL_MACHINE.
constexpr const char* kRenderSettingsKey = "Software\\VantorII";

// Overwrites the stored options with the values of the registry key that
// carry their names (exactly, case-sensitively), whatever the value's type:
// the first 4 bytes as a little-endian number, missing bytes of a shorter
// value as zero. Reading stops at the first value the key cannot hand over
// (a name over 63 characters, data over 256 bytes); options not read keep
// their values. A missing or unreadable key changes nothing. Called by the
// setup dialog when it opens.
void LoadRenderSettings();

// Writes every stored option (REG_DWORD) and VersionStr (REG_SZ, the engine's
// version text with its terminator) to the registry key, making it when
// needed. Failures are silent: a key that cannot be made or written simply
// isn't. Called by the setup dialog on OK with its save box ticked.
void SaveRenderSettings();
