// The setup and advanced dialogs driven as their user would, headless: the
// lists come from the graphics stand-in's real enumeration.
#include "engine/dialogs/setup_dialog.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/ui/dialog_input.h"
#include "tests/os/temp_config_home.h"

namespace {

// What a list shows: its entries and the selected one.
struct ListView {
  // These are the texts in list order, as read back through CB_GETLBTEXT.
  std::vector<std::string> entries;
  // This is the CB_GETCURSEL result, which is -1 (CB_ERR) when nothing is selected. SelectedText
  // then gives "", and at() throws for an index past the entries.
  int selected;
  std::string SelectedText() const { return selected >= 0 ? entries.at(selected) : ""; }
};

ListView ReadList(HWND dialog, int id) {
  // The selection is read before the entries. Each entry is copied into a 256-byte buffer.
  ListView view{{}, static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0))};
  const LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[256] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
    view.entries.emplace_back(text);
  }
  return view;
}

std::string Text(HWND dialog, int id) {
  char text[256] = {};
  // Copies the control's text into a 256-byte buffer.
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Works each dialog as it opens: the function for its template number runs
// once the dialog is initialised (a dialog it leaves open gets its default
// button pressed, as a headless modal dialog does).
std::function<void(HWND)> OnSetup, OnAdvanced;

class SetupDialogTest : public ::testing::Test {
 protected:
  // DriverCount is a global that persists across tests, so drivers are enumerated only the first
  // time. The responder runs the test's handler that matches the template number; a handler left
  // null lets the headless default button end the dialog.
  void SetUp() override {
    RenderSettings = kDefaultRenderSettings;
    if (DriverCount == 0) vantor::EnumerateDrivers();
    ASSERT_GT(DriverCount, 0);
    OnSetup = OnAdvanced = nullptr;
    SetDialogResponder([](HWND dialog, int number) {
      if (number == SetupDialog && OnSetup) OnSetup(dialog);
      if (number == AdvancedDialog && OnAdvanced) OnAdvanced(dialog);
    });
  }
  // Clearing the responder stops later dialogs from running lambdas left by this test. Reduced
  // caps are switched back off after the one test that turns them on.
  void TearDown() override {
    SetDialogResponder(nullptr);
    RenderSettings = kDefaultRenderSettings;
    GfxSetReducedCaps(false);
  }
  // The dialog's load and save go through this store.
  TempConfigHome store_;  // the dialog loads (and may save) the settings here
};

TEST_F(SetupDialogTest, OpensOnTheDefaultsWithListsInTheirFormats) {
  OnSetup = [](HWND dialog) {
    char caption[64];
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "VantorII version 0.56 beta");

    const ListView drivers = ReadList(dialog, SetupDriverList);
    // The driver list has one entry per enumerated driver, and the first is selected.
    ASSERT_EQ(static_cast<int>(drivers.entries.size()), DriverCount);
    EXPECT_EQ(drivers.selected, 0);
    const std::string description = DriverTable[0].identifier.szDescription;
    // rfind(x, 0) == 0 is a starts-with test: the entry must begin with the driver description
    // followed by " (ver.".
    EXPECT_EQ(drivers.entries[0].rfind(description + " (ver.", 0), 0u) << drivers.entries[0];
    // The version must be four dot-separated numbers, with the middle two exactly two digits each.
    EXPECT_TRUE(
        std::regex_match(drivers.entries[0], std::regex(R"(.* \(ver\.\d+\.\d\d\.\d\d\.\d+\))")))
        << drivers.entries[0];

    const ListView devices = ReadList(dialog, SetupDeviceList);
    ASSERT_EQ(static_cast<int>(devices.entries.size()), DeviceCount);
    EXPECT_EQ(devices.SelectedText(), DeviceTable[0].name);
    // The device list shows DeviceTable[0] selected but opens disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, SetupDeviceList)));

    // Every mode shows its own width, height and depth, in table order.
    const ListView modes = ReadList(dialog, SetupModeList);
    ASSERT_EQ(static_cast<int>(modes.entries.size()), ModeCount);
    for (int i = 0; i < ModeCount; ++i) {
      unsigned w = 0, h = 0, bpp = 0;
      // Each entry must parse back into all three numbers, and they must match the same row of
      // ModeTable.
      ASSERT_EQ(sscanf(modes.entries[i].c_str(), "%u x %u x %u bpp", &w, &h, &bpp), 3)
          << modes.entries[i];
      EXPECT_EQ(w, ModeTable[i].dwWidth);
      EXPECT_EQ(h, ModeTable[i].dwHeight);
      EXPECT_EQ(bpp, ModeTable[i].ddpfPixelFormat.dwRGBBitCount);
    }
    // These are the defaults: 640 x 480 x 16 mode, 16-bit depth and 565 textures.
    EXPECT_EQ(modes.SelectedText(), "640 x 480 x 16 bpp");

    const ListView depths = ReadList(dialog, SetupZFormatList);
    for (const std::string& entry : depths.entries)
      EXPECT_TRUE(std::regex_match(entry, std::regex(R"(\d+-bit)")));
    EXPECT_EQ(depths.SelectedText(), "16-bit");

    const ListView textures = ReadList(dialog, SetupTextureFormatList);
    for (const std::string& entry : textures.entries)
      EXPECT_TRUE(std::regex_match(entry, std::regex(R"(\d+-bit \(RGB:\d+\))"))) << entry;
    EXPECT_EQ(textures.SelectedText(), "16-bit (RGB:565)");

    EXPECT_EQ(IsDlgButtonChecked(dialog, SetupVSyncBox), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, SetupMipMapBox), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, SetupSaveBox), BST_UNCHECKED);
    EXPECT_EQ(Text(dialog, SetupOkButton), "OK");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, SetupOkButton)));
  };
  // The handler leaves the dialog open, so its default button ends it with 0.
  EXPECT_EQ(RunSetupDialog(SetupDialog), 0);
}

