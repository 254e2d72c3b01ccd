// IDirect3DDevice7: state, state blocks, scenes, render target, viewport.

#include "platform/gfx/device.h"

#include <cstring>

#include "platform/gfx/ddraw_impl.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_cache.h"

namespace gfx {

uint64_t gGfxDrawCount = 0;

namespace {

// What each render state makes stale. Keep in step with the key builder
// (ffp_key.cpp) and the fixed GL state in device_draw.cpp.
uint32_t RenderStateDirt(DWORD state) {
  // Each render state maps to the dirty bits it needs. A state that falls to the default answer 0:
  // ApplyRenderState still stores its value, so GetRenderState reads it back, but nothing is
  // rebuilt for drawing.
  switch (state) {
    case D3DRENDERSTATE_ZENABLE:
    case D3DRENDERSTATE_ZWRITEENABLE:
    case D3DRENDERSTATE_ZFUNC:
      return kDirtyDepth;
    case D3DRENDERSTATE_FILLMODE:
    case D3DRENDERSTATE_CULLMODE:
      return kDirtyRaster;
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_ALPHABLENDENABLE:
      return kDirtyBlend | kDirtyKey;  // the key's dithering follows the source factor
    // Unlike D3DRENDERSTATE_SRCBLEND, the destination factor changes only the GL blend state and
    // leaves the key alone.
    case D3DRENDERSTATE_DESTBLEND:
      return kDirtyBlend;
    case D3DRENDERSTATE_SHADEMODE:
    case D3DRENDERSTATE_ALPHATESTENABLE:
    case D3DRENDERSTATE_ALPHAFUNC:
    case D3DRENDERSTATE_FOGENABLE:
    case D3DRENDERSTATE_FOGTABLEMODE:
    case D3DRENDERSTATE_FOGVERTEXMODE:
    case D3DRENDERSTATE_RANGEFOGENABLE:
    case D3DRENDERSTATE_SPECULARENABLE:
    case D3DRENDERSTATE_LIGHTING:
    case D3DRENDERSTATE_LOCALVIEWER:
    case D3DRENDERSTATE_NORMALIZENORMALS:
    case D3DRENDERSTATE_COLORVERTEX:
    case D3DRENDERSTATE_DIFFUSEMATERIALSOURCE:
    case D3DRENDERSTATE_SPECULARMATERIALSOURCE:
    case D3DRENDERSTATE_AMBIENTMATERIALSOURCE:
    case D3DRENDERSTATE_EMISSIVEMATERIALSOURCE:
    case D3DRENDERSTATE_DITHERENABLE:
      // These states change the shape of the shader, so a new key (and possibly another program)
      // is needed.
      return kDirtyKey;
    case D3DRENDERSTATE_ALPHAREF:
    case D3DRENDERSTATE_FOGCOLOR:
    case D3DRENDERSTATE_FOGSTART:
    case D3DRENDERSTATE_FOGEND:
    case D3DRENDERSTATE_FOGDENSITY:
    case D3DRENDERSTATE_TEXTUREFACTOR:
    case D3DRENDERSTATE_AMBIENT:
      // These states only change values fed to the shaders through the Shading block; the program
      // stays the same.
      return kDirtyShading;
    default:
      return 0;
  }
}

// These stage states are held in the stage's GL sampler object. ApplyStageState marks that stage's
// bit in dirtySamplers_ for them, not kDirtyKey.
bool StageStateIsSampler(DWORD state) {
  switch (state) {
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
    case D3DTSS_BORDERCOLOR:
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
    case D3DTSS_MIPFILTER:
    case D3DTSS_MIPMAPLODBIAS:
    case D3DTSS_MAXMIPLEVEL:
    case D3DTSS_MAXANISOTROPY:
      return true;
    default:
      return false;
  }
}

// Used as a template argument so that each branch below is chosen with if constexpr and the other
// direction is not compiled in.
enum class Transfer { Capture, Apply };

// The one routine behind CaptureStateBlock, CreateStateBlock and
// ApplyStateBlock: walks the block's mask and copies each entry one way or
// the other, so recording and replay cannot drift apart.
template <Transfer T>
void TransferState(Device& dev, StateBlock& b) {
  // cur is the device's live state and v is the block's stored copy. Capture copies cur into v;
  // Apply pushes v through the Apply* setters, so dirty bits are raised as for an API call.
  DeviceState& cur = dev.state;
  DeviceState& v = b.values;
  const StateMask& m = b.mask;
  for (DWORD i = 0; i < kD3DRenderStateCount; ++i) {
    if (!m.renderState[i]) continue;
    if constexpr (T == Transfer::Capture)
      v.renderState[i] = cur.renderState[i];
    else
      dev.ApplyRenderState(i, v.renderState[i]);
  }
  for (DWORD s = 0; s < kD3DMaxTextureStages; ++s) {
    // Starts at 1 because stage state 0 is no valid state; SetTextureStageState refuses it too.
    for (DWORD i = 1; i < kD3DTextureStageStateCount; ++i) {
      if (!m.stageState[s][i]) continue;
      if constexpr (T == Transfer::Capture)
        v.stageState[s][i] = cur.stageState[s][i];
      else
        dev.ApplyStageState(s, i, v.stageState[s][i]);
    }
    // The block keeps the Surface pointer without taking a reference. SurfaceGone nulls it in
    // every block when the surface is destroyed.
    if (m.texture[s]) {
      if constexpr (T == Transfer::Capture)
        v.texture[s] = cur.texture[s];
      else
        dev.ApplyTexture(s, v.texture[s]);
    }
  }
  for (DWORD t = 0; t < kTransformSlots; ++t) {
    if (!m.transform[t]) continue;
    if constexpr (T == Transfer::Capture)
      v.transform[t] = cur.transform[t];
    else
      dev.ApplyTransform(t, v.transform[t]);
  }
  if (m.material) {
    if constexpr (T == Transfer::Capture)
      v.material = cur.material;
    else
      dev.ApplyMaterial(v.material);
  }
  // Capture copies lightSet with the light. Apply installs the light only when the block saw it
  // set, so a slot that was never set in the block does not overwrite the device's light with
  // zeroes.
  for (DWORD i = 0; i < kMaxLights; ++i) {
    if (m.light[i]) {
      if constexpr (T == Transfer::Capture) {
        v.light[i] = cur.light[i];
        v.lightSet[i] = cur.lightSet[i];
      } else if (v.lightSet[i]) {
        dev.ApplyLight(i, v.light[i]);
      }
    }
    // For each index the light comes before its enable. Enabling therefore finds the block's light
    // and does not fall back to DefaultLight.
    if (m.lightEnabled[i]) {
      if constexpr (T == Transfer::Capture)
        v.lightEnabled[i] = cur.lightEnabled[i];
      else
        dev.ApplyLightEnable(i, v.lightEnabled[i]);
    }
  }
}

// The light LightEnable gives a slot that was never set: white, directional, along +z.
D3DLIGHT7 DefaultLight() {
  // Value-initialised, so range, attenuation, specular, ambient and position all stay zero; only
  // type, diffuse and direction are filled in.
  D3DLIGHT7 l{};
  l.dltType = D3DLIGHT_DIRECTIONAL;
  l.dcvDiffuse.r = l.dcvDiffuse.g = l.dcvDiffuse.b = 1.0f;
  l.dvDirection.z = 1.0f;
  return l;
}

}  // namespace

// The owner is AddRef'd so the DirectDraw object outlives the device; Release gives that reference
// back. The second argument of InitDeviceState tells whether the target had a z-buffer attached at
// creation. The viewport starts as the whole target with z from 0 to 1.
Device::Device(DirectDraw* owner, Surface* target) : owner_(owner), target_(target) {
  owner_->AddRef();
  InitDeviceState(&state, target->zbuffer != nullptr);
  viewport_ = {0, 0, target->width, target->height, 0.0f, 1.0f};
  gl.GenFramebuffers(1, &fbo_);
  gl.GenBuffers(1, &vbo_);
  gl.GenBuffers(1, &ebo_);
  // Three uniform buffers are made in one call and freed the same way in the destructor.
  gl.GenBuffers(3, ubo_);
  gl.GenSamplers(kD3DMaxTextureStages, sampler_);
  gl.GenVertexArrays(1, &fillVao_);
  for (DWORD s = 0; s < kD3DMaxTextureStages; ++s) {
    // Samplers start as Direct3D's default stage: point, no mip, wrap.
    gl.SamplerParameteri(sampler_[s], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.SamplerParameteri(sampler_[s], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  // Marks stages 0 to 7 as needing their sampler parameters sent before the first draw.
  dirtySamplers_ = 0xFF;
}

// Cached bindings are reset to 0 before each GL object is deleted, so the gl_cache helpers do not
// hold a deleted name as bound. If they did, a later bind of a reused name could be skipped.
Device::~Device() {
  Unbind();
  GlForgetFbo(fbo_);
  gl.DeleteFramebuffers(1, &fbo_);
  GlBindArrayBuffer(0);
  gl.DeleteBuffers(1, &vbo_);
  gl.DeleteBuffers(1, &ebo_);
  gl.DeleteBuffers(3, ubo_);
  for (DWORD s = 0; s < kD3DMaxTextureStages; ++s) GlBindSampler(s, 0);
  gl.DeleteSamplers(kD3DMaxTextureStages, sampler_);
  GlBindVao(0);
  // vaos_ maps to GL vertex array names; each one is deleted singly.
  for (auto& entry : vaos_) gl.DeleteVertexArrays(1, &entry.second);
  gl.DeleteVertexArrays(1, &fillVao_);
  GlUseProgram(0);
}

// No interface is offered, not even IUnknown. *out is nulled whenever the pointer is given.
HRESULT Device::QueryInterface(REFIID, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

ULONG Device::AddRef() {
  return ++refs_;
}

ULONG Device::Release() {
  // Guards against a Release after the count has reached zero, so the device is not deleted twice.
  if (refs_ == 0) return 0;
  if (--refs_ > 0) return refs_;
  // The owner is kept in a local because this is deleted before the owner is released.
  // ForgetDevice runs first so the owner's list never holds a freed device. The owner's Release
  // comes last because it may destroy the DirectDraw object.
  DirectDraw* owner = owner_;
  owner->ForgetDevice(this);
  delete this;
  owner->Release();
  return 0;
}

HRESULT Device::GetCaps(LPD3DDEVICEDESC7 desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  // Reduced or full caps, as chosen when the owner was made.
  owner_->FillCaps(desc);
  return D3D_OK;
}

HRESULT Device::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  for (PixelFormatId id : kTextureFormats) {
    DDPIXELFORMAT pf = DescribeFormat(id);
    // Stops at the first D3DENUMRET_CANCEL; the result is D3D_OK either way.
    if (callback(&pf, context) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT Device::BeginScene() {
  // Scenes only toggle a flag. A nested BeginScene, or an EndScene with no open scene, is refused.
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  inScene_ = false;
  return D3D_OK;
}

HRESULT Device::SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD) {
  auto* s = static_cast<Surface*>(surface);
  // Only surfaces marked renderable are accepted. The new target is not AddRef'd, and the flags
  // argument is ignored.
  if (!s || !s->renderable) return DDERR_INVALIDPARAMS;
  target_ = s;
  dirty_ |= kDirtyViewport | kDirtyBlend;
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(LPDIRECTDRAWSURFACE7* surface) {
  if (!surface) return DDERR_INVALIDPARAMS;
  *surface = target_;
  if (target_) target_->AddRef();
  // After SurfaceGone has cleared the target, this writes null and answers DDERR_NOTFOUND.
  // Otherwise the caller owns one reference.
  return target_ ? D3D_OK : DDERR_NOTFOUND;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE t, LPD3DMATRIX m) {
  if (!m || !IsTransformSlot(t)) return DDERR_INVALIDPARAMS;
  // While a state block is being recorded, setters write only into the block; the device state and
  // the Get* methods keep the old value until the block is applied. The same pattern holds for
  // every setter below.
  if (recording_) {
    recording_->mask.transform.set(t);
    recording_->values.transform[t] = *m;
  } else {
    ApplyTransform(t, *m);
  }
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE t, LPD3DMATRIX m) {
  if (!m || !IsTransformSlot(t)) return DDERR_INVALIDPARAMS;
  *m = state.transform[t];
  return D3D_OK;
}

HRESULT Device::SetViewport(LPD3DVIEWPORT7 vp) {
  if (!vp || !target_) return DDERR_INVALIDPARAMS;
  // The rectangle must fit inside the current target. For example, with a 640x480 target, dwX 600
  // with dwWidth 100 gives 700 > 640 and is refused.
  if (vp->dwWidth == 0 || vp->dwHeight == 0 || vp->dwX + vp->dwWidth > target_->width ||
      vp->dwY + vp->dwHeight > target_->height || vp->dvMinZ < 0.0f || vp->dvMaxZ > 1.0f)
    return DDERR_INVALIDPARAMS;
  viewport_ = *vp;
  dirty_ |= kDirtyViewport;
  return D3D_OK;
}

HRESULT Device::GetViewport(LPD3DVIEWPORT7 vp) {
  if (!vp) return DDERR_INVALIDPARAMS;
  *vp = viewport_;
  return D3D_OK;
}

HRESULT Device::SetMaterial(LPD3DMATERIAL7 m) {
  if (!m) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->mask.material = true;
    recording_->values.material = *m;
  } else {
    ApplyMaterial(*m);
  }
  return D3D_OK;
}

HRESULT Device::GetMaterial(LPD3DMATERIAL7 m) {
  if (!m) return DDERR_INVALIDPARAMS;
  *m = state.material;
  return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, LPD3DLIGHT7 light) {
  if (!light || index >= kMaxLights) return DDERR_INVALIDPARAMS;
  // Only the types from D3DLIGHT_POINT to D3DLIGHT_DIRECTIONAL are accepted.
  if (light->dltType < D3DLIGHT_POINT || light->dltType > D3DLIGHT_DIRECTIONAL)
    return DDERR_INVALIDPARAMS;
  // Ranges up to sqrt(FLT_MAX) are documented; larger ones (however the
  // caller rounded that root) act the same, so only a negative range is refused.
  if (!(light->dvRange >= 0.0f)) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->mask.light.set(index);
    recording_->values.light[index] = *light;
    recording_->values.lightSet[index] = true;
  } else {
    ApplyLight(index, *light);
  }
  return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, LPD3DLIGHT7 light) {
  // A slot in range that was never set also fails, unless LightEnable gave it the default light.
  if (!light || index >= kMaxLights || !state.lightSet[index]) return DDERR_INVALIDPARAMS;
  *light = state.light[index];
  return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
  if (index >= kMaxLights) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->mask.lightEnabled.set(index);
    recording_->values.lightEnabled[index] = enable != FALSE;
  } else {
    ApplyLightEnable(index, enable != FALSE);
  }
  return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
  if (!enable || index >= kMaxLights) return DDERR_INVALIDPARAMS;
  *enable = state.lightEnabled[index] ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE rs, DWORD value) {
  if (rs == 0 || rs >= kD3DRenderStateCount) return DDERR_INVALIDPARAMS;
  // No w-buffer and no point fill here: the request is refused and the
  // state keeps its value.
  if (rs == D3DRENDERSTATE_ZENABLE && value > D3DZB_TRUE) return DDERR_INVALIDPARAMS;
  if (rs == D3DRENDERSTATE_FILLMODE && value == D3DFILL_POINT) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->mask.renderState.set(rs);
    recording_->values.renderState[rs] = value;
  } else {
    ApplyRenderState(rs, value);
  }
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE rs, LPDWORD value) {
  if (!value || rs == 0 || rs >= kD3DRenderStateCount) return DDERR_INVALIDPARAMS;
  *value = state.renderState[rs];
  return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE ts, DWORD value) {
  if (stage >= kD3DMaxTextureStages || ts == 0 || ts >= kD3DTextureStageStateCount)
    return DDERR_INVALIDPARAMS;
  // D3DTSS_ADDRESS sets both directions.
  const DWORD states[3] = {static_cast<DWORD>(ts), D3DTSS_ADDRESSU, D3DTSS_ADDRESSV};
  // For D3DTSS_ADDRESS all three entries are written: ADDRESS itself, so it reads back, and then U
  // and V. Any other state writes only states[0].
  const int count = ts == D3DTSS_ADDRESS ? 3 : 1;
  for (int i = 0; i < count; ++i) {
    if (recording_) {
      recording_->mask.stageState[stage].set(states[i]);
      recording_->values.stageState[stage][states[i]] = value;
    } else {
      ApplyStageState(stage, states[i], value);
    }
  }
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE ts, LPDWORD value) {
  if (!value || stage >= kD3DMaxTextureStages || ts == 0 || ts >= kD3DTextureStageStateCount)
    return DDERR_INVALIDPARAMS;
  *value = state.stageState[stage][ts];
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) {
  if (stage >= kD3DMaxTextureStages) return DDERR_INVALIDPARAMS;
  auto* s = static_cast<Surface*>(texture);
  // The checks refuse z-buffers, surfaces with no GL texture, and non-root parts such as lower mip
  // levels and back buffers. Null unbinds the stage. The texture is not AddRef'd.
  if (s && (s->kind == SurfaceKind::ZBuffer || !s->texture || s->root)) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->mask.texture.set(stage);
    recording_->values.texture[stage] = s;
  } else {
    ApplyTexture(stage, s);
  }
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture) {
  if (!texture || stage >= kD3DMaxTextureStages) return DDERR_INVALIDPARAMS;
  *texture = state.texture[stage];
  // The caller gets its own reference; an empty stage gives null and D3D_OK.
  if (*texture) state.texture[stage]->AddRef();
  return D3D_OK;
}

// --- Setters shared by the API and state-block apply -----------------------

void Device::ApplyRenderState(DWORD rs, DWORD value) {
  // Writing the value already held raises no dirty bits, so repeated sets cost nothing at draw
  // time.
  if (state.renderState[rs] == value) return;
  state.renderState[rs] = value;
  dirty_ |= RenderStateDirt(rs);
}

void Device::ApplyStageState(DWORD stage, DWORD ts, DWORD value) {
  // The ts range is checked again here, before ts indexes the state arrays.
  if (ts == 0 || ts >= kD3DTextureStageStateCount || state.stageState[stage][ts] == value) return;
  state.stageState[stage][ts] = value;
  if (StageStateIsSampler(ts))
    dirtySamplers_ |= 1u << stage;
  else
    dirty_ |= kDirtyKey;
  // The shaders apply LOD bias and (on ES) border addressing themselves:
  // their switches are in the key, their values in the Shading block.
  if (ts == D3DTSS_ADDRESSU || ts == D3DTSS_ADDRESSV || ts == D3DTSS_MIPMAPLODBIAS)
    dirty_ |= kDirtyKey;
  // LOD bias lands in three places: the sampler bit, kDirtyKey from the line above, and
  // kDirtyShading for its value.
  if (ts == D3DTSS_BORDERCOLOR || ts == D3DTSS_MIPMAPLODBIAS) dirty_ |= kDirtyShading;
}

void Device::ApplyTexture(DWORD stage, Surface* texture) {
  if (state.texture[stage] == texture) return;
  // Bound or unbound changes the shape; which texture only the binding.
  if ((state.texture[stage] == nullptr) != (texture == nullptr)) dirty_ |= kDirtyKey;
  state.texture[stage] = texture;
  dirty_ |= kDirtyTextures;
}

void Device::ApplyTransform(DWORD slot, const D3DMATRIX& m) {
  // The comparison is bitwise: 0.0f replaced by -0.0f counts as a change, while a NaN stored again
  // with the same bits does not.
  if (std::memcmp(&state.transform[slot], &m, sizeof(m)) == 0) return;
  state.transform[slot] = m;
  dirty_ |= kDirtyTransforms;
  if (slot == D3DTRANSFORMSTATE_VIEW) dirty_ |= kDirtyLights;  // lights live in view space
}

void Device::ApplyMaterial(const D3DMATERIAL7& m) {
  if (std::memcmp(&state.material, &m, sizeof(m)) == 0) return;
  state.material = m;
  dirty_ |= kDirtyShading | kDirtyKey;  // a black specular colour takes specular out of the key
}

void Device::ApplyLight(DWORD index, const D3DLIGHT7& light) {
  // The first set of a slot always stores, because lightSet is false. A change to a disabled light
  // raises no dirty bits; enabling it later marks them.
  if (state.lightSet[index] && std::memcmp(&state.light[index], &light, sizeof(light)) == 0) return;
  state.light[index] = light;
  state.lightSet[index] = true;
  if (state.lightEnabled[index]) dirty_ |= kDirtyLights | kDirtyKey;  // the key holds light types
}

void Device::ApplyLightEnable(DWORD index, bool enable) {
  // The default light is installed before the early return, so enabling a never-set slot that is
  // already marked enabled still gets a light.
  if (enable && !state.lightSet[index]) {
    state.light[index] = DefaultLight();
    state.lightSet[index] = true;
  }
  if (state.lightEnabled[index] == enable) return;
  state.lightEnabled[index] = enable;
  dirty_ |= kDirtyLights | kDirtyKey;
}

// --- State blocks -----------------------------------------------------------

HRESULT Device::BeginStateBlock() {
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  // The new block starts with an empty mask and zeroed values; only the setters called before
  // EndStateBlock fill it.
  recording_ = std::make_unique<StateBlock>();
  std::memset(&recording_->values, 0, sizeof(recording_->values));
  return D3D_OK;
}

HRESULT Device::EndStateBlock(LPDWORD handle) {
  if (!handle) return DDERR_INVALIDPARAMS;
  if (!recording_) return D3DERR_NOTINBEGINSTATEBLOCK;
  blocks_.push_back(std::move(recording_));
  *handle = static_cast<DWORD>(blocks_.size());
  return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, LPDWORD handle) {
  if (!handle) return DDERR_INVALIDPARAMS;
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  if (type != D3DSBT_ALL) return DDERR_INVALIDPARAMS;  // pixel/vertex subsets are not offered
  auto block = std::make_unique<StateBlock>();
  std::memset(&block->values, 0, sizeof(block->values));
  // FullMask chooses every entry for the current state, and the capture fills the values at once.
  block->mask = FullMask(state);
  TransferState<Transfer::Capture>(*this, *block);
  blocks_.push_back(std::move(block));
  *handle = static_cast<DWORD>(blocks_.size());
  return D3D_OK;
}

HRESULT Device::ApplyStateBlock(DWORD handle) {
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  // Handle 0, a number past the end and a deleted block are all refused the same way.
  if (handle == 0 || handle > blocks_.size() || !blocks_[handle - 1])
    return D3DERR_INVALIDSTATEBLOCK;
  TransferState<Transfer::Apply>(*this, *blocks_[handle - 1]);
  return D3D_OK;
}

HRESULT Device::CaptureStateBlock(DWORD handle) {
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  if (handle == 0 || handle > blocks_.size() || !blocks_[handle - 1])
    return D3DERR_INVALIDSTATEBLOCK;
  TransferState<Transfer::Capture>(*this, *blocks_[handle - 1]);
  return D3D_OK;
}

HRESULT Device::DeleteStateBlock(DWORD handle) {
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  if (handle == 0 || handle > blocks_.size() || !blocks_[handle - 1])
    return D3DERR_INVALIDSTATEBLOCK;
  blocks_[handle - 1].reset();
  return D3D_OK;
}

// Called when a surface is destroyed. It drops every pointer the device keeps to it: the target,
// the stage bindings, and the copies in each block and in the block being recorded.
void Device::SurfaceGone(Surface* s) {
  if (target_ == s) target_ = nullptr;
  // GL may hand the names out again: attach afresh next time.
  if (s->texture && s->texture == fboColor_) fboColor_ = ~0u;
  if (s->renderbuffer && s->renderbuffer == fboDepth_) fboDepth_ = ~0u;
  for (DWORD i = 0; i < kD3DMaxTextureStages; ++i) {
    // ApplyTexture is used rather than a plain store so the unbinding raises kDirtyKey and
    // kDirtyTextures.
    if (state.texture[i] == s) ApplyTexture(i, nullptr);
    for (auto& b : blocks_)
      if (b && b->values.texture[i] == s) b->values.texture[i] = nullptr;
    if (recording_ && recording_->values.texture[i] == s) recording_->values.texture[i] = nullptr;
  }
}

// --- Validation ---------------------------------------------------------------

HRESULT Device::ValidateDevice(LPDWORD passes) {
  // Only the stage states are checked, not the textures bound. Stages are walked until the first
  // disabled colour operation.
  const bool reduced = owner_->reducedCaps;
  auto opOk = [&](DWORD op) {
    if (op < D3DTOP_DISABLE || op > D3DTOP_ADD) return false;
    // Operations from D3DTOP_DISABLE to D3DTOP_ADD pass; with reduced caps, MODULATE2X and
    // MODULATE4X fail as well.
    return !(reduced && (op == D3DTOP_MODULATE2X || op == D3DTOP_MODULATE4X));
  };
  auto argOk = [](DWORD arg) {
    // The selector must be at most D3DTA_SPECULAR, and no bits may be set outside kArgBits.
    return (arg & D3DTA_SELECTMASK) <= D3DTA_SPECULAR && (arg & ~kArgBits) == 0;
  };
  for (DWORD s = 0; s < kD3DMaxTextureStages; ++s) {
    const DWORD* ts = state.stageState[s];
    // Stages after the first disabled one are not checked, whatever they hold.
    if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    if (!opOk(ts[D3DTSS_COLOROP])) return D3DERR_UNSUPPORTEDCOLOROPERATION;
    if (!argOk(ts[D3DTSS_COLORARG1]) || !argOk(ts[D3DTSS_COLORARG2]))
      return D3DERR_UNSUPPORTEDCOLORARG;
    if (!opOk(ts[D3DTSS_ALPHAOP])) return D3DERR_UNSUPPORTEDALPHAOPERATION;
    if (!argOk(ts[D3DTSS_ALPHAARG1]) || !argOk(ts[D3DTSS_ALPHAARG2]))
      return D3DERR_UNSUPPORTEDALPHAARG;
    const DWORD mag = ts[D3DTSS_MAGFILTER], min = ts[D3DTSS_MINFILTER], mip = ts[D3DTSS_MIPFILTER];
    // Anisotropic magnification and minification pass only with full caps.
    const bool anisoOk = !reduced;
    if (!(mag == D3DTFG_POINT || mag == D3DTFG_LINEAR || (mag == D3DTFG_ANISOTROPIC && anisoOk)))
      return D3DERR_UNSUPPORTEDTEXTUREFILTER;
    if (!(min == D3DTFN_POINT || min == D3DTFN_LINEAR || (min == D3DTFN_ANISOTROPIC && anisoOk)))
      return D3DERR_UNSUPPORTEDTEXTUREFILTER;
    if (mip < D3DTFP_NONE || mip > D3DTFP_LINEAR) return D3DERR_UNSUPPORTEDTEXTUREFILTER;
  }
  // passes is optional; when given, the answer is always one pass.
  if (passes) *passes = 1;
  return D3D_OK;
}

}  // namespace gfx
