/*
 * Turns each scene surface into a recorded Direct3D state block. SetupMaterials opens a block for
 * one surface and sets the material built by vantor::SurfaceMaterial. RecordSurfaceStates then
 * writes culling, fill, shading, the texture stage cascade and blending into that same block. The
 * block is closed and its handle is kept on the surface. RecordSurfaceStates also writes each used
 * slot's stage number back into the surface, so the slots and the block come from one pass.
 * WrapToAddressMode and ReflectionOperation map surface fields to device values for the stages.
 */
#include "engine/materials/materials.h"

#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/scene/scene.h"
#include "engine/textures/texture_entry.h"

namespace {

// Scales an 8-bit channel to the 0..1 range of a D3D colour value; 255 gives about 1.0.
constexpr float kInv255 = 0.003921569f;
constexpr DWORD kMaterialStages = 3;

// A slot without a decoded image entry binds no texture at its stage.
IDirectDrawSurface7* SlotSurface(const TextureSlot& slot) {
  return slot.image ? slot.image->surface : nullptr;
}

void SetAddressModes(IDirect3DDevice7* device, DWORD stage, const TextureSlot& slot) {
  device->SetTextureStageState(stage, D3DTSS_ADDRESSU,
                               vantor::WrapToAddressMode(slot.mapping.wrapU));
  device->SetTextureStageState(stage, D3DTSS_ADDRESSV,
                               vantor::WrapToAddressMode(slot.mapping.wrapV));
}

// Records everything of one surface between Begin and EndStateBlock.
void RecordSurfaceStates(IDirect3DDevice7* device, Surface* surface) {
  const uint32_t flags = surface->flags;
  device->SetRenderState(D3DRENDERSTATE_CULLMODE,
                         (flags & kSurfaceDoubleSided) ? D3DCULL_NONE : D3DCULL_CCW);
  device->SetRenderState(D3DRENDERSTATE_FILLMODE,
                         (flags & kSurfaceOutline) ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
  device->SetRenderState(D3DRENDERSTATE_SHADEMODE,
                         (flags & kSurfaceSmooth) ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
  // Disabling all three stages first puts their colour ops into the block, so replaying it turns
  // off stages that an earlier surface's block enabled.
  for (DWORD s = 0; s < kMaterialStages; ++s)
    device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
  for (DWORD s = 0; s < kMaterialStages; ++s)
    device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_CURRENT);

  // Stages are handed out in order: with colour and luminosity textures they get 0 and 1;
  // luminosity alone gets 0.
  DWORD next = 0;
  if (flags & kSurfaceColorTexture) {
    TextureSlot& slot = surface->colorTexture;
    const DWORD s = slot.mapping.stage = next++;
    device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTexture(s, SlotSurface(slot));
    // Combines the texture with the incoming colour; alpha is passed on unchanged from the
    // previous stage.
    device->SetTextureStageState(s, D3DTSS_COLOROP, TextureOps.OpModulate);
    device->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // The colour texture reads coordinate set 0; luminosity and reflection read set 1.
    device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0);
    SetAddressModes(device, s, slot);
  }
  if (flags & kSurfaceLuminosityTexture) {
    TextureSlot& slot = surface->luminosityTexture;
    const DWORD s = slot.mapping.stage = next++;
    device->SetTextureStageState(s, D3DTSS_COLOROP, TextureOps.OpAdd);
    device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTexture(s, SlotSurface(slot));
    device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 1);
    SetAddressModes(device, s, slot);
  }
  if (flags & kSurfaceReflectionTexture) {
    TextureSlot& slot = surface->reflectionTexture;
    // next is not advanced because reflection is the last stage handed out.
    const DWORD s = slot.mapping.stage = next;
    device->SetTextureStageState(s, D3DTSS_COLOROP,
                                 vantor::ReflectionOperation(surface->reflection));
    device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTexture(s, SlotSurface(slot));
    device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 1);
  }

  // Any transparency, or the additive flag, turns blending on. Transparency 0.25 gives alpha 0.75,
  // which mixes 75% source with 25% destination. Additive instead adds source times alpha onto the
  // destination.
  if (surface->transparency > 0.0f || (flags & kSurfaceAdditive)) {
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND,
                           (flags & kSurfaceAdditive) ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
  } else {
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  }
}

}  // namespace

