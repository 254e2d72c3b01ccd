// Faults a user's machine can have, each met by the real `zorvenia`: no
// sound output, a damaged or unwritable settings file, a damaged archive or
// one without a module, no display at all. Each run must end as the program
// promises (its status and message), never by a signal, and lose nothing.
//
// Headless runs use SDL's offscreen driver, where the setup dialog takes its
// default button (OK, settings not saved) and message boxes and reports go to
// standard error. Runs that work the setup dialog use an X server of their
// own and press keys with xdotool.
//
// Folders that cannot be written: the tests may run as root, which chmod does
// not stop, so the settings folder is made read-only with a read-only bind
// mount, and full with a tiny tmpfs, each in a mount namespace of the run's
// own (unshare -rm: no privileges needed). Where namespaces are not allowed,
// a non-root run uses chmod instead and the full-disk case is skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/version.h"
#include "engine/device/settings.h"
#include "platform/os/registry_text.h"
#include "platform/sound/sound.h"
#include "tests/e2e/real_demo.h"

namespace {

using namespace e2e;

// Deadlines that only catch a hang; a sanitizer build loads slowly.
constexpr double kStartUpSeconds = 240;
constexpr double kNoAudioShowSeconds = 600;

const std::string kDialogTitle = VantorVersionText;
const std::string kFullScreenSize =
    std::to_string(VirtualDisplay::kWidth) + "x" + std::to_string(VirtualDisplay::kHeight);

std::vector<std::string> HeadlessEnvironment(const DemoFolder& folder) {
  return {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
          "XDG_CONFIG_HOME=" + folder.ConfigHome().string(), "ZORVENIA_START_ORDER"};
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---------------------------------------------------------------------------
// Settings: values as the program stores them, and what it reads back.

// The stored options of a settings record (the 4-byte fields before the
// selections), for comparing two records.
bool SameStoredOptions(const RenderSettingsRecord& a, const RenderSettingsRecord& b) {
  return std::memcmp(&a, &b, offsetof(RenderSettingsRecord, SelectedDriver)) == 0;
}

// Runs `action` with XDG_CONFIG_HOME pointing at `configHome`.
template <typename Action>
void WithConfigHome(const fs::path& configHome, Action action) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  action();
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// The settings file the engine writes for `settings`.
std::string SettingsFileText(const RenderSettingsRecord& settings) {
  const fs::path scratch =
      fs::temp_directory_path() / ("zorvenia-e2e-save-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  WithConfigHome(scratch, [&] {
    RenderSettings = settings;
    SaveRenderSettings();
  });
  const std::string text = ReadFile(scratch / "VantorII" / "registry");
  fs::remove_all(scratch);
  return text;
}

// What the engine takes from the settings file in `configHome`, starting
// from the defaults as the program does.
RenderSettingsRecord SettingsReadFrom(const fs::path& configHome) {
  RenderSettingsRecord read{};
  WithConfigHome(configHome, [&] {
    RenderSettings = kDefaultRenderSettings;
    LoadRenderSettings();
    read = RenderSettings;
  });
  RenderSettings = kDefaultRenderSettings;
  return read;
}

// Stored settings that differ from the defaults in every part of the file,
// the Windowed option among them (a 320 x 240 window shows they were used).
RenderSettingsRecord ChangedSettings() {
  RenderSettingsRecord s = kDefaultRenderSettings;
  s.VSync = 0;
  s.UseMipMaps = 0;
  s.FilterMethod = 1;
  s.BackbuffersCnt = 1;
  s.ModeWidth = 320;
  s.ModeHeight = 240;
  s.ZFormat = 24;
  s.TxtrR = s.TxtrG = s.TxtrB = 4;
  s.Windowed = 1;
  return s;
}

std::vector<std::string> FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether mount namespaces can be made here (for the unwritable folders).
bool CanUseMountNamespace(const fs::path& scratch) {
  fs::create_directories(scratch);
  return RunProgram("unshare -rm sh -c 'mount -t tmpfs -o size=8k tmpfs \"$1\"' sh " +
                    ShellQuoted(scratch.string()) + " >/dev/null 2>&1")
             .status == 0;
}

// What a run through the setup dialog showed and how it ended.
struct SetupRun {
  bool dialogSeen = false;
  std::string displaySize;  // the main window's size once the show was up
  bool ended = false;       // ended by itself after Esc (not killed at the deadline)
  std::string ending;       // "status 1", "killed by signal 6"
  int status = -1;
  std::string output;       // standard output and error
  std::string windowsLeft;  // the program's windows when the show's never came
};

// Starts `command` (the program, maybe behind a wrapper) on `display` with
// the folder's settings; in the setup dialog, switches "Wait for vertical
// retrace" over (so a saved file differs from the one read), ticks "Save
// settings" and presses OK; then presses Esc into the show's window until
// the program ends. The window may be remade while the display comes up, so
// it is looked for afresh each time.
SetupRun RunThroughSetupSaving(const VirtualDisplay& display, const DemoFolder& folder,
                               const std::vector<std::string>& command) {
  SetupRun run;
  const fs::path output = folder.Root() / "output.txt";
  {
    ChildProcess program(
        command,
        {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
         "XDG_CONFIG_HOME=" + folder.ConfigHome().string(), "WAYLAND_DISPLAY",
         "ZORVENIA_START_ORDER"},
        output);
    const std::string dialog = display.WaitForWindow(program, kDialogTitle, kStartUpSeconds);
    run.dialogSeen = !dialog.empty();
    if (run.dialogSeen) {
      // Alt+V: "Wait for &vertical retrace"; Alt+S: "&Save settings in system
      // registry"; Enter: OK, the default button.
      display.PressKeys(dialog, "alt+v alt+s Return");
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartUpSeconds);
      std::string previous;  // the window and size seen last time
      while (program.Running() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& id : display.ProgramWindows()) {
          const std::string name = display.WindowName(id), size = display.WindowSize(id);
          if (id == dialog || name == "Please wait..." || name == "vantor_gfx" || size.empty())
            continue;
          // Seen twice alike: the display is up (it passes through other sizes
          // while it goes full screen, and again when the program leaves it).
          if (previous == id + " " + size) {
            if (run.displaySize.empty()) run.displaySize = size;
            display.PressKeys(id, "Escape");
          }
          previous = id + " " + size;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      if (run.displaySize.empty()) {
        for (const std::string& id : display.ProgramWindows())
          run.windowsLeft += "'" + display.WindowName(id) + "' ";
        const fs::path screen = BuildDir() / "e2e-failed-run.png";
        if (display.Screenshot(screen)) run.windowsLeft += "; the screen: " + screen.string();
        if (!display.Alive()) run.windowsLeft += "; the X server has gone";
      }
    }
    run.ended = program.Wait(kStartUpSeconds);
    run.ending = Ending(program);
    run.status = program.ExitStatus();
  }
  run.output = ReadFile(output);
  return run;
}

// ---------------------------------------------------------------------------

class FaultTest : public testing::Test {
 protected:
  void SetUp() override { RenderSettings = kDefaultRenderSettings; }
  DemoFolder folder;
};

// No sound output at all: the first BASS_Init cannot open a device, the
// program falls back to device -2, and the music position moves on that
// clock all the same: started at the credits, the show reaches its own end
// (the exit event at order 56 of the second module), status 1, no message.
TEST_F(FaultTest, NoAudioOutputPlaysTheShowToItsEndOnTheClockDevice) {
  const char* noDriver = "zorvenia-no-such-driver";
  {
    // The premise: with this driver the default device does not open.
    const std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", noDriver, 1);
    EXPECT_EQ(BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr), 0);
    BASS_Free();
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  }
  folder.CopyBuiltArchive();
  // A small mode keeps the frames cheap; the show draws as fast as it can.
  folder.WriteSettings("\"ModeWidth\" = dword 320\n\"ModeHeight\" = dword 240\n");
  const fs::path output = folder.Root() / "output.txt";
  std::vector<std::string> environment = HeadlessEnvironment(folder);
  environment.push_back(std::string("SDL_AUDIODRIVER=") + noDriver);
  environment.push_back("ZORVENIA_START_ORDER=44");
  ChildProcess program({folder.Program().string()}, environment, output);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.Wait(kNoAudioShowSeconds))
      << "the show did not reach its end: " << ReadFile(output);
  const std::string printed = ReadFile(output);
  EXPECT_EQ(program.ExitStatus(), 1) << Ending(program) << "\n" << printed;
  EXPECT_FALSE(Contains(printed, "Demo Exit Message")) << printed;
  EXPECT_FALSE(Contains(printed, "Vantor II - ERROR")) << printed;
}

