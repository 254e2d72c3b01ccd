#pragma once
// platform/gfx: DirectDraw 7 / Direct3D 7 for the engine, on OpenGL 3.3 core
// or OpenGL ES 3.0 (WebGL2).
//
// =============================================================================
// Manual
// =============================================================================
// What it is
//   The graphics services the engine was written against, rebuilt on one
//   OpenGL context through SDL2: IDirectDraw7 (drivers, modes,
//   surfaces, flips), IDirect3D7 (devices, z formats) and IDirect3DDevice7
//   (fixed-function transform, lighting, texture stages, fog, blending,
//   state blocks, drawing). Names, structures and constant values are the
//   documented ones (ddraw.h and d3d.h beside this file), so engine code reads
//   as it would on the original platform. Only what the engine calls exists.
//
// How it works
//   - One renderer, two dialects: an OpenGL 3.3 core context, or an OpenGL
//     ES 3.0 one when the driver offers no 3.3 core (ZORVENIA_GL=gl33 or es3
//     forces one; platform/os/gl_dialect.h). Both draw through the same code
//     and the same generated shaders (only the version line and ES's
//     precision lines differ), with the GL calls both share, which WebGL2
//     offers too. Where ES 3.0 lacks a desktop call the ES way is taken:
//     texture uploads and read-back in formats ES takes (read-back through
//     a framebuffer object and glReadPixels), vertex colours swizzled in the
//     shader, LOD bias in the shader; on ES only: border addressing in the
//     shader, flat shading's first vertex and the wireframe fill by index
//     lists made per draw (es_indices.h), indices rebased there (no base
//     vertex).
//   - Everything renders into offscreen GL textures: the primary surface and
//     each back buffer are textures of the display mode's size (16 bpp modes
//     RGB565, 24/32 bpp RGB8), a z-buffer is a depth renderbuffer of 16, 24
//     or 32 bits. Flip rotates the chain and presents the new front buffer
//     scaled into the window, aspect kept (letterboxed).
//   - "Setting a display mode" picks the size of those buffers; the monitor
//     is never switched. Exclusive full screen is the desktop's own full
//     screen (platform/os): one scaled blit into the window's drawable, no
//     read-back, the context kept on that window between frames.
//   - Headless: SDL's offscreen driver with Mesa's llvmpipe runs the same
//     code (set SDL_VIDEODRIVER=offscreen). The desktop is then
//     kHeadlessDesktopWidth x kHeadlessDesktopHeight (platform/os/window.h).
//   - Fixed function in generated shaders. Each pipeline shape (vertex
//     format, lighting on/off, texture stage ops and args, fog mode, shading,
//     alpha test) is a plain key; its program is built once and cached.
//     Continuous values (matrices, material, lights, fog range, colours) go
//     through one uniform block.
//   - State lives in flat arrays indexed by the API's enums; a draw sends GL
//     only what changed since the previous draw. State blocks capture and
//     apply through one routine, so recording and replay cannot drift.
//
// What is emulated, as Direct3D 7 documents it
//   Row-vector world/view/projection; per-vertex lighting (directional and
//   point lights with range cut-off and attenuation 1/(a0 + a1 d + a2 d^2),
//   material diffuse/ambient/specular/emissive/power, the ambient render
//   state, specular enable, normalize normals, local viewer); flat shading
//   from the first vertex of each triangle, Gouraud; eight texture stages
//   with DISABLE, SELECTARG1/2, MODULATE/2X/4X and ADD, arguments DIFFUSE,
//   CURRENT, TEXTURE, TFACTOR, SPECULAR with COMPLEMENT; texture coordinate
//   index; texture transforms (COUNT1..4); address modes WRAP,
//   MIRROR, CLAMP, BORDER; point, linear and anisotropic filters; mip filter
//   NONE, POINT, LINEAR; LOD bias; max mip level; table fog LINEAR, EXP, EXP2
//   per pixel on eye-space depth (Direct3D's w fog: start and end are scene
//   distances) and vertex fog likewise per vertex; every blend factor; alpha
//   test; z enable/write/function; culling with Direct3D's clockwise-front
//   winding; solid and wireframe fill; dithering (DITHERENABLE) to a
//   16-bit target: on every draw (scenes and 2D quads alike) the colour goes
//   to the 5-6-5 step below or above it by a 4 x 4 ordered (Bayer) pattern
//   of thresholds; 24- and 32-bit targets are written as without it. The
//   source is dithered before blending, so a blended draw mixes a dithered
//   source with the target. Clear on such a target with the state set fills
//   through the same pattern, so cleared and drawn areas of one colour meet
//   without a seam.
//
// What is not emulated
//   w-buffering and point fill (SetRenderState(ZENABLE, D3DZB_USEW) and
//   SetRenderState(FILLMODE, D3DFILL_POINT) fail, the state keeps its
//   value); the stage operations ADDSIGNED, ADDSIGNED2X, SUBTRACT,
//   ADDSMOOTH, the BLEND*ALPHA ops and those after them, and the argument
//   modifier ALPHAREPLICATE (ValidateDevice refuses them; a draw takes such
//   an operation as DISABLE and ignores the modifier); projected
//   texture coordinates (D3DTTFF_PROJECTED is ignored: no divide);
//   stencil (states are stored, nothing is tested); pre-
//   transformed vertices (D3DFVF_XYZRHW) and vertex blending; spot lights
//   are lit as point lights without cone; antialiasing, colour keys, clip
//   planes, palettes; Blt. Pixel centres are OpenGL's (half a pixel from
//   Direct3D 7's), which moves no edge of a full-target quad.
//   On OpenGL ES 3.0 only (the desktop dialect draws these exactly):
//   - BORDER with linear filtering: within half a texel of the edge the
//     texture's edge texel is filtered with itself where Direct3D blends
//     towards the border colour; outside 0..1 it is the border colour, as
//     on the desktop. Point filtering is exact.
//   - Wireframe fill draws every triangle's edges: culling does not remove
//     back faces' edges, and a flat-shaded wireframe edge takes the colour
//     of one of its own ends, not the triangle's.
//   State blocks do not hold the viewport: it belongs to the render target
//   (set it after SetRenderTarget), so a block recorded on the screen can
//   be applied while a smaller render texture is the target.
//
// Surfaces (IDirectDraw7::CreateSurface)
//   - primary: DDSCAPS_PRIMARYSURFACE [| DDSCAPS_FLIP | DDSCAPS_COMPLEX with
//     DDSD_BACKBUFFERCOUNT]: the display mode's size and format.
//   - z-buffer: DDSCAPS_ZBUFFER, DDSD_PIXELFORMAT with DDPF_ZBUFFER.
//   - texture: DDSCAPS_TEXTURE with a pixel format (or the display's);
//     DDSCAPS_MIPMAP | DDSCAPS_COMPLEX with DDSD_MIPMAPCOUNT adds levels,
//     each found by GetAttachedSurface(DDSCAPS_TEXTURE | DDSCAPS_MIPMAP).
//   - render texture: DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE, display format.
//   - any other DDSCAPS_3DDEVICE surface: an offscreen render target.
//   Lock gives memory in the surface's format with pitch = width x bytes;
//   a render target's unused X bits read back as 0.
//
// Formats
//   Display: 16 bpp (R5G6B5), 24 bpp (R8G8B8), 32 bpp (X8R8G8B8).
//   Textures: R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, R8G8B8 (24),
//   X8R8G8B8, A8R8G8B8. Formats without alpha sample with alpha 1.
//   Z-buffers: 16, 24 and 32 bits.
//
// Threads
//   Every call from one thread, the one that made the DirectDraw object
//   (the GL context is current there). Nothing here starts a thread.
//
// Ownership
//   Reference counted as COM is: Release when done. Surfaces and devices
//   belong to their DirectDraw object and are freed with it at the latest;
//   pointers to them are invalid once it is gone. State-block handles live
//   as long as the device. Vertices and indices given to a draw are read
//   during the call only. Only one DirectDraw object at a time may exist.
//
// Failure
//   Every call answers an HRESULT; failures are negative (FAILED). When no
//   OpenGL context of either dialect can be made, DirectDrawCreateEx fails with
//   DDERR_NODIRECTDRAWHW and DirectDrawEnumerateExA lists no driver. A
//   generated program GL refuses to compile or link is told, with GL's log,
//   to the shader failure handler (GfxSetShaderFailureHandler) once; every
//   draw that needs it then fails with DDERR_GENERIC and draws nothing.
// =============================================================================

