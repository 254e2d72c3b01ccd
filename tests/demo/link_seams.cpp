// The recorders behind link_seams.h. Each __wrap_X stands for the call X
// (its mangled name; CMakeLists.txt lists the same names for --wrap) and
// reaches the real call as __real_X.
#include "tests/demo/link_seams.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "demo/runtime/demo_app.h"
#include "engine/archive/archive.h"
#include "engine/device/display.h"
#include "engine/device/wait_dialog.h"
#include "engine/scene/scene.h"
#include "engine/textures/texture_entry.h"
#include "platform/os/memory_status.h"
#include "platform/os/timer.h"
#include "platform/os/window_class.h"
#include "platform/sound/sound.h"

namespace seams {

// These mirror the flags in import_recorders.cpp; here the linker routes the calls to the wrappers
// below, and there is no table to fill.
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
// While true, the BuildShowTimeline wrapper skips the real build and runs replacementTimeline
// instead, if one is set.
bool replaceShow = false;
void (*replacementTimeline)(DemoApp* app) = nullptr;

// The match is by prefix: rfind from position 0 only matches text that starts at index 0, so
// "Render" finds "RenderScene(...)" but not "PresentFrame".
std::vector<std::string> CallsStartingWith(const char* prefix) {
  std::vector<std::string> found;
  for (const std::string& call : calls)
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  return found;
}

// Unlike the table version, this Reset installs nothing, since the linker fixed the routing at
// build time. It leaves registeredClasses as it stands.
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
  replaceShow = false;
  replacementTimeline = nullptr;
}

namespace {

// The text is formatted into a 512-byte buffer, and snprintf truncates longer text. Every argument
// has to match its conversion in the format.
template <typename... Args>
void Record(const char* format, Args... args) {
  if (!recording) return;
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  calls.emplace_back(text);
}

// This holds the class names whose real registration succeeded. Reset does not clear it, so later
// tests can reuse a class registered earlier.
std::set<std::string> registeredClasses;

}  // namespace
}  // namespace seams

using seams::Record;

// Resource names as numbers, the way the runtime passes them.
static unsigned ResourceNumber(LPCSTR name) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)); }

