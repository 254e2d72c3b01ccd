#pragma once
// Inside platform/os: whether a window manager or compositor looks after an
// SDL window, so that full screen can be asked of it.

struct SDL_Window;

// True on Wayland (the compositor always does), and on X11 when a window
// manager has announced itself (_NET_SUPPORTING_WM_CHECK on the root window);
// false on a bare X server (Xvfb alone) and on the headless drivers, where
// nothing would act on a full-screen request.
bool OsHasWindowManager(SDL_Window* window);