TEST_F(SetupDialogTest, StoredModeIsPreselectedWhereListed) {
  struct Case {
    uint32_t width, height, bpp;
    // When the stored mode is not listed, the first mode in the list is selected instead.
    const char* opensOn;  // nullptr: the first listed mode
  };
  // A mode is listed only if it is 4:3 and not 8-bit. The same size at another depth is its own
  // entry.
  const Case cases[] = {
      {800, 600, 32, "800 x 600 x 32 bpp"},
      {800, 600, 24, "800 x 600 x 24 bpp"},  // the same size at another depth is its own entry
      {1280, 1024, 32, nullptr},             // not 4:3: never listed
      {800, 600, 8, nullptr},                // 8-bit modes never are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bpp));
    RenderSettings = kDefaultRenderSettings;
    RenderSettings.ModeWidth = c.width;
    RenderSettings.ModeHeight = c.height;
    RenderSettings.ModeBpp = c.bpp;
    // A static variable lets the handler hand the selection back after the dialog has closed; it
    // is overwritten on every case.
    static std::string opened;
    OnSetup = [](HWND dialog) { opened = ReadList(dialog, SetupModeList).SelectedText(); };
    ASSERT_EQ(RunSetupDialog(SetupDialog), 0);
    // This builds ModeTable[0]'s entry in the list's format, to expect when the stored mode is not
    // listed.
    char first[48];
    snprintf(first, sizeof first, "%u x %u x %u bpp", ModeTable[0].dwWidth, ModeTable[0].dwHeight,
             ModeTable[0].ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(opened, c.opensOn ? c.opensOn : first);
    // The preferred mode is kept until the user picks one.
    EXPECT_EQ(RenderSettings.ModeWidth, c.width);
    EXPECT_EQ(RenderSettings.ModeHeight, c.height);
    EXPECT_EQ(RenderSettings.ModeBpp, c.bpp);
  }
}

TEST_F(SetupDialogTest, PicksGoStraightIntoTheSettingsAndOkStoresTheSelections) {
  // Static variables carry the picked indices out of the handler for the checks below.
  static int mode, depth, texture;
  OnSetup = [](HWND dialog) {
    const ListView modes = ReadList(dialog, SetupModeList);
    // The last entry of each list is picked.
    mode = static_cast<int>(modes.entries.size()) - 1;
    ASSERT_TRUE(DialogChooseListItem(dialog, SetupModeList, mode));
    depth = static_cast<int>(ReadList(dialog, SetupZFormatList).entries.size()) - 1;
    ASSERT_TRUE(DialogChooseListItem(dialog, SetupZFormatList, depth));
    texture = static_cast<int>(ReadList(dialog, SetupTextureFormatList).entries.size()) - 1;
    ASSERT_TRUE(DialogChooseListItem(dialog, SetupTextureFormatList, texture));
    // Both boxes open checked, so one click each clears them; hence VSync and UseMipMaps read 0
    // afterwards.
    ASSERT_TRUE(DialogClickControl(dialog, SetupVSyncBox));
    ASSERT_TRUE(DialogClickControl(dialog, SetupMipMapBox));
    // Choosing the same driver again changes nothing: the lists keep their picks.
    ASSERT_TRUE(DialogChooseListItem(dialog, SetupDriverList, 0));
    EXPECT_EQ(ReadList(dialog, SetupModeList).selected, mode);
    EXPECT_EQ(ReadList(dialog, SetupZFormatList).selected, depth);
  };
  // The handler leaves the dialog open, so the default button ends it and stores the selections.
  ASSERT_EQ(RunSetupDialog(SetupDialog), 0);
  const RenderSettingsRecord& s = RenderSettings;
  EXPECT_EQ(s.SelectedDriver, 0);
  EXPECT_EQ(s.SelectedMode, mode);
  EXPECT_EQ(s.SelectedZFormat, depth);
  EXPECT_EQ(s.SelectedTextureFormat, texture);
  EXPECT_EQ(s.ModeWidth, ModeTable[mode].dwWidth);
  EXPECT_EQ(s.ModeHeight, ModeTable[mode].dwHeight);
  EXPECT_EQ(s.ModeBpp, ModeTable[mode].ddpfPixelFormat.dwRGBBitCount);
  EXPECT_EQ(s.ZFormat, ZFormatTable[depth].dwZBufferBitDepth);
  const DDPIXELFORMAT& f = TextureFormatTable[texture];
  // The texture fields hold bit counts of the masks. For example, a 565 format's red mask 0xF800
  // has 5 bits set.
  EXPECT_EQ(s.TxtrR, static_cast<uint32_t>(std::popcount(f.dwRBitMask)));
  EXPECT_EQ(s.TxtrG, static_cast<uint32_t>(std::popcount(f.dwGBitMask)));
  EXPECT_EQ(s.TxtrB, static_cast<uint32_t>(std::popcount(f.dwBBitMask)));
  EXPECT_EQ(s.VSync, 0u);
  EXPECT_EQ(s.UseMipMaps, 0u);
}

TEST_F(SetupDialogTest, EveryWayOutButOkIsUserQuit) {
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    int result;
  };
  // Only OK and Enter end with 0; Exit, Esc and the close box end with UserQuit.
  const Case cases[] = {
      {"OK", [](HWND d) { DialogClickControl(d, SetupOkButton); }, 0},
      {"Enter", [](HWND d) { DialogPressKey(d, DialogKey::Enter, false); }, 0},
      {"Exit", [](HWND d) { DialogClickControl(d, SetupExitButton); }, UserQuit},
      {"Esc", [](HWND d) { DialogPressKey(d, DialogKey::Escape, false); }, UserQuit},
      {"close box", [](HWND d) { DialogCloseBox(d); }, UserQuit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The dialog runs to its end inside RunSetupDialog within this iteration, so the handler uses
    // its reference to c only while c exists.
    OnSetup = [&c](HWND dialog) {
      DialogClickControl(dialog, SetupVSyncBox);
      c.act(dialog);
    };
    // VSync starts at 1 so that the click, which clears it, is visible after every way out.
    RenderSettings.VSync = 1;
    EXPECT_EQ(RunSetupDialog(SetupDialog), c.result);
    EXPECT_EQ(RenderSettings.VSync, 0u) << "changes stay made, whichever way the dialog ends";
  }
}

// The OK button while the device is probed, seen from inside the probe: a
// report handler runs there (the reduced device has no z-buffer format).
TEST_F(SetupDialogTest, OkReadsWaitAndIsDisabledWhileTheDeviceIsProbed) {
  static std::vector<std::string> okText;
  static std::vector<bool> okEnabled;
  static HWND dialogSeen;
  okText.clear();
  okEnabled.clear();
  OnSetup = [](HWND dialog) { dialogSeen = dialog; };
  // Handler 0 is saved here and restored after the dialog, so later tests see the original
  // handler.
  const ReportHandler saved = ReportHandlers[0];
  // Each report records the OK button's text and enabled state at that moment. Returning 1 lets
  // the probe go on.
  ReportHandlers[0] = [](int32_t) {
    HWND ok = GetDlgItem(dialogSeen, SetupOkButton);
    char text[32] = {};
    GetWindowTextA(ok, text, sizeof text);
    okText.push_back(text);
    okEnabled.push_back(IsWindowEnabled(ok) != FALSE);
    return 1;  // go on, as if the user had been told
  };
  // The dialog is not known while WM_INITDIALOG runs the first probe; catch it
  // from the procedure through a wrapper.
  GfxSetReducedCaps(true);
  // DialogBoxParamA is called directly with a wrapper procedure. The wrapper records the handle
  // before each message, because the first report comes during WM_INITDIALOG, before any responder
  // runs.
  DialogBoxParamA(
      nullptr, MAKEINTRESOURCEA(SetupDialog), nullptr,
      [](HWND dialog, UINT message, WPARAM w, LPARAM l) -> INT_PTR {
        dialogSeen = dialog;
        return SetupDialogProc(dialog, message, w, l);
      },
      0);
  ReportHandlers[0] = saved;
  // First the driver's probe (OK untouched), then the device's (OK waits).
  ASSERT_EQ(okText.size(), 2u);
  EXPECT_EQ(okText[0], "OK");
  EXPECT_TRUE(okEnabled[0]);
  EXPECT_EQ(okText[1], "Wait...");
  EXPECT_FALSE(okEnabled[1]);
}

TEST_F(SetupDialogTest, AdvancedOpensFromSetupAndItsChangesStay) {
  // The Advanced button opens the nested dialog at once, and OnAdvanced runs inside that click.
  OnSetup = [](HWND dialog) { DialogClickControl(dialog, SetupAdvancedButton); };
  OnAdvanced = [](HWND dialog) {
    DialogClickControl(dialog, AdvancedNearestRadio);
    DialogCloseBox(dialog);  // no cancel: the change is made
  };
  EXPECT_EQ(RunSetupDialog(SetupDialog), 0);
  // FilterMethod 1 is the nearest filter, the same mapping the advanced dialog tests use.
  EXPECT_EQ(RenderSettings.FilterMethod, 1u);
}

TEST_F(SetupDialogTest, OpensOnTheStoredSettings) {
  // The dialog loads this store as it opens.
  store_.WriteFile(
      "\"ModeWidth\" = dword 800\n\"ModeHeight\" = dword 600\n\"ModeBpp\" = dword 32\n"
      "\"ZFormat\" = dword 24\n\"VSync\" = dword 0\n\"UseMipMaps\" = dword 0\n");
  // Static variables carry what the handler read out past the dialog's end.
  static ListView modes, depths;
  static UINT vsync, mipmaps;
  OnSetup = [](HWND dialog) {
    modes = ReadList(dialog, SetupModeList);
    depths = ReadList(dialog, SetupZFormatList);
    vsync = IsDlgButtonChecked(dialog, SetupVSyncBox);
    mipmaps = IsDlgButtonChecked(dialog, SetupMipMapBox);
  };
  ASSERT_EQ(RunSetupDialog(SetupDialog), 0);
  EXPECT_EQ(modes.SelectedText(), "800 x 600 x 32 bpp");
  EXPECT_EQ(depths.SelectedText(), "24-bit");
  EXPECT_EQ(vsync, BST_UNCHECKED);
  EXPECT_EQ(mipmaps, BST_UNCHECKED);
}

TEST_F(SetupDialogTest, OkSavesOnlyWithTheSaveBoxTicked) {
  // A mode of its own, so that a save would show in the file.
  OnSetup = [](HWND dialog) {
    // The last mode is picked so that a save would write values that differ from the earlier
    // contents.
    DialogChooseListItem(dialog, SetupModeList, ModeCount - 1);
    DialogClickControl(dialog, SetupOkButton);
  };
  ASSERT_EQ(RunSetupDialog(SetupDialog), 0);
  // Without the save box ticked, OK does not create the store.
  EXPECT_FALSE(std::filesystem::exists(store_.File())) << "no save box: no store made";

  const std::string before = "\"ModeWidth\" = dword 320\n";
  // A store that already exists must be left exactly as it was.
  store_.WriteFile(before);
  ASSERT_EQ(RunSetupDialog(SetupDialog), 0);
  EXPECT_EQ(store_.ReadFile(), before) << "no save box: the store is left as it was";

  // This time the save box is ticked and VSync is cleared before OK.
  OnSetup = [](HWND dialog) {
    DialogChooseListItem(dialog, SetupModeList, ModeCount - 1);
    DialogClickControl(dialog, SetupVSyncBox);
    DialogClickControl(dialog, SetupSaveBox);
    DialogClickControl(dialog, SetupOkButton);
  };
  ASSERT_EQ(RunSetupDialog(SetupDialog), 0);
  // The chosen settings are kept, then the record is reset and reloaded, which proves they came
  // from the store.
  const RenderSettingsRecord chosen = RenderSettings;
  RenderSettings = kDefaultRenderSettings;
  LoadRenderSettings();
  EXPECT_EQ(RenderSettings.ModeWidth, chosen.ModeWidth);
  EXPECT_EQ(RenderSettings.ModeHeight, chosen.ModeHeight);
  EXPECT_EQ(RenderSettings.ModeBpp, chosen.ModeBpp);
  EXPECT_EQ(RenderSettings.VSync, 0u);
}

TEST_F(SetupDialogTest, WindowedBoxShowsAndSetsTheStoredOption) {
  store_.WriteFile("\"Windowed\" = dword 1\n");
  static UINT shown;
  OnSetup = [](HWND dialog) {
    // The Advanced dialog opens and closes inside this click; then the save box is ticked and the
    // default button ends the dialog with a save.
    DialogClickControl(dialog, SetupAdvancedButton);
    DialogClickControl(dialog, SetupSaveBox);
  };
  OnAdvanced = [](HWND dialog) {
    shown = IsDlgButtonChecked(dialog, AdvancedWindowedBox);
    DialogClickControl(dialog, AdvancedWindowedBox);
  };
  ASSERT_EQ(RunSetupDialog(SetupDialog), 0);
  EXPECT_EQ(shown, BST_CHECKED);
  EXPECT_EQ(RenderSettings.Windowed, 0u);
  // Set to 1 so the reload has to bring back the stored 0.
  RenderSettings.Windowed = 1;
  LoadRenderSettings();
  EXPECT_EQ(RenderSettings.Windowed, 0u) << "saved unticked";
}

class AdvancedDialogTest : public SetupDialogTest {
 protected:
  void SetUp() override {
    SetupDialogTest::SetUp();
    // The device caps are saved and then narrowed to anisotropy and trilinear only, so each test
    // sees known caps; TearDown restores them.
    savedCaps_ = DeviceCaps;
    DeviceCaps.dpcTriCaps.dwRasterCaps = D3DPRASTERCAPS_ANISOTROPY;
    DeviceCaps.dpcTriCaps.dwTextureFilterCaps = D3DPTFILTERCAPS_MIPFLINEAR;
  }
  void TearDown() override {
    // The dialog is tracked in dialog_ so that it is destroyed even when an assertion ends the
    // test early.
    if (dialog_) DestroyWindow(dialog_);
    DeviceCaps = savedCaps_;
    SetupDialogTest::TearDown();
  }
  // CreateDialogParamA makes a modeless dialog that stays open for inspection and direct clicks,
  // unlike the modal runs.
  HWND Open() {
    dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(AdvancedDialog), nullptr,
                                 AdvancedDialogProc, 0);
    return dialog_;
  }
  HWND dialog_ = nullptr;
  D3DDEVICEDESC7 savedCaps_;
};

