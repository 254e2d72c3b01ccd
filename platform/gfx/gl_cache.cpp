// The shadow of GL state.

#include "platform/gfx/gl_cache.h"

#include "platform/gfx/gl_api.h"

namespace gfx {

// The single shadow every setter here compares against. A setter reaches GL only on a change, so
// the shadow stays right only while all changes to this state go through these functions.
GlCache gGl;

void GlCacheReset() {
  // Value-initialising zeroes every field, so all bindings become 0 and the four enable flags
  // false. The GL calls below then make that true of the context.
  gGl = GlCache{};
  gGl.activeUnit = GL_TEXTURE0;
  gl.ActiveTexture(GL_TEXTURE0);
  // Each unit has its 2D texture and its sampler unbound, matching the zeroed texture and sampler
  // arrays. The loop leaves unit 15 active, hence the switch back to unit 0 that activeUnit
  // records.
  for (int i = 0; i < kGlTextureUnits; ++i) {
    gl.ActiveTexture(GL_TEXTURE0 + i);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.BindSampler(i, 0);
  }
  gl.ActiveTexture(GL_TEXTURE0);
  gl.UseProgram(0);
  gl.BindVertexArray(0);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  // GL_FRAMEBUFFER binds both the draw and the read target, so drawFbo and readFbo, both 0, hold
  // for each.
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.Disable(GL_BLEND);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_DITHER);
  gl.BlendFunc(GL_ONE, GL_ZERO);
  gl.DepthFunc(GL_LESS);
  gl.DepthMask(GL_TRUE);
  gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl.CullFace(GL_BACK);
  gl.FrontFace(GL_CCW);
  if (!gl.es) {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Flat shading takes the first vertex of each triangle, as Direct3D
    // does. ES 3.0 takes the last: the device orders the vertices for it.
    gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  }
  // With alignment 1, rows are read and written tightly packed: a 3-pixel RGB8 row is 9 bytes, not
  // padded to 12.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  if (gl.es)
    gl.DepthRangef(0.0f, 1.0f);
  else
    gl.DepthRange(0.0, 1.0);
  gGl.blendSrc = GL_ONE;
  gGl.blendDst = GL_ZERO;
  gGl.depthFunc = GL_LESS;
  gGl.depthMask = true;
  for (bool& c : gGl.colorMask) c = true;
  gGl.cullFace = GL_BACK;
  gGl.polygonMode = GL_FILL;
  // No real size is negative, so the first GlViewport or GlScissor never matches and always
  // reaches GL.
  gGl.viewport[2] = gGl.viewport[3] = -1;  // unknown: the first call sets it
  gGl.scissor[2] = gGl.scissor[3] = -1;
  gGl.depthNear = 0.0;
  gGl.depthFar = 1.0;
}

void GlActiveUnit(int unit) {
  GLenum u = GL_TEXTURE0 + unit;
  // activeUnit stores the enum rather than the index, so unit 2 is compared as GL_TEXTURE0 + 2.
  if (gGl.activeUnit != u) {
    gl.ActiveTexture(u);
    gGl.activeUnit = u;
  }
}

void GlBindTexture(int unit, GLuint texture) {
  // unit must lie in 0..kGlTextureUnits-1. When the texture is already bound there, the active
  // unit is left as it was.
  if (gGl.texture[unit] == texture) return;
  GlActiveUnit(unit);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gGl.texture[unit] = texture;
}

void GlBindScratchTexture(GLuint texture) {
  GlBindTexture(kGlScratchUnit, texture);
  GlActiveUnit(kGlScratchUnit);
}

void GlBindSampler(int unit, GLuint sampler) {
  if (gGl.sampler[unit] == sampler) return;
  // Sampler binding names the unit directly, so unlike textures the active unit is not switched.
  gl.BindSampler(unit, sampler);
  gGl.sampler[unit] = sampler;
}

void GlUseProgram(GLuint program) {
  if (gGl.program == program) return;
  gl.UseProgram(program);
  gGl.program = program;
}

void GlBindVao(GLuint vao) {
  if (gGl.vao == vao) return;
  gl.BindVertexArray(vao);
  gGl.vao = vao;
}

void GlBindArrayBuffer(GLuint buffer) {
  if (gGl.arrayBuffer == buffer) return;
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
  gGl.arrayBuffer = buffer;
}