// No display: no X server (DISPLAY unset) or one that does not answer. The
// window cannot be made: "Creating window failed!" on standard error (the
// message box has nowhere to go), status 1. Only the named displays' drivers
// are tried, so no driver complains about a display nobody named (SDL's
// Wayland probe says "XDG_RUNTIME_DIR is invalid" when it has no runtime folder).
TEST_F(FaultTest, NoDisplayEndsWithAMessageOnStandardError) {
  folder.CopyBuiltArchive();
  const std::vector<std::vector<std::string>> cases = {
      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
      {"DISPLAY=:4093", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
       "XDG_RUNTIME_DIR"},  // no server on display 4093
  };
  for (std::vector<std::string> environment : cases) {
    SCOPED_TRACE(environment[0]);
    environment.push_back("SDL_AUDIODRIVER=dummy");
    environment.push_back("XDG_CONFIG_HOME=" + folder.ConfigHome().string());
    const fs::path output = folder.Root() / "output.txt";
    ChildProcess program({folder.Program().string()}, environment, output);
    ASSERT_TRUE(program.Wait(kStartUpSeconds)) << "still running with no display";
    const std::string printed = ReadFile(output);
    EXPECT_EQ(program.ExitStatus(), 1) << Ending(program) << "\n" << printed;
    EXPECT_TRUE(Contains(printed, "[Demo Exit Message]\nCreating window failed!")) << printed;
    EXPECT_FALSE(Contains(printed, "XDG_RUNTIME_DIR")) << printed;
  }
}

