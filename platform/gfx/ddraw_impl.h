#pragma once
// Inside platform/gfx: the objects behind IDirectDraw7, IDirect3D7 and
// IDirectDrawSurface7.

#include <GL/glcorearb.h>

#include <vector>

#include "platform/gfx/d3d.h"
#include "platform/gfx/formats.h"

namespace gfx {

class DirectDraw;
class Device;

enum class SurfaceKind { Primary, BackBuffer, ZBuffer, Texture, RenderTarget };

// One surface. Colour surfaces own a GL texture (a mip chain shares its
// root's texture, one level each); z-buffers own a depth renderbuffer.
// Memory for Lock is kept beside the GL object: textures keep it (they are
// "managed"), render targets read it back on every Lock.
class Surface final : public IDirectDrawSurface7 {
 public:
  Surface(DirectDraw* owner, SurfaceKind kind, DWORD width, DWORD height);
  ~Surface();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 attach) override;
  HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) override;
  HRESULT Flip(LPDIRECTDRAWSURFACE7 targetOverride, DWORD flags) override;
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
  HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(LPRECT rect) override;
  HRESULT IsLost() override { return DD_OK; }
  HRESULT Restore() override { return DD_OK; }

  DirectDraw* owner;
  SurfaceKind kind;
  DWORD width, height;
  DDSCAPS2 caps{};
  PixelFormatId format = PixelFormatId::None;  // colour surfaces
  DWORD zDepth = 0;                            // z-buffers
  GLuint texture = 0;                          // colour: the GL texture (shared along a mip chain)
  GLenum storage = 0;                          // colour, on the root: the texture's internal format
  GLint level = 0;                             // colour: the mip level this surface is
  GLint levelCount = 1;                        // on the root: levels in the chain
  GLuint renderbuffer = 0;                     // z-buffer
  Surface* root = nullptr;       // complex parts (back buffers, lower mip levels): the root
  Surface* nextLevel = nullptr;  // next smaller mip level
  std::vector<Surface*> chain;   // primary: its back buffers, first first
  Surface* zbuffer = nullptr;    // attached z-buffer
  bool renderable = false;       // may be a device's render target
  bool lockedReadOnly = false;
  bool locked = false;
  std::vector<BYTE> memory;  // Lock memory, pitch = width x bytes per pixel
  ULONG refs = 1;
  uint64_t serial;  // GfxSurfaceSerial: numbered as made, never reused

  // The GL texture holding this surface's pixels (a lower mip level shares its root's).
  GLuint GlTexture() const { return level > 0 ? root->texture : texture; }
  GLenum GlStorage() const { return level > 0 ? root->storage : storage; }
  DWORD Pitch() const {
    return width * (format == PixelFormatId::None ? 0 : BytesPerPixel(format));
  }
  // Makes the GL storage; false when GL refused (no GL object is left then).
  bool CreateStorage();
  void DestroyStorage();
};

// Reads level `level` (width x height) of a colour texture as RGBA bytes,
// top row first, through a framebuffer object and glReadPixels (OpenGL ES
// 3.0 has no glGetTexImage). With a pixel-pack buffer bound, `out` is an
// offset into it. False when GL cannot attach it.
bool ReadTextureRgba8(GLuint texture, GLint level, DWORD width, DWORD height, BYTE* out);

// The DirectDraw object; also its IDirect3D7 interface (one reference count).
class DirectDraw final : public IDirectDraw7, public IDirect3D7 {
 public:
  DirectDraw(bool reducedCaps);
  ~DirectDraw();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IDirectDraw7
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 templ, LPVOID context,
                           LPDDENUMMODESCALLBACK2 callback) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate,
                         DWORD flags) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) override;
  HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out, IUnknown* outer) override;
  HRESULT GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 id, DWORD flags) override;
  // IDirect3D7
  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) override;
  HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                             LPVOID context) override;
  HRESULT CreateDevice(REFCLSID device, LPDIRECTDRAWSURFACE7 target,
                       LPDIRECT3DDEVICE7* out) override;

  // The capabilities the device reports (reduced or full).
  void FillCaps(D3DDEVICEDESC7* desc) const;
  // Presents a colour surface scaled into the cooperative window.
  void Present(Surface* front, bool vsync);
  // Drops a surface from the object's list (it is being destroyed).
  void Forget(Surface* surface);
  void ForgetDevice(Device* device);

  bool reducedCaps;
  HWND window = nullptr;
  bool exclusive = false;
  DWORD modeWidth = 0, modeHeight = 0, modeBpp = 0;  // 0: no mode set, the desktop's
  int desktopWidth = 0, desktopHeight = 0;
  std::vector<Surface*> surfaces;  // every root surface made here
  std::vector<Device*> devices;
  ULONG refs = 1;
  GLuint presentFbo = 0;
  int swapInterval = -1;

  DWORD CurrentBpp() const { return modeBpp ? modeBpp : 32; }
  DWORD CurrentWidth() const { return modeWidth ? modeWidth : static_cast<DWORD>(desktopWidth); }
  DWORD CurrentHeight() const {
    return modeHeight ? modeHeight : static_cast<DWORD>(desktopHeight);
  }

 private:
  HRESULT CreatePrimary(const DDSURFACEDESC2& desc, Surface** out);
  HRESULT CreateTexture(const DDSURFACEDESC2& desc, Surface** out);
};

// Process-wide switch read when a DirectDraw object is made.
extern bool gReducedCaps;

}  // namespace gfx
