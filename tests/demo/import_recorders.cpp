// The recorders behind import_recorders.h. Each stands for the import of the
// same name (demo/runtime/demo_imports.h) and reaches the real call through
// `real`, the table of the real implementations.
#include "tests/demo/import_recorders.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "demo/runtime/demo_app.h"
#include "demo/runtime/demo_imports.h"
#include "engine/archive/archive.h"
#include "engine/device/display.h"
#include "engine/dialogs/wait_dialog.h"
#include "engine/scene/scene.h"
#include "engine/textures/texture_entry.h"

namespace seams {

bool recording = false;
std::vector<std::string> calls;
bool failBassDefault = false;
bool failBassNoSound = false;
bool failRegisterClass = false;
bool failCreateWindow = false;
bool failMusicLoad = false;
bool allowClassReuse = true;
int setupDialogAnswer = 0;
std::string missingMember;
uint64_t totalPhysicalMemory = 0;
bool countAllocations = false;
uint64_t allocations = 0;
bool scriptPosition = false;
uint32_t scriptedPosition = 0;

std::vector<std::string> CallsStartingWith(const char* prefix) {
  std::vector<std::string> found;
  for (const std::string& call : calls)
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  return found;
}

namespace {

const DemoImports real = DefaultDemoImports();

template <typename... Args>
void Record(const char* format, Args... args) {
  if (!recording) return;
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  calls.emplace_back(text);
}

std::set<std::string> registeredClasses;

// Resource names as numbers, the way the runtime passes them.
unsigned ResourceNumber(LPCSTR name) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)); }

// ---- platform/os and platform/ui

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  Record("RegisterClassA(%s)", windowClass->lpszClassName);
  if (failRegisterClass) return 0;
  ATOM atom = real.RegisterClassA(windowClass);
  if (atom) registeredClasses.insert(windowClass->lpszClassName);
  if (!atom && allowClassReuse && registeredClasses.count(windowClass->lpszClassName)) atom = 1;
  return atom;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  Record("CreateWindowExA(%s, 0x%x, %d, %d, %d, %d)", className, style, x, y, width, height);
  if (failCreateWindow) return nullptr;
  return real.CreateWindowExA(exStyle, className, name, style, x, y, width, height, parent, menu, instance,
                              param);
}

BOOL DestroyWindow(HWND window) {
  const char* which = TheDemo && window == TheDemo->window ? "demo"
                      : window == MainWindow                ? "main"
                      : window                              ? "other"
                                                            : "null";
  Record("DestroyWindow(%s)", which);
  return real.DestroyWindow(window);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM param) {
  Record("CreateDialogParamA(%u, %s, %s)", ResourceNumber(name), owner == MainWindow ? "main" : "other",
         procedure == &WaitDialogProc ? "WaitDialogProc" : "other");
  return real.CreateDialogParamA(instance, name, owner, procedure, param);
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  Record("SetWindowTextA(%s)", text);
  return real.SetWindowTextA(window, text);
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  Record("GlobalMemoryStatus");
  real.GlobalMemoryStatus(status);
  if (totalPhysicalMemory) status->dwTotalPhys = totalPhysicalMemory;
}

MMRESULT timeBeginPeriod(UINT period) {
  Record("timeBeginPeriod(%u)", period);
  return real.timeBeginPeriod(period);
}

MMRESULT timeEndPeriod(UINT period) {
  Record("timeEndPeriod(%u)", period);
  return real.timeEndPeriod(period);
}

// ---- engine

int ArchiveMount(const char* path) {
  const char* slash = std::strrchr(path, '/');
  Record("ArchiveMount(%s)", slash ? slash + 1 : path);
  return real.ArchiveMount(path);
}

ArchiveFile* ArchiveOpen(const char* name, const char* mode) {
  if (!missingMember.empty() && missingMember == name) return nullptr;
  return real.ArchiveOpen(name, mode);
}

int InitEngine() {
  Record("InitEngine");
  return real.InitEngine();
}

// Never shows the dialog here (no one would answer it).
int RunSetupDialog(int resource) {
  Record("RunSetupDialog(%d)", resource);
  return setupDialogAnswer;
}

int LoadScene(const char* path, Scene* scene) {
  Record("LoadScene(%s)", path);
  return real.LoadScene(path, scene);
}

void FreeScene(Scene* scene) {
  Record("FreeScene(%s)", scene->path);
  real.FreeScene(scene);
}

