// IDirect3DDevice7 drawing: the render target's framebuffer, state sent to
// GL only where it changed, streamed vertices and indices, Clear.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/ddraw_impl.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gfx_counters.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_cache.h"
#include "platform/gfx/gl_context.h"

namespace gfx {

namespace {

// The device whose buffers are bound to the uniform binding points.
Device* gBoundDevice = nullptr;

// Streaming buffers never grow below 4 MiB (4 << 20 = 4194304 bytes), so small draws do not
// trigger repeated reallocations.
constexpr GLsizeiptr kMinStreamSize = 4 << 20;

// Extracts one 8-bit channel and scales it to 0..1; for example, shift 8 of 0x0000FF00 gives 255 /
// 255 = 1.0.
float Channel(D3DCOLOR c, int shift) {
  return static_cast<float>((c >> shift) & 0xFF) / 255.0f;
}

// D3DCOLOR is 0xAARRGGBB, so red is at bit 16 and alpha at bit 24; 0x80FF0000 gives (1, 0, 0,
// 128/255 ≈ 0.502) in RGBA order.
void ColourToFloats(D3DCOLOR c, float out[4]) {
  out[0] = Channel(c, 16);
  out[1] = Channel(c, 8);
  out[2] = Channel(c, 0);
  out[3] = Channel(c, 24);
}

void CopyColour(const D3DCOLORVALUE& c, float out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Render states such as the fog start, end and density hold a float's bit pattern in a DWORD;
// memcpy reinterprets those bits without converting the value.
float BitsToFloat(DWORD bits) {
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

// Row-vector product: (a x b)[i][j] = sum_k a[i][k] b[k][j].
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  // The result is zero-initialised so that any fields of D3DMATRIX outside m are defined when it
  // is copied out.
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}

// Normals transform by the inverse transpose of the 3 x 3 part.
void NormalMatrix(const D3DMATRIX& m, float out[16]) {
  // The names a..i are the rows of the upper 3 x 3 part; translation in row 4 does not affect
  // normals.
  const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31,
              h = m._32, i = m._33;
  // A..I are the cofactors of that 3 x 3 part.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  // A (near-)singular matrix keeps det = 1, so the output is the plain cofactor matrix rather than
  // infinities. For a uniform scale of 2, A = 4 and det = 8, which gives 0.5 on the diagonal.
  if (std::fabs(det) < 1e-20f) det = 1.0f;
  const float inv = 1.0f / det;
  // inverse = cofactor^T / det; its transpose = cofactor / det.
  const float n[3][3] = {
      {A * inv, B * inv, C * inv}, {D * inv, E * inv, F * inv}, {G * inv, H * inv, I * inv}};
  // The result is packed as a 4 x 4 matrix with zero fourth row and column and 1 in the corner,
  // matching the layout of the other matrices in the block.
  std::memset(out, 0, 16 * sizeof(float));
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) out[r * 4 + col] = n[r][col];
  out[15] = 1.0f;
}

// A target without alpha has destination alpha 1 whatever its storage holds.
GLenum BlendFactor(DWORD b, bool targetHasAlpha) {
  // This override runs before the switch, so DESTALPHA-type factors on an alpha-less target never
  // reach GL_DST_ALPHA.
  if (!targetHasAlpha) {
    if (b == D3DBLEND_DESTALPHA) return GL_ONE;
    if (b == D3DBLEND_INVDESTALPHA) return GL_ZERO;
    if (b == D3DBLEND_SRCALPHASAT) return GL_ZERO;  // min(As, 1 - Ad) with Ad = 1
  }
  switch (b) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    // Unknown factor values fall back to GL_ONE.
    default:
      return GL_ONE;
  }
}

GLenum CompareFunc(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    // D3DCMP_ALWAYS and any unknown value both map to GL_ALWAYS.
    default:
      return GL_ALWAYS;
  }
}