extern "C" {

// ---- platform/os

ATOM __real__Z14RegisterClassAPK9WNDCLASSA(const WNDCLASSA* windowClass);
// With ld --wrap, every reference to the mangled name in the wrapped link resolves here, and the
// __real_ name declared above resolves to the original. extern "C" keeps these names from being
// mangled a second time. A scripted failure returns before the real call. An atom of 0 for a name
// already in registeredClasses becomes 1 while allowClassReuse holds.
ATOM __wrap__Z14RegisterClassAPK9WNDCLASSA(const WNDCLASSA* windowClass) {
  Record("RegisterClassA(%s)", windowClass->lpszClassName);
  if (seams::failRegisterClass) return 0;
  ATOM atom = __real__Z14RegisterClassAPK9WNDCLASSA(windowClass);
  if (atom) seams::registeredClasses.insert(windowClass->lpszClassName);
  if (!atom && seams::allowClassReuse && seams::registeredClasses.count(windowClass->lpszClassName)) atom = 1;
  return atom;
}

HWND __real__Z15CreateWindowExAjPKcS0_jiiiiP8OsWindowP6OsMenuP10OsInstancePv(
    DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID);
HWND __wrap__Z15CreateWindowExAjPKcS0_jiiiiP8OsWindowP6OsMenuP10OsInstancePv(
    DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int width, int height,
    HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // Only the class, the style in hex, the position and the size are recorded.
  Record("CreateWindowExA(%s, 0x%x, %d, %d, %d, %d)", className, style, x, y, width, height);
  // With the failure scripted, the call answers null and no window is created.
  if (seams::failCreateWindow) return nullptr;
  return __real__Z15CreateWindowExAjPKcS0_jiiiiP8OsWindowP6OsMenuP10OsInstancePv(
      exStyle, className, name, style, x, y, width, height, parent, menu, instance, param);
}

BOOL __real__Z13DestroyWindowP8OsWindow(HWND window);
BOOL __wrap__Z13DestroyWindowP8OsWindow(HWND window) {
  // The window is named by its role: TheDemo's window (only when TheDemo is set), then MainWindow,
  // then any other non-null handle, then "null".
  const char* which = TheDemo && window == TheDemo->window ? "demo"
                      : window == MainWindow                ? "main"
                      : window                              ? "other"
                                                            : "null";
  Record("DestroyWindow(%s)", which);
  return __real__Z13DestroyWindowP8OsWindow(window);
}

void __real__Z18GlobalMemoryStatusP12MEMORYSTATUS(MEMORYSTATUS* status);
void __wrap__Z18GlobalMemoryStatusP12MEMORYSTATUS(MEMORYSTATUS* status) {
  Record("GlobalMemoryStatus");
  __real__Z18GlobalMemoryStatusP12MEMORYSTATUS(status);
  // The override runs after the real call has filled the struct, so only dwTotalPhys changes.
  if (seams::totalPhysicalMemory) status->dwTotalPhys = seams::totalPhysicalMemory;
}

MMRESULT __real__Z15timeBeginPeriodj(UINT period);
MMRESULT __wrap__Z15timeBeginPeriodj(UINT period) {
  Record("timeBeginPeriod(%u)", period);
  return __real__Z15timeBeginPeriodj(period);
}

MMRESULT __real__Z13timeEndPeriodj(UINT period);
MMRESULT __wrap__Z13timeEndPeriodj(UINT period) {
  Record("timeEndPeriod(%u)", period);
  return __real__Z13timeEndPeriodj(period);
}

// ---- platform/ui

HWND __real__Z18CreateDialogParamAP10OsInstancePKcP8OsWindowPFlS4_jmlEl(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
HWND __wrap__Z18CreateDialogParamAP10OsInstancePKcP8OsWindowPFlS4_jmlEl(HINSTANCE instance, LPCSTR name,
                                                                      HWND owner, DLGPROC procedure,
                                                                      LPARAM param) {
  // The resource goes in as its number, and the owner and the procedure as roles.
  Record("CreateDialogParamA(%u, %s, %s)", ResourceNumber(name), owner == MainWindow ? "main" : "other",
         procedure == &WaitDialogProc ? "WaitDialogProc" : "other");
  return __real__Z18CreateDialogParamAP10OsInstancePKcP8OsWindowPFlS4_jmlEl(instance, name, owner,
                                                                          procedure, param);
}

BOOL __real__Z14SetWindowTextAP8OsWindowPKc(HWND window, LPCSTR text);
BOOL __wrap__Z14SetWindowTextAP8OsWindowPKc(HWND window, LPCSTR text) {
  Record("SetWindowTextA(%s)", text);
  return __real__Z14SetWindowTextAP8OsWindowPKc(window, text);
}

// There is no __real_ counterpart in this file, so the real setup dialog is never shown here; the
// call answers setupDialogAnswer and leaves the settings untouched.
int __wrap__Z14RunSetupDialogi(int resource) {
  Record("RunSetupDialog(%d)", resource);
  return seams::setupDialogAnswer;
}

// ---- engine

int __real__Z12ArchiveMountPKc(const char* path);
int __wrap__Z12ArchiveMountPKc(const char* path) {
  // Only the file name after the last '/' is recorded; a path without '/' is recorded whole.
  const char* slash = std::strrchr(path, '/');
  Record("ArchiveMount(%s)", slash ? slash + 1 : path);
  return __real__Z12ArchiveMountPKc(path);
}

ArchiveFile* __real__Z11ArchiveOpenPKcS0_(const char* name, const char* mode);
ArchiveFile* __wrap__Z11ArchiveOpenPKcS0_(const char* name, const char* mode) {
  // This call is never recorded. A matching name answers null without the real open, and an empty
  // missingMember hides no member.
  if (!seams::missingMember.empty() && seams::missingMember == name) return nullptr;
  return __real__Z11ArchiveOpenPKcS0_(name, mode);
}

int __real__Z10InitEnginev();
int __wrap__Z10InitEnginev() {
  Record("InitEngine");
  return __real__Z10InitEnginev();
}

int __real__Z9LoadScenePKcP5Scene(const char* path, Scene* scene);
int __wrap__Z9LoadScenePKcP5Scene(const char* path, Scene* scene) {
  Record("LoadScene(%s)", path);
  return __real__Z9LoadScenePKcP5Scene(path, scene);
}

int __real__Z11InitDisplayv();
int __wrap__Z11InitDisplayv() {
  Record("InitDisplay");
  return __real__Z11InitDisplayv();
}

int __real__Z14UploadTexturesP5Scene(Scene* scene);
int __wrap__Z14UploadTexturesP5Scene(Scene* scene) {
  // Like the other scene wrappers below, this records scene->path, so the scene must not be null.
  Record("UploadTextures(%s)", scene->path);
  return __real__Z14UploadTexturesP5Scene(scene);
}

void __real__Z13ReleaseImagesP5Scene(Scene* scene);
void __wrap__Z13ReleaseImagesP5Scene(Scene* scene) {
  Record("ReleaseImages(%s)", scene->path);
  __real__Z13ReleaseImagesP5Scene(scene);
}

int __real__Z14SetupMaterialsP5Scene(Scene* scene);
int __wrap__Z14SetupMaterialsP5Scene(Scene* scene) {
  Record("SetupMaterials(%s)", scene->path);
  return __real__Z14SetupMaterialsP5Scene(scene);
}

int __real__Z19CreateRenderTextureP12TextureEntry(TextureEntry* entry);
int __wrap__Z19CreateRenderTextureP12TextureEntry(TextureEntry* entry) {
  // The size is recorded as width x height, such as "CreateRenderTexture(256x256)".
  Record("CreateRenderTexture(%ux%u)", entry->width, entry->height);
  return __real__Z19CreateRenderTextureP12TextureEntry(entry);
}

void __real__Z12PresentFramev();
void __wrap__Z12PresentFramev() {
  Record("PresentFrame");
  __real__Z12PresentFramev();
}

void __real__Z11RenderSceneP5Scenef(Scene* scene, float time);
void __wrap__Z11RenderSceneP5Scenef(Scene* scene, float time) {
  // Time is printed with %g, so 2 is recorded as "2" and 0.25 as "0.25".
  Record("RenderScene(%s, %g)", scene->path, time);
  __real__Z11RenderSceneP5Scenef(scene, time);
}

void __real__Z9FreeSceneP5Scene(Scene* scene);
void __wrap__Z9FreeSceneP5Scene(Scene* scene) {
  Record("FreeScene(%s)", scene->path);
  __real__Z9FreeSceneP5Scene(scene);
}

void __real__Z14RestoreDisplayv();
void __wrap__Z14RestoreDisplayv() {
  Record("RestoreDisplay");
  __real__Z14RestoreDisplayv();
}

void* __real__Z11EngineAllocj(uint32_t count);
void* __wrap__Z11EngineAllocj(uint32_t count) {
  // Only an allocation of exactly kWarmUpBytes is recorded; other sizes are forwarded without a
  // record.
  if (count == kWarmUpBytes) Record("EngineAlloc(%u)", count);
  return __real__Z11EngineAllocj(count);
}

void __real__Z13DrawColorQuadffffffffjj(float, float, float, float, float, float, float, float, uint32_t,
                                        uint32_t);
void __wrap__Z13DrawColorQuadffffffffjj(float x, float y, float hw, float hh, float alpha, float r, float g,
                                        float b, uint32_t src, uint32_t dst) {
  // Alpha gets four decimals; the other floats use %g.
  Record("DrawColorQuad(%g, %g, %g, %g, %.4f, %g, %g, %g, %u, %u)", x, y, hw, hh, alpha, r, g, b, src, dst);
  __real__Z13DrawColorQuadffffffffjj(x, y, hw, hh, alpha, r, g, b, src, dst);
}

void __real__Z15DrawTextureQuadffffP12TextureEntryfffjj(float, float, float, float, TextureEntry*, float,
                                                        float, float, uint32_t, uint32_t);
void __wrap__Z15DrawTextureQuadffffP12TextureEntryfffjj(float x, float y, float hw, float hh,
                                                        TextureEntry* texture, float alpha, float u,
                                                        float v, uint32_t src, uint32_t dst) {
  // A null texture is recorded as "null" instead of being dereferenced, and is still forwarded.
  Record("DrawTextureQuad(%g, %g, %g, %g, %s, %.4f, %g, %g, %u, %u)", x, y, hw, hh,
         texture ? texture->name : "null", alpha, u, v, src, dst);
  __real__Z15DrawTextureQuadffffP12TextureEntryfffjj(x, y, hw, hh, texture, alpha, u, v, src, dst);
}

// ---- sound

int __real__Z9BASS_InitijjPv(int device, uint32_t freq, uint32_t flags, void* window);
int __wrap__Z9BASS_InitijjPv(int device, uint32_t freq, uint32_t flags, void* window) {
  // The window is recorded only as "main" or "other".
  Record("BASS_Init(%d, %u, %u, %s)", device, freq, flags, window == MainWindow ? "main" : "other");
  // Each flag fails only its own device, after the record has been made; any other device number
  // always reaches the real call.
  if ((device == BASS_DEVICE_DEFAULT && seams::failBassDefault) ||
      (device == BASS_DEVICE_NOSOUND && seams::failBassNoSound))
    return 0;
  return __real__Z9BASS_InitijjPv(device, freq, flags, window);
}

HMUSIC __real__Z14BASS_MusicLoadiPKvjjj(int mem, const void* file, uint32_t offset, uint32_t length,
                                       uint32_t flags);
HMUSIC __wrap__Z14BASS_MusicLoadiPKvjjj(int mem, const void* file, uint32_t offset, uint32_t length,
                                       uint32_t flags) {
  Record("BASS_MusicLoad(%d, %u, %u, %u)", mem, offset, length, flags);
  // With the failure scripted, the call answers handle 0 and the real load never runs.
  if (seams::failMusicLoad) return 0;
  return __real__Z14BASS_MusicLoadiPKvjjj(mem, file, offset, length, flags);
}

HSYNC __real__Z19BASS_ChannelSetSyncjjjPFvjjjPvES_(uint32_t, uint32_t, uint32_t, SYNCPROC*, void*);
HSYNC __wrap__Z19BASS_ChannelSetSyncjjjPFvjjjPvES_(uint32_t handle, uint32_t type, uint32_t param,
                                                    SYNCPROC* proc, void* user) {
  // The handle is recorded only as "module" or "0". Any callback other than SyncForwarder is
  // recorded as "event".
  Record("BASS_ChannelSetSync(%s, %u, 0x%x, %s)", handle ? "module" : "0", type, param,
         proc == &DemoBase::SyncForwarder ? "SyncForwarder" : "event");
  return __real__Z19BASS_ChannelSetSyncjjjPFvjjjPvES_(handle, type, param, proc, user);
}

int __real__Z27BASS_MusicSetPositionScalerjj(uint32_t handle, uint32_t scale);
int __wrap__Z27BASS_MusicSetPositionScalerjj(uint32_t handle, uint32_t scale) {
  Record("BASS_MusicSetPositionScaler(%u)", scale);
  return __real__Z27BASS_MusicSetPositionScalerjj(handle, scale);
}

int __real__Z19BASS_MusicSetPanSepjj(uint32_t handle, uint32_t pan);
int __wrap__Z19BASS_MusicSetPanSepjj(uint32_t handle, uint32_t pan) {
  Record("BASS_MusicSetPanSep(%u)", pan);
  return __real__Z19BASS_MusicSetPanSepjj(handle, pan);
}

int __real__Z10BASS_Startv();
int __wrap__Z10BASS_Startv() {
  Record("BASS_Start");
  return __real__Z10BASS_Startv();
}

int __real__Z9BASS_Stopv();
int __wrap__Z9BASS_Stopv() {
  Record("BASS_Stop");
  return __real__Z9BASS_Stopv();
}

int __real__Z14BASS_SetVolumej(uint32_t volume);
int __wrap__Z14BASS_SetVolumej(uint32_t volume) {
  Record("BASS_SetVolume(%u)", volume);
  return __real__Z14BASS_SetVolumej(volume);
}

int __real__Z20BASS_MusicSetAmplifyjj(uint32_t handle, uint32_t amp);
int __wrap__Z20BASS_MusicSetAmplifyjj(uint32_t handle, uint32_t amp) {
  Record("BASS_MusicSetAmplify(%u)", amp);
  return __real__Z20BASS_MusicSetAmplifyjj(handle, amp);
}

int __real__Z14BASS_MusicPlayj(uint32_t handle);
int __wrap__Z14BASS_MusicPlayj(uint32_t handle) {
  Record("BASS_MusicPlay");
  return __real__Z14BASS_MusicPlayj(handle);
}

int __real__Z16BASS_MusicPlayExjjii(uint32_t handle, uint32_t pos, int flags, int reset);
int __wrap__Z16BASS_MusicPlayExjjii(uint32_t handle, uint32_t pos, int flags, int reset) {
  // pos is recorded in hex, so an order-and-row position shows its two halves; the handle is
  // recorded as a number.
  Record("BASS_MusicPlayEx(%u, 0x%x, %d, %d)", handle, pos, flags, reset);
  return __real__Z16BASS_MusicPlayExjjii(handle, pos, flags, reset);
}

int __real__Z16BASS_ChannelStopj(uint32_t handle);
int __wrap__Z16BASS_ChannelStopj(uint32_t handle) {
  Record("BASS_ChannelStop(%u)", handle);
  return __real__Z16BASS_ChannelStopj(handle);
}

uint32_t __real__Z23BASS_ChannelGetPositionj(uint32_t handle);
uint32_t __wrap__Z23BASS_ChannelGetPositionj(uint32_t handle) {
  // This call is not recorded. While scripting is on, every handle gets scriptedPosition and the
  // real channel is never asked.
  if (seams::scriptPosition) return seams::scriptedPosition;
  return __real__Z23BASS_ChannelGetPositionj(handle);
}

int __real__Z14BASS_MusicFreej(uint32_t handle);
int __wrap__Z14BASS_MusicFreej(uint32_t handle) {
  Record("BASS_MusicFree(%u)", handle);
  return __real__Z14BASS_MusicFreej(handle);
}

// ---- demo/show

void __real__Z17BuildShowTimelineP7DemoApp(DemoApp* app);
// The call is recorded whether or not it is replaced. With replaceShow set and no
// replacementTimeline, nothing is built by this call.
void __wrap__Z17BuildShowTimelineP7DemoApp(DemoApp* app) {
  Record("BuildShowTimeline");
  // The `return` of a void call keeps the default path to one line; the real build runs only while
  // replaceShow is false.
  if (!seams::replaceShow) return __real__Z17BuildShowTimelineP7DemoApp(app);
  if (seams::replacementTimeline) seams::replacementTimeline(app);
}

// ---- the heap, as this program's own code reaches it

void* __real_malloc(size_t size);
// Only calls linked through --wrap arrive here, because the linker does not rewrite calls made
// inside shared libraries. Unlike heap_counter.cpp, there is no check of the return address, and
// any call that arrives while counting adds one.
void* __wrap_malloc(size_t size) {
  if (seams::countAllocations) ++seams::allocations;
  return __real_malloc(size);
}

void* __real_calloc(size_t count, size_t size);
void* __wrap_calloc(size_t count, size_t size) {
  if (seams::countAllocations) ++seams::allocations;
  return __real_calloc(count, size);
}

void* __real_realloc(void* block, size_t size);
// A realloc counts as one allocation, whether it grows, shrinks or moves the block.
void* __wrap_realloc(void* block, size_t size) {
  if (seams::countAllocations) ++seams::allocations;
  return __real_realloc(block, size);
}

void* __real__Znwm(size_t size);
// _Znwm is the mangled operator new(unsigned long), so each `new` of a single object that reaches
// this wrapper counts once while counting is on.
void* __wrap__Znwm(size_t size) {
  if (seams::countAllocations) ++seams::allocations;
  return __real__Znwm(size);
}

void* __real__Znam(size_t size);
// _Znam is the mangled operator new[](unsigned long), so each array `new` that reaches this
// wrapper counts once.
void* __wrap__Znam(size_t size) {
  if (seams::countAllocations) ++seams::allocations;
  return __real__Znam(size);
}

}  // extern "C"