TEST_F(AdvancedDialogTest, OpensOnTheSettingsAndTheDeviceCaps) {
  struct Case {
    uint32_t filter;
    bool anisotropy, trilinear;  // in the device caps
    int checkedRadio;            // 0: none
  };
  // A filter value with no radio of its own checks none. With anisotropy missing from the caps,
  // the anisotropic radio is disabled yet still shows the setting.
  const Case cases[] = {
      {0, true, true, AdvancedLinearRadio},
      {1, true, true, AdvancedNearestRadio},
      {2, true, true, AdvancedAnisotropicRadio},
      {2, false, false, AdvancedAnisotropicRadio},  // disabled, yet checked
      {7, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    RenderSettings.FilterMethod = c.filter;
    DeviceCaps.dpcTriCaps.dwRasterCaps = c.anisotropy ? D3DPRASTERCAPS_ANISOTROPY : 0;
    DeviceCaps.dpcTriCaps.dwTextureFilterCaps = c.trilinear ? D3DPTFILTERCAPS_MIPFLINEAR : 0;
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    for (int radio : {AdvancedNearestRadio, AdvancedLinearRadio, AdvancedAnisotropicRadio})
      EXPECT_EQ(IsDlgButtonChecked(dialog, radio),
                radio == c.checkedRadio ? BST_CHECKED : BST_UNCHECKED)
          << radio;
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, AdvancedAnisotropicRadio)) != FALSE, c.anisotropy);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, AdvancedTrilinearBox)) != FALSE, c.trilinear);
    // The lighting boxes and the level-of-detail list are always disabled, and the list is left
    // empty.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, AdvancedNoLightsBox)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, AdvancedNoSpecularBox)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, AdvancedLevelOfDetailList)));
    EXPECT_EQ(SendDlgItemMessageA(dialog, AdvancedLevelOfDetailList, CB_GETCOUNT, 0, 0), 0);
    DestroyWindow(dialog);
    dialog_ = nullptr;
  }
}