// ES 3.0 has no border clamp: there the sampler clamps to the edge and the
// shader puts the border colour outside 0..1 (ffp_shader.cpp).
GLint AddressMode(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return gl.es ? GL_CLAMP_TO_EDGE : GL_CLAMP_TO_BORDER;
    // D3DTADDRESS_WRAP and unknown values repeat.
    default:
      return GL_REPEAT;
  }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
      return GL_LINES;
    case D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
      return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      // GL_INVALID_ENUM serves as the rejection marker: Draw checks for it before issuing any GL
      // call.
      return GL_INVALID_ENUM;  // GL_POINTS is 0
  }
}

// Components of texture coordinate set i (D3DFVF_TEXCOORDSIZEn bits).
GLint CoordComponents(DWORD fvf, DWORD set) {
  // The two TEXCOORDSIZE bits per set starting at bit 16 encode 0 → 2, 1 → 3, 2 → 4, 3 → 1 floats.
  // For set 1 the bits are 18..19, so 0x00040000 gives index 1, which is 3 components.
  static const GLint kSizes[4] = {2, 3, 4, 1};
  return kSizes[(fvf >> (16 + set * 2)) & 3];
}

// Each block is re-specified in full, and the upload size is counted for statistics.
void UploadBlock(GLuint ubo, const void* data, GLsizeiptr size) {
  gl.BindBuffer(GL_UNIFORM_BUFFER, ubo);
  gl.BufferData(GL_UNIFORM_BUFFER, size, data, GL_STREAM_DRAW);  // orphans the previous contents
  CountUpload(size);
}

}  // namespace

// Once cleared, the next device to flush finds gBoundDevice different from itself and rebinds its
// own uniform buffers, even if it sits at this device's address.
void Device::Unbind() {
  if (gBoundDevice == this) gBoundDevice = nullptr;
}

bool Device::BindTarget() {
  // Without a target surface or its GL texture there is nothing to render into; Draw and Clear
  // then fail with DDERR_INVALIDOBJECT.
  if (!target_ || !target_->texture) return false;
  GlBindDrawFbo(fbo_);
  const GLuint color = target_->texture;
  const GLuint depth = target_->zbuffer ? target_->zbuffer->renderbuffer : 0;
  // Attachments are remembered in fboColor_ and fboDepth_, so only a changed texture or
  // renderbuffer (for example after a flip) is re-attached.
  if (color != fboColor_) {
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    fboColor_ = color;
  }
  if (depth != fboDepth_) {
    gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    fboDepth_ = depth;
    // Whether a z-buffer exists feeds the depth-test decision in FlushState, so gaining or losing
    // one makes depth state stale.
    dirty_ |= kDirtyDepth;
  }
  const bool hasAlpha = FormatInfo(target_->format).hasAlpha;
  // BlendFactor rewrites destination-alpha factors based on this flag, so an alpha change forces
  // the blend state to be recomputed.
  if (hasAlpha != targetHasAlpha_) dirty_ |= kDirtyBlend;
  targetHasAlpha_ = hasAlpha;
  // The program dithers to the target's steps: another format, another key.
  if (target_->format != targetFormat_) dirty_ |= kDirtyKey;
  targetFormat_ = target_->format;
  return true;
}

void Device::UploadTransforms() {
  FfpTransformBlock b;
  // Vertices are row vectors, so v × World × View is computed by multiplying World first; the
  // normal matrix is derived from this same product.
  const D3DMATRIX wv =
      Multiply(state.transform[D3DTRANSFORMSTATE_WORLD], state.transform[D3DTRANSFORMSTATE_VIEW]);
  std::memcpy(b.worldView, &wv, sizeof(b.worldView));
  std::memcpy(b.projection, &state.transform[D3DTRANSFORMSTATE_PROJECTION], sizeof(b.projection));
  NormalMatrix(wv, b.normalMatrix);
  for (DWORD s = 0; s < kD3DMaxTextureStages; ++s)
    std::memcpy(b.texture[s], &state.transform[D3DTRANSFORMSTATE_TEXTURE0 + s],
                sizeof(b.texture[s]));
  // The binding slot names index ubo_; FlushState binds ubo_[b] to binding point b, so each upload
  // lands in the block the program reads.
  UploadBlock(ubo_[kTransformBinding], &b, sizeof(b));
}

