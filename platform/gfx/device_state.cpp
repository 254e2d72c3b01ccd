// Direct3D 7's documented default state.

#include "platform/gfx/device_state.h"

#include <cstring>

namespace gfx {

namespace {

// Returns the float's bit pattern as a DWORD, the form in which float-valued render states such as
// the fog range are stored; memcpy avoids reading the float through a DWORD pointer.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, sizeof(d));
  return d;
}

D3DMATRIX Identity() {
  // Value-initialisation zeroes every entry, so only the four diagonal entries need setting.
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

}  // namespace

void InitDeviceState(DeviceState* s, bool hasZBuffer) {
  // Zeroing first leaves every entry not assigned below at 0: textures are null, no light is set
  // or enabled, and the material is black.
  std::memset(s, 0, sizeof(*s));
  DWORD* rs = s->renderState;
  rs[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = TRUE;
  // Depth testing starts on only for a device created with a depth buffer.
  rs[D3DRENDERSTATE_ZENABLE] = hasZBuffer ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
  rs[D3DRENDERSTATE_LASTPIXEL] = TRUE;
  rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRENDERSTATE_FOGTABLEMODE] = D3DFOG_NONE;
  rs[D3DRENDERSTATE_FOGSTART] = FloatBits(0.0f);
  rs[D3DRENDERSTATE_FOGEND] = FloatBits(1.0f);
  rs[D3DRENDERSTATE_FOGDENSITY] = FloatBits(1.0f);
  rs[D3DRENDERSTATE_STENCILFAIL] = 1;  // D3DSTENCILOP_KEEP
  rs[D3DRENDERSTATE_STENCILZFAIL] = 1;
  rs[D3DRENDERSTATE_STENCILPASS] = 1;
  rs[D3DRENDERSTATE_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRENDERSTATE_STENCILMASK] = 0xFFFFFFFF;
  rs[D3DRENDERSTATE_STENCILWRITEMASK] = 0xFFFFFFFF;
  rs[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[D3DRENDERSTATE_CLIPPING] = TRUE;
  rs[D3DRENDERSTATE_LIGHTING] = TRUE;
  rs[D3DRENDERSTATE_FOGVERTEXMODE] = D3DFOG_NONE;
  rs[D3DRENDERSTATE_COLORVERTEX] = TRUE;
  rs[D3DRENDERSTATE_LOCALVIEWER] = TRUE;
  rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRENDERSTATE_AMBIENTMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRENDERSTATE_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
  // Only stage 0 starts enabled, modulating the texture by the current colour; stages 1 and up
  // start DISABLE, so the cascade BuildFfpKey walks stops after stage 0.
  for (DWORD stage = 0; stage < kD3DMaxTextureStages; ++stage) {
    DWORD* ts = s->stageState[stage];
    ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Stage n reads coordinate set n.
    ts[D3DTSS_TEXCOORDINDEX] = stage;
    ts[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
    ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    ts[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    ts[D3DTSS_MINFILTER] = D3DTFN_POINT;
    ts[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    ts[D3DTSS_MAXANISOTROPY] = 1;
    ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
  }
  // All 24 slots get the identity, including the values IsTransformSlot rejects.
  for (DWORD t = 0; t < kTransformSlots; ++t) s->transform[t] = Identity();
}

StateMask FullMask(const DeviceState& current) {
  StateMask m;
  m.renderState.set();
  for (auto& stage : m.stageState) stage.set();
  m.texture.set();
  // Only the slots IsTransformSlot accepts (1..6 and 16..23) are marked, 14 of the 24.
  for (DWORD t = 0; t < kTransformSlots; ++t)
    if (IsTransformSlot(t)) m.transform.set(t);
  m.material = true;
  // Only lights the device has been given are captured, while every enabled flag is.
  for (DWORD i = 0; i < kMaxLights; ++i)
    if (current.lightSet[i]) m.light.set(i);
  m.lightEnabled.set();
  return m;
}

}  // namespace gfx
