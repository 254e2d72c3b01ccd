#pragma once
// A hidden window of a registered class on the offscreen video driver, with
// a procedure that records what it receives; the queue is empty before and
// after each test.

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/message_loop.h"
#include "platform/os/window_class.h"
#include "tests/support/drain_messages.h"

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class OsWindowTest : public testing::Test {
 public:
  static std::vector<Received> received;
  static bool quitOnDestroy;

  // Records every message; WM_DESTROY posts the quit request as the demo's
  // window does; the rest goes to DefWindowProcA.
  static LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({window, message, wParam, lParam});
    if (message == WM_DESTROY && quitOnDestroy) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
  }

 protected:
  void SetUp() override {
    static ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = "OsTestClass";
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
    window = CreateWindowExA(0, "OsTestClass", nullptr, WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    Drain();
    received.clear();
    quitOnDestroy = true;
  }

  void TearDown() override {
    if (OsIsWindow(window)) DestroyWindow(window);
    Drain();
  }

  // Empties the queue, the quit request included.
  static void Drain() { DrainMessages(); }

  // Every message waiting now, taken off the queue (WM_QUIT included).
  static std::vector<MSG> TakeAll() {
    std::vector<MSG> all;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) all.push_back(msg);
    return all;
  }

  HWND window = nullptr;
};

inline std::vector<Received> OsWindowTest::received;
inline bool OsWindowTest::quitOnDestroy = true;