void Device::UploadShading() {
  FfpShadingBlock b;
  const D3DMATERIAL7& m = state.material;
  CopyColour(m.diffuse, b.diffuse);
  CopyColour(m.ambient, b.ambient);
  CopyColour(m.specular, b.specular);
  CopyColour(m.emissive, b.emissive);
  const DWORD* rs = state.renderState;
  ColourToFloats(rs[D3DRENDERSTATE_AMBIENT], b.globalAmbient);
  ColourToFloats(rs[D3DRENDERSTATE_FOGCOLOR], b.fogColor);
  ColourToFloats(rs[D3DRENDERSTATE_TEXTUREFACTOR], b.textureFactor);
  // params packs the specular power and the raw fog start, end and density floats into one vec4.
  b.params[0] = m.power;
  b.params[1] = BitsToFloat(rs[D3DRENDERSTATE_FOGSTART]);
  b.params[2] = BitsToFloat(rs[D3DRENDERSTATE_FOGEND]);
  b.params[3] = BitsToFloat(rs[D3DRENDERSTATE_FOGDENSITY]);
  // Only the low 8 bits of ALPHAREF are used, kept on the 0..255 scale.
  b.alphaRef[0] = static_cast<float>(rs[D3DRENDERSTATE_ALPHAREF] & 0xFF);
  b.alphaRef[1] = b.alphaRef[2] = b.alphaRef[3] = 0.0f;
  // LINEAR fog, (end - d) / (end - start), as d x scale + offset. With end =
  // start it is a step at end: a steep finite slope keeps its sides.
  const float span = b.params[2] - b.params[1];
  // Example: start 10 and end 110 give span 100, scale -0.01 and offset 1.1, so d = 60 yields 0.5.
  // When start equals end, the -1e20 slope produces 1 before end and 0 past it.
  const float scale = span != 0.0f ? -1.0f / span : -1e20f;
  b.fogLinear[0] = scale;
  b.fogLinear[1] = -b.params[2] * scale;
  b.fogLinear[2] = b.fogLinear[3] = 0.0f;
  // Border colours and LOD biases are also sent to the shader, which handles the border colour
  // itself on ES.
  for (DWORD st = 0; st < kD3DMaxTextureStages; ++st) {
    ColourToFloats(state.stageState[st][D3DTSS_BORDERCOLOR], b.borderColor[st]);
    b.lodBias[st] = BitsToFloat(state.stageState[st][D3DTSS_MIPMAPLODBIAS]);
  }
  UploadBlock(ubo_[kShadingBinding], &b, sizeof(b));
}

void Device::UploadLights() {
  FfpLightBlock b;
  // Zeroing leaves every unused light slot and the padding defined.
  std::memset(&b, 0, sizeof(b));
  const D3DMATRIX& view = state.transform[D3DTRANSFORMSTATE_VIEW];
  // n counts only the enabled lights, so they are packed contiguously from slot 0 whatever their
  // indices are; count[0] tells the shader how many slots to read.
  int n = 0;
  for (DWORD i = 0; i < kMaxLights; ++i) {
    if (!state.lightEnabled[i]) continue;
    const D3DLIGHT7& l = state.light[i];
    FfpLight& out = b.light[n++];
    CopyColour(l.dcvDiffuse, out.diffuse);
    CopyColour(l.dcvSpecular, out.specular);
    CopyColour(l.dcvAmbient, out.ambient);
    // Lights are given in world space; lighting runs in view space.
    const float* p = &l.dvPosition.x;
    const float* d = &l.dvDirection.x;
    for (int c = 0; c < 3; ++c) {
      // Position is a point (w = 1, translation applied). Direction is a vector, rotated only and
      // negated so that it points toward the light.
      out.position[c] =
          p[0] * view.m[0][c] + p[1] * view.m[1][c] + p[2] * view.m[2][c] + view.m[3][c];
      out.direction[c] = -(d[0] * view.m[0][c] + d[1] * view.m[1][c] + d[2] * view.m[2][c]);
    }
    const float len =
        std::sqrt(out.direction[0] * out.direction[0] + out.direction[1] * out.direction[1] +
                  out.direction[2] * out.direction[2]);
    // A zero direction is left as zero rather than divided by zero.
    if (len > 0.0f)
      for (int c = 0; c < 3; ++c) out.direction[c] /= len;
    const bool directional = l.dltType == D3DLIGHT_DIRECTIONAL;
    // w = 0 marks a directional light. The otherwise unused direction[3] carries the range, which
    // is set to the maximum for directional lights so they are never cut off.
    out.position[3] = directional ? 0.0f : 1.0f;
    out.direction[3] = directional ? D3DLIGHT_RANGE_MAX : l.dvRange;
    out.attenuation[0] = l.dvAttenuation0;
    out.attenuation[1] = l.dvAttenuation1;
    out.attenuation[2] = l.dvAttenuation2;
  }
  b.count[0] = n;
  UploadBlock(ubo_[kLightBinding], &b, sizeof(b));
}

