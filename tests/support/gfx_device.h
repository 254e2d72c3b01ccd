#pragma once
// A device made straight on platform/gfx, without the engine, for the gfx
// tests and benchmarks: on an offscreen target, or in a display mode with a
// flip chain the way the engine makes one. Needs vantor_gfx and vantor_os.

#include "platform/gfx/gfx.h"

namespace gfxtest {

// Everything a test or benchmark draws with; Release() frees it in reverse
// order, restores the display mode and destroys the window.
struct TestDevice {
  HWND window = nullptr;
  IDirectDraw7* dd = nullptr;
  IDirect3D7* d3d = nullptr;
  IDirectDrawSurface7* target = nullptr;   // offscreen render target or back buffer
  IDirectDrawSurface7* primary = nullptr;  // only in display mode
  IDirectDrawSurface7* zbuffer = nullptr;
  IDirect3DDevice7* device = nullptr;
  DWORD width = 0, height = 0;

  TestDevice() = default;
  TestDevice(const TestDevice&) = delete;
  TestDevice& operator=(const TestDevice&) = delete;
  ~TestDevice() { Release(); }

  void Release() {
    if (device) device->Release();
    if (zbuffer) zbuffer->Release();
    if (target && !primary) target->Release();
    if (primary) primary->Release();
    if (d3d) d3d->Release();
    if (dd) {
      dd->RestoreDisplayMode();
      dd->SetCooperativeLevel(window, DDSCL_NORMAL);
      dd->Release();
    }
    if (window) DestroyWindow(window);
    window = nullptr;
    dd = nullptr;
    d3d = nullptr;
    target = primary = zbuffer = nullptr;
    device = nullptr;
  }
};

// A window, DirectDraw and Direct3D: the start of both kinds of device.
inline bool OpenDirectDraw(TestDevice* t) {
  t->window = OsCreateTestWindow(320, 240);
  if (!t->window) return false;
  void* dd = nullptr;
  if (FAILED(DirectDrawCreateEx(nullptr, &dd, IID_IDirectDraw7, nullptr))) return false;
  t->dd = static_cast<IDirectDraw7*>(dd);
  return SUCCEEDED(t->dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&t->d3d)));
}

// A 24-bit z-buffer of w x h attached to `colour`.
inline bool AttachZ(TestDevice* t, IDirectDrawSurface7* colour, DWORD w, DWORD h) {
  DDSURFACEDESC2 zd{};
  zd.dwSize = sizeof(zd);
  zd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  zd.dwWidth = w;
  zd.dwHeight = h;
  zd.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
  zd.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  zd.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
  zd.ddpfPixelFormat.dwZBufferBitDepth = 24;
  zd.ddpfPixelFormat.dwZBitMask = 0xFFFFFF;
  if (FAILED(t->dd->CreateSurface(&zd, &t->zbuffer, nullptr))) return false;
  return SUCCEEDED(colour->AddAttachedSurface(t->zbuffer));
}

// A device on an offscreen w x h target in the desktop format (32 bpp), with
// a 24-bit z-buffer when withZ. False when no device can be made.
inline bool MakeOffscreenDevice(TestDevice* t, DWORD width, DWORD height, bool withZ = true) {
  if (!OpenDirectDraw(t)) return false;
  if (FAILED(t->dd->SetCooperativeLevel(t->window, DDSCL_NORMAL))) return false;
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = width;
  d.dwHeight = height;
  d.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN;
  if (FAILED(t->dd->CreateSurface(&d, &t->target, nullptr))) return false;
  if (withZ && !AttachZ(t, t->target, width, height)) return false;
  if (FAILED(t->d3d->CreateDevice(IID_IDirect3DHALDevice, t->target, &t->device))) return false;
  t->width = width;
  t->height = height;
  return true;
}

// A device the way the engine makes one: exclusive mode (the window goes
// full screen), a display mode, a primary with backBuffers back buffers, a
// z-buffer, the device on the first back buffer. False when any step fails.
inline bool MakeDisplayDevice(TestDevice* t, DWORD width, DWORD height, DWORD bpp,
                              DWORD backBuffers = 1) {
  if (!OpenDirectDraw(t)) return false;
  const DWORD exclusive = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE;
  if (FAILED(t->dd->SetCooperativeLevel(t->window, exclusive))) return false;
  if (FAILED(t->dd->SetDisplayMode(width, height, bpp, 0, 0))) return false;
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  d.dwBackBufferCount = backBuffers;
  if (FAILED(t->dd->CreateSurface(&d, &t->primary, nullptr))) return false;
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  if (FAILED(t->primary->GetAttachedSurface(&caps, &t->target))) return false;
  if (!AttachZ(t, t->target, width, height)) return false;
  if (FAILED(t->d3d->CreateDevice(IID_IDirect3DHALDevice, t->target, &t->device))) return false;
  t->width = width;
  t->height = height;
  return true;
}

}  // namespace gfxtest
