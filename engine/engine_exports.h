#pragma once
// EngineExports: what the engine offers the show, one table of function
// entries grouped by service. Code of demo/ calls every service named here
// through `Engine` and never directly (the test demo_through_exports fails
// when it does), so a test or benchmark that replaces an entry sees every
// call the show makes of it; the engine's own calls among its routines go
// straight to the real routines.
//
// Each entry carries the name of the routine it starts as, and each pair the
// show uses is whole: alloc/free, mount and open/close, load/free,
// upload/release, begin/end scene, render target set and restore
// (SelectRenderTarget with an entry, then with none), init/restore display,
// create/destroy window, start/stop, load/free music, begin/end period.
//
// Replacing an entry, the one way: on the show's thread, while no DemoApp
// exists or between two frames, keep the table (EngineExportsScope) and
// assign the entry; the scope puts the whole table back. A replacement that
// records or times a call forwards to the entry it replaced. The programs
// leave the table as it is. What is replaced beneath the table instead: the
// clock (OsSetClock, platform/os/timer.h), message box answers
// (SetMessageBoxResponder), the report dialogs and the end of the process
// (PresentReport, EndProcess, engine/core/report_presenter.h).
//
// Threads: the table is read on the show's thread, and the sound entries
// from a sync callback too; it must not change while frames are drawn or
// music plays.

#include <cstdint>

#include "platform/gfx/d3d.h"
#include "platform/os/accelerators.h"
#include "platform/os/cursor.h"
#include "platform/os/memory_status.h"
#include "platform/os/message_box.h"
#include "platform/os/message_loop.h"
#include "platform/os/timer.h"
#include "platform/os/window.h"
#include "platform/os/window_class.h"
#include "platform/sound/sound.h"
#include "platform/ui/dialogs.h"

struct ArchiveFile;
struct Scene;
struct TextureEntry;

struct EngineExports {
  // ---- memory: the engine's counted blocks and the machine's memory
  struct Memory {
    void* (*EngineAlloc)(uint32_t count);
    void (*EngineFree)(void* block);
    void (*GlobalMemoryStatus)(LPMEMORYSTATUS status);
  } memory;

  // ---- archive: the resource archive and its members
  struct Archive {
    int (*ArchiveMount)(const char* path);
    ArchiveFile* (*ArchiveOpen)(const char* name, const char* mode);
    int (*ArchiveClose)(ArchiveFile* file);
  } archive;

  // ---- scenes: loading scenes and pictures, and their device resources
  struct Scenes {
    int (*LoadScene)(const char* path, Scene* scene);
    void (*FreeScene)(Scene* scene);
    TextureEntry* (*RegisterTexture)(Scene* scene, const char* name);
    int (*LoadTextureImage)(const char* imageName, TextureEntry* entry);
    int (*UploadTextures)(Scene* scene);
    void (*ReleaseImages)(Scene* scene);
    int (*SetupMaterials)(Scene* scene);
  } scenes;

  // ---- display and drawing: start-up, the display, a frame and its overlays
  struct Display {
    int (*InitEngine)();
    void (*LoadRenderSettings)();
    int (*EnumerateDevices)(GUID* guidRef, bool keep);
    bool (*SelectPreferredEntries)();
    int (*InitDisplay)();
    void (*RestoreDisplay)();
    int (*CreateRenderTexture)(TextureEntry* entry);
    int (*SelectRenderTarget)(TextureEntry* entry);
    HRESULT (*BeginScene)();
    HRESULT (*EndScene)();
    HRESULT (*ApplyStateBlock)(DWORD handle);
    HRESULT (*SetRenderState)(D3DRENDERSTATETYPE state, DWORD value);
    void (*RenderScene)(Scene* scene, float time);
    void (*DrawColorQuad)(float x, float y, float halfWidth, float halfHeight, float alpha,
                          float red, float green, float blue, uint32_t srcBlend,
                          uint32_t destBlend);
    void (*DrawTextureQuad)(float x, float y, float halfWidth, float halfHeight,
                            TextureEntry* texture, float alpha, float u, float v, uint32_t srcBlend,
                            uint32_t destBlend);
    void (*DrawTextureQuadEx)(float x, float y, float halfWidth, float halfHeight,
                              TextureEntry* texture, float alpha, float u, float v,
                              uint32_t srcBlend, uint32_t destBlend, float red, float green,
                              float blue, uint32_t clampU, uint32_t clampV);
    void (*PresentFrame)();
    void (*ClearFlipChain)();
  } display;

