#pragma once
// Inside platform/: the SDL window behind an HWND. Never included by the
// engine (which must not see SDL); the graphics layer uses it to present.

#include <cstdint>

#include "platform/os/window.h"

struct SDL_Window;

// The SDL window of a live HWND, or null for a null handle.
SDL_Window* OsSdlWindow(HWND window);

// The live top-level window whose SDL window has this id, or null: routes
// SDL events to their HWND.
HWND OsWindowFromSdlId(uint32_t id);

// Shows what was drawn into an SDL window (SDL_GL_SwapWindow). In the
// browser it then waits for the page's next animation frame: no more frames
// are drawn than the browser shows, so none queue up in its GPU process.
void OsSwapWindow(SDL_Window* window);

// The window the graphics layer's context is made on, before any HWND is
// shown: a small hidden window of its own on the desktop; in the browser the
// page's canvas. Null with SDL's message in SDL_GetError(). Given back with
// OsDestroyContextWindow when the context cannot be made.
SDL_Window* OsCreateContextWindow();
void OsDestroyContextWindow(SDL_Window* window);

// Called with each SDL window just before it is destroyed (or, on Wayland,
// put away hidden): the graphics layer moves its OpenGL context off a window
// that is going. One hook; null removes it.
using OsWindowGoingHook = void (*)(SDL_Window* window);
void OsSetWindowGoingHook(OsWindowGoingHook hook);