void GlBindDrawFbo(GLuint fbo) {
  if (gGl.drawFbo == fbo) return;
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  gGl.drawFbo = fbo;
}

void GlBindReadFbo(GLuint fbo) {
  if (gGl.readFbo == fbo) return;
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  gGl.readFbo = fbo;
}

void GlEnable(GLenum cap, bool on) {
  bool* slot = nullptr;
  switch (cap) {
    case GL_BLEND:
      slot = &gGl.blend;
      break;
    case GL_DEPTH_TEST:
      slot = &gGl.depthTest;
      break;
    case GL_CULL_FACE:
      slot = &gGl.cull;
      break;
    case GL_SCISSOR_TEST:
      slot = &gGl.scissorTest;
      break;
    // Any other cap returns without a GL call or a change to the shadow.
    default:
      return;
  }
  if (*slot == on) return;
  if (on)
    gl.Enable(cap);
  else
    gl.Disable(cap);
  *slot = on;
}

void GlBlendFunc(GLenum src, GLenum dst) {
  if (gGl.blendSrc == src && gGl.blendDst == dst) return;
  gl.BlendFunc(src, dst);
  gGl.blendSrc = src;
  gGl.blendDst = dst;
}

void GlDepthFunc(GLenum func) {
  if (gGl.depthFunc == func) return;
  gl.DepthFunc(func);
  gGl.depthFunc = func;
}

void GlDepthMask(bool on) {
  if (gGl.depthMask == on) return;
  gl.DepthMask(on ? GL_TRUE : GL_FALSE);
  gGl.depthMask = on;
}

void GlColorMask(bool r, bool g, bool b, bool a) {
  if (gGl.colorMask[0] == r && gGl.colorMask[1] == g && gGl.colorMask[2] == b &&
      gGl.colorMask[3] == a)
    return;
  gl.ColorMask(r, g, b, a);
  gGl.colorMask[0] = r;
  gGl.colorMask[1] = g;
  gGl.colorMask[2] = b;
  gGl.colorMask[3] = a;
}

void GlCullFace(GLenum face) {
  if (gGl.cullFace == face) return;
  gl.CullFace(face);
  gGl.cullFace = face;
}

void GlPolygonMode(GLenum mode) {
  if (gGl.polygonMode == mode || gl.es) return;  // ES: always filled (see Device::Draw)
  gl.PolygonMode(GL_FRONT_AND_BACK, mode);
  gGl.polygonMode = mode;
}

void GlViewport(GLint x, GLint y, GLint w, GLint h) {
  GLint* v = gGl.viewport;
  if (v[0] == x && v[1] == y && v[2] == w && v[3] == h) return;
  gl.Viewport(x, y, w, h);
  v[0] = x;
  v[1] = y;
  v[2] = w;
  v[3] = h;
}

void GlScissor(GLint x, GLint y, GLint w, GLint h) {
  GLint* s = gGl.scissor;
  if (s[0] == x && s[1] == y && s[2] == w && s[3] == h) return;
  gl.Scissor(x, y, w, h);
  s[0] = x;
  s[1] = y;
  s[2] = w;
  s[3] = h;
}

void GlDepthRange(double zNear, double zFar) {
  // The comparison is done in double. On ES the values are narrowed to float only for the call, so
  // the shadow keeps what the caller passed.
  if (gGl.depthNear == zNear && gGl.depthFar == zFar) return;
  if (gl.es)
    gl.DepthRangef(static_cast<GLfloat>(zNear), static_cast<GLfloat>(zFar));
  else
    gl.DepthRange(zNear, zFar);
  gGl.depthNear = zNear;
  gGl.depthFar = zFar;
}

void GlForgetTexture(GLuint texture) {
  // Unbinding goes through GlBindTexture, which may switch the active unit to the unit being
  // cleared; the shadow records that switch.
  for (int unit = 0; unit < kGlTextureUnits; ++unit)
    if (gGl.texture[unit] == texture) GlBindTexture(unit, 0);
}

void GlForgetFbo(GLuint fbo) {
  // Each target is checked on its own, since one framebuffer can be bound for drawing and reading
  // at once.
  if (gGl.drawFbo == fbo) GlBindDrawFbo(0);
  if (gGl.readFbo == fbo) GlBindReadFbo(0);
}

}  // namespace gfx