#include <cstddef>
#include <cstdint>

#include "platform/gfx/d3d.h"
#include "platform/gfx/ddraw.h"

// ---------------------------------------------------------------------------
// [SECTION] Extras beyond Direct3D: tests, capture, benchmarks
// ---------------------------------------------------------------------------

// Test-only: DirectDraw objects created after this call present a weaker
// device: no D3DTEXOPCAPS_MODULATE2X / MODULATE4X, no anisotropy, a maximum
// texture size of kReducedMaxTextureSize, square-only textures and no
// z-buffer format. Drawing itself is unchanged.
constexpr DWORD kReducedMaxTextureSize = 256;
void GfxSetReducedCaps(bool reduced);

// Told once for each generated program GL refuses, with what was refused
// and GL's info log ("fragment shader: 0:12(3): error: ..."). The default
// writes the text to standard error; the engine installs its own report.
// Returns the handler it replaces; null restores the default.
using GfxShaderFailureHandler = void (*)(const char* log);
GfxShaderFailureHandler GfxSetShaderFailureHandler(GfxShaderFailureHandler handler);

// Test-only: programs generated after this call (true) carry a line GL
// refuses, so that the failure path above can be exercised; false ends it.
void GfxBreakGeneratedPrograms(bool broken);

// Copies a colour surface (primary, back buffer, render target or texture
// top level) into tightly packed RGBA bytes, top row first. Call with
// out null to learn the size; outSize must hold width x height x 4 bytes.
// The primary holds the frame shown by the last Flip.
HRESULT GfxReadSurfaceRGBA(LPDIRECTDRAWSURFACE7 surface, DWORD* width, DWORD* height, BYTE* out,
                           size_t outSize);

