// The OpenGL dialect: ZORVENIA_GL, the 3.3-core-then-ES-3.0 order, SDL's
// context attributes.

#include "platform/os/gl_dialect.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// Process-wide state. read marks that the environment was consulted, and forced marks that
// ZORVENIA_GL named a dialect. dialect stays 3.3 core unless forced, or until a 3.3 core context
// fails.
struct DialectChoice {
  bool read = false;
  bool forced = false;
  OsGlDialect dialect = OsGlDialect::kGl33Core;
};
DialectChoice choice;

// Runs only once, so an unrecognised value is reported a single time; an unset or empty variable
// leaves the defaults.
void ReadEnvironment() {
  if (choice.read) return;
  choice.read = true;
  const char* value = SDL_getenv("ZORVENIA_GL");
  if (!value || !*value) return;
  if (std::strcmp(value, "gl33") == 0 || std::strcmp(value, "es3") == 0) {
    choice.forced = true;
    // Only the two accepted strings reach this line, so their first letter tells them apart.
    choice.dialect = value[0] == 'e' ? OsGlDialect::kGles30 : OsGlDialect::kGl33Core;
  } else {
    std::fprintf(stderr, "ZORVENIA_GL=%s: not gl33 or es3; the driver decides\n", value);
  }
}

}  // namespace

OsGlDialect OsGlDialectInUse() {
  ReadEnvironment();
  return choice.dialect;
}

const char* OsGlDialectName(OsGlDialect dialect) {
  return dialect == OsGlDialect::kGles30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

void OsApplyGlDialect() {
  const bool es = OsGlDialectInUse() == OsGlDialect::kGles30;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
}

void OsApplyGlFramebuffer() {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void* OsCreateGlContext(SDL_Window* window) {
  OsApplyGlDialect();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  // Falls back at most once. The earlier OsApplyGlDialect call has already read the environment,
  // so forced is settled. A forced dialect, or one already ES 3.0, returns the result as it is,
  // null included. After the fallback, ES 3.0 is the dialect for every later context.
  if (context || choice.forced || choice.dialect == OsGlDialect::kGles30) return context;
  choice.dialect = OsGlDialect::kGles30;
  OsApplyGlDialect();
  return SDL_GL_CreateContext(window);
}
