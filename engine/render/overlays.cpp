#include "engine/render/overlays.h"

#include <algorithm>

#include "engine/device/display.h"
#include "engine/device/settings.h"
#include "engine/render/overlay_cover.h"
#include "engine/textures/texture_entry.h"
#include "platform/gfx/d3d.h"

namespace {

constexpr DWORD kQuadVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 0x112

struct QuadVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 32);

// Strip order: bottom left, top left, bottom right, top right; v = 0 along
// the top edge, so the texture shows upright. Keep the three arrays in step.
constexpr QuadVertex kQuad[4] = {
    {-1, -1, 0, 0, 0, -1, 0, 1},
    {-1, 1, 0, 0, 0, -1, 0, 0},
    {1, -1, 0, 0, 0, -1, 1, 1},
    {1, 1, 0, 0, 0, -1, 1, 0},
};

QuadVertex ColorQuadVertices[4] = {kQuad[0], kQuad[1], kQuad[2], kQuad[3]};
QuadVertex TextureQuadVertices[4] = {kQuad[0], kQuad[1], kQuad[2], kQuad[3]};
QuadVertex TextureQuadExVertices[4] = {kQuad[0], kQuad[1], kQuad[2], kQuad[3]};

D3DMATERIAL7 TextureQuadMaterial;
D3DMATERIAL7 TextureQuadExMaterial;

// The part of a quad that is drawn, in its picture's coordinates from its
// top left corner (0, 0) to its bottom right (1, 1); none when the quad
// cannot change the target.
struct QuadSpan {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool none = false;
};

void SetTextureOffset(QuadVertex* vertices, float u, float v, const QuadSpan& span) {
  for (int i = 0; i < 4; ++i) {
    vertices[i].u = u + span.u0 + kQuad[i].u * (span.u1 - span.u0);
    vertices[i].v = v + span.v0 + kQuad[i].v * (span.v1 - span.v0);
  }
}

// Blends after which a black source leaves the target as it was: the source
// colour, 0, times any factor adds nothing (the BOTH* factors set the
// destination's too).
bool BlackAddsNothing(DWORD srcBlend, DWORD destBlend) {
  return srcBlend != D3DBLEND_BOTHSRCALPHA && srcBlend != D3DBLEND_BOTHINVSRCALPHA &&
         (destBlend == D3DBLEND_ONE || destBlend == D3DBLEND_INVSRCCOLOR);
}

// The device colours a quad as the routines mean it: its picture (or white)
// times the material's emissive colour, the material's alpha; lighting on,
// no fog, no stage after the first.
bool PlainOverlayStates() {
  IDirect3DDevice7* device = EngineDevice;
  DWORD lighting = FALSE, fog = TRUE, nextStage = D3DTOP_MODULATE;
  device->GetRenderState(D3DRENDERSTATE_LIGHTING, &lighting);
  device->GetRenderState(D3DRENDERSTATE_FOGENABLE, &fog);
  device->GetTextureStageState(1, D3DTSS_COLOROP, &nextStage);
  return lighting && !fog && nextStage == D3DTOP_DISABLE;
}

// A quad that cannot change the target: black, or weighted by an alpha of
// 0 or less (blending clamps it to 0) against a destination kept whole.
QuadSpan WholeQuad(float alpha, float red, float green, float blue, DWORD srcBlend,
                   DWORD destBlend) {
  QuadSpan span;
  if (!PlainOverlayStates()) return span;
  if (red <= 0 && green <= 0 && blue <= 0 && BlackAddsNothing(srcBlend, destBlend))
    span.none = true;
  if (alpha <= 0 && srcBlend == D3DBLEND_SRCALPHA &&
      (destBlend == D3DBLEND_ONE || destBlend == D3DBLEND_INVSRCALPHA))
    span.none = true;
  return span;
}

bool IsIdentity(const D3DMATRIX& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

// A textured quad showing one whole repeat of its picture (no offset) under
// a blend that black leaves alone: only where the picture is not black. The
// mip levels it may read follow from its size on screen, so only a quad in
// screen space (identity view and projection) is cut.
QuadSpan PictureQuad(float halfWidth, float halfHeight, TextureEntry* texture, float alpha, float u,
                     float v, DWORD srcBlend, DWORD destBlend, float red, float green, float blue) {
  QuadSpan span = WholeQuad(alpha, red, green, blue, srcBlend, destBlend);
  if (span.none || u != 0 || v != 0 || !BlackAddsNothing(srcBlend, destBlend) ||
      !PlainOverlayStates())
    return span;
  IDirect3DDevice7* device = EngineDevice;
  D3DMATRIX view, projection;
  D3DVIEWPORT7 viewport{};
  if (FAILED(device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view)) || !IsIdentity(view) ||
      FAILED(device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection)) ||
      !IsIdentity(projection) || FAILED(device->GetViewport(&viewport)))
    return span;
  vantor::PictureCover cover;
  if (!vantor::FindPictureCover(texture, halfWidth * static_cast<float>(viewport.dwWidth),
                                halfHeight * static_cast<float>(viewport.dwHeight), &cover))
    return span;
  span.u0 = std::max(0.0f, cover.u0);
  span.v0 = std::max(0.0f, cover.v0);
  span.u1 = std::min(1.0f, cover.u1);
  span.v1 = std::min(1.0f, cover.v1);
  span.none = cover.empty || span.u1 <= span.u0 || span.v1 <= span.v0;
  return span;
}