void Device::FlushSamplers() {
  const GlContextInfo* ctx = GfxContext();
  for (DWORD s = 0; s < kD3DMaxTextureStages; ++s) {
    // Only stages flagged in dirtySamplers_ are rewritten, one bit per stage; the whole mask is
    // cleared after the loop.
    if (!(dirtySamplers_ & (1u << s))) continue;
    const DWORD* ts = state.stageState[s];
    const GLuint smp = sampler_[s];
    const DWORD mag = ts[D3DTSS_MAGFILTER], min = ts[D3DTSS_MINFILTER], mip = ts[D3DTSS_MIPFILTER];
    const bool minLinear = min != D3DTFN_POINT;
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    // With MIPFILTER NONE neither branch runs, and minification stays non-mipmapped.
    if (mip == D3DTFP_POINT)
      minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip == D3DTFP_LINEAR)
      minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    gl.SamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, minFilter);
    gl.SamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, mag == D3DTFG_POINT ? GL_NEAREST : GL_LINEAR);
    gl.SamplerParameteri(smp, GL_TEXTURE_WRAP_S, AddressMode(ts[D3DTSS_ADDRESSU]));
    gl.SamplerParameteri(smp, GL_TEXTURE_WRAP_T, AddressMode(ts[D3DTSS_ADDRESSV]));
    // ES has no border clamp, so the border colour is set on the sampler only on desktop GL.
    if (!gl.es) {
      float border[4];
      ColourToFloats(ts[D3DTSS_BORDERCOLOR], border);
      gl.SamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, border);
    }
    // MAXMIPLEVEL is the most detailed level sampled, so it becomes the minimum LOD; a value of 2
    // skips levels 0 and 1.
    gl.SamplerParameterf(smp, GL_TEXTURE_MIN_LOD, static_cast<float>(ts[D3DTSS_MAXMIPLEVEL]));
    // Anisotropy is set only when the context reports support above 1. Non-anisotropic filters
    // explicitly reset it to 1, so an earlier setting does not linger.
    if (ctx && ctx->maxAnisotropy > 1.0f) {
      const bool aniso = mag == D3DTFG_ANISOTROPIC || min == D3DTFN_ANISOTROPIC;
      const float amount =
          aniso ? std::clamp(static_cast<float>(ts[D3DTSS_MAXANISOTROPY]), 1.0f, ctx->maxAnisotropy)
                : 1.0f;
      gl.SamplerParameterf(smp, kGlTextureMaxAnisotropy, amount);
    }
  }
  dirtySamplers_ = 0;
}