// Reading a stream of frames back without waiting for each: GfxQueueSurfaceRead
// starts copying a colour surface (as GfxReadSurfaceRGBA reads it) into the
// next of kGfxReadQueueDepth pixel buffers and returns without waiting for
// the drawing; GfxTakeSurfaceRead copies the oldest queued read into `out`,
// waiting only if the device is still drawing it, and frees its place
// (out null: only its size, nothing taken). Queue each frame after its Flip
// and take the one queued a flip earlier: the device draws the next frame
// while the last is read. Reads are taken in the order queued; what was
// queued can be taken after its surface or the DirectDraw object is gone.
// Queue: DDERR_WASSTILLDRAWING when full, DDERR_UNSUPPORTED when the driver
// cannot map buffers for reading. Take: DDERR_NOTFOUND when none is queued.
constexpr int kGfxReadQueueDepth = 3;
HRESULT GfxQueueSurfaceRead(LPDIRECTDRAWSURFACE7 surface);
HRESULT GfxTakeSurfaceRead(DWORD* width, DWORD* height, BYTE* out, size_t outSize);
int GfxQueuedSurfaceReads();

// A number that names this surface alone for the life of the process (no
// later surface gets it, whatever its address), for caches of what a
// surface holds; 0 for null.
uint64_t GfxSurfaceSerial(LPDIRECTDRAWSURFACE7 surface);

// Running totals since the DirectDraw object was made: GL entry points
// called, draw calls issued to GL, shader programs built.
struct GfxCounters {
  uint64_t glCalls;
  uint64_t draws;
  uint64_t programsBuilt;
};
GfxCounters GfxGetCounters();
// What those calls were, draw by draw and upload by upload: gfx_counters.h.

// The GL renderer string of the current context ("llvmpipe ..."), or "" when
// there is none.
const char* GfxRendererName();
// Its GL version string ("OpenGL ES 3.0 Mesa ..." on ES, "4.5 (Core
// Profile) Mesa ..." on a 3.3-or-later core context), or "" when there is none.
const char* GfxGlVersion();
