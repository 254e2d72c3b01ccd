// The start-up sequence: everything the show needs, brought up in one fixed
// order by the DemoApp constructor once the main window exists.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo/runtime/demo_app.h"
#include "demo/runtime/runtime.h"
#include "engine/archive/archive.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "engine/dialogs/setup_dialog.h"
#include "engine/dialogs/wait_dialog.h"
#include "engine/engine_exports.h"
#include "engine/engine_init.h"
#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/scene/scene_reader.h"
#include "platform/os/memory_status.h"
#include "platform/os/timer.h"
#include "platform/ui/dialogs.h"

namespace {

constexpr uint32_t kMixRate = 44100;
constexpr uint32_t kLoadingFadeMs = 1000;

// The first of ShowArchivePlaces that exists; the first place (which then
// fails to mount, and the show says so) when none does.
void FindArchive(char* out, size_t outSize) {
  const std::vector<std::string> places = ShowArchivePlaces();
  std::string path = places.front();
  for (const std::string& place : places)
    if (access(place.c_str(), F_OK) == 0) {
      path = place;
      break;
    }
  std::snprintf(out, outSize, "%s", path.c_str());
}

// The tables of the selected driver (or the first), freshly probed.
void ProbeSelectedDriver() {
  RenderSettings.SelectedDriver =
      static_cast<int8_t>(vantor::SelectedIndex(RenderSettings.SelectedDriver, DriverCount));
  Engine.display.EnumerateDevices(DriverTable[RenderSettings.SelectedDriver].guidRef, false);
}

// Without the setup dialog: the stored settings (or the defaults) choose the
// driver, and the preferred mode and formats are selected where offered.
void SelectStoredSettings() {
  Engine.display.LoadRenderSettings();
  ProbeSelectedDriver();
  Engine.display.SelectPreferredEntries();
}

// The options' display mode, where they give one, replaces the chosen mode
// (selected where the driver offers it).
void ApplyModeOverrides(const DemoOptions& options) {
  if (options.windowed) RenderSettings.Windowed = 1;
  if (!options.modeWidth && !options.modeBpp) return;
  if (options.modeWidth) {
    RenderSettings.ModeWidth = options.modeWidth;
    RenderSettings.ModeHeight = options.modeHeight;
  }
  if (options.modeBpp) RenderSettings.ModeBpp = options.modeBpp;
  ProbeSelectedDriver();
  Engine.display.SelectPreferredEntries();
}

}  // namespace

// "Zorvenia.alf" beside the executable, so the demo runs from any directory
// (a build folder); then ../share/zorvenia/ of the executable's folder, as
// installed under a prefix (PREFIX/bin and PREFIX/share/zorvenia); the bare
// name (the current directory) when the executable cannot be found.
std::vector<std::string> ShowArchivePlaces() {
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  const char* slash = nullptr;
  if (length > 0) {
    executable[length] = '\0';
    slash = std::strrchr(executable, '/');
  }
  if (!slash) return {kArchiveName};
  const std::string folder(executable, static_cast<size_t>(slash - executable));
  return {folder + "/" + kArchiveName, folder + "/../share/zorvenia/" + kArchiveName};
}

void DemoApp::StartUp() {
  waitDialog = Engine.windows.CreateDialogParamA(static_cast<HINSTANCE>(ModuleInstance),
                                                 MAKEINTRESOURCEA(kWaitDialog), MainWindow,
                                                 &WaitDialogProc, 0);

  char archivePath[PATH_MAX + 16];
  if (options.archivePath)
    std::snprintf(archivePath, sizeof archivePath, "%s", options.archivePath);
  else
    FindArchive(archivePath, sizeof archivePath);
  if (!Engine.archive.ArchiveMount(archivePath))
    ExitDemo("Can't open resource file (Zorvenia.alf)!");

  Engine.display.InitEngine();

  if (options.offlineSound) Engine.sound.SoundUseOffline(1);
  // Device -2 plays to no output; the music position advances all the same.
  if (!Engine.sound.BASS_Init(BASS_DEVICE_DEFAULT, kMixRate, 0, MainWindow)) {
    if (!Engine.sound.BASS_Init(BASS_DEVICE_NOSOUND, kMixRate, 0, MainWindow))
      ExitDemo("Can't initialize BASS!");
    std::fprintf(stderr, "zorvenia: no audio output (%s); the show plays silent\n",
                 Engine.sound.SoundOutputError());
  }

  Engine.windows.SetWindowTextA(Engine.windows.GetDlgItem(waitDialog, kWaitDialogText),
                                "Initializing 3D engine...");

  if (options.runSetupDialog) {
    if (Engine.windows.RunSetupDialog(SetupDialog) != 0) ExitDemo(nullptr);
  } else {
    SelectStoredSettings();
  }
  ApplyModeOverrides(options);

  Engine.scenes.LoadScene(kCommonScenePath, &commonScene);
  Engine.windows.DestroyWindow(waitDialog);
  waitDialog = nullptr;

  Engine.display.InitDisplay();
  Engine.scenes.UploadTextures(&commonScene);
  Engine.scenes.ReleaseImages(&commonScene);
  Engine.scenes.SetupMaterials(&commonScene);
  DrawLoadingScreen(1.0f);  // stays on screen for the rest of the loading

  renderTexture.width = kRenderTextureSize;
  renderTexture.height = kRenderTextureSize;
  Engine.display.CreateRenderTexture(&renderTexture);

  // Touch 32 MiB page by page before the big loads, where the machine has more.
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  Engine.memory.GlobalMemoryStatus(&memory);
  if (memory.dwTotalPhys > kWarmUpBytes) {
    ReserveMemory(kWarmUpBytes, 1);
    TouchMemory();
  }

  LoadMusic(kFirstMusic);
  LoadSecondMusic(kSecondMusic);

  if (options.buildTimeline) options.buildTimeline(this);
  PrepareEvents();

  const uint32_t fadeStart = timeGetTime();
  for (uint32_t elapsed; (elapsed = timeGetTime() - fadeStart) < kLoadingFadeMs;)
    DrawLoadingScreen(1.0f - static_cast<float>(elapsed) * 0.001f);
  // The fade's last frames (not quite black) stay in the flip chain; a first
  // event that draws nothing would show them in turn.
  Engine.display.ClearFlipChain();

  fadeOutActive.store(0, std::memory_order_relaxed);
  whiteOutActive.store(0, std::memory_order_relaxed);
}

void DemoApp::LoadSecondMusic(const char* name) {
  LoadModule(name, &secondMusic);
  Engine.sound.BASS_MusicSetPanSep(secondMusic, 25);
}

void DemoApp::StartAtOrder(int32_t order) {
  if (order < 0) return;
  // Row 0 of that order; the timeline's own search then picks the event. From
  // the credits' order on, the credits themselves (their event hands over to
  // the second module): a later order of the first module would reach past
  // them.
  order = std::min(order, kCreditsOrder);
  if (!Engine.sound.BASS_MusicPlayEx(music, static_cast<uint32_t>(order), BASS_MUSIC_RAMP, 1))
    std::fprintf(stderr,
                 "ZORVENIA_START_ORDER: the first module has no order %d; playing from its start\n",
                 order);
}