bool Device::FlushState(DWORD fvf) {
  // A switch of device invalidates everything this device thinks is current in GL, so all state is
  // resent and the three uniform buffers are rebound to points 0..2.
  if (gBoundDevice != this) {
    // Another device used the context: its program and blocks are bound.
    gBoundDevice = this;
    dirty_ = kDirtyAll;
    dirtySamplers_ = 0xFF;
    for (GLuint b = 0; b < 3; ++b) gl.BindBufferBase(GL_UNIFORM_BUFFER, b, ubo_[b]);
  }
  if (fvf != lastFvf_) {
    lastFvf_ = fvf;
    // The vertex format is part of the program key, so a new format needs a program lookup.
    dirty_ |= kDirtyKey;
  }
  const DWORD* rs = state.renderState;
  if (dirty_ & kDirtyKey) {
    program_ = programs_.Get(BuildFfpKey(state, fvf, targetFormat_));
    // On failure dirty_ is left intact, so the next draw retries the lookup.
    if (!program_) return false;
  }
  // The program is rebound on every draw even when the key is unchanged, because Clear's dithered
  // fill switches programs without marking kDirtyKey.
  GlUseProgram(program_);
  if (dirty_ & kDirtyTransforms) UploadTransforms();
  if (dirty_ & kDirtyShading) UploadShading();
  if (dirty_ & kDirtyLights) UploadLights();
  if (dirty_ & kDirtyBlend) {
    DWORD src = rs[D3DRENDERSTATE_SRCBLEND], dst = rs[D3DRENDERSTATE_DESTBLEND];
    // BOTHSRCALPHA / BOTHINVSRCALPHA set both factors from the source alpha.
    if (src == D3DBLEND_BOTHSRCALPHA) {
      src = D3DBLEND_SRCALPHA;
      dst = D3DBLEND_INVSRCALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
      src = D3DBLEND_INVSRCALPHA;
      dst = D3DBLEND_SRCALPHA;
    }
    const GLenum glSrc = BlendFactor(src, targetHasAlpha_),
                 glDst = BlendFactor(dst, targetHasAlpha_);
    // ONE, ZERO writes the source as it is: no blending to do per pixel.
    const bool blend =
        rs[D3DRENDERSTATE_ALPHABLENDENABLE] != 0 && !(glSrc == GL_ONE && glDst == GL_ZERO);
    GlEnable(GL_BLEND, blend);
    if (blend) GlBlendFunc(glSrc, glDst);
  }
  if (dirty_ & kDirtyDepth) {
    // Depth testing stays off with no z-buffer, or when ZENABLE is FALSE.
    const bool hasZ = target_->zbuffer != nullptr;
    const bool write = rs[D3DRENDERSTATE_ZWRITEENABLE] != 0;
    const GLenum func = CompareFunc(rs[D3DRENDERSTATE_ZFUNC]);
    // A test that always passes and writes nothing leaves the z-buffer
    // alone: no z work per pixel.
    const bool test =
        hasZ && rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && (write || func != GL_ALWAYS);
    GlEnable(GL_DEPTH_TEST, test);
    GlDepthFunc(func);
    // Depth writes are enabled only when the test is on; with the test off nothing would be
    // written anyway.
    GlDepthMask(test && write);
  }
  if (dirty_ & kDirtyRaster) {
    // Front faces are clockwise on screen. Rendering flips y, so GL sees
    // them counter-clockwise: CCW culling drops GL's back faces.
    const DWORD cull = rs[D3DRENDERSTATE_CULLMODE];
    GlEnable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    // CULLMODE NONE disables culling; GlCullFace still receives GL_BACK.
    GlCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    const DWORD fill = rs[D3DRENDERSTATE_FILLMODE];
    GlPolygonMode(fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
  }
  if (dirty_ & kDirtyTextures) {
    for (DWORD s = 0; s < kD3DMaxTextureStages; ++s)
      GlBindTexture(s, state.texture[s] ? state.texture[s]->texture : 0);
  }
  if (dirtySamplers_) FlushSamplers();
  // Sampler objects, scissor, colour mask, viewport and depth range are reapplied on every draw,
  // because Clear's dithered path changes them without tracking.
  for (DWORD s = 0; s < kD3DMaxTextureStages; ++s) GlBindSampler(s, sampler_[s]);
  GlEnable(GL_SCISSOR_TEST, false);
  GlColorMask(true, true, true, true);
  GlViewport(viewport_.dwX, viewport_.dwY, viewport_.dwWidth, viewport_.dwHeight);
  GlDepthRange(viewport_.dvMinZ, viewport_.dvMaxZ);
  dirty_ = 0;
  return true;
}

GLuint Device::VertexArrayFor(DWORD fvf, GLsizei* stride) {
  // Example: XYZ | NORMAL | DIFFUSE | TEX1 with two-component coordinates gives 12 + 12 + 4 + 8 =
  // 36 bytes.
  const DWORD texSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  GLsizei size = 12;
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & 0x020) size += 4;  // the reserved DWORD of D3DFVF_RESERVED1
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  for (DWORD i = 0; i < texSets; ++i) size += CoordComponents(fvf, i) * 4;
  *stride = size;
  auto it = vaos_.find(fvf);
  if (it != vaos_.end()) return it->second;
  GLuint vao = 0;
  gl.GenVertexArrays(1, &vao);
  GlBindVao(vao);
  GlBindArrayBuffer(vbo_);
  // The VAO records ebo_ as its element buffer. Stream's GL_ELEMENT_ARRAY_BUFFER writes rely on
  // this VAO being bound first.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  auto attrib = [&](GLuint loc, GLint comps, GLenum type, bool norm, GLsizei offset) {
    gl.EnableVertexAttribArray(loc);
    // Attribute offsets are relative to the start of vbo_. Draws pick the vertices through first
    // or a base vertex, so one VAO per format serves every streamed position.
    gl.VertexAttribPointer(loc, comps, type, norm ? GL_TRUE : GL_FALSE, size,
                           reinterpret_cast<const void*>(static_cast<intptr_t>(offset)));
  };
  GLsizei offset = 0;
  attrib(0, 3, GL_FLOAT, false, offset);
  offset += 12;
  if (fvf & D3DFVF_NORMAL) {
    attrib(1, 3, GL_FLOAT, false, offset);
    offset += 12;
  }
  if (fvf & 0x020) offset += 4;
  // D3DCOLOR is 0xAARRGGBB: bytes B, G, R, A in memory; the shader swizzles.
  if (fvf & D3DFVF_DIFFUSE) {
    attrib(2, 4, GL_UNSIGNED_BYTE, true, offset);
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    attrib(3, 4, GL_UNSIGNED_BYTE, true, offset);
    offset += 4;
  }
  // Texture set i uses attribute location 4 + i, after position (0), normal (1), diffuse (2) and
  // specular (3); at most 8 sets are given attributes.
  for (DWORD i = 0; i < texSets && i < 8; ++i) {
    const GLint comps = CoordComponents(fvf, i);
    attrib(4 + i, comps, GL_FLOAT, false, offset);
    offset += comps * 4;
  }
  vaos_.emplace(fvf, vao);
  return vao;
}

