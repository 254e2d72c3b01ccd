/*
 * Runs the setup dialog and its advanced page, filling their lists from the enumeration tables and
 * writing every change straight into RenderSettings. Opening loads the stored settings and
 * triggers DriverStep, which refills devices and modes and then triggers DeviceStep for the
 * z-buffer and texture formats. Each list position equals its table index. A selection change also
 * copies the chosen mode or format into the stored options, so a later save keeps it. OK records
 * the five positions and may save; RunSetupDialog turns the dialog's result into 0 or UserQuit.
 */
#include "engine/dialogs/setup_dialog.h"

#include <bit>
#include <cstdio>

#include "engine/core/report.h"
#include "engine/core/version.h"
#include "engine/device/display.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "engine/dialogs/center_dialog.h"
#include "platform/os/message_loop.h"

namespace {

// Counts the set bits of a channel mask: 0xF800 gives 5 and 0x07E0 gives 6.
uint32_t Bits(DWORD mask) {
  return static_cast<uint32_t>(std::popcount(mask));
}

int Selected(HWND dialog, int list) {
  return static_cast<int>(SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0));
}

void AddEntry(HWND dialog, int list, const char* text) {
  SendDlgItemMessageA(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void Select(HWND dialog, int list, int position) {
  SendDlgItemMessageA(dialog, list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

// A list's selection change, as the dialog sends it to itself.
void SendSelectionChange(HWND dialog, int list) {
  // CB_SETCURSEL sends no notification, so this sends one itself. The list's handle as lParam
  // passes SetupDialogProc's control-only check, and the step has run by the time this returns.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(list), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
}

bool Ticked(HWND dialog, int box) {
  return IsDlgButtonChecked(dialog, box) == BST_CHECKED;
}

int8_t Position(int selected) {
  return static_cast<int8_t>(selected);
}

void FillDriverList(HWND dialog) {
  for (int i = 0; i < DriverCount; ++i) {
    const DDDEVICEIDENTIFIER2& id = DriverTable[i].identifier;
    const auto high = static_cast<DWORD>(id.liDriverVersion.HighPart);
    const DWORD low = id.liDriverVersion.LowPart;
    char text[MAX_DDDEVICEID_STRING + 32];
    // The 64-bit version is printed word by word: HighPart words 4 and 12 with LowPart words 1 and
    // 300 print as ver.4.12.01.300.
    snprintf(text, sizeof text, "%s (ver.%u.%02u.%02u.%u)", id.szDescription, HIWORD(high),
             LOWORD(high), HIWORD(low), LOWORD(low));
    AddEntry(dialog, SetupDriverList, text);
  }
  // No CBN_SELCHANGE follows this; InitSetupDialog sends that itself.
  Select(dialog, SetupDriverList, 0);
}

// A new driver: its devices and modes, then the device step.
void DriverStep(HWND dialog) {
  RenderSettingsRecord& s = RenderSettings;
  const int driver = Selected(dialog, SetupDriverList);
  // Reselecting the current driver does nothing, so the initial SelectedDriver must differ from
  // the list's first selection for the lists to fill at all.
  if (driver == s.SelectedDriver || driver < 0 || driver >= DriverCount) return;
  s.SelectedDriver = Position(driver);
  EnumerateDevices(DriverTable[driver].guidRef, false);

  s.SelectedDevice = 0;
  SendDlgItemMessageA(dialog, SetupDeviceList, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < DeviceCount; ++i) {
    AddEntry(dialog, SetupDeviceList, DeviceTable[i].name);
    const GUID& guid = DeviceTable[i].desc.deviceGUID;
    // Every HAL or TnL HAL device overwrites the choice, so the last one in table order is
    // preselected; with none, position 0 is.
    if (guid == IID_IDirect3DHALDevice || guid == IID_IDirect3DTnLHalDevice)
      s.SelectedDevice = Position(i);
  }
  Select(dialog, SetupDeviceList, s.SelectedDevice);

  s.SelectedMode = 0;
  SendDlgItemMessageA(dialog, SetupModeList, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < ModeCount; ++i) {
    const DDSURFACEDESC2& mode = ModeTable[i];
    const DWORD bpp = mode.ddpfPixelFormat.dwRGBBitCount;
    char text[48];
    snprintf(text, sizeof text, "%u x %u x %u bpp", mode.dwWidth, mode.dwHeight, bpp);
    AddEntry(dialog, SetupModeList, text);
    // The first match past position 0 is kept; a match at 0 stays chosen only when no later mode
    // matches.
    if (s.SelectedMode == 0 && mode.dwWidth == s.ModeWidth && mode.dwHeight == s.ModeHeight &&
        bpp == s.ModeBpp)
      s.SelectedMode = Position(i);
  }
  // Only the list moves here; ModeWidth and the rest change only when a mode is picked.
  Select(dialog, SetupModeList, s.SelectedMode);

  SendSelectionChange(dialog, SetupDeviceList);
}

// The chosen device's z-buffer and texture formats. OK waits meanwhile.
void DeviceStep(HWND dialog) {
  RenderSettingsRecord& s = RenderSettings;
  HWND ok = GetDlgItem(dialog, SetupOkButton);
  SetWindowTextA(ok, "Wait...");
  // OK is disabled while the tables are refilled and the lists rebuilt, and re-enabled at the end.
  EnableWindow(ok, FALSE);

  s.SelectedDevice = Position(Selected(dialog, SetupDeviceList));
  // Enumerates again for the current driver, with the device just chosen now in SelectedDevice.
  EnumerateDevices(DriverTable[vantor::SelectedIndex(s.SelectedDriver, DriverCount)].guidRef,
                   false);

  s.SelectedZFormat = 0;
  SendDlgItemMessageA(dialog, SetupZFormatList, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < ZFormatCount; ++i) {
    char text[24];
    snprintf(text, sizeof text, "%u-bit", ZFormatTable[i].dwZBufferBitDepth);
    AddEntry(dialog, SetupZFormatList, text);
    // The last format with the stored depth wins; if none matches, position 0 is chosen.
    if (ZFormatTable[i].dwZBufferBitDepth == s.ZFormat) s.SelectedZFormat = Position(i);
  }
  Select(dialog, SetupZFormatList, s.SelectedZFormat);

  s.SelectedTextureFormat = 0;
  SendDlgItemMessageA(dialog, SetupTextureFormatList, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < TextureFormatCount; ++i) {
    const DDPIXELFORMAT& f = TextureFormatTable[i];
    const uint32_t r = Bits(f.dwRBitMask), g = Bits(f.dwGBitMask), b = Bits(f.dwBBitMask);
    char text[48];
    snprintf(text, sizeof text, "%u-bit (RGB:%i%i%i)", f.dwRGBBitCount, static_cast<int>(r),
             static_cast<int>(g), static_cast<int>(b));
    AddEntry(dialog, SetupTextureFormatList, text);
    // Formats are matched on bit counts only, so the last one with the stored R, G and B counts
    // wins.
    if (r == s.TxtrR && g == s.TxtrG && b == s.TxtrB) s.SelectedTextureFormat = Position(i);
  }
  Select(dialog, SetupTextureFormatList, s.SelectedTextureFormat);

  SetWindowTextA(ok, "OK");
  EnableWindow(ok, TRUE);
}

void InitSetupDialog(HWND dialog) {
  // Loaded first, so that the check boxes and every preselection below reflect the stored values.
  LoadRenderSettings();
  CenterDialog(dialog, true);
  FillDriverList(dialog);
  CheckDlgButton(dialog, SetupVSyncBox, RenderSettings.VSync ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, SetupMipMapBox, RenderSettings.UseMipMaps ? BST_CHECKED : BST_UNCHECKED);
  // Starts the driver, device and format fills from position 0, which FillDriverList selected.
  SendSelectionChange(dialog, SetupDriverList);
  SetWindowTextA(dialog, VantorVersionText);
}

void ConfirmSetup(HWND dialog) {
  RenderSettingsRecord& s = RenderSettings;
  // Records the positions as the lists show them, -1 for a list with no selection; saving writes
  // only the stored options, not these.
  s.SelectedDriver = Position(Selected(dialog, SetupDriverList));
  s.SelectedDevice = Position(Selected(dialog, SetupDeviceList));
  s.SelectedMode = Position(Selected(dialog, SetupModeList));
  s.SelectedZFormat = Position(Selected(dialog, SetupZFormatList));
  s.SelectedTextureFormat = Position(Selected(dialog, SetupTextureFormatList));
  if (Ticked(dialog, SetupSaveBox)) SaveRenderSettings();
  // 1 is the OK result, which RunSetupDialog turns into 0.
  EndDialog(dialog, 1);
}

// A list's new selection within its table, or -1.
int ListPick(HWND dialog, int list, int count) {
  const int position = Selected(dialog, list);
  return position >= 0 && position < count ? position : -1;
}

// Answers whether the control's notification was handled; SetupDialogProc returns that as TRUE or
// FALSE.
bool SetupCommand(HWND dialog, int control, WORD notification) {
  RenderSettingsRecord& s = RenderSettings;
  if (notification == CBN_SELCHANGE) {
    int i;
    switch (control) {
      case SetupDriverList:
        DriverStep(dialog);
        return true;
      case SetupDeviceList:
        DeviceStep(dialog);
        return true;
      case SetupModeList:
        if ((i = ListPick(dialog, control, ModeCount)) < 0) return true;
        s.SelectedMode = Position(i);
        s.ModeWidth = ModeTable[i].dwWidth;
        s.ModeHeight = ModeTable[i].dwHeight;
        // Copied into the stored options so that a saved setting keeps the chosen mode.
        s.ModeBpp = ModeTable[i].ddpfPixelFormat.dwRGBBitCount;
        return true;
      case SetupZFormatList:
        if ((i = ListPick(dialog, control, ZFormatCount)) < 0) return true;
        s.SelectedZFormat = Position(i);
        s.ZFormat = ZFormatTable[i].dwZBufferBitDepth;
        return true;
      case SetupTextureFormatList:
        if ((i = ListPick(dialog, control, TextureFormatCount)) < 0) return true;
        s.SelectedTextureFormat = Position(i);
        s.TxtrR = Bits(TextureFormatTable[i].dwRBitMask);
        s.TxtrG = Bits(TextureFormatTable[i].dwGBitMask);
        s.TxtrB = Bits(TextureFormatTable[i].dwBBitMask);
        return true;
      default:
        return false;
    }
  }
  if (notification != BN_CLICKED) return false;
  switch (control) {
    case SetupVSyncBox:
      s.VSync = Ticked(dialog, control) ? 1 : 0;
      return true;
    case SetupMipMapBox:
      s.UseMipMaps = Ticked(dialog, control) ? 1 : 0;
      return true;
    case SetupAdvancedButton:
      // Modal over the setup dialog. Its result is ignored, because its clicks have already
      // changed RenderSettings.
      DialogBoxParamA(static_cast<HINSTANCE>(ModuleInstance), MAKEINTRESOURCEA(AdvancedDialog),
                      dialog, AdvancedDialogProc, 0);
      return true;
    case SetupOkButton:
      ConfirmSetup(dialog);
      return true;
    case SetupExitButton:
      // 0 makes RunSetupDialog answer UserQuit; any changes made so far remain in RenderSettings.
      EndDialog(dialog, 0);
      return true;
    default:
      return false;
  }
}

void InitAdvancedDialog(HWND dialog) {
  const RenderSettingsRecord& s = RenderSettings;
  CenterDialog(dialog, true);
  // Any other FilterMethod value leaves every radio button unchecked.
  if (s.FilterMethod == 0) CheckDlgButton(dialog, AdvancedLinearRadio, BST_CHECKED);
  if (s.FilterMethod == 1) CheckDlgButton(dialog, AdvancedNearestRadio, BST_CHECKED);
  if (s.FilterMethod == 2) CheckDlgButton(dialog, AdvancedAnisotropicRadio, BST_CHECKED);
  // Options the chosen device's caps cannot honour are disabled, though their stored values are
  // still shown.
  if (!(DeviceCaps.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ANISOTROPY))
    EnableWindow(GetDlgItem(dialog, AdvancedAnisotropicRadio), FALSE);
  if (!(DeviceCaps.dpcTriCaps.dwTextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR))
    EnableWindow(GetDlgItem(dialog, AdvancedTrilinearBox), FALSE);
  // Only ticks: a false value leaves the box as the template made it.
  const auto tick = [dialog](int box, bool on) {
    if (on) CheckDlgButton(dialog, box, BST_CHECKED);
  };
  tick(AdvancedTrilinearBox, s.BlendMipMaps != 0);
  tick(AdvancedNoLightsBox, s.NoLights != 0);
  tick(AdvancedNoSpecularBox, s.NoSpecular != 0);
  // Ticked for fewer than 2 back buffers, that is, double buffering.
  tick(AdvancedDoubleBufferBox, s.BackbuffersCnt < 2);
  tick(AdvancedWindowedBox, s.Windowed != 0);
}

bool AdvancedClick(HWND dialog, int control) {
  RenderSettingsRecord& s = RenderSettings;
  switch (control) {
    case AdvancedNearestRadio:
      s.FilterMethod = 1;
      return true;
    case AdvancedLinearRadio:
      s.FilterMethod = 0;
      return true;
    case AdvancedAnisotropicRadio:
      s.FilterMethod = 2;
      return true;
    case AdvancedTrilinearBox:
      // Toggles the stored value instead of reading the box, so it follows the box only because
      // InitAdvancedDialog ticked the box from the same value.
      s.BlendMipMaps = s.BlendMipMaps ? 0 : 1;
      return true;
    case AdvancedDoubleBufferBox:
      // Ticked gives 1 back buffer (double buffering); unticked gives 2 (triple).
      s.BackbuffersCnt = Ticked(dialog, control) ? 1 : 2;
      return true;
    case AdvancedWindowedBox:
      s.Windowed = Ticked(dialog, control) ? 1 : 0;
      return true;
    case AdvancedOkButton:
      EndDialog(dialog, 1);
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR SetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitSetupDialog(dialog);
      return TRUE;
    case WM_COMMAND:
      // Only commands sent by a control count.
      return lParam != 0 && SetupCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR AdvancedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitAdvancedDialog(dialog);
      return TRUE;
    // Only clicks from controls count; menu and accelerator commands carry an lParam of 0.
    case WM_COMMAND:
      return lParam != 0 && HIWORD(wParam) == BN_CLICKED && AdvancedClick(dialog, LOWORD(wParam))
                 ? TRUE
                 : FALSE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

int RunSetupDialog(int resource) {
  const INT_PTR result = DialogBoxParamA(static_cast<HINSTANCE>(ModuleInstance),
                                         MAKEINTRESOURCEA(static_cast<WORD>(resource)), MainWindow,
                                         SetupDialogProc, 0);
  if (result == -1) return 0;  // no dialog: start-up goes on with the settings as they stand
  // 1 is OK; the 0 from Exit or the close box gives UserQuit.
  return result == 1 ? 0 : UserQuit;
}
