// The recorders behind import_recorders.h. Each stands for the entry of the
// same name (engine/engine_exports.h) and reaches the real call through
// `real`, the table of the real implementations.
#include "tests/demo/import_recorders.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "demo/runtime/demo_app.h"
#include "engine/archive/archive.h"
#include "engine/device/display.h"
#include "engine/dialogs/wait_dialog.h"
#include "engine/engine_exports.h"
#include "engine/scene/scene.h"
#include "engine/textures/texture_entry.h"

namespace seams {

// While this is false, Record returns at once and calls stays as it was. Every recorder still
// forwards, or fails as scripted.
bool recording = false;
// Record appends here in call order. Only Reset, or a test itself, empties it.
std::vector<std::string> calls;
bool failBassDefault = false;
bool failBassNoSound = false;
bool failRegisterClass = false;
bool failCreateWindow = false;
bool failMusicLoad = false;
// When true, RegisterClassA turns a refused registration of a class this process registered
// earlier into success (atom 1).
bool allowClassReuse = true;
int setupDialogAnswer = 0;
std::string missingMember;
// At 0 the real report stands. Any other value overwrites only dwTotalPhys, after the real call
// has filled the rest.
uint64_t totalPhysicalMemory = 0;
// Only heap_counter.cpp's Count reads these and adds to the count; no recorder in this file
// touches them.
bool countAllocations = false;
uint64_t allocations = 0;
bool scriptPosition = false;
uint32_t scriptedPosition = 0;

// This matches by prefix. rfind from position 0 can only find a match that starts at index 0, so
// "BASS_Music" finds "BASS_MusicLoad(...)" and "BASS_MusicPlay" but not "BASS_Init(...)".
std::vector<std::string> CallsStartingWith(const char* prefix) {
  std::vector<std::string> found;
  for (const std::string& call : calls)
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  return found;
}

namespace {

// This is copied during static initialisation, ahead of installedAtStart further down this file,
// since one translation unit initialises in order of definition. Every recorder forwards through
// this copy rather than through Engine.
const EngineExports real = DefaultEngineExports();

// The text is formatted into a 512-byte buffer, and snprintf cuts anything longer, so a recorded
// line holds at most 511 characters. Each argument must match its conversion: %s needs a const
// char*, %u an unsigned.
template <typename... Args>
void Record(const char* format, Args... args) {
  if (!recording) return;
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  calls.emplace_back(text);
}

// This holds the class names whose real registration succeeded. Reset does not clear it, so a
// class registered during an earlier test still counts as registered.
std::set<std::string> registeredClasses;

// Resource names as numbers, the way the runtime passes them.
unsigned ResourceNumber(LPCSTR name) {
  // The runtime passes a resource as a small integer inside the pointer; this reads that number
  // back so it can be printed with %u.
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
}

// ---- platform/os and platform/ui

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  Record("RegisterClassA(%s)", windowClass->lpszClassName);
  // A scripted failure is recorded but never reaches the real call, so registeredClasses is left
  // unchanged.
  if (failRegisterClass) return 0;
  ATOM atom = real.windows.RegisterClassA(windowClass);
  if (atom) registeredClasses.insert(windowClass->lpszClassName);
  // For example, a second DemoApp registers the same class: the real call answers 0, the name is
  // already in the set, and the caller gets 1 and carries on.
  if (!atom && allowClassReuse && registeredClasses.count(windowClass->lpszClassName)) atom = 1;
  return atom;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  // Only the class, the style in hex, the position and the size are recorded; exStyle, the title,
  // the parent and the rest are left out.
  Record("CreateWindowExA(%s, 0x%x, %d, %d, %d, %d)", className, style, x, y, width, height);
  // With the failure scripted, the call answers null and no window is made.
  if (failCreateWindow) return nullptr;
  return real.windows.CreateWindowExA(exStyle, className, name, style, x, y, width, height, parent,
                                      menu, instance, param);
}

BOOL DestroyWindow(HWND window) {
  // The window is named by its role rather than its handle value. TheDemo's window is tested
  // first, and only when TheDemo is non-null. Then comes MainWindow, then any other non-null
  // handle, and "null" last.
  const char* which = TheDemo && window == TheDemo->window ? "demo"
                      : window == MainWindow               ? "main"
                      : window                             ? "other"
                                                           : "null";
  Record("DestroyWindow(%s)", which);
  return real.windows.DestroyWindow(window);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure,
                        LPARAM param) {
  // The owner and the procedure are recorded as roles: "main" or "other", and "WaitDialogProc" or
  // "other".
  Record("CreateDialogParamA(%u, %s, %s)", ResourceNumber(name),
         owner == MainWindow ? "main" : "other",
         procedure == &WaitDialogProc ? "WaitDialogProc" : "other");
  return real.windows.CreateDialogParamA(instance, name, owner, procedure, param);
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  Record("SetWindowTextA(%s)", text);
  return real.windows.SetWindowTextA(window, text);
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  Record("GlobalMemoryStatus");
  real.memory.GlobalMemoryStatus(status);
  // The override comes after the real call so that it wins.
  if (totalPhysicalMemory) status->dwTotalPhys = totalPhysicalMemory;
}

MMRESULT timeBeginPeriod(UINT period) {
  Record("timeBeginPeriod(%u)", period);
  return real.windows.timeBeginPeriod(period);
}

MMRESULT timeEndPeriod(UINT period) {
  Record("timeEndPeriod(%u)", period);
  return real.windows.timeEndPeriod(period);
}

// ---- engine

int ArchiveMount(const char* path) {
  const char* slash = std::strrchr(path, '/');
  // Only the part after the last '/' is recorded; a path without '/' is recorded whole.
  Record("ArchiveMount(%s)", slash ? slash + 1 : path);
  return real.archive.ArchiveMount(path);
}

ArchiveFile* ArchiveOpen(const char* name, const char* mode) {
  // This call is never recorded. When the name matches, it answers null and the real open is not
  // called; while missingMember is empty, no member is hidden.
  if (!missingMember.empty() && missingMember == name) return nullptr;
  return real.archive.ArchiveOpen(name, mode);
}

int InitEngine() {
  Record("InitEngine");
  return real.display.InitEngine();
}

// Never shows the dialog here (no one would answer it).
int RunSetupDialog(int resource) {
  // real.windows.RunSetupDialog is never reached from here.
  Record("RunSetupDialog(%d)", resource);
  return setupDialogAnswer;
}

int LoadScene(const char* path, Scene* scene) {
  Record("LoadScene(%s)", path);
  return real.scenes.LoadScene(path, scene);
}

void FreeScene(Scene* scene) {
  Record("FreeScene(%s)", scene->path);
  real.scenes.FreeScene(scene);
}

int InitDisplay() {
  Record("InitDisplay");
  return real.display.InitDisplay();
}

void RestoreDisplay() {
  Record("RestoreDisplay");
  real.display.RestoreDisplay();
}

int UploadTextures(Scene* scene) {
  Record("UploadTextures(%s)", scene->path);
  return real.scenes.UploadTextures(scene);
}

void ReleaseImages(Scene* scene) {
  Record("ReleaseImages(%s)", scene->path);
  real.scenes.ReleaseImages(scene);
}

int SetupMaterials(Scene* scene) {
  Record("SetupMaterials(%s)", scene->path);
  return real.scenes.SetupMaterials(scene);
}

int CreateRenderTexture(TextureEntry* entry) {
  Record("CreateRenderTexture(%ux%u)", entry->width, entry->height);
  return real.display.CreateRenderTexture(entry);
}

void* EngineAlloc(uint32_t count) {
  // Only an allocation of exactly kWarmUpBytes is recorded; every other size is forwarded without
  // a record.
  if (count == kWarmUpBytes) Record("EngineAlloc(%u)", count);
  return real.memory.EngineAlloc(count);
}

void RenderScene(Scene* scene, float time) {
  // %g prints time in its shortest form, so 1.5 is recorded as "1.5".
  Record("RenderScene(%s, %g)", scene->path, time);
  real.display.RenderScene(scene, time);
}

void DrawColorQuad(float x, float y, float hw, float hh, float alpha, float r, float g, float b,
                   uint32_t src, uint32_t dst) {
  // Alpha gets four decimals (0.5 is recorded as "0.5000"), while the other floats use %g.
  Record("DrawColorQuad(%g, %g, %g, %g, %.4f, %g, %g, %g, %u, %u)", x, y, hw, hh, alpha, r, g, b,
         src, dst);
  real.display.DrawColorQuad(x, y, hw, hh, alpha, r, g, b, src, dst);
}

void DrawTextureQuad(float x, float y, float hw, float hh, TextureEntry* texture, float alpha,
                     float u, float v, uint32_t src, uint32_t dst) {
  // A null texture is recorded as "null" without dereferencing it. It is still forwarded as null.
  Record("DrawTextureQuad(%g, %g, %g, %g, %s, %.4f, %g, %g, %u, %u)", x, y, hw, hh,
         texture ? texture->name : "null", alpha, u, v, src, dst);
  real.display.DrawTextureQuad(x, y, hw, hh, texture, alpha, u, v, src, dst);
}

void PresentFrame() {
  Record("PresentFrame");
  real.display.PresentFrame();
}

void ClearFlipChain() {
  Record("ClearFlipChain");
  real.display.ClearFlipChain();
}

// ---- sound

int BASS_Init(int device, uint32_t freq, uint32_t flags, void* window) {
  // The window is recorded only as "main" or "other".
  Record("BASS_Init(%d, %u, %u, %s)", device, freq, flags, window == MainWindow ? "main" : "other");
  // Each flag fails only its own device. The failed call is recorded but not forwarded, and any
  // other device number always reaches the real call.
  if ((device == BASS_DEVICE_DEFAULT && failBassDefault) ||
      (device == BASS_DEVICE_NOSOUND && failBassNoSound))
    return 0;
  return real.sound.BASS_Init(device, freq, flags, window);
}

HMUSIC BASS_MusicLoad(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags) {
  Record("BASS_MusicLoad(%d, %u, %u, %u)", mem, offset, length, flags);
  // With the failure scripted, the call answers handle 0 and loads nothing.
  if (failMusicLoad) return 0;
  return real.sound.BASS_MusicLoad(mem, file, offset, length, flags);
}

HSYNC BASS_ChannelSetSync(uint32_t handle, uint32_t type, uint32_t param, SYNCPROC* proc,
                          void* user) {
  // The handle is recorded only as "module" or "0". Any callback other than SyncForwarder is
  // recorded as "event".
  Record("BASS_ChannelSetSync(%s, %u, 0x%x, %s)", handle ? "module" : "0", type, param,
         proc == &DemoBase::SyncForwarder ? "SyncForwarder" : "event");
  return real.sound.BASS_ChannelSetSync(handle, type, param, proc, user);
}

int BASS_MusicSetPositionScaler(uint32_t handle, uint32_t scale) {
  Record("BASS_MusicSetPositionScaler(%u)", scale);
  return real.sound.BASS_MusicSetPositionScaler(handle, scale);
}

int BASS_MusicSetPanSep(uint32_t handle, uint32_t pan) {
  Record("BASS_MusicSetPanSep(%u)", pan);
  return real.sound.BASS_MusicSetPanSep(handle, pan);
}

int BASS_Start() {
  Record("BASS_Start");
  return real.sound.BASS_Start();
}

int BASS_Stop() {
  Record("BASS_Stop");
  return real.sound.BASS_Stop();
}

int BASS_SetVolume(uint32_t volume) {
  Record("BASS_SetVolume(%u)", volume);
  return real.sound.BASS_SetVolume(volume);
}

int BASS_MusicSetAmplify(uint32_t handle, uint32_t amp) {
  Record("BASS_MusicSetAmplify(%u)", amp);
  return real.sound.BASS_MusicSetAmplify(handle, amp);
}

int BASS_MusicPlay(uint32_t handle) {
  Record("BASS_MusicPlay");
  return real.sound.BASS_MusicPlay(handle);
}

int BASS_MusicPlayEx(uint32_t handle, uint32_t pos, int flags, int reset) {
  Record("BASS_MusicPlayEx(%u, 0x%x, %d, %d)", handle, pos, flags, reset);
  return real.sound.BASS_MusicPlayEx(handle, pos, flags, reset);
}

int BASS_ChannelStop(uint32_t handle) {
  Record("BASS_ChannelStop(%u)", handle);
  return real.sound.BASS_ChannelStop(handle);
}

uint32_t BASS_ChannelGetPosition(uint32_t handle) {
  // This call is never recorded, and while scripting is on the real channel is never asked. For
  // example, LibraryPosition(3, 120) gives 3 | (120 << 16) = 7864323 for every handle.
  if (scriptPosition) return scriptedPosition;
  return real.sound.BASS_ChannelGetPosition(handle);
}

int BASS_MusicFree(uint32_t handle) {
  Record("BASS_MusicFree(%u)", handle);
  return real.sound.BASS_MusicFree(handle);
}

// The real table with every recorder above in its entry.
EngineExports Recorders() {
  // The table starts as the real one, so any entry not replaced below keeps its real
  // implementation.
  EngineExports table = real;
  table.windows.RegisterClassA = &RegisterClassA;
  table.windows.CreateWindowExA = &CreateWindowExA;
  table.windows.DestroyWindow = &DestroyWindow;
  table.windows.CreateDialogParamA = &CreateDialogParamA;
  table.windows.SetWindowTextA = &SetWindowTextA;
  table.memory.GlobalMemoryStatus = &GlobalMemoryStatus;
  table.windows.timeBeginPeriod = &timeBeginPeriod;
  table.windows.timeEndPeriod = &timeEndPeriod;
  table.archive.ArchiveMount = &ArchiveMount;
  table.archive.ArchiveOpen = &ArchiveOpen;
  table.display.InitEngine = &InitEngine;
  table.windows.RunSetupDialog = &RunSetupDialog;
  table.scenes.LoadScene = &LoadScene;
  table.scenes.FreeScene = &FreeScene;
  table.display.InitDisplay = &InitDisplay;
  table.display.RestoreDisplay = &RestoreDisplay;
  table.scenes.UploadTextures = &UploadTextures;
  table.scenes.ReleaseImages = &ReleaseImages;
  table.scenes.SetupMaterials = &SetupMaterials;
  table.display.CreateRenderTexture = &CreateRenderTexture;
  table.memory.EngineAlloc = &EngineAlloc;
  table.display.RenderScene = &RenderScene;
  table.display.DrawColorQuad = &DrawColorQuad;
  table.display.DrawTextureQuad = &DrawTextureQuad;
  table.display.PresentFrame = &PresentFrame;
  table.display.ClearFlipChain = &ClearFlipChain;
  table.sound.BASS_Init = &BASS_Init;
  table.sound.BASS_MusicLoad = &BASS_MusicLoad;
  table.sound.BASS_ChannelSetSync = &BASS_ChannelSetSync;
  table.sound.BASS_MusicSetPositionScaler = &BASS_MusicSetPositionScaler;
  table.sound.BASS_MusicSetPanSep = &BASS_MusicSetPanSep;
  table.sound.BASS_Start = &BASS_Start;
  table.sound.BASS_Stop = &BASS_Stop;
  table.sound.BASS_SetVolume = &BASS_SetVolume;
  table.sound.BASS_MusicSetAmplify = &BASS_MusicSetAmplify;
  table.sound.BASS_MusicPlay = &BASS_MusicPlay;
  table.sound.BASS_MusicPlayEx = &BASS_MusicPlayEx;
  table.sound.BASS_ChannelStop = &BASS_ChannelStop;
  table.sound.BASS_ChannelGetPosition = &BASS_ChannelGetPosition;
  table.sound.BASS_MusicFree = &BASS_MusicFree;
  return table;
}

// Every test of this program runs with the recorders in place, as a run of
// the show would reach them.
[[maybe_unused]] const bool installedAtStart = (Engine = Recorders(), true);

}  // namespace

// This restores each script to its default and installs Recorders() into Engine again, which puts
// back any entry a test replaced. registeredClasses is left as it is.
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
  Engine = Recorders();
}

}  // namespace seams
