// From device state to pipeline shape.

#include "platform/gfx/ffp.h"
#include "platform/gfx/gl_api.h"

namespace gfx {

namespace {

// Every op except SELECTARG2 reads the first argument; arguments an op ignores stay 0 in the key,
// so they never split programs.
bool OpUsesArg1(DWORD op) {
  return op != D3DTOP_SELECTARG2;
}
bool OpUsesArg2(DWORD op) {
  return op != D3DTOP_SELECTARG1;
}
// Compares the selector only, so a complemented texture argument still counts as reading the
// texture.
bool IsTextureArg(DWORD arg) {
  return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}
// The emulated operations run from DISABLE to ADD; any other ends the cascade.
DWORD KnownOp(DWORD op) {
  // Also applied to the alpha op, where an unknown value just turns alpha off for the stage.
  return op >= D3DTOP_DISABLE && op <= D3DTOP_ADD ? op : D3DTOP_DISABLE;
}

// Components of texture coordinate set i in a vertex format (D3DFVF_TEXCOORDSIZEn bits).
DWORD CoordSize(DWORD fvf, DWORD set) {
  static const DWORD kSizes[4] = {2, 3, 4, 1};
  // Two bits per set from bit 16 upward: set 1 reads bits 18 and 19.
  return kSizes[(fvf >> (16 + set * 2)) & 3];
}

bool IsBlack(const D3DCOLORVALUE& c) {
  return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f;
}

uint32_t MaterialSource(DWORD value, bool colorVertex, bool hasDiffuse, bool hasSpecular) {
  // Vertex colours are used only with COLORVERTEX on and the chosen colour present in the format;
  // COLOR2 without a specular component falls back to the material (0), as does any other value.
  if (!colorVertex) return 0;
  if (value == D3DMCS_COLOR1 && hasDiffuse) return 1;
  if (value == D3DMCS_COLOR2 && hasSpecular) return 2;
  return 0;
}

}  // namespace

FfpDither DitherFor(PixelFormatId target) {
  // Only the 16-bit formats dither; every other target maps to kDitherNone.
  switch (target) {
    case PixelFormatId::R5G6B5:
      return kDither565;
    case PixelFormatId::X1R5G5B5:
    case PixelFormatId::A1R5G5B5:
      return kDither555;
    case PixelFormatId::A4R4G4B4:
      return kDither4444;
    default:
      return kDitherNone;
  }
}

FfpKey BuildFfpKey(const DeviceState& s, DWORD fvf, PixelFormatId target) {
  FfpKey k;
  const DWORD* rs = s.renderState;
  // The number of texture coordinate sets the vertex carries, which bounds the sets a stage may
  // read.
  const DWORD texSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  k.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
  k.hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
  k.lighting = rs[D3DRENDERSTATE_LIGHTING] != 0;
  const bool specularEnable = rs[D3DRENDERSTATE_SPECULARENABLE] != 0;
  k.specular = specularEnable && k.hasSpecular;  // unlit: the vertex's own specular colour
  if (k.lighting) {
    k.hasNormal = (fvf & D3DFVF_NORMAL) != 0;
    k.normalize = rs[D3DRENDERSTATE_NORMALIZENORMALS] != 0;
    const bool cv = rs[D3DRENDERSTATE_COLORVERTEX] != 0;
    k.diffuseSource =
        MaterialSource(rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE], cv, k.hasDiffuse, k.hasSpecular);
    k.specularSource =
        MaterialSource(rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE], cv, k.hasDiffuse, k.hasSpecular);
    k.ambientSource =
        MaterialSource(rs[D3DRENDERSTATE_AMBIENTMATERIALSOURCE], cv, k.hasDiffuse, k.hasSpecular);
    k.emissiveSource =
        MaterialSource(rs[D3DRENDERSTATE_EMISSIVEMATERIALSOURCE], cv, k.hasDiffuse, k.hasSpecular);
    // Lights in the order the Lights block packs them (device_draw.cpp).
    bool lightSpecular = false;
    for (DWORD i = 0; i < kMaxLights; ++i) {
      if (!s.lightEnabled[i]) continue;
      // The bit is the light's packed position, not its slot: with slots 3 and 7 enabled and 7 a
      // spot light, bit 1 is set.
      if (s.light[i].dltType != D3DLIGHT_DIRECTIONAL) k.pointLights |= 1u << k.lightCount;
      lightSpecular |= !IsBlack(s.light[i].dcvSpecular);
      ++k.lightCount;
    }
    // Black specular from the material or from every light adds nothing.
    const bool materialSpecular = k.specularSource != 0 || !IsBlack(s.material.specular);
    k.specular = specularEnable && materialSpecular && lightSpecular;
    // Kept 0 without specular, where it has no effect, so such states share one program.
    k.localViewer = k.specular && rs[D3DRENDERSTATE_LOCALVIEWER] != 0;
  }
  k.flat = rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT;
  if (rs[D3DRENDERSTATE_FOGENABLE]) {
    const DWORD table = rs[D3DRENDERSTATE_FOGTABLEMODE];
    const DWORD vertex = rs[D3DRENDERSTATE_FOGVERTEXMODE];
    // Table fog takes precedence over vertex fog; modes outside EXP..LINEAR count as none, and
    // range fog applies only to vertex fog.
    if (table >= D3DFOG_EXP && table <= D3DFOG_LINEAR) {
      k.fogMode = table;
    } else if (vertex >= D3DFOG_EXP && vertex <= D3DFOG_LINEAR) {
      k.fogMode = vertex;
      k.fogPerVertex = 1;
      k.rangeFog = rs[D3DRENDERSTATE_RANGEFOGENABLE] != 0;
    }
  }
  if (rs[D3DRENDERSTATE_ALPHATESTENABLE]) {
    const DWORD func = rs[D3DRENDERSTATE_ALPHAFUNC];
    // ALWAYS and unknown functions leave alphaFunc 0, the same program as with the test off.
    if (func >= D3DCMP_NEVER && func < D3DCMP_ALWAYS) k.alphaFunc = func;
  }
  if (rs[D3DRENDERSTATE_DITHERENABLE]) k.dither = DitherFor(target);
  k.ditherBlended = k.dither && rs[D3DRENDERSTATE_ALPHABLENDENABLE] &&
                    rs[D3DRENDERSTATE_SRCBLEND] == D3DBLEND_SRCALPHA;
  // The cascade ends at the first stage whose colour op is DISABLE.
  for (DWORD i = 0; i < kD3DMaxTextureStages; ++i) {
    const DWORD* ts = s.stageState[i];
    const DWORD colorOp = KnownOp(ts[D3DTSS_COLOROP]);
    if (colorOp == D3DTOP_DISABLE) break;
    FfpStageKey& st = k.stage[i];
    st.colorOp = colorOp;
    if (OpUsesArg1(colorOp)) st.colorArg1 = ts[D3DTSS_COLORARG1] & kArgBits;
    if (OpUsesArg2(colorOp)) st.colorArg2 = ts[D3DTSS_COLORARG2] & kArgBits;
    const DWORD alphaOp = KnownOp(ts[D3DTSS_ALPHAOP]);
    st.alphaOp = alphaOp;
    // With alpha disabled, both alpha arguments stay 0 and take no part in reads.
    if (alphaOp != D3DTOP_DISABLE) {
      if (OpUsesArg1(alphaOp)) st.alphaArg1 = ts[D3DTSS_ALPHAARG1] & kArgBits;
      if (OpUsesArg2(alphaOp)) st.alphaArg2 = ts[D3DTSS_ALPHAARG2] & kArgBits;
    }
    const bool reads =
        IsTextureArg(st.colorArg1) || IsTextureArg(st.colorArg2) ||
        (alphaOp != D3DTOP_DISABLE && (IsTextureArg(st.alphaArg1) || IsTextureArg(st.alphaArg2)));
    st.textured = s.texture[i] != nullptr;
    // A stage that does not sample leaves every coordinate field 0, so its coordinate states do
    // not split programs.
    if (reads && st.textured) {
      st.samples = 1;
      // The upper 16 bits are dropped, and the set is masked to fit the 3-bit field.
      const DWORD set = ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
      st.coordSet = set & 7;
      // 0 marks a set the vertex lacks: with two sets, index 2 is absent.
      st.coordSize = set < texSets ? CoordSize(fvf, set) : 0;
      const DWORD ttff = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
      // A count above 4 is treated as no transform.
      st.ttffCount = (ttff & 0xFF) <= 4 ? (ttff & 0xFF) : 0;
      st.lodBias = ts[D3DTSS_MIPMAPLODBIAS] != 0 ? 1 : 0;  // the bits of 0.0f
      if (gl.es) {
        st.borderU = ts[D3DTSS_ADDRESSU] == D3DTADDRESS_BORDER ? 1 : 0;
        st.borderV = ts[D3DTSS_ADDRESSV] == D3DTADDRESS_BORDER ? 1 : 0;
      }
    }
  }
  return k;
}

}  // namespace gfx
