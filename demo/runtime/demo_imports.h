#pragma once
// DemoImports: the one table of calls the demo layer makes into the layers
// below it (window and dialog calls, the engine's loading, display and
// drawing calls, the sound library) that a test or benchmark may replace.
// The runtime and the show call these through `Imports` and never directly,
// so a replacement sees every call they make, and nothing else: the engine's
// own calls among its routines, and the callers' own test code, go straight
// to the real routines.
//
// `Imports` starts as DefaultDemoImports(), the real implementations. Who
// may replace entries, and when:
// - a test or benchmark, on the application's thread, while no DemoApp
//   exists or between two frames; it keeps the previous table and puts it
//   back when it is done (DemoImportsScope does both). A replacement that
//   records or times a call forwards to the entry it replaced.
// - `zorvenia` and the capture tool leave the table as it is.
// Other services have seams of their own: the clock (OsSetClock,
// platform/os/timer.h), message boxes (SetMessageBoxResponder), the report
// dialogs and the end of the process (PresentReport, EndProcess,
// engine/core/report_presenter.h), the show's timeline
// (DemoOptions::buildTimeline) and the per-frame hooks of runtime.h.
//
// Threads: the table is read on the application's thread, and the sound
// library's calls may come from a sync callback too; it must not change
// while a run is drawing frames or music is playing.

#include <cstdint>

#include "platform/os/memory_status.h"
#include "platform/os/timer.h"
#include "platform/os/window_class.h"
#include "platform/sound/sound.h"
#include "platform/ui/dialogs.h"

struct ArchiveFile;
struct Scene;
struct TextureEntry;

struct DemoImports {
  // ---- platform/os and platform/ui: the application's window and dialogs
  ATOM (*RegisterClassA)(const WNDCLASSA* windowClass);
  HWND (*CreateWindowExA)(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
  BOOL (*DestroyWindow)(HWND window);
  HWND (*CreateDialogParamA)(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                             LPARAM param);
  BOOL (*SetWindowTextA)(HWND window, LPCSTR text);
  void (*GlobalMemoryStatus)(LPMEMORYSTATUS status);
  MMRESULT (*timeBeginPeriod)(UINT periodMs);
  MMRESULT (*timeEndPeriod)(UINT periodMs);

  // ---- engine: loading and the display
  int (*ArchiveMount)(const char* path);
  ArchiveFile* (*ArchiveOpen)(const char* name, const char* mode);
  int (*InitEngine)();
  int (*RunSetupDialog)(int resource);
  int (*LoadScene)(const char* path, Scene* scene);
  void (*FreeScene)(Scene* scene);
  int (*InitDisplay)();
  void (*RestoreDisplay)();
  int (*UploadTextures)(Scene* scene);
  void (*ReleaseImages)(Scene* scene);
  int (*SetupMaterials)(Scene* scene);
  int (*CreateRenderTexture)(TextureEntry* entry);
  void* (*EngineAlloc)(uint32_t count);

  // ---- engine: drawing a frame
  void (*RenderScene)(Scene* scene, float time);
  void (*DrawColorQuad)(float x, float y, float halfWidth, float halfHeight, float alpha, float red,
                        float green, float blue, uint32_t srcBlend, uint32_t destBlend);
  void (*DrawTextureQuad)(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                          float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend);
  void (*DrawTextureQuadEx)(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                            float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend, float red,
                            float green, float blue, uint32_t clampU, uint32_t clampV);
  void (*PresentFrame)();
  void (*ClearFlipChain)();

  // ---- platform/sound: the sound library
  int (*BASS_Init)(int device, uint32_t freq, uint32_t flags, void* window);
  int (*BASS_Start)();
  int (*BASS_Stop)();
  int (*BASS_SetVolume)(uint32_t volume);
  HMUSIC (*BASS_MusicLoad)(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
  int (*BASS_MusicFree)(HMUSIC handle);
  int (*BASS_MusicSetPositionScaler)(HMUSIC handle, uint32_t scale);
  int (*BASS_MusicSetPanSep)(HMUSIC handle, uint32_t pan);
  int (*BASS_MusicSetAmplify)(HMUSIC handle, uint32_t amp);
  int (*BASS_MusicPlay)(HMUSIC handle);
  int (*BASS_MusicPlayEx)(HMUSIC handle, uint32_t pos, int flags, int reset);
  HSYNC (*BASS_ChannelSetSync)(uint32_t handle, uint32_t type, uint32_t param, SYNCPROC* proc, void* user);
  uint32_t (*BASS_ChannelGetPosition)(uint32_t handle);
  int (*BASS_ChannelStop)(uint32_t handle);
  int (*BASS_ChannelSetAttributes)(uint32_t handle, int freq, int volume, int pan);
  void (*SoundSetLookAhead)(uint32_t microseconds);
  const char* (*SoundOutputError)();
};

// The table of the real implementations.
DemoImports DefaultDemoImports();

// What the demo layer calls; starts as DefaultDemoImports().
extern DemoImports Imports;

// Keeps the table as it stands and puts it back when it goes out of scope.
class DemoImportsScope {
 public:
  DemoImportsScope() : saved_(Imports) {}
  ~DemoImportsScope() { Imports = saved_; }
  DemoImportsScope(const DemoImportsScope&) = delete;
  DemoImportsScope& operator=(const DemoImportsScope&) = delete;

 private:
  DemoImports saved_;
};