  // ---- sound: the music library
  struct Sound {
    int (*BASS_Init)(int device, uint32_t freq, uint32_t flags, void* window);
    int (*BASS_Start)();
    int (*BASS_Stop)();
    int (*BASS_SetVolume)(uint32_t volume);
    HMUSIC(*BASS_MusicLoad)
    (int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
    int (*BASS_MusicFree)(HMUSIC handle);
    int (*BASS_MusicSetPositionScaler)(HMUSIC handle, uint32_t scale);
    int (*BASS_MusicSetPanSep)(HMUSIC handle, uint32_t pan);
    int (*BASS_MusicSetAmplify)(HMUSIC handle, uint32_t amp);
    int (*BASS_MusicPlay)(HMUSIC handle);
    int (*BASS_MusicPlayEx)(HMUSIC handle, uint32_t pos, int flags, int reset);
    HSYNC(*BASS_ChannelSetSync)
    (uint32_t handle, uint32_t type, uint32_t param, SYNCPROC* proc, void* user);
    uint32_t (*BASS_ChannelGetPosition)(uint32_t handle);
    int (*BASS_ChannelStop)(uint32_t handle);
    int (*BASS_ChannelSetAttributes)(uint32_t handle, int freq, int volume, int pan);
    void (*SoundUseOffline)(int on);
    void (*SoundSetLookAhead)(uint32_t microseconds);
    const char* (*SoundOutputError)();
  } sound;

  // ---- windows and dialogs: the application's window, its message loop
  // and timer period, message boxes and the engine's dialogs
  struct Windows {
    ATOM (*RegisterClassA)(const WNDCLASSA* windowClass);
    HWND(*CreateWindowExA)
    (DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
    BOOL (*DestroyWindow)(HWND window);
    LRESULT (*DefWindowProcA)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HICON (*LoadIconA)(HINSTANCE instance, LPCSTR name);
    HACCEL (*LoadAcceleratorsA)(HINSTANCE instance, LPCSTR name);
    BOOL (*PeekMessageA)(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
    int (*TranslateAcceleratorA)(HWND window, HACCEL table, LPMSG msg);
    BOOL (*TranslateMessage)(const MSG* msg);
    LRESULT (*DispatchMessageA)(const MSG* msg);
    void (*PostQuitMessage)(int exitCode);
    HCURSOR (*SetCursor)(HCURSOR cursor);
    MMRESULT (*timeBeginPeriod)(UINT periodMs);
    MMRESULT (*timeEndPeriod)(UINT periodMs);
    int (*MessageBoxA)(HWND owner, LPCSTR text, LPCSTR caption, DWORD type);
    HWND(*CreateDialogParamA)
    (HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param);
    HWND (*GetDlgItem)(HWND dialog, int id);
    BOOL (*SetWindowTextA)(HWND window, LPCSTR text);
    int (*RunSetupDialog)(int resource);
  } windows;
};

// The table of the real implementations.
EngineExports DefaultEngineExports();

// What the show calls; starts as DefaultEngineExports().
extern EngineExports Engine;

// Keeps the table as it stands and puts it back when it goes out of scope.
class EngineExportsScope {
 public:
  EngineExportsScope() : saved_(Engine) {}
  ~EngineExportsScope() { Engine = saved_; }
  EngineExportsScope(const EngineExportsScope&) = delete;
  EngineExportsScope& operator=(const EngineExportsScope&) = delete;

 private:
  EngineExports saved_;
};
