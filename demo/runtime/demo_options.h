#pragma once
// DemoOptions: how a run of the demo is set up. The show itself (the
// `zorvenia` program) runs with the defaults and its own timeline builder;
// the capture tool and the tests change them. Zero and false keep the show's
// own behaviour, except `startOrder`, which the environment fills, and
// `buildTimeline`, which the host program names.
//
// Threads: read once, on the application's thread, by the DemoApp
// constructor.

#include <cstdint>

class DemoApp;

// ZORVENIA_START_ORDER=N as a start order: N when it is written as a whole
// number from 0 to 65535 (digits only), else -1 (not set, empty or not such
// a number: the show starts at its beginning).
int32_t StartOrderFromEnvironment();

// The order where the show's credits start (in both modules).
constexpr int32_t kCreditsOrder = 44;

struct DemoOptions {
  // true: the rendering setup dialog (119) chooses the settings, and leaving
  // it without OK ends the demo. false: no dialog; the settings stored in
  // the registry are read (LoadRenderSettings), or the built-in defaults
  // when none are stored, and the preferred driver, mode and formats are
  // selected from them.
  bool runSetupDialog = true;

  // Display mode overrides applied after the settings were chosen; 0 keeps
  // the chosen value. Width and height go together.
  uint32_t modeWidth = 0;
  uint32_t modeHeight = 0;
  uint32_t modeBpp = 0;

  // true: the display is a window of the mode's size whatever the settings
  // say (RenderSettings.Windowed set after they were chosen).
  bool windowed = false;

  // true: the sound library runs offline (SoundUseOffline before BASS_Init):
  // nothing decodes until the caller renders sound with SoundRender, so the
  // music position moves only when the caller moves it.
  bool offlineSound = false;

  // The first module starts at this order (BASS_MusicPlayEx at the order,
  // row 0) instead of its beginning; an order of kCreditsOrder (44) or more
  // starts the credits, which play the second module from their start.
  // -1: from the beginning. The timeline's own search picks the event that
  // plays. Never used by the show itself; the default comes from
  // ZORVENIA_START_ORDER.
  int32_t startOrder = StartOrderFromEnvironment();

  // The archive to mount; null: "Zorvenia.alf" beside the executable, else
  // in ../share/zorvenia/ of its folder (an install under a prefix).
  const char* archivePath = nullptr;

  // Appends the show's events to the application's timeline; called once by
  // the start-up sequence, after both modules are loaded and before
  // PrepareEvents. The show's own is BuildShowTimeline (demo/show), which
  // `zorvenia` and the capture tool name here; a test may name a shorter
  // timeline. Null: no events (the show draws nothing and never starts).
  void (*buildTimeline)(DemoApp* app) = nullptr;
};
