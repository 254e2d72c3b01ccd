#pragma once
// Inside platform/: the OpenGL dialect every context of the process speaks,
// and making a context in it. Never included by the engine.
//
// Two dialects: OpenGL 3.3 core (desktop drivers) and OpenGL ES 3.0 (ARM
// boards, embedded GPUs, the browser's WebGL2). The graphics layer and the
// dialogs draw the same pictures in either. ZORVENIA_GL=gl33 or es3 forces
// one; otherwise contexts are tried as 3.3 core first and, when the driver
// refuses that, as ES 3.0 from then on.

struct SDL_Window;

enum class OsGlDialect { kGl33Core, kGles30 };

// The dialect contexts are made in now (ZORVENIA_GL read on first call; a
// value other than gl33 or es3 is reported once on standard error and the
// choice left to the driver).
OsGlDialect OsGlDialectInUse();
// "OpenGL 3.3 core" or "OpenGL ES 3.0", for messages.
const char* OsGlDialectName(OsGlDialect dialect);

// Sets SDL's context attributes (version, profile) to the dialect in use;
// OsVideoInit calls it with the rest of the window configuration.
void OsApplyGlDialect();

// Sets the framebuffer every window shares, so one context can draw into any
// of them: RGBA8, no depth or stencil buffer (rendering goes to offscreen
// buffers), double-buffered.
void OsApplyGlFramebuffer();

// Makes an OpenGL context on `window` in the dialect in use. When a 3.3 core
// context cannot be made and no dialect is forced, ES 3.0 becomes the
// dialect in use and is tried. Null when no context can be made, SDL's
// message then in SDL_GetError().
void* OsCreateGlContext(SDL_Window* window);