GLintptr Device::Stream(GLenum target, GLuint buffer, GLsizeiptr* capacity, GLintptr* head,
                        const void* data, GLsizeiptr size, GLsizeiptr align) {
  // The element buffer is not bound here: it comes from the VAO bound before the call.
  if (target == GL_ARRAY_BUFFER) GlBindArrayBuffer(buffer);
  // The head is rounded up to a multiple of align; for example, head 100 with a 36-byte stride
  // gives offset 108. For vertices, that multiple lets Draw divide the offset into a whole first
  // vertex.
  GLintptr offset = (*head + align - 1) / align * align;
  if (offset + size > *capacity) {
    // Full: orphan the storage (draws in flight keep theirs) and start over.
    *capacity = std::max<GLsizeiptr>({*capacity, size * 2, kMinStreamSize});
    gl.BufferData(target, *capacity, nullptr, GL_STREAM_DRAW);
    offset = 0;
  }
  gl.BufferSubData(target, offset, size, data);
  CountUpload(size);
  *head = offset + size;
  return offset;
}

HRESULT Device::Draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                     const WORD* indices, DWORD indexCount) {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;  // outside a scene nothing is drawn
  // Only untransformed XYZ positions are accepted; other position types are rejected here.
  if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) return D3DERR_INVALIDVERTEXFORMAT;
  const GLenum mode = PrimitiveMode(type);
  if (mode == GL_INVALID_ENUM || !vertices) return DDERR_INVALIDPARAMS;
  // Empty draws succeed without touching GL or the counters.
  if (vertexCount == 0 || (indices && indexCount == 0)) return D3D_OK;
  if (indices) {
    // An index past the vertices would make GL read beyond the copied data.
    const WORD top = *std::max_element(indices, indices + indexCount);
    if (top >= vertexCount) return DDERR_INVALIDPARAMS;
  }
  // The target is bound before FlushState, because BindTarget can mark depth, blend and key state
  // stale.
  if (!BindTarget()) return DDERR_INVALIDOBJECT;
  if (!FlushState(fvf)) return DDERR_GENERIC;
  GLsizei stride = 0;
  GlBindVao(VertexArrayFor(fvf, &stride));
  const GLintptr vOffset = Stream(GL_ARRAY_BUFFER, vbo_, &vboSize_, &vboHead_, vertices,
                                  static_cast<GLsizeiptr>(vertexCount) * stride, stride);
  // Exact because Stream aligned vOffset to stride: offset 108 with stride 36 gives first vertex
  // 3.
  const GLint first = static_cast<GLint>(vOffset / stride);
  const DWORD* rs = state.renderState;
  // On ES, BuildEsIndices may rewrite the draw into a 32-bit index list. It receives first, flat
  // shading and fill mode, so those indices already include the base vertex. When it reports no
  // list, the ordinary paths below run.
  if (gl.es &&
      BuildEsIndices(mode, indices, indices ? indexCount : vertexCount,
                     static_cast<uint32_t>(first), rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT,
                     rs[D3DRENDERSTATE_FILLMODE], &esIndices_)) {
    const std::vector<uint32_t>& list = esIndices_.indices;
    // An empty rewritten list draws nothing and is not counted.
    if (list.empty()) return D3D_OK;
    const GLintptr iOffset = Stream(GL_ELEMENT_ARRAY_BUFFER, ebo_, &eboSize_, &eboHead_,
                                    list.data(), static_cast<GLsizeiptr>(list.size()) * 4, 4);
    gl.DrawElements(esIndices_.mode, static_cast<GLsizei>(list.size()), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(iOffset));
  } else if (indices) {
    const GLintptr iOffset = Stream(GL_ELEMENT_ARRAY_BUFFER, ebo_, &eboSize_, &eboHead_, indices,
                                    static_cast<GLsizeiptr>(indexCount) * 2, 2);
    // The 16-bit indices are used unchanged; first shifts them onto this draw's vertices inside
    // the streamed buffer.
    gl.DrawElementsBaseVertex(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(iOffset), first);
  } else {
    gl.DrawArrays(mode, first, static_cast<GLsizei>(vertexCount));
  }
  // Counted only after an actual GL draw call; early returns above are not counted.
  ++gGfxDrawCount;
  CountDraw(type, vertexCount, indices ? indexCount : vertexCount);
  return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                              DWORD) {
  return Draw(type, fvf, vertices, vertexCount, nullptr, 0);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                     DWORD vertexCount, LPWORD indices, DWORD indexCount, DWORD) {
  // The indexed entry point requires an index array, whereas Draw treats null indices as a
  // non-indexed draw.
  if (!indices) return DDERR_INVALIDPARAMS;
  return Draw(type, fvf, vertices, vertexCount, indices, indexCount);
}

