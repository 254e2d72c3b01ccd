#pragma once
// DirectDraw 7 as the engine calls it: constants, structures, IDirectDraw7,
// IDirectDrawSurface7, DirectDrawEnumerateExA and DirectDrawCreateEx.
// Read platform/gfx/gfx.h first: it is the manual of this layer.
//
// Every value here is the documented numeric value of the name; the layouts
// follow the documented member order. Only what the engine uses is declared.

#include "platform/os/win_types.h"
#include "platform/os/window.h"

// ---------------------------------------------------------------------------
// [SECTION] Results
// ---------------------------------------------------------------------------
// DirectDraw and Direct3D failures carry facility 0x876: 0x88760000 | code.
constexpr HRESULT MakeDdHresult(DWORD code) {
  return static_cast<HRESULT>(0x88760000u | code);
}

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DD_FALSE = S_FALSE;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_ALREADYINITIALIZED = MakeDdHresult(5);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MakeDdHresult(10);
constexpr HRESULT DDERR_INVALIDCAPS = MakeDdHresult(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDdHresult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDdHresult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDdHresult(145);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDdHresult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDdHresult(255);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MakeDdHresult(410);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDdHresult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDdHresult(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDdHresult(540);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDdHresult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDdHresult(584);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDdHresult(591);
constexpr HRESULT DDERR_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

// Enumeration callbacks answer one of these.
constexpr HRESULT DDENUMRET_CANCEL = 0;
constexpr HRESULT DDENUMRET_OK = 1;

// ---------------------------------------------------------------------------
// [SECTION] Flags
// ---------------------------------------------------------------------------
// DirectDrawEnumerateExA
constexpr DWORD DDENUM_ATTACHEDSECONDARYDEVICES = 0x00000001;
constexpr DWORD DDENUM_DETACHEDSECONDARYDEVICES = 0x00000002;
constexpr DWORD DDENUM_NONDISPLAYDEVICES = 0x00000004;

// SetCooperativeLevel
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x00000004;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
constexpr DWORD DDSCL_ALLOWMODEX = 0x00000040;
constexpr DWORD DDSCL_SETFOCUSWINDOW = 0x00000080;
constexpr DWORD DDSCL_MULTITHREADED = 0x00000400;
constexpr DWORD DDSCL_FPUSETUP = 0x00000800;
constexpr DWORD DDSCL_FPUPRESERVE = 0x00001000;

// EnumDisplayModes
constexpr DWORD DDEDM_REFRESHRATES = 0x00000001;
constexpr DWORD DDEDM_STANDARDVGAMODES = 0x00000002;

// GetDeviceIdentifier
constexpr DWORD DDGDI_GETHOSTIDENTIFIER = 0x00000001;

// DDSURFACEDESC2::dwFlags: which members are valid.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_ZBUFFERBITDEPTH = 0x00000040;
constexpr DWORD DDSD_ALPHABITDEPTH = 0x00000080;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_CKDESTOVERLAY = 0x00002000;
constexpr DWORD DDSD_CKDESTBLT = 0x00004000;
constexpr DWORD DDSD_CKSRCOVERLAY = 0x00008000;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000;
constexpr DWORD DDSD_MIPMAPCOUNT = 0x00020000;
constexpr DWORD DDSD_REFRESHRATE = 0x00040000;
constexpr DWORD DDSD_LINEARSIZE = 0x00080000;
constexpr DWORD DDSD_TEXTURESTAGE = 0x00100000;
constexpr DWORD DDSD_ALL = 0x00FFF9EE;

// DDSCAPS2::dwCaps
constexpr DWORD DDSCAPS_ALPHA = 0x00000002;
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x00002000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr DWORD DDSCAPS_VISIBLE = 0x00008000;
constexpr DWORD DDSCAPS_WRITEONLY = 0x00010000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x00020000;
constexpr DWORD DDSCAPS_MIPMAP = 0x00400000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
// DDSCAPS2::dwCaps2
constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x00000010;
constexpr DWORD DDSCAPS2_MIPMAPSUBLEVEL = 0x00010000;
constexpr DWORD DDSCAPS2_D3DTEXTUREMANAGE = 0x00020000;

// DDPIXELFORMAT::dwFlags
constexpr DWORD DDPF_ALPHAPIXELS = 0x00000001;
constexpr DWORD DDPF_ALPHA = 0x00000002;
constexpr DWORD DDPF_FOURCC = 0x00000004;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;
constexpr DWORD DDPF_ZBUFFER = 0x00000400;
constexpr DWORD DDPF_STENCILBUFFER = 0x00004000;

// Bit-depth sets (D3DDEVICEDESC7 render and z-buffer depths).
constexpr DWORD DDBD_8 = 0x00000800;
constexpr DWORD DDBD_16 = 0x00000400;
constexpr DWORD DDBD_24 = 0x00000200;
constexpr DWORD DDBD_32 = 0x00000100;

// Lock
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_READONLY = 0x00000010;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;
constexpr DWORD DDLOCK_NOSYSLOCK = 0x00000800;
constexpr DWORD DDLOCK_DISCARDCONTENTS = 0x00002000;
constexpr DWORD DDLOCK_DONOTWAIT = 0x00004000;

// Flip
constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDFLIP_NOVSYNC = 0x00000008;
constexpr DWORD DDFLIP_DONOTWAIT = 0x00000020;

constexpr int MAX_DDDEVICEID_STRING = 512;

// ---------------------------------------------------------------------------
// [SECTION] Structures
// ---------------------------------------------------------------------------
struct DDPIXELFORMAT {
  DWORD dwSize;   // sizeof(DDPIXELFORMAT)
  DWORD dwFlags;  // DDPF_*
  DWORD dwFourCC;
  union {
    DWORD dwRGBBitCount;      // DDPF_RGB: bits per pixel
    DWORD dwZBufferBitDepth;  // DDPF_ZBUFFER: depth bits
    DWORD dwAlphaBitDepth;
  };
  union {
    DWORD dwRBitMask;
    DWORD dwStencilBitDepth;
  };
  union {
    DWORD dwGBitMask;
    DWORD dwZBitMask;
  };
  union {
    DWORD dwBBitMask;
    DWORD dwStencilBitMask;
  };
  union {
    DWORD dwRGBAlphaBitMask;
    DWORD dwRGBZBitMask;
  };
};
typedef DDPIXELFORMAT* LPDDPIXELFORMAT;
static_assert(sizeof(DDPIXELFORMAT) == 32, "DDPIXELFORMAT is eight DWORDs");

struct DDSCAPS2 {
  DWORD dwCaps;   // DDSCAPS_*
  DWORD dwCaps2;  // DDSCAPS2_*
  DWORD dwCaps3;
  DWORD dwCaps4;
};
typedef DDSCAPS2* LPDDSCAPS2;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSURFACEDESC2 {
  DWORD dwSize;   // sizeof(DDSURFACEDESC2)
  DWORD dwFlags;  // DDSD_*: which members below are valid
  DWORD dwHeight;
  DWORD dwWidth;
  union {
    LONG lPitch;  // bytes from one row to the next (Lock, GetSurfaceDesc)
    DWORD dwLinearSize;
  };
  union {
    DWORD dwBackBufferCount;  // primary with DDSCAPS_FLIP: back buffers in the chain
    DWORD dwDepth;
  };
  union {
    DWORD dwMipMapCount;  // levels of a mip chain, the top included
    DWORD dwRefreshRate;  // display modes: 0 = default
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;  // Lock: the first byte of the locked rectangle
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};
typedef DDSURFACEDESC2* LPDDSURFACEDESC2;

struct DDDEVICEIDENTIFIER2 {
  char szDriver[MAX_DDDEVICEID_STRING];       // driver "file" name
  char szDescription[MAX_DDDEVICEID_STRING];  // the renderer's name
  LARGE_INTEGER liDriverVersion;
  DWORD dwVendorId;
  DWORD dwDeviceId;
  DWORD dwSubSysId;
  DWORD dwRevision;
  GUID guidDeviceIdentifier;
  DWORD dwWHQLLevel;
};
typedef DDDEVICEIDENTIFIER2* LPDDDEVICEIDENTIFIER2;

// ---------------------------------------------------------------------------
// [SECTION] Interface identifiers
// ---------------------------------------------------------------------------
extern const GUID IID_IDirectDraw7;
extern const GUID IID_IDirectDrawSurface7;
extern const GUID IID_IDirect3D7;

// ---------------------------------------------------------------------------
// [SECTION] Interfaces
// ---------------------------------------------------------------------------
struct IDirectDrawSurface7;
typedef IDirectDrawSurface7* LPDIRECTDRAWSURFACE7;

typedef HRESULT (*LPDDENUMMODESCALLBACK2)(LPDDSURFACEDESC2 mode, LPVOID context);
// Driver enumeration: guid is null for the primary display driver.
typedef BOOL (*LPDDENUMCALLBACKEXA)(GUID* guid, LPSTR description, LPSTR name, LPVOID context,
                                    HANDLE monitor);

// A surface: the primary with its flip chain, a back buffer, a z-buffer, a
// texture (or one level of a mip chain), or a render-target texture.
// All surfaces belong to the DirectDraw object that made them and are
// released with it; Release before that frees one early.
struct IDirectDrawSurface7 : IUnknown {
  // Adds a z-buffer to a colour surface; the device renders with the
  // z-buffer attached to its render target. The z-buffer must be as large.
  virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 attach) = 0;
  // Finds the surface attached with the given caps: DDSCAPS_BACKBUFFER on
  // the primary (the first back buffer), DDSCAPS_ZBUFFER on a colour
  // surface, DDSCAPS_TEXTURE | DDSCAPS_MIPMAP on a mip level (the next
  // smaller level). The answer is AddRef'd. DDERR_NOTFOUND when there is none.
  virtual HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) = 0;
  // Shows the next buffer of the chain (primary only). DDFLIP_NOVSYNC does
  // not wait for the vertical retrace. The chain's buffers rotate: after the
  // flip the back buffer surface holds what the primary showed before.
  virtual HRESULT Flip(LPDIRECTDRAWSURFACE7 targetOverride, DWORD flags) = 0;
  // Width, height, pitch, caps and pixel format of the surface.
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) = 0;
  virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
  // Maps the whole surface (rect must be null) into memory in the surface's
  // own pixel format, rows lPitch bytes apart (pitch = width x bytes per
  // pixel). Colour buffers are read back from the GPU first. Only one lock
  // at a time: DDERR_SURFACEBUSY otherwise.
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) = 0;
  // Ends the lock; unless locked DDLOCK_READONLY, uploads the memory.
  virtual HRESULT Unlock(LPRECT rect) = 0;
  // Surfaces are never lost in this layer: IsLost and Restore answer DD_OK.
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Restore() = 0;

 protected:
  ~IDirectDrawSurface7() = default;
};

