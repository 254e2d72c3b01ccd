/*
 * Declares the Direct3D 7 interface the engine draws through: failure codes built with
 * DirectDraw's MakeDdHresult, value types in the API's layout, the state and capability numbers,
 * and two abstract interfaces. A caller takes IDirect3D7 from a DirectDraw object, picks the HAL
 * device by its GUID, creates an IDirect3DDevice7 on a surface made for 3D rendering, then sets
 * transforms, viewport, lights, states and textures and draws between BeginScene and EndScene.
 * Both interfaces have protected destructors, so neither can be deleted through its own pointer.
 */
#pragma once
// Direct3D 7 as the engine calls it: types, render and texture-stage states,
// caps, IDirect3D7 and IDirect3DDevice7. Read platform/gfx/gfx.h first.
//
// Every value here is the documented numeric value of the name; structures
// keep the documented member order. Only what the engine uses is declared.

#include "platform/gfx/ddraw.h"

// ---------------------------------------------------------------------------
// [SECTION] Results
// ---------------------------------------------------------------------------
constexpr HRESULT D3D_OK = 0;
// Each failure code is MakeDdHresult applied to its number, so these codes are built the same way
// as DirectDraw's own results.
constexpr HRESULT D3DERR_INVALID_DEVICE = MakeDdHresult(705);
constexpr HRESULT D3DERR_INITFAILED = MakeDdHresult(706);
constexpr HRESULT D3DERR_SCENE_IN_SCENE = MakeDdHresult(760);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = MakeDdHresult(761);
constexpr HRESULT D3DERR_INVALIDVERTEXFORMAT = MakeDdHresult(2048);
constexpr HRESULT D3DERR_ZBUFFER_NOTPRESENT = MakeDdHresult(2070);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeDdHresult(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = MakeDdHresult(2073);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = MakeDdHresult(2074);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = MakeDdHresult(2075);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = MakeDdHresult(2076);
constexpr HRESULT D3DERR_TOOMANYOPERATIONS = MakeDdHresult(2077);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = MakeDdHresult(2078);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeDdHresult(2082);
constexpr HRESULT D3DERR_INVALIDSTATEBLOCK = MakeDdHresult(2100);
constexpr HRESULT D3DERR_INBEGINSTATEBLOCK = MakeDdHresult(2101);
constexpr HRESULT D3DERR_NOTINBEGINSTATEBLOCK = MakeDdHresult(2102);

// Enumeration callbacks return one of these two values. They equal DirectDraw's values, so a
// callback may answer with either family.
constexpr HRESULT D3DENUMRET_CANCEL = DDENUMRET_CANCEL;
constexpr HRESULT D3DENUMRET_OK = DDENUMRET_OK;

// ---------------------------------------------------------------------------
// [SECTION] Basic types
// ---------------------------------------------------------------------------
typedef float D3DVALUE;
typedef DWORD D3DCOLOR;  // 0xAARRGGBB

// The arguments come in r, g, b, a order, but the result is laid out as 0xAARRGGBB. Each channel
// is masked to 8 bits, so 256 becomes 0. For example, RGBA_MAKE(255, 128, 0, 255) gives 0xFF000000
// | 0xFF0000 | 0x8000 | 0 = 0xFFFF8000.
constexpr D3DCOLOR RGBA_MAKE(DWORD r, DWORD g, DWORD b, DWORD a) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// Each anonymous union gives one float two names, the short one and the dv-prefixed one, over the
// same storage. The struct stays four floats in r, g, b, a order, and nothing here clamps the
// values.
struct D3DCOLORVALUE {
  union {
    D3DVALUE r;
    D3DVALUE dvR;
  };
  union {
    D3DVALUE g;
    D3DVALUE dvG;
  };
  union {
    D3DVALUE b;
    D3DVALUE dvB;
  };
  union {
    D3DVALUE a;
    D3DVALUE dvA;
  };
};

// Three floats in x, y, z order; each short name shares storage with its dv-prefixed name.
struct D3DVECTOR {
  union {
    D3DVALUE x;
    D3DVALUE dvX;
  };
  union {
    D3DVALUE y;
    D3DVALUE dvY;
  };
  union {
    D3DVALUE z;
    D3DVALUE dvZ;
  };
};

// Row-vector matrix: v' = v * M; translation in the fourth row (_41.._43).
struct D3DMATRIX {
  // _ij is row i, column j, and shares storage with m[i-1][j-1]. For example, _43, the z
  // translation, is m[3][2].
  union {
    struct {
      D3DVALUE _11, _12, _13, _14;
      D3DVALUE _21, _22, _23, _24;
      D3DVALUE _31, _32, _33, _34;
      D3DVALUE _41, _42, _43, _44;
    };
    D3DVALUE m[4][4];
  };
};
typedef D3DMATRIX* LPD3DMATRIX;
// The device takes matrices by pointer as sixteen packed floats, so any padding would shift every
// element after it.
static_assert(sizeof(D3DMATRIX) == 64, "D3DMATRIX is sixteen floats");

// Each corner coordinate has two names sharing storage: x1 and lX1, y1 and lY1, and so on.
struct D3DRECT {
  union {
    LONG x1;
    LONG lX1;
  };
  union {
    LONG y1;
    LONG lY1;
  };
  union {
    LONG x2;
    LONG lX2;
  };
  union {
    LONG y2;
    LONG lY2;
  };
};
typedef D3DRECT* LPD3DRECT;

// dwX, dwY, dwWidth and dwHeight place the viewport within the render target, and dvMinZ to dvMaxZ
// is its depth range. SetViewport requires the rectangle to lie inside the target.
struct D3DVIEWPORT7 {
  DWORD dwX;
  DWORD dwY;
  DWORD dwWidth;
  DWORD dwHeight;
  D3DVALUE dvMinZ;
  D3DVALUE dvMaxZ;
};
typedef D3DVIEWPORT7* LPD3DVIEWPORT7;

// power is the specular exponent. The other four members are colours, and each has a short name
// and a dcv-prefixed name over the same storage.
struct D3DMATERIAL7 {
  union {
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE dcvDiffuse;
  };
  union {
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE dcvAmbient;
  };
  union {
    D3DCOLORVALUE specular;
    D3DCOLORVALUE dcvSpecular;
  };
  union {
    D3DCOLORVALUE emissive;
    D3DCOLORVALUE dcvEmissive;
  };
  union {
    D3DVALUE power;
    D3DVALUE dvPower;
  };
};
typedef D3DMATERIAL7* LPD3DMATERIAL7;

// The types start at 1, so the dltType of a zero-filled D3DLIGHT7 is none of them.
enum D3DLIGHTTYPE : DWORD {
  D3DLIGHT_POINT = 1,
  D3DLIGHT_SPOT = 2,
  D3DLIGHT_DIRECTIONAL = 3,
};

struct D3DLIGHT7 {
  D3DLIGHTTYPE dltType;
  D3DCOLORVALUE dcvDiffuse;
  D3DCOLORVALUE dcvSpecular;
  D3DCOLORVALUE dcvAmbient;
  D3DVECTOR dvPosition;   // world space; point and spot lights
  D3DVECTOR dvDirection;  // world space, the way the light travels
  D3DVALUE dvRange;       // beyond this distance a point light adds nothing
  // dvFalloff, dvTheta and dvPhi shape only spot lights: the inner cone angle, the outer cone
  // angle, and the falloff between them.
  D3DVALUE dvFalloff;
  D3DVALUE dvAttenuation0;  // attenuation 1 / (a0 + a1 d + a2 d^2)
  D3DVALUE dvAttenuation1;
  D3DVALUE dvAttenuation2;
  D3DVALUE dvTheta;
  D3DVALUE dvPhi;
};
typedef D3DLIGHT7* LPD3DLIGHT7;

// The largest range a light may have: sqrt(FLT_MAX).
constexpr float D3DLIGHT_RANGE_MAX = 1.8446742974197924e19f;

// ---------------------------------------------------------------------------
// [SECTION] Enumerations
// ---------------------------------------------------------------------------
enum D3DPRIMITIVETYPE : DWORD {
  // A list of n triangles takes 3n vertices, while a strip or a fan of n triangles takes n + 2.
  // Lines work the same way: a list takes 2n vertices and a strip takes n + 1.
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

// The texture matrices run from 16 upward in stage order, so stage s uses
// D3DTRANSFORMSTATE_TEXTURE0 + s; for example, stage 3 is 19.
enum D3DTRANSFORMSTATETYPE : DWORD {
  D3DTRANSFORMSTATE_WORLD = 1,
  D3DTRANSFORMSTATE_VIEW = 2,
  D3DTRANSFORMSTATE_PROJECTION = 3,
  D3DTRANSFORMSTATE_WORLD1 = 4,
  D3DTRANSFORMSTATE_WORLD2 = 5,
  D3DTRANSFORMSTATE_WORLD3 = 6,
  D3DTRANSFORMSTATE_TEXTURE0 = 16,
  D3DTRANSFORMSTATE_TEXTURE1 = 17,
  D3DTRANSFORMSTATE_TEXTURE2 = 18,
  D3DTRANSFORMSTATE_TEXTURE3 = 19,
  D3DTRANSFORMSTATE_TEXTURE4 = 20,
  D3DTRANSFORMSTATE_TEXTURE5 = 21,
  D3DTRANSFORMSTATE_TEXTURE6 = 22,
  D3DTRANSFORMSTATE_TEXTURE7 = 23,
};

// The numbering has gaps, and the highest value here is 152, well inside the 256-entry state
// array.
enum D3DRENDERSTATETYPE : DWORD {
  D3DRENDERSTATE_ANTIALIAS = 2,
  D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
  D3DRENDERSTATE_ZENABLE = 7,
  D3DRENDERSTATE_FILLMODE = 8,
  D3DRENDERSTATE_SHADEMODE = 9,
  D3DRENDERSTATE_LINEPATTERN = 10,
  D3DRENDERSTATE_ZWRITEENABLE = 14,
  D3DRENDERSTATE_ALPHATESTENABLE = 15,
  D3DRENDERSTATE_LASTPIXEL = 16,
  D3DRENDERSTATE_SRCBLEND = 19,
  D3DRENDERSTATE_DESTBLEND = 20,
  D3DRENDERSTATE_CULLMODE = 22,
  D3DRENDERSTATE_ZFUNC = 23,
  D3DRENDERSTATE_ALPHAREF = 24,
  D3DRENDERSTATE_ALPHAFUNC = 25,
  D3DRENDERSTATE_DITHERENABLE = 26,
  D3DRENDERSTATE_ALPHABLENDENABLE = 27,
  D3DRENDERSTATE_FOGENABLE = 28,
  D3DRENDERSTATE_SPECULARENABLE = 29,
  D3DRENDERSTATE_ZVISIBLE = 30,
  D3DRENDERSTATE_STIPPLEDALPHA = 33,
  // The fog colour is a D3DCOLOR in 0xAARRGGBB form.
  D3DRENDERSTATE_FOGCOLOR = 34,
  D3DRENDERSTATE_FOGTABLEMODE = 35,
  D3DRENDERSTATE_FOGSTART = 36,    // float bits
  D3DRENDERSTATE_FOGEND = 37,      // float bits
  D3DRENDERSTATE_FOGDENSITY = 38,  // float bits
  D3DRENDERSTATE_EDGEANTIALIAS = 40,
  D3DRENDERSTATE_COLORKEYENABLE = 41,
  D3DRENDERSTATE_ZBIAS = 47,
  D3DRENDERSTATE_RANGEFOGENABLE = 48,
  D3DRENDERSTATE_STENCILENABLE = 52,
  D3DRENDERSTATE_STENCILFAIL = 53,
  D3DRENDERSTATE_STENCILZFAIL = 54,
  D3DRENDERSTATE_STENCILPASS = 55,
  D3DRENDERSTATE_STENCILFUNC = 56,
  D3DRENDERSTATE_STENCILREF = 57,
  D3DRENDERSTATE_STENCILMASK = 58,
  D3DRENDERSTATE_STENCILWRITEMASK = 59,
  // A D3DCOLOR that texture stages read through the D3DTA_TFACTOR argument.
  D3DRENDERSTATE_TEXTUREFACTOR = 60,
  // Only the first and last wrap states are named. The wrap state for coordinate set n is
  // D3DRENDERSTATE_WRAP0 + n; for example, set 3 is 131.
  D3DRENDERSTATE_WRAP0 = 128,
  D3DRENDERSTATE_WRAP7 = 135,
  D3DRENDERSTATE_CLIPPING = 136,
  D3DRENDERSTATE_LIGHTING = 137,
  D3DRENDERSTATE_EXTENTS = 138,
  // The ambient light colour, a D3DCOLOR.
  D3DRENDERSTATE_AMBIENT = 139,
  D3DRENDERSTATE_FOGVERTEXMODE = 140,
  D3DRENDERSTATE_COLORVERTEX = 141,
  D3DRENDERSTATE_LOCALVIEWER = 142,
  D3DRENDERSTATE_NORMALIZENORMALS = 143,
  D3DRENDERSTATE_COLORKEYBLENDENABLE = 144,
  D3DRENDERSTATE_DIFFUSEMATERIALSOURCE = 145,
  D3DRENDERSTATE_SPECULARMATERIALSOURCE = 146,
  D3DRENDERSTATE_AMBIENTMATERIALSOURCE = 147,
  D3DRENDERSTATE_EMISSIVEMATERIALSOURCE = 148,
  D3DRENDERSTATE_VERTEXBLEND = 151,
  D3DRENDERSTATE_CLIPPLANEENABLE = 152,
};
// Render states are stored in one array indexed by the value above.
constexpr DWORD kD3DRenderStateCount = 256;

// D3DZB_FALSE is 0, so a render state of zero turns depth testing off.
enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DFILLMODE : DWORD { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : DWORD { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
// D3DCULL_NONE is 1, not 0, so zero is not a valid cull mode.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFOGMODE : DWORD { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
// D3DMCS_COLOR1 takes the colour from the vertex's diffuse colour, D3DMCS_COLOR2 from its specular
// colour, and D3DMCS_MATERIAL from the current material.
enum D3DMATERIALCOLORSOURCE : DWORD { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

// For each blend factor x, the matching D3DPBLENDCAPS bit is 1 << (x - 1). For example,
// D3DBLEND_SRCALPHA (5) matches 0x10. The BOTH factors set the source and destination factors
// together.
enum D3DBLEND : DWORD {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  D3DBLEND_SRCALPHASAT = 11,
  D3DBLEND_BOTHSRCALPHA = 12,
  D3DBLEND_BOTHINVSRCALPHA = 13,
};

// For each function x, the matching D3DPCMPCAPS bit is 1 << (x - 1). For example, D3DCMP_LESSEQUAL
// (4) matches 0x08.
enum D3DCMPFUNC : DWORD {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};

enum D3DTEXTURESTAGESTATETYPE : DWORD {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_BUMPENVMAT00 = 7,
  D3DTSS_BUMPENVMAT01 = 8,
  D3DTSS_BUMPENVMAT10 = 9,
  D3DTSS_BUMPENVMAT11 = 10,
  D3DTSS_TEXCOORDINDEX = 11,
  // A value written through D3DTSS_ADDRESS lands in both D3DTSS_ADDRESSU and D3DTSS_ADDRESSV.
  D3DTSS_ADDRESS = 12,  // sets ADDRESSU and ADDRESSV together
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_BORDERCOLOR = 15,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
  D3DTSS_MIPMAPLODBIAS = 19,  // float bits
  D3DTSS_MAXMIPLEVEL = 20,
  D3DTSS_MAXANISOTROPY = 21,
  D3DTSS_BUMPENVLSCALE = 22,
  D3DTSS_BUMPENVLOFFSET = 23,
  // This is the highest stage state, so the 25-entry per-stage array has a slot for each state,
  // with index 0 unused.
  D3DTSS_TEXTURETRANSFORMFLAGS = 24,
};
// Texture-stage states are stored per stage in an array indexed by the value above.
constexpr DWORD kD3DTextureStageStateCount = 25;
// Eight stages, matching the eight texture matrices and the eight wrap states.
constexpr DWORD kD3DMaxTextureStages = 8;

// For each operation x, the matching D3DTEXOPCAPS bit is 1 << (x - 1). For example, D3DTOP_ADD (7)
// matches 0x40.
enum D3DTEXTUREOP : DWORD {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
};

// Texture-stage arguments: a selector in the low bits and a modifier.
constexpr DWORD D3DTA_SELECTMASK = 0x0000000F;
// Diffuse is selector 0, so an argument that holds only a modifier selects the diffuse colour.
constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
constexpr DWORD D3DTA_CURRENT = 0x00000001;
constexpr DWORD D3DTA_TEXTURE = 0x00000002;
constexpr DWORD D3DTA_TFACTOR = 0x00000003;
constexpr DWORD D3DTA_SPECULAR = 0x00000004;
// A modifier ORed onto a selector: D3DTA_TEXTURE | D3DTA_COMPLEMENT is 0x12, and masking it with
// D3DTA_SELECTMASK gives back 2, the texture.
constexpr DWORD D3DTA_COMPLEMENT = 0x00000010;

enum D3DTEXTUREADDRESS : DWORD {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
};
// The magnification numbers differ from the minification numbers below; anisotropic is 5 here but
// 3 for D3DTFN. The two enums therefore cannot be swapped for one another.
enum D3DTEXTUREMAGFILTER : DWORD {
  D3DTFG_POINT = 1,
  D3DTFG_LINEAR = 2,
  D3DTFG_FLATCUBIC = 3,
  D3DTFG_GAUSSIANCUBIC = 4,
  D3DTFG_ANISOTROPIC = 5,
};
enum D3DTEXTUREMINFILTER : DWORD { D3DTFN_POINT = 1, D3DTFN_LINEAR = 2, D3DTFN_ANISOTROPIC = 3 };
// D3DTFP_NONE is 1, so zero is not a valid mip filter.
enum D3DTEXTUREMIPFILTER : DWORD { D3DTFP_NONE = 1, D3DTFP_POINT = 2, D3DTFP_LINEAR = 3 };

// D3DTSS_TEXTURETRANSFORMFLAGS
constexpr DWORD D3DTTFF_DISABLE = 0;
// The number of texture coordinates the texture matrix produces; D3DTTFF_DISABLE leaves the
// coordinates untransformed.
constexpr DWORD D3DTTFF_COUNT1 = 1;
constexpr DWORD D3DTTFF_COUNT2 = 2;
constexpr DWORD D3DTTFF_COUNT3 = 3;
constexpr DWORD D3DTTFF_COUNT4 = 4;

enum D3DSTATEBLOCKTYPE : DWORD {
  D3DSBT_ALL = 1,
  D3DSBT_PIXELSTATE = 2,
  D3DSBT_VERTEXSTATE = 3,
};

// Clear
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
// The clear flags are bits and can be ORed together, so one Clear call can reset target, depth and
// stencil.
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

// DrawPrimitive flags
constexpr DWORD D3DDP_WAIT = 0x00000001;

// Flexible vertex format bits.
constexpr DWORD D3DFVF_XYZ = 0x002;
// A format is an OR of these bits, and the vertex fields come in the bit order shown. For example,
// D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 is 0x112: three position floats, three normal floats
// and two texture floats, 32 bytes. D3DFVF_XYZRHW positions are already transformed and take four
// floats.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_POSITION_MASK = 0x00E;
constexpr DWORD D3DFVF_NORMAL = 0x010;
// The diffuse and specular colours each take one DWORD in the vertex.
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
// The texture coordinate set count sits in bits 8 to 11; D3DFVF_TEX2 is 2 << 8.
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr DWORD D3DFVF_TEX0 = 0x000;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEX3 = 0x300;

// ---------------------------------------------------------------------------
// [SECTION] Capabilities
// ---------------------------------------------------------------------------
// D3DDEVICEDESC7::dwDevCaps
constexpr DWORD D3DDEVCAPS_FLOATTLVERTEX = 0x00000001;
constexpr DWORD D3DDEVCAPS_EXECUTESYSTEMMEMORY = 0x00000010;
constexpr DWORD D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x00000040;
constexpr DWORD D3DDEVCAPS_TEXTUREVIDEOMEMORY = 0x00000200;
constexpr DWORD D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x00000400;
constexpr DWORD D3DDEVCAPS_CANRENDERAFTERFLIP = 0x00000800;
constexpr DWORD D3DDEVCAPS_DRAWPRIMITIVES2 = 0x00002000;
constexpr DWORD D3DDEVCAPS_DRAWPRIMITIVES2EX = 0x00008000;
// The device rasterizes in hardware.
constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x00080000;

// D3DPRIMCAPS::dwMiscCaps
constexpr DWORD D3DPMISCCAPS_MASKZ = 0x00000002;
// Whether the device can cull in each mode; these bits match the D3DCULL values above.
constexpr DWORD D3DPMISCCAPS_CULLNONE = 0x00000010;
constexpr DWORD D3DPMISCCAPS_CULLCW = 0x00000020;
constexpr DWORD D3DPMISCCAPS_CULLCCW = 0x00000040;
// D3DPRIMCAPS::dwRasterCaps
constexpr DWORD D3DPRASTERCAPS_DITHER = 0x00000001;
constexpr DWORD D3DPRASTERCAPS_ZTEST = 0x00000010;
constexpr DWORD D3DPRASTERCAPS_SUBPIXEL = 0x00000020;
constexpr DWORD D3DPRASTERCAPS_FOGVERTEX = 0x00000080;
constexpr DWORD D3DPRASTERCAPS_FOGTABLE = 0x00000100;
constexpr DWORD D3DPRASTERCAPS_MIPMAPLODBIAS = 0x00002000;
constexpr DWORD D3DPRASTERCAPS_FOGRANGE = 0x00010000;
constexpr DWORD D3DPRASTERCAPS_ANISOTROPY = 0x00020000;
constexpr DWORD D3DPRASTERCAPS_WBUFFER = 0x00040000;
constexpr DWORD D3DPRASTERCAPS_WFOG = 0x00100000;
constexpr DWORD D3DPRASTERCAPS_ZFOG = 0x00200000;
// D3DPRIMCAPS::dwZCmpCaps and dwAlphaCmpCaps
constexpr DWORD D3DPCMPCAPS_NEVER = 0x00000001;
constexpr DWORD D3DPCMPCAPS_LESS = 0x00000002;
constexpr DWORD D3DPCMPCAPS_EQUAL = 0x00000004;
constexpr DWORD D3DPCMPCAPS_LESSEQUAL = 0x00000008;
constexpr DWORD D3DPCMPCAPS_GREATER = 0x00000010;
constexpr DWORD D3DPCMPCAPS_NOTEQUAL = 0x00000020;
constexpr DWORD D3DPCMPCAPS_GREATEREQUAL = 0x00000040;
constexpr DWORD D3DPCMPCAPS_ALWAYS = 0x00000080;
// D3DPRIMCAPS::dwSrcBlendCaps and dwDestBlendCaps
constexpr DWORD D3DPBLENDCAPS_ZERO = 0x00000001;
constexpr DWORD D3DPBLENDCAPS_ONE = 0x00000002;
constexpr DWORD D3DPBLENDCAPS_SRCCOLOR = 0x00000004;
constexpr DWORD D3DPBLENDCAPS_INVSRCCOLOR = 0x00000008;
constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x00000010;
constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x00000020;
constexpr DWORD D3DPBLENDCAPS_DESTALPHA = 0x00000040;
constexpr DWORD D3DPBLENDCAPS_INVDESTALPHA = 0x00000080;
constexpr DWORD D3DPBLENDCAPS_DESTCOLOR = 0x00000100;
constexpr DWORD D3DPBLENDCAPS_INVDESTCOLOR = 0x00000200;
constexpr DWORD D3DPBLENDCAPS_SRCALPHASAT = 0x00000400;
constexpr DWORD D3DPBLENDCAPS_BOTHSRCALPHA = 0x00000800;
constexpr DWORD D3DPBLENDCAPS_BOTHINVSRCALPHA = 0x00001000;
// D3DPRIMCAPS::dwShadeCaps
constexpr DWORD D3DPSHADECAPS_COLORFLATRGB = 0x00000002;
constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x00000008;
constexpr DWORD D3DPSHADECAPS_SPECULARFLATRGB = 0x00000040;
constexpr DWORD D3DPSHADECAPS_SPECULARGOURAUDRGB = 0x00000200;
constexpr DWORD D3DPSHADECAPS_ALPHAFLATBLEND = 0x00001000;
constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x00004000;
constexpr DWORD D3DPSHADECAPS_FOGFLAT = 0x00040000;
constexpr DWORD D3DPSHADECAPS_FOGGOURAUD = 0x00080000;
// D3DPRIMCAPS::dwTextureCaps
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
// POW2 requires texture sides to be powers of two, and SQUAREONLY requires width to equal height.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
constexpr DWORD D3DPTEXTURECAPS_BORDER = 0x00000010;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
// D3DPRIMCAPS::dwTextureFilterCaps
constexpr DWORD D3DPTFILTERCAPS_NEAREST = 0x00000001;
constexpr DWORD D3DPTFILTERCAPS_LINEAR = 0x00000002;
constexpr DWORD D3DPTFILTERCAPS_MIPNEAREST = 0x00000004;
constexpr DWORD D3DPTFILTERCAPS_MIPLINEAR = 0x00000008;
constexpr DWORD D3DPTFILTERCAPS_LINEARMIPNEAREST = 0x00000010;
constexpr DWORD D3DPTFILTERCAPS_LINEARMIPLINEAR = 0x00000020;
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x00000200;
constexpr DWORD D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400;
constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x00010000;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000;
// D3DPRIMCAPS::dwTextureAddressCaps
constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x00000001;
constexpr DWORD D3DPTADDRESSCAPS_MIRROR = 0x00000002;
constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x00000004;
constexpr DWORD D3DPTADDRESSCAPS_BORDER = 0x00000008;
// Set when the U and V address modes may differ from one another.
constexpr DWORD D3DPTADDRESSCAPS_INDEPENDENTUV = 0x00000010;
// D3DDEVICEDESC7::dwTextureOpCaps
constexpr DWORD D3DTEXOPCAPS_DISABLE = 0x00000001;
constexpr DWORD D3DTEXOPCAPS_SELECTARG1 = 0x00000002;
constexpr DWORD D3DTEXOPCAPS_SELECTARG2 = 0x00000004;
constexpr DWORD D3DTEXOPCAPS_MODULATE = 0x00000008;
constexpr DWORD D3DTEXOPCAPS_MODULATE2X = 0x00000010;
constexpr DWORD D3DTEXOPCAPS_MODULATE4X = 0x00000020;
constexpr DWORD D3DTEXOPCAPS_ADD = 0x00000040;
// D3DDEVICEDESC7::dwFVFCaps
constexpr DWORD D3DFVFCAPS_TEXCOORDCOUNTMASK = 0x0000FFFF;

// A device reports one of these for lines and another for triangles.
struct D3DPRIMCAPS {
  DWORD dwSize;
  DWORD dwMiscCaps;
  DWORD dwRasterCaps;
  DWORD dwZCmpCaps;
  DWORD dwSrcBlendCaps;
  DWORD dwDestBlendCaps;
  DWORD dwAlphaCmpCaps;
  DWORD dwShadeCaps;
  DWORD dwTextureCaps;
  DWORD dwTextureFilterCaps;
  DWORD dwTextureBlendCaps;
  DWORD dwTextureAddressCaps;
  DWORD dwStippleWidth;
  DWORD dwStippleHeight;
};

// Filled by GetCaps and passed to the EnumDevices callback.
struct D3DDEVICEDESC7 {
  DWORD dwDevCaps;
  D3DPRIMCAPS dpcLineCaps;
  D3DPRIMCAPS dpcTriCaps;
  DWORD dwDeviceRenderBitDepth;   // DDBD_* the device renders at
  DWORD dwDeviceZBufferBitDepth;  // DDBD_* of its z-buffers
  DWORD dwMinTextureWidth, dwMinTextureHeight;
  DWORD dwMaxTextureWidth, dwMaxTextureHeight;
  DWORD dwMaxTextureRepeat;
  DWORD dwMaxTextureAspectRatio;
  DWORD dwMaxAnisotropy;
  D3DVALUE dvGuardBandLeft, dvGuardBandTop, dvGuardBandRight, dvGuardBandBottom;
  D3DVALUE dvExtentsAdjust;
  DWORD dwStencilCaps;
  // The low 16 bits, masked by D3DFVFCAPS_TEXCOORDCOUNTMASK, hold the number of texture coordinate
  // sets a vertex may carry.
  DWORD dwFVFCaps;
  DWORD dwTextureOpCaps;  // D3DTEXOPCAPS_*
  WORD wMaxTextureBlendStages;
  WORD wMaxSimultaneousTextures;
  // The number of lights that may be enabled at once.
  DWORD dwMaxActiveLights;
  D3DVALUE dvMaxVertexW;
  GUID deviceGUID;
  WORD wMaxUserClipPlanes;
  WORD wMaxVertexBlendMatrices;
  DWORD dwVertexProcessingCaps;
  DWORD dwReserved1, dwReserved2, dwReserved3, dwReserved4;
};
typedef D3DDEVICEDESC7* LPD3DDEVICEDESC7;

// ---------------------------------------------------------------------------
// [SECTION] Device identifiers
// ---------------------------------------------------------------------------
extern const GUID IID_IDirect3DHALDevice;     // the one device this layer offers
extern const GUID IID_IDirect3DRGBDevice;     // not offered
extern const GUID IID_IDirect3DTnLHalDevice;  // not offered

// ---------------------------------------------------------------------------
// [SECTION] Interfaces
// ---------------------------------------------------------------------------
typedef HRESULT (*LPD3DENUMDEVICESCALLBACK7)(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc,
                                             LPVOID context);
// Each callback returns D3DENUMRET_OK to receive the next item or D3DENUMRET_CANCEL to stop;
// context is passed through unchanged.
typedef HRESULT (*LPD3DENUMPIXELFORMATSCALLBACK)(LPDDPIXELFORMAT format, LPVOID context);

// The 3D device: one render target with its z-buffer, the fixed-function
// state and the draw calls. See gfx.h "Device" for what is emulated.
struct IDirect3DDevice7 : IUnknown {
  // Fills desc with the device's capabilities, the same description EnumDevices reports.
  virtual HRESULT GetCaps(LPD3DDEVICEDESC7 desc) = 0;
  // RGB texture formats the device samples: see gfx.h "Formats".
  virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) = 0;
  // A scene brackets drawing: draws outside it draw nothing and fail.
  virtual HRESULT BeginScene() = 0;
  // Closes the bracket that BeginScene opened; draws are accepted only between the two calls.
  virtual HRESULT EndScene() = 0;
  // Renders into the surface from now on (with the z-buffer attached to
  // it). The viewport is left as it is: set it after switching.
  virtual HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD flags) = 0;
  virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* surface) = 0;
  // Clears the viewport (or the given rectangles inside it) to a colour
  // (0xAARRGGBB), depth and stencil, ignoring z-write and blend states.
  virtual HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                        DWORD stencil) = 0;
  // The matrix is read by pointer in the row-vector layout of D3DMATRIX; the state selects the
  // world, view, projection or texture slot.
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  // The viewport must lie inside the render target.
  virtual HRESULT SetViewport(LPD3DVIEWPORT7 viewport) = 0;
  virtual HRESULT GetViewport(LPD3DVIEWPORT7 viewport) = 0;
  virtual HRESULT SetMaterial(LPD3DMATERIAL7 material) = 0;
  virtual HRESULT GetMaterial(LPD3DMATERIAL7 material) = 0;
  // Light slots 0..31.
  virtual HRESULT SetLight(DWORD index, LPD3DLIGHT7 light) = 0;
  virtual HRESULT GetLight(DWORD index, LPD3DLIGHT7 light) = 0;
  // Every state value is passed as a DWORD. The float states pass their bit pattern, so a fog
  // start of 1.0f is passed as 0x3F800000.
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) = 0;
  // Recording: until EndStateBlock, state calls go into the new block and
  // leave the device as it is. The handle is never 0.
  virtual HRESULT BeginStateBlock() = 0;
  // Returns the recorded block's handle, which is never 0.
  virtual HRESULT EndStateBlock(LPDWORD handle) = 0;
  // Sets the device to the values the block holds.
  virtual HRESULT ApplyStateBlock(DWORD handle) = 0;
  // Re-reads the current values of the states the block holds.
  virtual HRESULT CaptureStateBlock(DWORD handle) = 0;
  // The handle may not be used after this call.
  virtual HRESULT DeleteStateBlock(DWORD handle) = 0;
  // A block holding the current value of every state (D3DSBT_ALL).
  virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, LPDWORD handle) = 0;
  // Vertices and indices are read from the caller's memory during the call.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                DWORD vertexCount, DWORD flags) = 0;
  // The indices are WORDs, so at most 65536 vertices can be addressed; each index must be below
  // vertexCount.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                       DWORD vertexCount, LPWORD indices, DWORD indexCount,
                                       DWORD flags) = 0;
  virtual HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture) = 0;
  // Binds a texture surface (the top of its mip chain) to a stage; null unbinds.
  virtual HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                       LPDWORD value) = 0;
  // stage runs from 0 up to kD3DMaxTextureStages - 1, and state indexes that stage's 25-entry
  // array.
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                       DWORD value) = 0;
  // Checks that the current stage setup can be drawn in one pass; passes is 1.
  virtual HRESULT ValidateDevice(LPDWORD passes) = 0;
  // Turns a light slot on or off; SetLight gives the slot its light, and this call decides whether
  // it shines.
  virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
  virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;

 protected:
  // Protected, so the device cannot be deleted through this pointer.
  ~IDirect3DDevice7() = default;
};
typedef IDirect3DDevice7* LPDIRECT3DDEVICE7;

// The Direct3D interface of a DirectDraw object.
struct IDirect3D7 : IUnknown {
  // Lists the one HAL device ("Direct3D HAL").
  virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) = 0;
  // Lists the z-buffer formats: 16, 24 and 32 bits (none with reduced caps).
  virtual HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                     LPVOID context) = 0;
  // Creates the device rendering into a surface made with DDSCAPS_3DDEVICE.
  virtual HRESULT CreateDevice(REFCLSID device, LPDIRECTDRAWSURFACE7 target,
                               LPDIRECT3DDEVICE7* out) = 0;

 protected:
  // Protected, like the device's destructor, so this interface cannot be deleted through its
  // pointer either.
  ~IDirect3D7() = default;
};
typedef IDirect3D7* LPDIRECT3D7;