// Lit colour = emissive exactly (every other colour is black); alpha = the
// material's diffuse alpha.
void SetOverlayMaterial(D3DMATERIAL7* material, float alpha, float red, float green, float blue) {
  *material = D3DMATERIAL7{};
  material->diffuse.a = alpha;
  material->emissive.r = red;
  material->emissive.g = green;
  material->emissive.b = blue;
  EngineDevice->SetMaterial(material);
}

void BeginBlend(DWORD srcBlend, DWORD destBlend) {
  IDirect3DDevice7* device = EngineDevice;
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, srcBlend);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend);
}

D3DMATRIX Placement(float x, float y, float halfWidth, float halfHeight) {
  D3DMATRIX world = {};
  world._11 = halfWidth;
  world._22 = halfHeight;
  world._33 = 1.0f;
  world._44 = 1.0f;
  world._41 = x;
  world._42 = y;
  return world;
}

// Depth off, placement by the world matrix, one strip over the span (the
// world matrix left as the whole quad's), then blending off and the ordinary
// depth function back.
void DrawQuad(QuadVertex* vertices, float x, float y, float halfWidth, float halfHeight,
              const QuadSpan& span, bool restoreWrap) {
  IDirect3DDevice7* device = EngineDevice;
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
  D3DMATRIX world = Placement(x, y, halfWidth, halfHeight);
  if (span.none) {
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  } else if (span.u0 == 0 && span.v0 == 0 && span.u1 == 1 && span.v1 == 1) {
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, kQuadVertexFormat, vertices, 4, 0);
  } else {
    // u runs from the left edge (x - halfWidth) to the right, v from the top (y + halfHeight) down.
    D3DMATRIX part = Placement(x + halfWidth * (span.u0 + span.u1 - 1.0f),
                               y - halfHeight * (span.v0 + span.v1 - 1.0f),
                               halfWidth * (span.u1 - span.u0), halfHeight * (span.v1 - span.v0));
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &part);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, kQuadVertexFormat, vertices, 4, 0);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  }
  if (restoreWrap) {
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
  }
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
}

// Stage 0 for a textured quad: picture times lit colour, alpha from the material.
void BindPicture(TextureEntry* texture) {
  IDirect3DDevice7* device = EngineDevice;
  device->SetTexture(0, texture->surface);
  ApplyTextureFilter(0);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}

}  // namespace

namespace vantor {

void ApplyMinMagFilter(uint32_t stage) {
  IDirect3DDevice7* device = EngineDevice;
  switch (RenderSettings.FilterMethod) {
    case 0:
      device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTFN_LINEAR);
      device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
      break;
    case 2:
      device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTFG_ANISOTROPIC);
      device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTFN_ANISOTROPIC);
      device->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY, 2);
      break;
    default:
      device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTFG_POINT);
      device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTFN_POINT);
      break;
  }
}

}  // namespace vantor

void ApplyTextureFilter(uint32_t stage) {
  vantor::ApplyMinMagFilter(stage);
  DWORD mipFilter = D3DTFP_NONE;
  if (RenderSettings.UseMipMaps)
    mipFilter = RenderSettings.BlendMipMaps ? D3DTFP_LINEAR : D3DTFP_POINT;
  EngineDevice->SetTextureStageState(stage, D3DTSS_MIPFILTER, mipFilter);
}

void DrawColorQuad(float x, float y, float halfWidth, float halfHeight, float alpha, float red,
                   float green, float blue, uint32_t srcBlend, uint32_t destBlend) {
  EngineDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  BeginBlend(srcBlend, destBlend);
  D3DMATERIAL7 material;
  SetOverlayMaterial(&material, alpha, red, green, blue);
  DrawQuad(ColorQuadVertices, x, y, halfWidth, halfHeight,
           WholeQuad(alpha, red, green, blue, srcBlend, destBlend), false);
}

void DrawTextureQuad(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                     float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend) {
  BindPicture(texture);
  BeginBlend(srcBlend, destBlend);
  SetOverlayMaterial(&TextureQuadMaterial, alpha, 1.0f, 1.0f, 1.0f);
  const QuadSpan span =
      PictureQuad(halfWidth, halfHeight, texture, alpha, u, v, srcBlend, destBlend, 1, 1, 1);
  SetTextureOffset(TextureQuadVertices, u, v, span);
  DrawQuad(TextureQuadVertices, x, y, halfWidth, halfHeight, span, false);
}

void DrawTextureQuadEx(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                       float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend,
                       float red, float green, float blue, uint32_t clampU, uint32_t clampV) {
  BindPicture(texture);
  IDirect3DDevice7* device = EngineDevice;
  if (clampU) device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  if (clampV) device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  BeginBlend(srcBlend, destBlend);
  SetOverlayMaterial(&TextureQuadExMaterial, alpha, red, green, blue);
  const QuadSpan span = PictureQuad(halfWidth, halfHeight, texture, alpha, u, v, srcBlend,
                                    destBlend, red, green, blue);
  SetTextureOffset(TextureQuadExVertices, u, v, span);
  DrawQuad(TextureQuadExVertices, x, y, halfWidth, halfHeight, span, true);
}
