// The records behind HWNDs, the same on every platform (window_record.h).

#include <algorithm>

#include "platform/os/message_queue.h"
#include "platform/os/window_record.h"

namespace {

// Raw records in creation order, created only by OsAddWindowRecord and OsCreateChildHandle and
// deleted only by DestroyWindow.
std::vector<os::Window*> liveWindows;  // every record not yet destroyed

}  // namespace

HWND OsAddWindowRecord(os::WindowView* view) {
  auto* window = new os::Window;
  window->view = view;
  liveWindows.push_back(window);
  return window;
}

const std::vector<HWND>& OsLiveWindows() {
  return liveWindows;
}

BOOL DestroyWindow(HWND window) {
  if (!OsIsWindow(window)) return FALSE;
  // WM_DESTROY goes out while the handle is still live, so the procedure and the hook can still
  // query it.
  if (window->procedure) window->procedure(window, WM_DESTROY, 0, 0);
  if (window->destroyHook) window->destroyHook(window);
  // A child may be destroyed by the hook above; destroy what is left.
  while (!window->children.empty()) DestroyWindow(window->children.back());
  if (window->parent) {
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  }
  // Removed from the live list first, so OsIsWindow is already false when queued messages are
  // dropped and the view is released.
  liveWindows.erase(std::remove(liveWindows.begin(), liveWindows.end(), window), liveWindows.end());
  OsDropQueuedMessages(window);
  // Controls have no view, so only top-level windows reach the platform's release.
  if (window->view) OsReleaseWindowView(window);
  delete window;
  return TRUE;
}

bool OsIsWindow(HWND window) {
  return window && std::find(liveWindows.begin(), liveWindows.end(), window) != liveWindows.end();
}

void OsDestroyAllWindows() {
  while (!liveWindows.empty()) {
    os::Window* window = liveWindows.front();
    while (window->parent) window = window->parent;  // a control goes with its dialog
    DestroyWindow(window);
  }
}

// These setters and getters ignore dead or null handles and answer null or 0 for them.
void OsSetWindowProcedure(HWND window, WNDPROC procedure) {
  if (OsIsWindow(window)) window->procedure = procedure;
}
WNDPROC OsGetWindowProcedure(HWND window) {
  return OsIsWindow(window) ? window->procedure : nullptr;
}
void OsSetWindowClass(HWND window, const os::WindowClass* windowClass) {
  if (OsIsWindow(window)) window->windowClass = windowClass;
}
const os::WindowClass* OsGetWindowClass(HWND window) {
  return OsIsWindow(window) ? window->windowClass : nullptr;
}
void OsSetDestroyHook(HWND window, OsDestroyHook hook) {
  if (OsIsWindow(window)) window->destroyHook = hook;
}

HWND OsCreateChildHandle(HWND parent, int controlId) {
  if (!OsIsWindow(parent)) return nullptr;
  auto* child = new os::Window;
  child->parent = parent;
  child->controlId = controlId;
  parent->children.push_back(child);
  // A control is live in its own right and listed after its parent; its parent's DestroyWindow
  // takes it along.
  liveWindows.push_back(child);
  return child;
}
HWND OsGetParent(HWND window) {
  return OsIsWindow(window) ? window->parent : nullptr;
}
int OsGetControlId(HWND window) {
  return OsIsWindow(window) ? window->controlId : 0;
}
