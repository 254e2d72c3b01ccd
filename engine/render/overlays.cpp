#include "engine/render/overlays.h"

#include "engine/device/display.h"
#include "engine/device/settings.h"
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

void SetTextureOffset(QuadVertex* vertices, float u, float v) {
  for (int i = 0; i < 4; ++i) {
    vertices[i].u = u + kQuad[i].u;
    vertices[i].v = v + kQuad[i].v;
  }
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

// Depth off, placement by the world matrix, one strip, then blending off and
// the ordinary depth function back.
void DrawQuad(QuadVertex* vertices, float x, float y, float halfWidth, float halfHeight,
              bool restoreWrap) {
  IDirect3DDevice7* device = EngineDevice;
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
  D3DMATRIX world = {};
  world._11 = halfWidth;
  world._22 = halfHeight;
  world._33 = 1.0f;
  world._44 = 1.0f;
  world._41 = x;
  world._42 = y;
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, kQuadVertexFormat, vertices, 4, 0);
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
  DrawQuad(ColorQuadVertices, x, y, halfWidth, halfHeight, false);
}

void DrawTextureQuad(float x, float y, float halfWidth, float halfHeight, TextureEntry* texture,
                     float alpha, float u, float v, uint32_t srcBlend, uint32_t destBlend) {
  BindPicture(texture);
  BeginBlend(srcBlend, destBlend);
  SetOverlayMaterial(&TextureQuadMaterial, alpha, 1.0f, 1.0f, 1.0f);
  SetTextureOffset(TextureQuadVertices, u, v);
  DrawQuad(TextureQuadVertices, x, y, halfWidth, halfHeight, false);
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
  SetTextureOffset(TextureQuadExVertices, u, v);
  DrawQuad(TextureQuadExVertices, x, y, halfWidth, halfHeight, true);
}
