/*
 * Holds one global table, gl, with a typed driver pointer for each GL entry point this layer
 * calls. Each pointer is wrapped in GlFn, so every call raises both a process-wide total and that
 * entry's own count before it reaches the driver. The names are written once, in four X-macro
 * lists: shared, desktop-only, ES-only and optional. The same lists expand into the GlApi members
 * here and into the SDL lookups in gl_api.cpp, so adding a name to a list adds both the member and
 * its loading. LoadGlApi must have filled the table before any gl.Name call; entries of the
 * dialect not loaded stay null and must not be called.
 */
#pragma once
// Inside platform/gfx: the OpenGL entry points this layer uses, loaded
// through SDL once a context exists: those OpenGL 3.3 core and OpenGL ES 3.0
// share (all of them in WebGL2 too), and a few of each dialect's own. Every call goes through a
// small counting wrapper (GfxCounters::glCalls, and each entry point's own `calls`), so
// benchmarks can quote GL calls per frame and what they were (gfx_counters.h).
// Prefix: gl.Name(...) for the GL function glName.

#include <GL/glcorearb.h>

#include <cstdint>

namespace gfx {

// Sum, over every entry point, of the calls made through GlFn. It is one increment per call,
// whatever the function, so it equals the sum of all the per-entry `calls` only while no reload
// has zeroed those.
extern uint64_t gGlCallCount;

// The primary template is left undefined, so only the function-type specialization below exists.
// An X-macro type column that is not a function type, such as plain GLenum, therefore fails to
// compile.
template <typename F>
struct GlFn;
// Splits a function type into its result R and parameters A... For example, GlFn<void(GLenum,
// GLint)> holds a void(APIENTRY*)(GLenum, GLint) and offers an operator() taking those same two
// arguments.
template <typename R, typename... A>
struct GlFn<R(A...)> {
  // The driver's function, written by LoadGlApi. It is null in a value-initialised table, for the
  // dialect not loaded, and for optional entries the driver lacks.
  R(APIENTRY* fn)(A...) = nullptr;
  // Mutable because the call operator is const. It restarts at zero whenever LoadGlApi replaces
  // the table, which is why gfx_counters.cpp subtracts a baseline from it instead of resetting it.
  mutable uint64_t calls = 0;
  // Forwards the arguments unchanged and returns the driver's result, so gl.GetError() yields the
  // GLenum and gl.CreateProgram() the new name. Both counters rise before the driver is entered,
  // so a call counts even when its result is ignored.
  R operator()(A... args) const {
    ++gGlCallCount;
    ++calls;
    // fn is not tested here: only entries that LoadGlApi filled may be called this way.
    return fn(args...);
  }
};

// Keep in step with the loader list in gl_api.cpp (the same X-macro).
#define VANTOR_GL_FUNCTIONS(X)                                                                    \
  X(GetError, GLenum(void))                                                                       \
  X(GetIntegerv, void(GLenum, GLint*))                                                            \
  X(GetFloatv, void(GLenum, GLfloat*))                                                            \
  X(GetString, const GLubyte*(GLenum))                                                            \
  X(GetStringi, const GLubyte*(GLenum, GLuint))                                                   \
  X(Enable, void(GLenum))                                                                         \
  X(Disable, void(GLenum))                                                                        \
  X(Viewport, void(GLint, GLint, GLsizei, GLsizei))                                               \
  X(Scissor, void(GLint, GLint, GLsizei, GLsizei))                                                \
  X(ClearColor, void(GLfloat, GLfloat, GLfloat, GLfloat))                                         \
  X(Clear, void(GLbitfield))                                                                      \
  X(ColorMask, void(GLboolean, GLboolean, GLboolean, GLboolean))                                  \
  X(DepthMask, void(GLboolean))                                                                   \
  X(DepthFunc, void(GLenum))                                                                      \
  X(BlendFunc, void(GLenum, GLenum))                                                              \
  X(CullFace, void(GLenum))                                                                       \
  X(FrontFace, void(GLenum))                                                                      \
  X(PixelStorei, void(GLenum, GLint))                                                             \
  X(ReadPixels, void(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                      \
  X(GenTextures, void(GLsizei, GLuint*))                                                          \
  X(DeleteTextures, void(GLsizei, const GLuint*))                                                 \
  X(BindTexture, void(GLenum, GLuint))                                                            \
  X(ActiveTexture, void(GLenum))                                                                  \
  X(TexImage2D, void(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
  X(TexSubImage2D,                                                                                \
    void(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))             \
  X(TexParameteri, void(GLenum, GLenum, GLint))                                                   \
  X(GenSamplers, void(GLsizei, GLuint*))                                                          \
  X(DeleteSamplers, void(GLsizei, const GLuint*))                                                 \
  X(BindSampler, void(GLuint, GLuint))                                                            \
  X(SamplerParameteri, void(GLuint, GLenum, GLint))                                               \
  X(SamplerParameterf, void(GLuint, GLenum, GLfloat))                                             \
  X(SamplerParameterfv, void(GLuint, GLenum, const GLfloat*))                                     \
  X(GenFramebuffers, void(GLsizei, GLuint*))                                                      \
  X(DeleteFramebuffers, void(GLsizei, const GLuint*))                                             \
  X(BindFramebuffer, void(GLenum, GLuint))                                                        \
  X(FramebufferTexture2D, void(GLenum, GLenum, GLenum, GLuint, GLint))                            \
  X(FramebufferRenderbuffer, void(GLenum, GLenum, GLenum, GLuint))                                \
  X(CheckFramebufferStatus, GLenum(GLenum))                                                       \
  X(BlitFramebuffer,                                                                              \
    void(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))             \
  X(GenRenderbuffers, void(GLsizei, GLuint*))                                                     \
  X(DeleteRenderbuffers, void(GLsizei, const GLuint*))                                            \
  X(BindRenderbuffer, void(GLenum, GLuint))                                                       \
  X(RenderbufferStorage, void(GLenum, GLenum, GLsizei, GLsizei))                                  \
  X(GenBuffers, void(GLsizei, GLuint*))                                                           \
  X(DeleteBuffers, void(GLsizei, const GLuint*))                                                  \
  X(BindBuffer, void(GLenum, GLuint))                                                             \
  X(BindBufferBase, void(GLenum, GLuint, GLuint))                                                 \
  X(BufferData, void(GLenum, GLsizeiptr, const void*, GLenum))                                    \
  X(BufferSubData, void(GLenum, GLintptr, GLsizeiptr, const void*))                               \
  X(GenVertexArrays, void(GLsizei, GLuint*))                                                      \
  X(DeleteVertexArrays, void(GLsizei, const GLuint*))                                             \
  X(BindVertexArray, void(GLuint))                                                                \
  X(EnableVertexAttribArray, void(GLuint))                                                        \
  X(VertexAttribPointer, void(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))            \
  X(DrawArrays, void(GLenum, GLint, GLsizei))                                                     \
  X(DrawElements, void(GLenum, GLsizei, GLenum, const void*))                                     \
  X(CreateShader, GLuint(GLenum))                                                                 \
  X(DeleteShader, void(GLuint))                                                                   \
  X(ShaderSource, void(GLuint, GLsizei, const GLchar* const*, const GLint*))                      \
  X(CompileShader, void(GLuint))                                                                  \
  X(GetShaderiv, void(GLuint, GLenum, GLint*))                                                    \
  X(GetShaderInfoLog, void(GLuint, GLsizei, GLsizei*, GLchar*))                                   \
  X(CreateProgram, GLuint())                                                                      \
  X(DeleteProgram, void(GLuint))                                                                  \
  X(AttachShader, void(GLuint, GLuint))                                                           \
  X(LinkProgram, void(GLuint))                                                                    \
  X(GetProgramiv, void(GLuint, GLenum, GLint*))                                                   \
  X(GetProgramInfoLog, void(GLuint, GLsizei, GLsizei*, GLchar*))                                  \
  X(UseProgram, void(GLuint))                                                                     \
  X(GetUniformLocation, GLint(GLuint, const GLchar*))                                             \
  X(Uniform1i, void(GLint, GLint))                                                                \
  X(Uniform4fv, void(GLint, GLsizei, const GLfloat*))                                             \
  X(GetUniformBlockIndex, GLuint(GLuint, const GLchar*))                                          \
  X(UniformBlockBinding, void(GLuint, GLuint, GLuint))                                            \
  X(Finish, void())

// OpenGL 3.3 core only: ES 3.0 has no polygon modes, no provoking-vertex
// choice, no base vertex, no sample counting (the queries serve only that),
// and takes depths as floats.
#define VANTOR_GL_DESKTOP_FUNCTIONS(X)                                         \
  X(DepthRange, void(GLdouble, GLdouble))                                      \
  X(ClearDepth, void(GLdouble))                                                \
  X(PolygonMode, void(GLenum, GLenum))                                         \
  X(ProvokingVertex, void(GLenum))                                             \
  X(DrawElementsBaseVertex, void(GLenum, GLsizei, GLenum, const void*, GLint)) \
  X(GenQueries, void(GLsizei, GLuint*))                                        \
  X(BeginQuery, void(GLenum, GLuint))                                          \
  X(EndQuery, void(GLenum))                                                    \
  X(GetQueryObjectuiv, void(GLuint, GLenum, GLuint*))

// OpenGL ES 3.0 only.
#define VANTOR_GL_ES_FUNCTIONS(X)        \
  X(DepthRangef, void(GLfloat, GLfloat)) \
  X(ClearDepthf, void(GLfloat))

// In both dialects but not in every WebGL2 binding (no mapping for reading):
// loaded when present, null otherwise; callers check `.fn` first.
#define VANTOR_GL_OPTIONAL_FUNCTIONS(X)                              \
  X(MapBufferRange, void*(GLenum, GLintptr, GLsizeiptr, GLbitfield)) \
  X(UnmapBuffer, GLboolean(GLenum))

// Has one member per name in all four lists, whichever dialect is current, so the same code
// compiles for both and the context decides which members are non-null. GlApi{} gives every fn
// null and every count zero; LoadGlApi starts from exactly that.
struct GlApi {
// Turns X(Name, Type) into a member GlFn<Type> Name; for example, X(Clear, void(GLbitfield))
// becomes GlFn<void(GLbitfield)> Clear.
#define VANTOR_GL_DECLARE(name, type) GlFn<type> name;
  VANTOR_GL_FUNCTIONS(VANTOR_GL_DECLARE)
  VANTOR_GL_DESKTOP_FUNCTIONS(VANTOR_GL_DECLARE)
  VANTOR_GL_ES_FUNCTIONS(VANTOR_GL_DECLARE)
  VANTOR_GL_OPTIONAL_FUNCTIONS(VANTOR_GL_DECLARE)
#undef VANTOR_GL_DECLARE
  bool es = false;  // the context is OpenGL ES 3.0: only the shared and ES lists are loaded
};
// The one table the whole layer calls through, defined in gl_api.cpp. Loading for a new context
// overwrites it, so it serves a single context at a time.
extern GlApi gl;

// Loads the shared entry points and those of the context's dialect (`es`),
// and the optional ones the driver has. False (with the missing name in
// *missing) when a required one is absent.
bool LoadGlApi(bool es, const char** missing);

// GL_EXT_texture_filter_anisotropic's tokens (in neither dialect's core).
constexpr GLenum kGlTextureMaxAnisotropy = 0x84FE;
// In that extension, the first token is a per-texture or per-sampler parameter, and the second is
// the limit read with glGetFloatv. Neither is valid on a driver without the extension.
constexpr GLenum kGlMaxTextureMaxAnisotropy = 0x84FF;

}  // namespace gfx