// The DirectDraw object of one driver. QueryInterface for IID_IDirect3D7
// gives its Direct3D interface.
struct IDirectDraw7 : IUnknown {
  // DDSCL_NORMAL: windowed. DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE: the window
  // becomes a desktop-sized borderless window, required for SetDisplayMode.
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  // Lists the display modes: the 4:3 sizes up to the desktop size, each at
  // 16, 24 and 32 bits per pixel, smallest first. The template is ignored.
  virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 templ, LPVOID context,
                                   LPDDENUMMODESCALLBACK2 callback) = 0;
  // Chooses the size and depth of the offscreen frame the primary surface
  // and back buffers get; the monitor's mode never changes. Needs exclusive
  // level; DDERR_INVALIDMODE for a mode not listed.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate,
                                 DWORD flags) = 0;
  // Forgets the mode set; the window leaves full screen.
  virtual HRESULT RestoreDisplayMode() = 0;
  // The current mode (or the desktop's when none was set).
  virtual HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) = 0;
  // Creates a surface; see gfx.h "Surfaces" for the shapes understood.
  virtual HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out,
                                IUnknown* outer) = 0;
  virtual HRESULT GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 id, DWORD flags) = 0;

 protected:
  ~IDirectDraw7() = default;
};
typedef IDirectDraw7* LPDIRECTDRAW7;

// Calls the callback once per driver: one driver per OpenGL renderer, the
// primary display driver with a null GUID. Stops early when it answers FALSE.
HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags);

// Creates the DirectDraw object of a driver (null guid: the primary display
// driver) for IID_IDirectDraw7. Fails with DDERR_NODIRECTDRAWHW when no
// OpenGL 3.3 core context can be made, DDERR_INVALIDPARAMS for an unknown
// guid, E_NOINTERFACE for another iid.
HRESULT DirectDrawCreateEx(GUID* guid, LPVOID* out, REFIID iid, IUnknown* outer);