TEST_F(AdvancedDialogTest, BoxesShowTheSettings) {
  RenderSettings.BlendMipMaps = 1;
  RenderSettings.NoLights = 1;
  RenderSettings.NoSpecular = 0;
  RenderSettings.BackbuffersCnt = 1;
  HWND dialog = Open();
  EXPECT_EQ(IsDlgButtonChecked(dialog, AdvancedTrilinearBox), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, AdvancedNoLightsBox), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, AdvancedNoSpecularBox), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, AdvancedDoubleBufferBox), BST_CHECKED);
  // The lighting boxes only show: a click does nothing.
  EXPECT_FALSE(DialogClickControl(dialog, AdvancedNoLightsBox));
  EXPECT_EQ(RenderSettings.NoLights, 1u);
}

TEST_F(AdvancedDialogTest, ClicksChangeTheSettingsAtOnce) {
  // Only a BackbuffersCnt of 1 ticks the double-buffer box, so 5 opens it unticked. Ticking sets
  // the count to 1; unticking sets it to 2.
  RenderSettings.BackbuffersCnt = 5;
  RenderSettings.BlendMipMaps = 0;
  HWND dialog = Open();
  ASSERT_EQ(IsDlgButtonChecked(dialog, AdvancedDoubleBufferBox), BST_UNCHECKED);
  DialogClickControl(dialog, AdvancedDoubleBufferBox);
  EXPECT_EQ(RenderSettings.BackbuffersCnt, 1u);
  DialogClickControl(dialog, AdvancedDoubleBufferBox);
  EXPECT_EQ(RenderSettings.BackbuffersCnt, 2u);
  DialogClickControl(dialog, AdvancedTrilinearBox);
  EXPECT_EQ(RenderSettings.BlendMipMaps, 1u);
  DialogClickControl(dialog, AdvancedTrilinearBox);
  EXPECT_EQ(RenderSettings.BlendMipMaps, 0u);
  // The radios map to filter values: anisotropic is 2, nearest is 1, linear is 0.
  for (auto [radio, filter] : {std::pair{AdvancedAnisotropicRadio, 2u},
                               {AdvancedNearestRadio, 1u},
                               {AdvancedLinearRadio, 0u}}) {
    DialogClickControl(dialog, radio);
    EXPECT_EQ(RenderSettings.FilterMethod, filter) << radio;
  }
}

TEST_F(AdvancedDialogTest, OkEndsWithOneTheCloseBoxWithZero) {
  // SetUp cleared OnAdvanced, so the default button, OK, ends the dialog with 1. The close box and
  // Esc end it with 0.
  EXPECT_EQ(
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(AdvancedDialog), nullptr, AdvancedDialogProc, 0),
      1);
  OnAdvanced = [](HWND dialog) { DialogCloseBox(dialog); };
  EXPECT_EQ(
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(AdvancedDialog), nullptr, AdvancedDialogProc, 0),
      0);
  OnAdvanced = [](HWND dialog) { DialogPressKey(dialog, DialogKey::Escape, false); };
  EXPECT_EQ(
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(AdvancedDialog), nullptr, AdvancedDialogProc, 0),
      0);
}

}  // namespace