namespace vantor {

D3DMATERIAL7 SurfaceMaterial(const Surface* surface) {
  // color is read as 0x00RRGGBB: 0xFF8000 gives r 1.0, g about 0.502 and b 0.
  const float r = static_cast<float>((surface->color >> 16) & 0xFF) * kInv255;
  const float g = static_cast<float>((surface->color >> 8) & 0xFF) * kInv255;
  const float b = static_cast<float>(surface->color & 0xFF) * kInv255;
  const float alpha = 1.0f - surface->transparency;
  D3DMATERIAL7 material{};
  material.diffuse = {
      {r * surface->diffuse}, {g * surface->diffuse}, {b * surface->diffuse}, {alpha}};
  material.ambient = {{r}, {g}, {b}, {alpha}};
  material.specular = {{surface->specular}, {surface->specular}, {surface->specular}, {0.0f}};
  material.emissive = {
      {r * surface->luminosity}, {g * surface->luminosity}, {b * surface->luminosity}, {0.0f}};
  // Without a specular value the power is forced to 0 whatever the glossiness.
  material.power = surface->specular != 0.0f ? static_cast<float>(surface->glossiness) : 0.0f;
  return material;
}

DWORD WrapToAddressMode(uint8_t wrap) {
  switch (wrap) {
    case 0:
      return D3DTADDRESS_BORDER;
    case 1:
      return D3DTADDRESS_CLAMP;
    case 3:
      return D3DTADDRESS_MIRROR;
    default:
      return D3DTADDRESS_WRAP;
  }
}

// The limits are inclusive. 0.25 modulates, 0.3 modulates 2x, 0.6 modulates 4x and 0.8 adds.
DWORD ReflectionOperation(float reflection) {
  if (reflection <= 0.25f) return TextureOps.OpModulate;
  if (reflection <= 0.5f) return TextureOps.OpModulate2x;
  if (reflection <= 0.75f) return TextureOps.OpModulate4x;
  return TextureOps.OpAdd;
}

}  // namespace vantor

int SetupMaterials(Scene* scene) {
  for (int i = 0; i < scene->surfaceCount; ++i) {
    // Read again for each surface, so the check after ValidateDevice can tell when a warning has
    // replaced the device.
    IDirect3DDevice7* device = EngineDevice;
    Surface* surface = &scene->surfaces[i];
    if (FAILED(device->BeginStateBlock()))
      return EngineError("Can't setup materials!", nullptr, DirectXFailure);
    D3DMATERIAL7 material = vantor::SurfaceMaterial(surface);
    // The block opened above is closed before returning, and its handle is thrown away.
    if (FAILED(device->SetMaterial(&material))) {
      DWORD discarded = 0;
      device->EndStateBlock(&discarded);
      return EngineError("Can't setup materials!", nullptr, DirectXFailure);
    }
    RecordSurfaceStates(device, surface);

    DWORD passes = 0;
    // Validates the states just recorded. A failure only warns, so the surface still gets its
    // block.
    if (FAILED(device->ValidateDevice(&passes))) {
      EngineWarning("Your hardware doesn't support all features used in surface", surface->name,
                    DirectXFailure);
      // A warning dialog may have given the display up; nothing is left to record into.
      if (EngineDevice != device) return 0;
    }
    DWORD handle = 0;
    if (FAILED(device->EndStateBlock(&handle)))
      return EngineError("Something wrong with Direct3D?!", nullptr, InternalFailure);
    // Stored only after a successful close. On an error return, this surface and the later ones
    // keep whatever stateBlock they held before.
    surface->stateBlock = handle;
  }
  return 0;
}
