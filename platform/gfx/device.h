#pragma once
// Inside platform/gfx: the object behind IDirect3DDevice7.

#include <GL/glcorearb.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/d3d.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/es_indices.h"
#include "platform/gfx/ffp.h"

namespace gfx {

class DirectDraw;
class Surface;

extern uint64_t gGfxDrawCount;

// What a state change makes stale. A draw recomputes and sends only these.
enum DirtyBits : uint32_t {
  kDirtyKey = 1u << 0,         // the pipeline shape (program)
  kDirtyTransforms = 1u << 1,  // Transforms block
  kDirtyShading = 1u << 2,     // Shading block
  kDirtyLights = 1u << 3,      // Lights block
  kDirtyBlend = 1u << 4,
  kDirtyDepth = 1u << 5,
  kDirtyRaster = 1u << 6,  // culling, fill
  kDirtyTextures = 1u << 7,
  kDirtySamplers = 1u << 8,
  kDirtyViewport = 1u << 9,
  kDirtyAll = 0x3FF,
};

class Device final : public IDirect3DDevice7 {
 public:
  Device(DirectDraw* owner, Surface* target);
  ~Device();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetCaps(LPD3DDEVICEDESC7 desc) override;
  HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD flags) override;
  HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* surface) override;
  HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                DWORD stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) override;
  HRESULT SetViewport(LPD3DVIEWPORT7 viewport) override;
  HRESULT GetViewport(LPD3DVIEWPORT7 viewport) override;
  HRESULT SetMaterial(LPD3DMATERIAL7 material) override;
  HRESULT GetMaterial(LPD3DMATERIAL7 material) override;
  HRESULT SetLight(DWORD index, LPD3DLIGHT7 light) override;
  HRESULT GetLight(DWORD index, LPD3DLIGHT7 light) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override;
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(LPDWORD handle) override;
  HRESULT ApplyStateBlock(DWORD handle) override;
  HRESULT CaptureStateBlock(DWORD handle) override;
  HRESULT DeleteStateBlock(DWORD handle) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, LPDWORD handle) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                        DWORD flags) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                               LPWORD indices, DWORD indexCount, DWORD flags) override;
  HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture) override;
  HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, LPDWORD value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
  HRESULT ValidateDevice(LPDWORD passes) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;

  // A surface is being destroyed: drop every reference to it.
  void SurfaceGone(Surface* surface);
  // The device is going: the uniform bindings must be made again by the next.
  void Unbind();

  // The setters behind the API and behind state-block apply: they change
  // the state and mark what became stale; no GL call happens here.
  void ApplyRenderState(DWORD state, DWORD value);
  void ApplyStageState(DWORD stage, DWORD state, DWORD value);
  void ApplyTexture(DWORD stage, Surface* texture);
  void ApplyTransform(DWORD slot, const D3DMATRIX& m);
  void ApplyMaterial(const D3DMATERIAL7& m);
  void ApplyLight(DWORD index, const D3DLIGHT7& light);
  void ApplyLightEnable(DWORD index, bool enable);

  DeviceState state;

 private:
  // Makes the render target's framebuffer current (re-attached after a flip).
  bool BindTarget();
  // Sends GL what became stale for a draw with this vertex format.
  bool FlushState(DWORD fvf);
  void FlushSamplers();
  void UploadTransforms();
  void UploadShading();
  void UploadLights();
  GLuint VertexArrayFor(DWORD fvf, GLsizei* stride);
  // Copies data into a streaming buffer; returns the byte offset used.
  GLintptr Stream(GLenum target, GLuint buffer, GLsizeiptr* capacity, GLintptr* head,
                  const void* data, GLsizeiptr size, GLsizeiptr align);
  HRESULT Draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
               const WORD* indices, DWORD indexCount);

  DirectDraw* owner_;
  Surface* target_;
  ULONG refs_ = 1;
  D3DVIEWPORT7 viewport_{};
  bool inScene_ = false;
  std::vector<std::unique_ptr<StateBlock>> blocks_;  // handle = index + 1
  std::unique_ptr<StateBlock> recording_;
  uint32_t dirty_ = kDirtyAll;
  uint32_t dirtySamplers_ = 0xFF;
  DWORD lastFvf_ = ~0u;
  FfpProgramCache programs_;
  GLuint program_ = 0;
  GLuint fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
  GLuint vbo_ = 0, ebo_ = 0;
  GLsizeiptr vboSize_ = 0, eboSize_ = 0;
  GLintptr vboHead_ = 0, eboHead_ = 0;
  GLuint ubo_[3] = {};
  GLuint sampler_[kD3DMaxTextureStages] = {};
  std::unordered_map<DWORD, GLuint> vaos_;
  EsIndexList esIndices_;  // ES: the last draw's index list, kept for its storage
  GLuint fillVao_ = 0;     // no attributes: the dithered clear's triangle
  bool targetHasAlpha_ = false;
  PixelFormatId targetFormat_ = PixelFormatId::None;
};

}  // namespace gfx
