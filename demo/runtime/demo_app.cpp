#include "demo/runtime/demo_app.h"

#include <cstring>

// Temporary: bodies follow in the next commit.
DemoApp* TheDemo = nullptr;
DemoApp::DemoApp(const DemoOptions& runOptions) : DemoApp(runOptions, WindowOnly{}) {}
DemoApp::DemoApp(const DemoOptions& runOptions, WindowOnly)
    : className("Zorvenia_WNDCLASS"), fadeOutStart(0), whiteOutStart(0), fadeInStart(0),
      fadeOutActive(0), whiteOutActive(0), flashStart(0), commonScene{}, renderTexture{},
      accelerators(nullptr), waitDialog(nullptr), secondMusic(0), options(runOptions) {}
DemoApp::~DemoApp() {}
void DemoApp::Start() {}
void DemoApp::OnMusicSync(HSYNC, uint32_t, uint32_t, void*) {}
void DemoApp::OnStart() {}
void DemoApp::DrawGlobalOverlay() {}
void DemoApp::DrawLoadingScreen(float) {}
void DemoApp::LoadSecondMusic(const char*) {}
void DemoApp::CreateMainWindow() {}
void DemoApp::StartUp() {}
LRESULT DemoWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR WaitDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
