// Loading the GL entry points through SDL.

#include "platform/gfx/gl_api.h"

#include <SDL.h>

namespace gfx {

// Running total of every wrapped GL call across all entry points; LoadGlApi leaves it untouched,
// so it keeps counting when the table is reloaded.
uint64_t gGlCallCount = 0;
GlApi gl;

// Replaces the whole table first, so each entry point's own `calls` restarts at zero and no
// pointer from an earlier context survives. At the first required name SDL cannot resolve, it
// returns false at once, leaving that entry and every later one null.
bool LoadGlApi(bool es, const char** missing) {
  gl = GlApi{};
  gl.es = es;
#define VANTOR_GL_LOAD(name, type)                                                        \
  gl.name.fn = reinterpret_cast<decltype(gl.name.fn)>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!gl.name.fn) {                                                                      \
    if (missing) *missing = "gl" #name;                                                   \
    return false;                                                                         \
  }
  VANTOR_GL_FUNCTIONS(VANTOR_GL_LOAD)
  if (es) {
    VANTOR_GL_ES_FUNCTIONS(VANTOR_GL_LOAD)
  } else {
    VANTOR_GL_DESKTOP_FUNCTIONS(VANTOR_GL_LOAD)
  }
#undef VANTOR_GL_LOAD
// Optional entries keep whatever SDL answers, null included, and never fail the load.
#define VANTOR_GL_LOAD_OPTIONAL(name, type) \
  gl.name.fn = reinterpret_cast<decltype(gl.name.fn)>(SDL_GL_GetProcAddress("gl" #name));
  VANTOR_GL_OPTIONAL_FUNCTIONS(VANTOR_GL_LOAD_OPTIONAL)
#undef VANTOR_GL_LOAD_OPTIONAL
  return true;
}

}  // namespace gfx