int InitDisplay() {
  Record("InitDisplay");
  return real.InitDisplay();
}

void RestoreDisplay() {
  Record("RestoreDisplay");
  real.RestoreDisplay();
}

int UploadTextures(Scene* scene) {
  Record("UploadTextures(%s)", scene->path);
  return real.UploadTextures(scene);
}

void ReleaseImages(Scene* scene) {
  Record("ReleaseImages(%s)", scene->path);
  real.ReleaseImages(scene);
}

int SetupMaterials(Scene* scene) {
  Record("SetupMaterials(%s)", scene->path);
  return real.SetupMaterials(scene);
}

int CreateRenderTexture(TextureEntry* entry) {
  Record("CreateRenderTexture(%ux%u)", entry->width, entry->height);
  return real.CreateRenderTexture(entry);
}

void* EngineAlloc(uint32_t count) {
  if (count == kWarmUpBytes) Record("EngineAlloc(%u)", count);
  return real.EngineAlloc(count);
}

void RenderScene(Scene* scene, float time) {
  Record("RenderScene(%s, %g)", scene->path, time);
  real.RenderScene(scene, time);
}

void DrawColorQuad(float x, float y, float hw, float hh, float alpha, float r, float g, float b, uint32_t src,
                   uint32_t dst) {
  Record("DrawColorQuad(%g, %g, %g, %g, %.4f, %g, %g, %g, %u, %u)", x, y, hw, hh, alpha, r, g, b, src, dst);
  real.DrawColorQuad(x, y, hw, hh, alpha, r, g, b, src, dst);
}

void DrawTextureQuad(float x, float y, float hw, float hh, TextureEntry* texture, float alpha, float u, float v,
                     uint32_t src, uint32_t dst) {
  Record("DrawTextureQuad(%g, %g, %g, %g, %s, %.4f, %g, %g, %u, %u)", x, y, hw, hh,
         texture ? texture->name : "null", alpha, u, v, src, dst);
  real.DrawTextureQuad(x, y, hw, hh, texture, alpha, u, v, src, dst);
}

void PresentFrame() {
  Record("PresentFrame");
  real.PresentFrame();
}

void ClearFlipChain() {
  Record("ClearFlipChain");
  real.ClearFlipChain();
}

// ---- sound

int BASS_Init(int device, uint32_t freq, uint32_t flags, void* window) {
  Record("BASS_Init(%d, %u, %u, %s)", device, freq, flags, window == MainWindow ? "main" : "other");
  if ((device == BASS_DEVICE_DEFAULT && failBassDefault) || (device == BASS_DEVICE_NOSOUND && failBassNoSound))
    return 0;
  return real.BASS_Init(device, freq, flags, window);
}

HMUSIC BASS_MusicLoad(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags) {
  Record("BASS_MusicLoad(%d, %u, %u, %u)", mem, offset, length, flags);
  if (failMusicLoad) return 0;
  return real.BASS_MusicLoad(mem, file, offset, length, flags);
}

HSYNC BASS_ChannelSetSync(uint32_t handle, uint32_t type, uint32_t param, SYNCPROC* proc, void* user) {
  Record("BASS_ChannelSetSync(%s, %u, 0x%x, %s)", handle ? "module" : "0", type, param,
         proc == &DemoBase::SyncForwarder ? "SyncForwarder" : "event");
  return real.BASS_ChannelSetSync(handle, type, param, proc, user);
}

int BASS_MusicSetPositionScaler(uint32_t handle, uint32_t scale) {
  Record("BASS_MusicSetPositionScaler(%u)", scale);
  return real.BASS_MusicSetPositionScaler(handle, scale);
}

int BASS_MusicSetPanSep(uint32_t handle, uint32_t pan) {
  Record("BASS_MusicSetPanSep(%u)", pan);
  return real.BASS_MusicSetPanSep(handle, pan);
}

int BASS_Start() {
  Record("BASS_Start");
  return real.BASS_Start();
}

int BASS_Stop() {
  Record("BASS_Stop");
  return real.BASS_Stop();
}

int BASS_SetVolume(uint32_t volume) {
  Record("BASS_SetVolume(%u)", volume);
  return real.BASS_SetVolume(volume);
}

