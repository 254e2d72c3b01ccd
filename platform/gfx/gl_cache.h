#pragma once
// Inside platform/gfx: a shadow of the GL state this layer sets, so that a
// call reaches GL only when the value changes. The context is one per
// process, so the shadow is too. Every GL state change in this layer goes
// through here; code that must bypass it calls GlCacheReset afterwards.

#include <GL/glcorearb.h>

namespace gfx {

constexpr int kGlTextureUnits = 16;
// Uploads and readbacks bind their texture on this unit, never on a stage's.
constexpr int kGlScratchUnit = kGlTextureUnits - 1;

struct GlCache {
  GLenum activeUnit;
  GLuint texture[kGlTextureUnits];
  GLuint sampler[kGlTextureUnits];
  GLuint program;
  GLuint vao;
  GLuint arrayBuffer;
  GLuint drawFbo, readFbo;
  bool blend, depthTest, cull, scissorTest;
  GLenum blendSrc, blendDst;
  GLenum depthFunc;
  bool depthMask;
  bool colorMask[4];
  GLenum cullFace;
  GLenum polygonMode;
  GLint viewport[4];
  GLint scissor[4];
  double depthNear, depthFar;
};
extern GlCache gGl;

// Forgets the shadow and sets GL to the defaults the shadow assumes.
void GlCacheReset();

void GlActiveUnit(int unit);
void GlBindTexture(int unit, GLuint texture);
// Binds `texture` on the scratch unit and makes that unit active, for the
// calls that act on the active unit's texture (TexImage2D, TexSubImage2D):
// GlBindTexture alone leaves the active unit as it was when the texture was
// bound there already.
void GlBindScratchTexture(GLuint texture);
void GlBindSampler(int unit, GLuint sampler);
void GlUseProgram(GLuint program);
void GlBindVao(GLuint vao);
void GlBindArrayBuffer(GLuint buffer);
void GlBindDrawFbo(GLuint fbo);
void GlBindReadFbo(GLuint fbo);
void GlEnable(GLenum cap, bool on);  // GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST
void GlBlendFunc(GLenum src, GLenum dst);
void GlDepthFunc(GLenum func);
void GlDepthMask(bool on);
void GlColorMask(bool r, bool g, bool b, bool a);
void GlCullFace(GLenum face);
void GlPolygonMode(GLenum mode);
void GlViewport(GLint x, GLint y, GLint w, GLint h);
void GlScissor(GLint x, GLint y, GLint w, GLint h);
void GlDepthRange(double zNear, double zFar);

// Unbind an object about to be deleted wherever the shadow says it is bound:
// left bound, a deleted texture can linger on a unit (Mesa) and disturb the
// next object given its name.
void GlForgetTexture(GLuint texture);
void GlForgetFbo(GLuint fbo);

}  // namespace gfx