// ---------------------------------------------------------------------------
// A damaged archive, or one without a module. The archive is the built one,
// cut short, or repacked with build/alf after a member was cut or removed.

struct ArchiveFault {
  const char* name;
  const char* member;   // extracted path of the member changed; null: the file is cut
  double keep;          // the share of the file or member kept; 0: the member removed
  int status;           // the program's exit status
  const char* message;  // what standard error must show
};

class ArchiveFaultTest : public FaultTest, public testing::WithParamInterface<ArchiveFault> {};

TEST_P(ArchiveFaultTest, EndsWithItsStatusAndMessage) {
  const ArchiveFault& fault = GetParam();
  const fs::path alf = BuildDir() / "alf";
  if (!fault.member) {
    folder.CopyBuiltArchive();
    const uintmax_t size = fs::file_size(folder.Archive());
    fs::resize_file(folder.Archive(),
                    fault.keep > 0.9 ? size - 100 : static_cast<uintmax_t>(size * fault.keep));
  } else {
    const fs::path members = folder.Root() / "members";
    ASSERT_EQ(RunProgram(ShellQuoted(alf.string()) + " extract " +
                         ShellQuoted((BuildDir() / "Zorvenia.alf").string()) + " " +
                         ShellQuoted(members.string()))
                  .status,
              0);
    const fs::path member = members / fault.member;
    ASSERT_TRUE(fs::exists(member));
    if (fault.keep == 0)
      fs::remove(member);
    else
      fs::resize_file(member, static_cast<uintmax_t>(fs::file_size(member) * fault.keep));
    ASSERT_EQ(
        RunProgram(ShellQuoted(alf.string()) + " pack " + ShellQuoted(folder.Archive().string()) +
                   " " + ShellQuoted(members.string()) + " >/dev/null")
            .status,
        0);
  }

  const fs::path output = folder.Root() / "output.txt";
  ChildProcess program({folder.Program().string()}, HeadlessEnvironment(folder), output);
  ASSERT_TRUE(program.Wait(kStartUpSeconds)) << "the start-up did not end";
  const std::string printed = ReadFile(output);
  EXPECT_EQ(program.ExitStatus(), fault.status) << Ending(program) << "\n" << printed;
  EXPECT_TRUE(Contains(printed, fault.message)) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveFaultTest,
    testing::Values(
        // The directory ends the file: cut 100 bytes short, its last record is gone.
        ArchiveFault{"CutInItsDirectory", nullptr, 1.0, 1,
                     "[Demo Exit Message]\nCan't open resource file (Zorvenia.alf)!"},
        ArchiveFault{"CutInItsData", nullptr, 0.5, 1,
                     "[Demo Exit Message]\nCan't open resource file (Zorvenia.alf)!"},
        ArchiveFault{"SceneMemberCutShort", "scenes/common.lws", 0.5, 2,
                     "[2] Incorrect file\nDebug string: Loading scene file 'scenes\\common.lws'"},
        ArchiveFault{"ObjectMemberCutShort", "objects/tunnel.lwo", 0.5, 2,
                     "[2] Incorrect file\nDebug string: Loading object file 'objects\\tunnel.lwo'"},
        ArchiveFault{"ModuleMemberCutShort", "kri#tq.it", 0.5, 1,
                     "[Demo Exit Message]\nCan't upload module!"},
        ArchiveFault{"FirstModuleMissing", "kri#tq.it", 0, 1,
                     "[Demo Exit Message]\nCan't load music!"},
        ArchiveFault{"SecondModuleMissing", "devils'.mod", 0, 1,
                     "[Demo Exit Message]\nCan't load music!"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Damaged settings files, read by the setup dialog and saved by OK with
// "Save settings" ticked: what could be read is used, the rest are the
// defaults, and the new file is whole.

struct DamagedSettings {
  const char* name;
  std::string (*bytes)();
};

// The file the engine writes, cut inside the name of "ZFormat": the options
// before it are read, ZFormat and everything after it are lost.
std::string TruncatedSettings() {
  const std::string text = SettingsFileText(ChangedSettings());
  return text.substr(0, text.find("\"ZFormat\"") + 4);
}

// Bytes of no format at all (a fixed sequence, so every run sees the same).
std::string GarbageSettings() {
  std::string bytes(3000, '\0');
  uint32_t x = 0x2545F491;
  for (char& c : bytes) {
    x = x * 1664525 + 1013904223;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

class DamagedSettingsTest : public FaultTest,
                            public testing::WithParamInterface<DamagedSettings> {};

TEST_P(DamagedSettingsTest, ReadableValuesAreUsedAndTheSavedFileIsWhole) {
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
  folder.CopyBuiltArchive();
  folder.WriteSettings(GetParam().bytes());
  RenderSettingsRecord expected = SettingsReadFrom(folder.ConfigHome());
  expected.VSync = !expected.VSync;

  const SetupRun run = RunThroughSetupSaving(display, folder, {folder.Program().string()});
  ASSERT_TRUE(run.dialogSeen) << run.ending << "\n" << run.output;
  EXPECT_TRUE(run.ended && run.status == 1) << run.ending << "\n" << run.output;
  EXPECT_EQ(run.displaySize, kFullScreenSize) << run.windowsLeft;

  const std::string saved = ReadFile(folder.SettingsFile());
  std::vector<os::RegistryValue> values;
  EXPECT_EQ(ParseRegistryText(saved.data(), saved.size(), &values), saved.size()) << saved;
  EXPECT_TRUE(SameStoredOptions(SettingsReadFrom(folder.ConfigHome()), expected)) << saved;
  EXPECT_EQ(FolderListing(folder.SettingsFolder()), std::vector<std::string>{"registry"});
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettingsTest,
                         testing::Values(DamagedSettings{"Truncated", &TruncatedSettings},
                                         DamagedSettings{"BinaryGarbage", &GarbageSettings}),
                         [](const auto& info) { return std::string(info.param.name); });

// The premises of the table above, on the engine's own reading.
TEST(DamagedSettingsPremise, TruncationKeepsTheOptionsBeforeTheCutAndGarbageKeepsTheDefaults) {
  DemoFolder folder;
  folder.WriteSettings(TruncatedSettings());
  const RenderSettingsRecord truncated = SettingsReadFrom(folder.ConfigHome());
  EXPECT_EQ(truncated.ModeWidth, 320u);
  EXPECT_EQ(truncated.ModeBpp, kDefaultRenderSettings.ModeBpp);
  EXPECT_EQ(truncated.FilterMethod, 1u);
  EXPECT_EQ(truncated.ZFormat, kDefaultRenderSettings.ZFormat);
  EXPECT_EQ(truncated.Windowed, kDefaultRenderSettings.Windowed);
  folder.WriteSettings(GarbageSettings());
  EXPECT_TRUE(SameStoredOptions(SettingsReadFrom(folder.ConfigHome()), kDefaultRenderSettings));
}

// ---------------------------------------------------------------------------
// Settings that cannot be saved: OK with "Save settings" ticked (and a
// setting changed) fails silently, the show goes on, and the old file stays
// byte for byte, with no temporary file left beside it.

class UnwritableSettingsTest : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
    folder.CopyBuiltArchive();
    stored = SettingsFileText(ChangedSettings());
    namespaces = CanUseMountNamespace(folder.Root() / "probe");
  }

  void ExpectQuietEnd(const SetupRun& run) {
    ASSERT_TRUE(run.dialogSeen) << run.ending << "\n" << run.output;
    EXPECT_TRUE(run.ended && run.status == 1) << run.ending << "\n"
                                              << run.output << run.windowsLeft;
    EXPECT_FALSE(Contains(run.output, "Demo Exit Message")) << run.output;
    EXPECT_FALSE(Contains(run.output, "Vantor II -")) << run.output;
  }

  VirtualDisplay display;
  std::string stored;
  bool namespaces = false;
};

// The stored settings are used (the Windowed option: a 320 x 240 window).
TEST_F(UnwritableSettingsTest, ReadOnlyFolder) {
  folder.WriteSettings(stored);
  std::vector<std::string> command = {folder.Program().string()};
  if (namespaces) {
    command.insert(command.begin(), {"unshare", "-rm", "sh", "-c",
                                     "mount --bind -o ro \"$1\" \"$1\" && shift && exec \"$@\"",
                                     "sh", folder.SettingsFolder().string()});
  } else if (geteuid() != 0) {
    fs::permissions(folder.SettingsFolder(), fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    GTEST_SKIP() << "running as root without mount namespaces: no way to refuse writes";
  }
  const SetupRun run = RunThroughSetupSaving(display, folder, command);
  ExpectQuietEnd(run);
  EXPECT_EQ(run.displaySize, "320x240");
  EXPECT_EQ(ReadFile(folder.SettingsFile()), stored);
  EXPECT_EQ(FolderListing(folder.SettingsFolder()), std::vector<std::string>{"registry"});
}

// The disk is full when the new file is written: the write fails part way.
// The folder is a two-page tmpfs holding the stored file and a filler; what
// it holds at the end is copied out for the checks.
TEST_F(UnwritableSettingsTest, FullDisk) {
  if (!namespaces) GTEST_SKIP() << "no mount namespaces here: no small disk to fill";
  const fs::path keep = folder.Root() / "stored-registry";
  const fs::path witness = folder.Root() / "after";
  WriteFile(keep, stored);
  fs::create_directories(folder.SettingsFolder());
  fs::create_directories(witness);
  const char* script =
      "dir=$1 keep=$2 out=$3; shift 3\n"
      "mount -t tmpfs -o size=8k tmpfs \"$dir\" || exit 125\n"
      "cp \"$keep\" \"$dir/registry\" && head -c 4096 /dev/zero >\"$dir/filler\" 2>/dev/null\n"
      "\"$@\"; status=$?\n"
      "cp -a \"$dir/.\" \"$out/\"; exit $status\n";
  const SetupRun run = RunThroughSetupSaving(
      display, folder,
      {"unshare", "-rm", "sh", "-c", script, "sh", folder.SettingsFolder().string(), keep.string(),
       witness.string(), folder.Program().string()});
  ExpectQuietEnd(run);
  EXPECT_EQ(run.displaySize, "320x240");
  EXPECT_EQ(ReadFile(witness / "registry"), stored);
  EXPECT_EQ(FolderListing(witness), (std::vector<std::string>{"filler", "registry"}));
}

// A file where the settings folder should be: nothing can be read (the
// defaults: full screen) or written, and the file stays as it was.
TEST_F(UnwritableSettingsTest, FileInPlaceOfTheFolder) {
  const std::string inTheWay = "not a folder\n";
  WriteFile(folder.SettingsFolder(), inTheWay);
  const SetupRun run = RunThroughSetupSaving(display, folder, {folder.Program().string()});
  ExpectQuietEnd(run);
  EXPECT_EQ(run.displaySize, kFullScreenSize);
  EXPECT_EQ(ReadFile(folder.SettingsFolder()), inTheWay);
  EXPECT_EQ(FolderListing(folder.ConfigHome()), std::vector<std::string>{"VantorII"});
}

}  // namespace