int BASS_MusicSetAmplify(uint32_t handle, uint32_t amp) {
  Record("BASS_MusicSetAmplify(%u)", amp);
  return real.BASS_MusicSetAmplify(handle, amp);
}

int BASS_MusicPlay(uint32_t handle) {
  Record("BASS_MusicPlay");
  return real.BASS_MusicPlay(handle);
}

int BASS_MusicPlayEx(uint32_t handle, uint32_t pos, int flags, int reset) {
  Record("BASS_MusicPlayEx(%u, 0x%x, %d, %d)", handle, pos, flags, reset);
  return real.BASS_MusicPlayEx(handle, pos, flags, reset);
}

int BASS_ChannelStop(uint32_t handle) {
  Record("BASS_ChannelStop(%u)", handle);
  return real.BASS_ChannelStop(handle);
}

uint32_t BASS_ChannelGetPosition(uint32_t handle) {
  if (scriptPosition) return scriptedPosition;
  return real.BASS_ChannelGetPosition(handle);
}

int BASS_MusicFree(uint32_t handle) {
  Record("BASS_MusicFree(%u)", handle);
  return real.BASS_MusicFree(handle);
}

// The real table with every recorder above in its entry.
DemoImports Recorders() {
  DemoImports imports = real;
  imports.RegisterClassA = &RegisterClassA;
  imports.CreateWindowExA = &CreateWindowExA;
  imports.DestroyWindow = &DestroyWindow;
  imports.CreateDialogParamA = &CreateDialogParamA;
  imports.SetWindowTextA = &SetWindowTextA;
  imports.GlobalMemoryStatus = &GlobalMemoryStatus;
  imports.timeBeginPeriod = &timeBeginPeriod;
  imports.timeEndPeriod = &timeEndPeriod;
  imports.ArchiveMount = &ArchiveMount;
  imports.ArchiveOpen = &ArchiveOpen;
  imports.InitEngine = &InitEngine;
  imports.RunSetupDialog = &RunSetupDialog;
  imports.LoadScene = &LoadScene;
  imports.FreeScene = &FreeScene;
  imports.InitDisplay = &InitDisplay;
  imports.RestoreDisplay = &RestoreDisplay;
  imports.UploadTextures = &UploadTextures;
  imports.ReleaseImages = &ReleaseImages;
  imports.SetupMaterials = &SetupMaterials;
  imports.CreateRenderTexture = &CreateRenderTexture;
  imports.EngineAlloc = &EngineAlloc;
  imports.RenderScene = &RenderScene;
  imports.DrawColorQuad = &DrawColorQuad;
  imports.DrawTextureQuad = &DrawTextureQuad;
  imports.PresentFrame = &PresentFrame;
  imports.ClearFlipChain = &ClearFlipChain;
  imports.BASS_Init = &BASS_Init;
  imports.BASS_MusicLoad = &BASS_MusicLoad;
  imports.BASS_ChannelSetSync = &BASS_ChannelSetSync;
  imports.BASS_MusicSetPositionScaler = &BASS_MusicSetPositionScaler;
  imports.BASS_MusicSetPanSep = &BASS_MusicSetPanSep;
  imports.BASS_Start = &BASS_Start;
  imports.BASS_Stop = &BASS_Stop;
  imports.BASS_SetVolume = &BASS_SetVolume;
  imports.BASS_MusicSetAmplify = &BASS_MusicSetAmplify;
  imports.BASS_MusicPlay = &BASS_MusicPlay;
  imports.BASS_MusicPlayEx = &BASS_MusicPlayEx;
  imports.BASS_ChannelStop = &BASS_ChannelStop;
  imports.BASS_ChannelGetPosition = &BASS_ChannelGetPosition;
  imports.BASS_MusicFree = &BASS_MusicFree;
  return imports;
}

// Every test of this program runs with the recorders in place, as a run of
// the show would reach them.
[[maybe_unused]] const bool installedAtStart = (Imports = Recorders(), true);

}  // namespace

void Reset() {
  recording = false;
  calls.clear();
  failBassDefault = failBassNoSound = failRegisterClass = failCreateWindow = failMusicLoad = false;
  allowClassReuse = true;
  setupDialogAnswer = 0;
  missingMember.clear();
  totalPhysicalMemory = 0;
  countAllocations = false;
  allocations = 0;
  scriptPosition = false;
  scriptedPosition = 0;
  Imports = Recorders();
}

}  // namespace seams
