#pragma once
// DemoApp: the application. Its constructor makes the main window and then
// runs the whole start-up sequence (wait window, archive, engine, sound,
// setup dialog, common scene, display, loading picture, render texture,
// memory warm-up, both modules, the show's timeline, preparation, the fade of
// the loading picture); when it returns, Start begins playback. It draws the
// loading screen and the global overlays (flash and fades) that the modules'
// sync-effect codes start.
//
// Overlay clocks: all values of frameTime (or timeGetTime), in ms; every
// difference is unsigned 32-bit frameTime minus the clock. They are written
// by OnMusicSync, possibly on the sound library's thread, and read once per
// frame by DrawGlobalOverlay: each is a std::atomic word used with relaxed
// order (a code that arrives between two frames takes the earlier frame's
// clock).
//
// Threads: the application's thread, except OnMusicSync.

#include <atomic>
#include <cstdint>

#include "demo/runtime/demo_base.h"
#include "demo/runtime/demo_options.h"
#include "engine/scene/scene.h"
#include "engine/textures/texture_entry.h"

// The codes a module's sync-effect commands send to OnMusicSync.
enum OverlaySyncCode : uint32_t {
  kSyncFadeOut = 1,    // fadeOutStart = now, fadeOutActive = 1: fade to black over 2 s
  kSyncFlash = 2,      // flashStart = now: white flash, 100 ms solid, then fading
  kSyncStopFades = 3,  // fadeOutActive = 0, whiteOutActive = 0: both fades end at once
  kSyncFadeIn = 4,     // fadeInStart = now: fade in from black over 2.5 s
  kSyncWhiteOut = 5,   // whiteOutStart = now, whiteOutActive = 1: fade to white over 0.96 s
};

// Resource numbers and names the application uses (beside the accelerator
// table kMainAcceleratorTable with its Esc command kEscapeCommand,
// platform/os/accelerators.h, and the setup dialog, engine/device/setup_dialog.h).
constexpr int kIconMain = 102;         // class icon; also shown by the wait window
constexpr int kWaitDialog = 116;       // "Please wait..."
constexpr int kWaitDialogText = 1027;  // its static text
constexpr const char kArchiveName[] = "Zorvenia.alf";
constexpr const char kCommonScenePath[] = "scenes\\common.lws";
constexpr const char kLoadingSurface[] = "Loading";
constexpr const char kFirstMusic[] = "kri#tq.it";
constexpr const char kSecondMusic[] = "devils'.mod";
constexpr uint32_t kRenderTextureSize = 512;
constexpr uint32_t kWarmUpBytes = 0x2000000;  // 32 MiB

class DemoApp : public DemoBase {
 public:
  // The window steps, then the start-up sequence, as `options` say (the show
  // passes the defaults). Every failure ends the process: demo failures
  // through ExitDemo, engine failures through the engine's error handler.
  explicit DemoApp(const DemoOptions& options = DemoOptions());
  ~DemoApp() override;

  // StartPlayback, then fadeInStart = timeGetTime: the opening fade in. With
  // a start order from the options, the first module then jumps there
  // (BASS_MusicPlayEx, row 0; order 44 or more: the second module's credits).
  void Start();

  // fadeOutStart, whiteOutStart... by code (OverlaySyncCode); other codes do
  // nothing. May run on the sound library's thread.
  void OnMusicSync(HSYNC sync, uint32_t channel, uint32_t data, void* user) override;

  // flashStart, fadeOutStart, fadeInStart, fadeOutActive = 0.
  void OnStart() override;

  // Four full-screen colour quads, in this order, each only while it shows:
  // the flash, the fade to black, the fade to white, the fade in.
  void DrawGlobalOverlay() override;

  // One loading frame: the colour texture of surface "Loading" of
  // commonScene over the whole screen, multiplied by `alpha`, presented. The
  // cursor is hidden. A common scene without that picture is reported
  // through the engine's error path.
  void DrawLoadingScreen(float alpha);

  // LoadMusic into secondMusic, with panning separation 25.
  void LoadSecondMusic(const char* name);

  // ---- Fields, in declaration order (after DemoBase's)

  char className[32];                    // "Zorvenia_WNDCLASS"
  std::atomic<uint32_t> fadeOutStart;    // code 1
  std::atomic<uint32_t> whiteOutStart;   // code 5
  std::atomic<uint32_t> fadeInStart;     // code 4; Start
  std::atomic<uint32_t> fadeOutActive;   // 1 from code 1 to code 3
  std::atomic<uint32_t> whiteOutActive;  // 1 from code 5 to code 3
  std::atomic<uint32_t> flashStart;      // code 2
  Scene commonScene;                     // "scenes\common.lws": the loading picture
  TextureEntry renderTexture;            // 512 x 512 render target (the zoom blur)
  HACCEL accelerators;                   // resource 110 (kMainAcceleratorTable)
  HWND waitDialog;                       // "Please wait..." while loading
  HMUSIC secondMusic;                    // "devils'.mod": the credits' module
  DemoOptions options;                   // as given to the constructor

 protected:
  struct WindowOnly {};
  // Only the window steps: no start-up sequence, nothing loaded. For
  // subclasses that bring up what they need themselves (tests of the frame
  // code).
  DemoApp(const DemoOptions& options, WindowOnly);

 private:
  void CreateMainWindow();  // window class, main window, accelerators
  void StartUp();           // the start-up sequence, after the window
  // With an order >= 0, the first module jumps to row 0 of it.
  void StartAtOrder(int32_t order);
  // The colour texture of surface "Loading" of commonScene; reported when missing.
  TextureEntry* LoadingPicture();
};

// The window procedure of the main window: WM_DESTROY quits the message
// loop; the Esc accelerator (WM_COMMAND 40001 from an accelerator) and a
// suspend query (WM_POWERBROADCAST 0) end the demo; WM_MOUSEMOVE keeps the
// cursor hidden while the display is up. Every message then goes to
// DefWindowProcA.
LRESULT DemoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The one application object while the demo runs (null before and after).
extern DemoApp* TheDemo;