HRESULT Device::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                      DWORD) {
  if (count && !rects) return DDERR_INVALIDPARAMS;
  if (!BindTarget()) return DDERR_INVALIDOBJECT;
  if ((flags & D3DCLEAR_ZBUFFER) && !target_->zbuffer) return D3DERR_ZBUFFER_NOTPRESENT;
  // A dithering 16-bit target is cleared through the same pattern as what is
  // drawn on it: a flat clear one step off would stand out beside dithered
  // colours near it (fog fading into the cleared sky).
  const FfpDither dither =
      (flags & D3DCLEAR_TARGET) && state.renderState[D3DRENDERSTATE_DITHERENABLE]
          ? DitherFor(targetFormat_)
          : kDitherNone;
  float c[4];
  ColourToFloats(color, c);
  GLbitfield bits = 0;
  // With dithering, colour is not cleared through GL_COLOR_BUFFER_BIT; the fill triangle below
  // writes it instead.
  if ((flags & D3DCLEAR_TARGET) && dither == kDitherNone) {
    gl.ClearColor(c[0], c[1], c[2], c[3]);
    GlColorMask(true, true, true, true);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    // The depth clear value is clamped to 0..1.
    if (gl.es)
      gl.ClearDepthf(std::clamp(z, 0.0f, 1.0f));
    else
      gl.ClearDepth(std::clamp(z, 0.0f, 1.0f));
    GlDepthMask(true);  // Clear ignores D3DRENDERSTATE_ZWRITEENABLE
    dirty_ |= kDirtyDepth;
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  GLint colour = -1;
  // The fill program and its colour uniform location come from the program cache for this dither
  // pattern; failing to obtain one aborts the clear.
  const GLuint fill = dither != kDitherNone ? programs_.Fill(dither, &colour) : 0;
  if (dither != kDitherNone && !fill) return DDERR_GENERIC;
  if (fill) {
    GlUseProgram(fill);
    gl.Uniform4fv(colour, 1, c);
    GlBindVao(fillVao_);
    GlEnable(GL_BLEND, false);
    GlEnable(GL_DEPTH_TEST, false);
    GlEnable(GL_CULL_FACE, false);
    GlPolygonMode(GL_FILL);
    GlColorMask(true, true, true, true);
    // The fill triangle uses a viewport covering the whole target, so the scissor alone limits
    // what it covers.
    GlViewport(0, 0, static_cast<GLint>(target_->width), static_cast<GLint>(target_->height));
    dirty_ |= kDirtyBlend | kDirtyDepth | kDirtyRaster;  // the next draw sets its own
  }
  // Clears stay inside the viewport (and the rectangles, when given).
  const LONG vx0 = viewport_.dwX, vy0 = viewport_.dwY;
  const LONG vx1 = vx0 + viewport_.dwWidth, vy1 = vy0 + viewport_.dwHeight;
  GlEnable(GL_SCISSOR_TEST, true);
  // With count 0 the loop runs once over the full viewport.
  const DWORD n = count ? count : 1;
  for (DWORD i = 0; i < n; ++i) {
    LONG x0 = vx0, y0 = vy0, x1 = vx1, y1 = vy1;
    if (count) {
      // Each rectangle is intersected with the viewport: viewport 0,0,640,480 and rect
      // (600,400)-(700,500) give a scissor of 600,400,40,80.
      x0 = std::max(x0, rects[i].x1);
      y0 = std::max(y0, rects[i].y1);
      x1 = std::min(x1, rects[i].x2);
      y1 = std::min(y1, rects[i].y2);
    }
    // Rectangles that fall entirely outside the viewport, or are empty, are skipped.
    if (x1 <= x0 || y1 <= y0) continue;
    GlScissor(x0, y0, x1 - x0, y1 - y0);  // rows are stored top first: y is not flipped
    if (bits) gl.Clear(bits);
    if (fill) {
      // The fill must not write depth. The mask is restored only when a depth clear follows in the
      // next rectangle's gl.Clear.
      GlDepthMask(false);
      gl.DrawArrays(GL_TRIANGLES, 0, 3);
      if (bits & GL_DEPTH_BUFFER_BIT) GlDepthMask(true);
    }
  }
  // Scissoring is turned back off, which FlushState also does on every draw.
  GlEnable(GL_SCISSOR_TEST, false);
  return D3D_OK;
}

}  // namespace gfx
