// Pixel cases: each feature drawn on a 64 x 64 target and compared with the
// value Direct3D 7's documented formula gives.

#include <cmath>
#include <functional>

#include "tests/gfx/gfx_pixel_fixture.h"

using namespace gfxtest;

namespace {

// Centre of the 64 x 64 target, the pixel most cases read.
constexpr int kMid = 32;

// Directional light with the given diffuse colour and no specular or ambient; the range is the
// largest allowed, so nothing is cut off.
D3DLIGHT7 Directional(float dx, float dy, float dz, float r, float g, float b) {
  D3DLIGHT7 l{};
  l.dltType = D3DLIGHT_DIRECTIONAL;
  l.dcvDiffuse = {{r}, {g}, {b}, {1}};
  l.dvDirection = {{dx}, {dy}, {dz}};
  l.dvRange = D3DLIGHT_RANGE_MAX;
  return l;
}

// White point light at (0, 0, z) with the given range and attenuation factors.
D3DLIGHT7 Point(float z, float range, float a0, float a1, float a2) {
  D3DLIGHT7 l{};
  l.dltType = D3DLIGHT_POINT;
  l.dcvDiffuse = {{1}, {1}, {1}, {1}};
  l.dvPosition = {{0}, {0}, {z}};
  l.dvRange = range;
  l.dvAttenuation0 = a0;
  l.dvAttenuation1 = a1;
  l.dvAttenuation2 = a2;
  return l;
}

// Material with the given diffuse colour, ambient 0.5 grey and no emissive or specular, so ambient
// light adds half its value.
D3DMATERIAL7 Surface(float dr, float dg, float db) {
  D3DMATERIAL7 m{};
  m.diffuse = {{dr}, {dg}, {db}, {1}};
  m.ambient = {{0.5f}, {0.5f}, {0.5f}, {1}};
  return m;
}

}  // namespace

TEST_F(GfxPixels, ClearFillsTheViewportOrTheRectangles) {
  // The test expects Begin to clear the whole target to this colour. The rectangle runs from (8,8)
  // up to but not including (16,16), hence red at 15,15 and background at 16,16.
  Begin(0x00336699);
  D3DRECT r = {{8}, {8}, {16}, {16}};
  ASSERT_EQ(dev_->Clear(1, &r, D3DCLEAR_TARGET, 0x00FF0000, 1.0f, 0), D3D_OK);
  // A 32 x 32 viewport at (32,32). A clear with no rectangles fills only the viewport, so (31,40)
  // keeps the background while (32,32) to (63,63) turn green.
  D3DVIEWPORT7 vp = {32, 32, 32, 32, 0.0f, 1.0f};
  ASSERT_EQ(dev_->SetViewport(&vp), D3D_OK);
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FF00, 1.0f, 0), D3D_OK);
  Frame f = End();
  EXPECT_TRUE(ColorNear(f, 2, 2, 0x336699, 0));
  EXPECT_TRUE(ColorNear(f, 8, 8, 0xFF0000, 0));
  EXPECT_TRUE(ColorNear(f, 15, 15, 0xFF0000, 0));
  EXPECT_TRUE(ColorNear(f, 16, 16, 0x336699, 0));
  EXPECT_TRUE(ColorNear(f, 31, 40, 0x336699, 0));
  EXPECT_TRUE(ColorNear(f, 32, 32, 0x00FF00, 0));
  EXPECT_TRUE(ColorNear(f, 63, 63, 0x00FF00, 0));
  // A target without alpha reads alpha 1 whatever the clear colour said.
  EXPECT_EQ(f.At(2, 2) >> 24, 0xFFu);
}

TEST_F(GfxPixels, LightingFollowsTheDirect3DEquation) {
  // Quad at z = 0.5 facing the viewer (normal 0,0,-1), identity transforms.
  struct Case {
    const char* name;
    D3DLIGHT7 light;
    D3DMATERIAL7 material;
    D3DCOLOR ambient;
    float r, g, b;  // expected
  };
  const D3DMATERIAL7 m = Surface(0.8f, 0.6f, 0.4f);
  D3DMATERIAL7 glowing = m;
  glowing.emissive = {{0.3f}, {0.0f}, {0.0f}, {0.0f}};
  // Light ambient 0.2 times material ambient 0.5 adds 0.1 per channel, so 0.8 becomes 0.9.
  D3DLIGHT7 withAmbient = Directional(0, 0, 1, 1, 1, 1);
  withAmbient.dcvAmbient = {{0.2f}, {0.2f}, {0.2f}, {0}};
  // 0x40 = 64, so the ambient state adds 0.5 x 64/255, about 0.125.
  const float g = 64.0f / 255.0f;  // ambient render state 0x404040
  // From corner (1,1,0.5) to the light at (0,0,-1.5) is (-1,-1,-2): d = sqrt(6), about 2.449, and
  // N.L = 2/d, about 0.816.
  const float kD = std::sqrt(6.0f), kNdotL = 2.0f / kD;
  // At 53 degrees, L = (0, 0.8, -0.6) and N.L = 0.6, so red is 0.8 x 0.6 = 0.48. Emissive 0.3 plus
  // diffuse 0.8 is 1.1, clamped to 1. The quadratic case divides by 1 + d^2 = 7. A range of 2.4
  // falls short of d = 2.449, while 2.5 reaches it.
  const Case cases[] = {
      // Diffuse = Md x Ld x max(N.L, 0); L = -direction
      {"head on", Directional(0, 0, 1, 1, 1, 1), m, 0, 0.8f, 0.6f, 0.4f},
      {"at 53 degrees", Directional(0, -0.8f, 0.6f, 1, 1, 1), m, 0, 0.48f, 0.36f, 0.24f},
      {"coloured light", Directional(0, 0, 1, 0.5f, 1, 0), m, 0, 0.4f, 0.6f, 0.0f},
      {"from behind", Directional(0, 0, -1, 1, 1, 1), m, 0, 0, 0, 0},
      // + Ma x (ambient state + La) + emissive
      {"ambient state", Directional(0, 0, 1, 1, 1, 1), m, 0x00404040, 0.8f + 0.5f * g,
       0.6f + 0.5f * g, 0.4f + 0.5f * g},
      {"light ambient", withAmbient, m, 0, 0.9f, 0.7f, 0.5f},
      {"emissive, clamped", Directional(0, 0, 1, 1, 1, 1), glowing, 0, 1.0f, 0.6f, 0.4f},
      // Point light 2 units in front of the quad's centre. Lighting is per
      // vertex: every corner is d = sqrt(6) from it with N.L = 2 / d, so the
      // quad is uniform. Atten = 1 / (a0 + a1 d + a2 d^2), nothing past the range.
      {"point, no fall-off", Point(-1.5f, 10, 1, 0, 0), m, 0, 0.8f * kNdotL, 0.6f * kNdotL,
       0.4f * kNdotL},
      {"point, linear", Point(-1.5f, 10, 0, 1, 0), m, 0, 0.8f * kNdotL / kD, 0.6f * kNdotL / kD,
       0.4f * kNdotL / kD},
      {"point, quadratic", Point(-1.5f, 10, 1, 0, 1), m, 0, 0.8f * kNdotL / 7, 0.6f * kNdotL / 7,
       0.4f * kNdotL / 7},
      {"point, out of range", Point(-1.5f, 2.4f, 1, 0, 0), m, 0, 0, 0, 0},
      {"point, just in range", Point(-1.5f, 2.5f, 1, 0, 0), m, 0, 0.8f * kNdotL, 0.6f * kNdotL,
       0.4f * kNdotL},
  };
  Vertex112 q[4];
  FullQuad(q);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, since SetLight takes a non-const pointer. Light, material and ambient state are set
    // on every pass, so no case inherits the previous one.
    D3DLIGHT7 l = c.light;
    ASSERT_EQ(dev_->SetLight(0, &l), D3D_OK);
    ASSERT_EQ(dev_->LightEnable(0, TRUE), D3D_OK);
    Material(c.material);
    // Cases without ambient pass 0, which undoes the 0x404040 of the ambient case for the cases
    // after it.
    State(D3DRENDERSTATE_AMBIENT, c.ambient);
    Begin();
    Draw(q);
    // A tolerance of 2 per channel absorbs rounding between the float equation and the 8-bit
    // output.
    EXPECT_TRUE(ColorNear(End(), kMid, kMid, PackColor(c.r, c.g, c.b), 2));
  }
}

TEST_F(GfxPixels, SpecularUsesThePowerAndTheSpecularEnableState) {
  // Specular = Ms x Ls x (N.H)^P, H = norm(L + V), added after the stages.
  D3DMATERIAL7 m{};
  // Only specular colour, power and diffuse alpha are set; with zero diffuse and ambient, the
  // pixel shows the specular term alone.
  m.specular = {{1}, {1}, {1}, {0}};
  m.power = 10.0f;
  m.diffuse.a = 1.0f;
  Material(m);
  D3DMATERIAL7 dull = m;  // no specular colour: nothing to add, whatever the state says
  dull.specular = {{0}, {0}, {0}, {0}};
  struct Case {
    const char* name;
    D3DLIGHT7 light;
    BOOL enable, localViewer;
    float expected;
    bool dullMaterial = false;
  };
  // Both lights have black diffuse, so only their 0.5 grey specular can reach the pixel.
  D3DLIGHT7 straight = Directional(0, 0, 1, 0, 0, 0);
  straight.dcvSpecular = {{0.5f}, {0.5f}, {0.5f}, {0}};
  D3DLIGHT7 tilted = Directional(0, -0.6f, 0.8f, 0, 0, 0);
  tilted.dcvSpecular = straight.dcvSpecular;
  // Distant viewer: V = (0, 0, -1). Tilted: H = norm((0, 0.6, -0.8) + V).
  const float nDotH = 1.8f / std::sqrt(0.36f + 3.24f);
  // Local viewer, per vertex at the corners (+-1, +-1, 0.5): V = -P / |P|.
  const float localNdotH =
      (1.0f + 0.5f / 1.5f) / std::sqrt(2 * (1 / 1.5f) * (1 / 1.5f) + (4 / 3.0f) * (4 / 3.0f));
  // Tilted: (0, 0.6, -1.8) has length sqrt(3.6), so N.H = 1.8 / 1.897, about 0.949; to the 10th
  // power that is about 0.59, expected about 0.30. Local viewer at corner (1,1,0.5): V = (-2/3,
  // -2/3, -1/3) and L + V = (-2/3, -2/3, -4/3), so N.H = (4/3) / 1.633, about 0.816, and the
  // expected value is about 0.065. It is the same at every corner.
  const Case cases[] = {{"dull material", straight, TRUE, FALSE, 0.0f, true},
                        {"head on", straight, TRUE, FALSE, 0.5f},
                        {"tilted", tilted, TRUE, FALSE, 0.5f * std::pow(nDotH, 10.0f)},
                        {"local viewer", straight, TRUE, TRUE, 0.5f * std::pow(localNdotH, 10.0f)},
                        {"disabled", straight, FALSE, FALSE, 0.0f}};
  Vertex112 q[4];
  FullQuad(q);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D3DLIGHT7 l = c.light;
    // Return values are not checked here; the lighting test already asserts these calls.
    dev_->SetLight(0, &l);
    dev_->LightEnable(0, TRUE);
    Material(c.dullMaterial ? dull : m);
    State(D3DRENDERSTATE_SPECULARENABLE, c.enable);
    State(D3DRENDERSTATE_LOCALVIEWER, c.localViewer);
    Begin();
    Draw(q);
    EXPECT_TRUE(ColorNear(End(), kMid, kMid, PackColor(c.expected, c.expected, c.expected), 3));
  }
}

TEST_F(GfxPixels, TextureStageOperationsAndArguments) {
  // Texture T = (128, 64, 255) / 255; lit colour D (emissive) = (0.5, 1, 0.5); factor F.
  const D3DCOLOR texel = 0xFF8040FF;
  // 0xFF8040FF is red 0x80 = 128, green 0x40 = 64 and blue 0xFF, matching T. All sixteen texels
  // are equal, so coordinates and filtering cannot change the sample.
  IDirectDrawSurface7* tex = MakeTexture(t_.dd, 4, 4, X8R8G8B8(), std::vector<D3DCOLOR>(16, texel));
  ASSERT_NE(tex, nullptr);
  const float T[3] = {128 / 255.0f, 64 / 255.0f, 1.0f};
  const float D[3] = {0.5f, 1.0f, 0.5f};
  // F is the texture factor 0xFF336699 set below, channel by channel.
  const float F[3] = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f};
  struct StageSetup {
    DWORD op, arg1, arg2;
  };
  struct Case {
    const char* name;
    StageSetup s0, s1;
    std::function<float(int)> expected;  // per channel 0..2
  };
  // Stage 1 is disabled in every single-stage case, so only stage 0 shapes the output.
  const StageSetup off = {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT};
  // MODULATE red is 0.502 x 0.5 = 0.251. MODULATE4X green is 4 x 0.251 x 1 = 1.004, clamped to 1.
  // ADD blue is 1 + 0.5, clamped to 1. The complement of green is 1 - 0.251 = 0.749.
  const Case cases[] = {
      {"MODULATE",
       {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
       off,
       [&](int c) { return T[c] * D[c]; }},
      {"MODULATE2X",
       {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT},
       off,
       [&](int c) { return std::min(1.0f, 2 * T[c] * D[c]); }},
      {"MODULATE4X",
       {D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_CURRENT},
       off,
       [&](int c) { return std::min(1.0f, 4 * T[c] * D[c]); }},
      {"ADD",
       {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT},
       off,
       [&](int c) { return std::min(1.0f, T[c] + D[c]); }},
      {"SELECTARG1 texture",
       {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
       off,
       [&](int c) { return T[c]; }},
      {"SELECTARG2 current",
       {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT},
       off,
       [&](int c) { return D[c]; }},
      {"SELECTARG1 diffuse",
       {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT},
       off,
       [&](int c) { return D[c]; }},
      {"SELECTARG1 factor",
       {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT},
       off,
       [&](int c) { return F[c]; }},
      {"complement",
       {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_CURRENT},
       off,
       [&](int c) { return 1 - T[c]; }},
      {"stage 0 disabled", off, off, [&](int c) { return D[c]; }},
      // The cascade: stage 1 reads the stage 0 result as CURRENT.
      {"modulate then add",
       {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
       {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT},
       [&](int c) { return std::min(1.0f, T[c] * D[c] + T[c]); }},
      {"factor then modulate diffuse",
       {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT},
       {D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_DIFFUSE},
       [&](int c) { return F[c] * D[c]; }},
  };
  // The diffuse colour D of the cases comes from this emissive material.
  Material(EmissiveMaterial(D[0], D[1], D[2]));
  State(D3DRENDERSTATE_TEXTUREFACTOR, 0xFF336699);
  // The same texture is bound on both stages, so stage 1's TEXTURE argument also reads T.
  ASSERT_EQ(dev_->SetTexture(0, tex), D3D_OK);
  ASSERT_EQ(dev_->SetTexture(1, tex), D3D_OK);
  Vertex112 q[4];
  FullQuad(q);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both stages are rewritten on every pass, so a stage-1 setup from an earlier case never
    // carries into a later one.
    const StageSetup* stages[2] = {&c.s0, &c.s1};
    for (DWORD s = 0; s < 2; ++s) {
      Stage(s, D3DTSS_COLOROP, stages[s]->op);
      Stage(s, D3DTSS_COLORARG1, stages[s]->arg1);
      Stage(s, D3DTSS_COLORARG2, stages[s]->arg2);
      // The FVF carries one coordinate set, so both stages read set 0.
      Stage(s, D3DTSS_TEXCOORDINDEX, 0);
    }
    DWORD passes = 0;
    // Every combination is expected to validate; the pass count is not checked.
    EXPECT_EQ(dev_->ValidateDevice(&passes), D3D_OK);
    Begin();
    Draw(q);
    EXPECT_TRUE(
        ColorNear(End(), kMid, kMid, PackColor(c.expected(0), c.expected(1), c.expected(2)), 2));
  }
}

TEST_F(GfxPixels, FogOnEyeDepth) {
  // A plane at eye depth 6 seen through a perspective projection (near 1, far 100).
  D3DMATRIX proj{};
  // z' = (100 z - 100) / 99 with w = z gives depth 0 at z = 1 and 1 at z = 100. At z = 6 the depth
  // is about 0.84, while fog uses the eye depth 6.
  proj._11 = proj._22 = 1.0f;
  proj._33 = 100.0f / 99.0f;
  proj._34 = 1.0f;
  proj._43 = -100.0f / 99.0f;
  ASSERT_EQ(dev_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj), D3D_OK);
  const float d = 6.0f;
  // Corners at plus or minus 6 at eye depth 6 divide to plus or minus 1, so the plane fills the
  // target at one depth.
  Vertex112 q[4] = {{-d, -d, d, 0, 0, -1, 0, 1},
                    {-d, d, d, 0, 0, -1, 0, 0},
                    {d, -d, d, 0, 0, -1, 1, 1},
                    {d, d, d, 0, 0, -1, 1, 0}};
  Material(EmissiveMaterial(0, 0, 1));  // blue, fogged towards red
  // With stage 0 disabled, the lit blue is the colour that fog mixes.
  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  State(D3DRENDERSTATE_FOGCOLOR, 0x00FF0000);
  struct Case {
    const char* name;
    DWORD enable, mode;
    float start, end, density;
    float f;  // expected fog factor: colour = f x blue + (1 - f) x red
    DWORD vertexMode = D3DFOG_NONE;
  };
  // Linear gives (10 - 6) / 8 = 0.5, so the pixel is (0.5, 0, 0.5). exp gives e^-0.6, about 0.549,
  // and exp2 gives e^-0.36, about 0.698. An end of 4 lies before depth 6, so the factor is 0 and
  // the pixel pure red; a start of 8 lies past it, so the factor is 1 and the pixel pure blue.
  const Case cases[] = {
      {"linear", TRUE, D3DFOG_LINEAR, 2, 10, 1, (10 - d) / (10 - 2)},
      {"linear past the end", TRUE, D3DFOG_LINEAR, 1, 4, 1, 0},
      {"linear before the start", TRUE, D3DFOG_LINEAR, 8, 20, 1, 1},
      {"exp", TRUE, D3DFOG_EXP, 0, 1, 0.1f, std::exp(-d * 0.1f)},
      {"exp2", TRUE, D3DFOG_EXP2, 0, 1, 0.1f, std::exp(-(d * 0.1f) * (d * 0.1f))},
      {"table mode none", TRUE, D3DFOG_NONE, 2, 10, 1, 1},
      {"vertex fog, linear", TRUE, D3DFOG_NONE, 2, 10, 1, (10 - d) / (10 - 2), D3DFOG_LINEAR},
      {"fog disabled", FALSE, D3DFOG_LINEAR, 2, 10, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State(D3DRENDERSTATE_FOGENABLE, c.enable);
    // Table and vertex modes are both set on each pass; with both NONE, no fog applies even with
    // FOGENABLE on.
    State(D3DRENDERSTATE_FOGTABLEMODE, c.mode);
    State(D3DRENDERSTATE_FOGVERTEXMODE, c.vertexMode);
    // Start, end and density are float states, passed as their bit patterns.
    State(D3DRENDERSTATE_FOGSTART, FloatBits(c.start));
    State(D3DRENDERSTATE_FOGEND, FloatBits(c.end));
    State(D3DRENDERSTATE_FOGDENSITY, FloatBits(c.density));
    Begin();
    Draw(q);
    const Frame f = End();
    EXPECT_TRUE(ColorNear(f, kMid, kMid, PackColor(1 - c.f, 0, c.f), 2));
    // A corner pixel must match the centre, since the depth is constant across the plane.
    EXPECT_TRUE(ColorNear(f, 3, 60, PackColor(1 - c.f, 0, c.f), 2));
  }
}

TEST_F(GfxPixels, BlendFactors) {
  // Destination C = 0x336699; source S = lit colour (0.8, 0.5, 0.25) with alpha 0.25.
  const float C[3] = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f};
  const float S[3] = {0.8f, 0.5f, 0.25f};
  // Material alpha 0.25 x 255 = 63.75 becomes 64 in 8 bits, so the cases use 64/255.
  const float a = 64 / 255.0f;
  Material(EmissiveMaterial(S[0], S[1], S[2], 0.25f));
  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  struct Case {
    const char* name;
    DWORD enable, src, dst;
    std::function<float(int)> expected;
  };
  // For SRCALPHA / INVSRCALPHA, red is 0.8 x 0.251 + 0.2 x 0.749, about 0.351. The target has no
  // alpha, so DESTALPHA reads 1 and returns S. BOTHSRCALPHA uses a for the source and 1 - a for
  // the destination, whatever DESTBLEND holds.
  const Case cases[] = {
      {"SRCALPHA INVSRCALPHA", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
       [&](int c) { return S[c] * a + C[c] * (1 - a); }},
      {"SRCALPHA ONE", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE,
       [&](int c) { return std::min(1.0f, S[c] * a + C[c]); }},
      {"ONE ONE", TRUE, D3DBLEND_ONE, D3DBLEND_ONE,
       [&](int c) { return std::min(1.0f, S[c] + C[c]); }},
      {"ONE ZERO", TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, [&](int c) { return S[c]; }},
      {"SRCALPHA ZERO", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, [&](int c) { return S[c] * a; }},
      {"ZERO INVSRCCOLOR", TRUE, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR,
       [&](int c) { return C[c] * (1 - S[c]); }},
      {"INVDESTCOLOR ZERO", TRUE, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO,
       [&](int c) { return S[c] * (1 - C[c]); }},
      {"DESTALPHA ZERO (no alpha: 1)", TRUE, D3DBLEND_DESTALPHA, D3DBLEND_ZERO,
       [&](int c) { return S[c]; }},
      {"BOTHSRCALPHA", TRUE, D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO,
       [&](int c) { return S[c] * a + C[c] * (1 - a); }},
      {"blending off", FALSE, D3DBLEND_ZERO, D3DBLEND_ONE, [&](int c) { return S[c]; }},
  };
  Vertex112 q[4];
  FullQuad(q);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State(D3DRENDERSTATE_ALPHABLENDENABLE, c.enable);
    State(D3DRENDERSTATE_SRCBLEND, c.src);
    State(D3DRENDERSTATE_DESTBLEND, c.dst);
    // Each pass clears to C again, so blends never compound.
    Begin(0x00336699);
    Draw(q);
    EXPECT_TRUE(
        ColorNear(End(), kMid, kMid, PackColor(c.expected(0), c.expected(1), c.expected(2)), 2));
  }
  // White with INVDESTCOLOR / ZERO inverts the frame, as the show's inversion does.
  Material(EmissiveMaterial(1, 1, 1));
  // White times (1 - C) is 1 - C: 0x33 becomes 0xCC, 0x66 becomes 0x99 and 0x99 becomes 0x66.
  State(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  State(D3DRENDERSTATE_SRCBLEND, D3DBLEND_INVDESTCOLOR);
  State(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
  Begin(0x00336699);
  Draw(q);
  EXPECT_TRUE(ColorNear(End(), 5, 5, 0xCC9966, 1));
}

TEST_F(GfxPixels, DepthEnableWriteAndFunction) {
  Vertex112 nearQuad[4], farQuad[4];
  // Near red at depth 0.3 and far green at 0.6; the far quad is always drawn second.
  FullQuad(nearQuad, 0.3f);
  FullQuad(farQuad, 0.6f);
  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  struct Case {
    const char* name;
    DWORD enable, write, func;  // write and func apply to the far quad's test
    D3DCOLOR expected;
  };
  const Case cases[] = {
      {"less-equal keeps the near red", D3DZB_TRUE, TRUE, D3DCMP_LESSEQUAL, 0xFF0000},
      {"greater lets the far green through", D3DZB_TRUE, TRUE, D3DCMP_GREATER, 0x00FF00},
      {"always", D3DZB_TRUE, TRUE, D3DCMP_ALWAYS, 0x00FF00},
      {"never", D3DZB_TRUE, TRUE, D3DCMP_NEVER, 0xFF0000},
      {"near drawn without z writes", D3DZB_TRUE, FALSE, D3DCMP_LESSEQUAL, 0x00FF00},
      {"z disabled: the last draw wins", D3DZB_FALSE, TRUE, D3DCMP_LESSEQUAL, 0x00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State(D3DRENDERSTATE_ZENABLE, c.enable);
    State(D3DRENDERSTATE_ZWRITEENABLE, c.write);
    // The near quad always uses LESSEQUAL; only the far quad's draw sees the case's function.
    State(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    Begin();
    Material(EmissiveMaterial(1, 0, 0));
    // GREATER passes because 0.6 > 0.3, while LESSEQUAL fails (0.6 <= 0.3 is false) and red stays.
    // Without z writes the near quad leaves no depth of its own, so the far quad passes LESSEQUAL.
    Draw(nearQuad);
    State(D3DRENDERSTATE_ZFUNC, c.func);
    Material(EmissiveMaterial(0, 1, 0));
    Draw(farQuad);
    EXPECT_TRUE(ColorNear(End(), kMid, kMid, c.expected, 1));
  }
  // There is no w-buffer: the request fails and the state keeps its value.
  State(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
  EXPECT_TRUE(FAILED(dev_->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_USEW)));
  DWORD z = 0;
  dev_->GetRenderState(D3DRENDERSTATE_ZENABLE, &z);
  EXPECT_EQ(z, static_cast<DWORD>(D3DZB_TRUE));
}

TEST_F(GfxPixels, CullingUsesDirect3DWinding) {
  // The engine's quad is clockwise on screen: a front face.
  Vertex112 cw[4], ccw[4];
  FullQuad(cw);
  // Swapping vertices 1 and 2 reverses the winding of both strip triangles.
  ccw[0] = cw[0];
  ccw[1] = cw[2];
  ccw[2] = cw[1];
  ccw[3] = cw[3];
  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Material(EmissiveMaterial(1, 1, 1));
  struct Case {
    const Vertex112* quad;
    DWORD cull;
    bool visible;
  };
  // D3DCULL_CCW removes counter-clockwise faces, so the clockwise quad survives it and D3DCULL_CW
  // removes it; NONE keeps both.
  const Case cases[] = {{cw, D3DCULL_CCW, true},  {cw, D3DCULL_CW, false},
                        {cw, D3DCULL_NONE, true}, {ccw, D3DCULL_CCW, false},
                        {ccw, D3DCULL_CW, true},  {ccw, D3DCULL_NONE, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "cull " << c.cull << (c.quad == cw ? " clockwise" : " counter-clockwise"));
    State(D3DRENDERSTATE_CULLMODE, c.cull);
    Begin();
    Draw(c.quad);
    // A culled quad leaves the black the test expects from Begin().
    EXPECT_TRUE(ColorNear(End(), kMid, kMid, c.visible ? 0xFFFFFF : 0x000000, 0));
  }
}

TEST_F(GfxPixels, FlatShadingTakesTheFirstVertexOfEachTriangle) {
  // With lighting off, the vertex colours reach the pixels through DIFFUSE.
  State(D3DRENDERSTATE_LIGHTING, FALSE);
  State(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  Stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Stage(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  // A strip of two triangles: (0 1 2) and (1 2 3).
  VertexColor strip[4] = {{-1, -1, 0.5f, 0xFFFF0000},
                          {-1, 1, 0.5f, 0xFF00FF00},
                          {1, -1, 0.5f, 0xFF0000FF},
                          {1, 1, 0.5f, 0xFFFFFFFF}};
  // A fan round vertex 0 (bottom left): (0 1 2) above the diagonal, (0 2 3) below.
  VertexColor fan[4] = {strip[0], strip[1], strip[3], strip[2]};
  // Triangles (0 1 2) and (3 2 1) cover the same areas as the strip's; the second starts at vertex
  // 3.
  WORD listIndices[6] = {0, 1, 2, 3, 2, 1};
  struct Case {
    const char* name;
    D3DPRIMITIVETYPE type;
    VertexColor* vertices;
    const WORD* indices;
    // (10,40) is clip (-0.67, -0.27) and (54,20) is (0.70, 0.36). In the fan, (10,40) lies in
    // bottom-left, top-left, top-right, whose first-vertex colour is fan[1], green; (54,20) lies
    // in (0 2 3), coloured by fan[2] = strip[3], white.
    D3DCOLOR lowerLeft, upperRight;  // at (10, 40) and (54, 20)
  };
  // Strip triangle i takes vertex i, fan triangle i vertex i + 1, list
  // triangle i vertex 3i.
  const Case cases[] = {
      {"strip", D3DPT_TRIANGLESTRIP, strip, nullptr, 0xFF0000, 0x00FF00},
      {"fan", D3DPT_TRIANGLEFAN, fan, nullptr, 0x00FF00, 0xFFFFFF},
      {"indexed list", D3DPT_TRIANGLELIST, strip, listIndices, 0xFF0000, 0xFFFFFF}};
  State(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    if (c.indices)
      ASSERT_EQ(dev_->DrawIndexedPrimitive(c.type, kFvfColor, c.vertices, 4,
                                           const_cast<WORD*>(c.indices), 6, 0),
                D3D_OK);
    else
      ASSERT_EQ(dev_->DrawPrimitive(c.type, kFvfColor, c.vertices, 4, 0), D3D_OK);
    Frame flat = End();
    EXPECT_TRUE(ColorNear(flat, 10, 40, c.lowerLeft, 0)) << "first triangle";
    EXPECT_TRUE(ColorNear(flat, 54, 20, c.upperRight, 0)) << "second triangle";
  }
  State(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
  Begin();
  dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, kFvfColor, strip, 4, 0);
  Frame smooth = End();
  const D3DCOLOR c = smooth.At(10, 40);
  // The red vertex alone would give zero green and blue; more than 20 in each shows the other
  // vertices blended in.
  EXPECT_GT((c >> 8) & 0xFF, 20u) << "Gouraud mixes the vertex colours";
  EXPECT_GT(c & 0xFF, 20u);

  // Lit: the first vertex faces the light, the others do not.
  State(D3DRENDERSTATE_LIGHTING, TRUE);
  State(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
  D3DLIGHT7 l = Directional(0, 0, 1, 1, 1, 1);
  dev_->SetLight(0, &l);
  dev_->LightEnable(0, TRUE);
  Material(Surface(1, 1, 1));
  Stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // The first vertex's normal (0,0,-1) gives N.L = 1 against the light travelling +z, while the
  // other two give N.L = -1. A white pixel therefore shows flat shading used the first vertex.
  Vertex112 tri[3] = {
      {-1, -1, 0.5f, 0, 0, -1, 0, 0}, {-1, 1, 0.5f, 0, 0, 1, 0, 0}, {1, -1, 0.5f, 0, 0, 1, 0, 0}};
  Begin();
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, kFvf112, tri, 3, 0);
  // (16,40) is clip (-0.48, -0.27), inside this lower-left triangle.
  EXPECT_TRUE(ColorNear(End(), 16, 40, 0xFFFFFF, 1));
}

TEST_F(GfxPixels, WireframeDrawsOnlyTheEdges) {
  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Material(EmissiveMaterial(1, 1, 1));
  State(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
  Vertex112 q[4];
  // -0.5..0.5 maps to pixels 16..48, so the left edge lies near x = 16 and (24,40) is inside.
  RectQuad(q, -0.5f, -0.5f, 0.5f, 0.5f);
  Begin();
  Draw(q);
  Frame f = End();
  EXPECT_TRUE(ColorNear(f, 24, 40, 0x000000, 0)) << "inside stays clear";
  bool edge = false;
  // A rasterised edge can land a pixel either side, so x from 14 to 17 is scanned. The comparison
  // includes alpha 0xFF, which the alpha-free target reads back.
  for (int x = 14; x <= 17; ++x) edge |= f.At(x, 24) == 0xFFFFFFFF;
  EXPECT_TRUE(edge) << "left edge at x = 16";
  // Point fill is not offered: the request fails and the state keeps its value.
  EXPECT_TRUE(FAILED(dev_->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_POINT)));
  DWORD fill = 0;
  dev_->GetRenderState(D3DRENDERSTATE_FILLMODE, &fill);
  EXPECT_EQ(fill, static_cast<DWORD>(D3DFILL_WIREFRAME));
}

TEST_F(GfxPixels, AddressModes) {
  // 2 x 2 texture: red, green / blue, white; u runs -1 .. 2 across the target.
  IDirectDrawSurface7* tex =
      MakeTexture(t_.dd, 2, 2, X8R8G8B8(), {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  ASSERT_NE(tex, nullptr);
  ShowTexture(tex);
  Stage(0, D3DTSS_BORDERCOLOR, 0xFFFFFF00);
  Vertex112 q[4];
  // Texels are row-major: the top row is red then green, the bottom row blue then white. u runs
  // from -1 to 2, so pixel x samples u = -1 + 3 (x + 0.5) / 64.
  FullQuad(q, 0.5f, -1.0f, 0.0f, 2.0f, 1.0f);
  // WRAP turns -0.27 into 0.73 and 1.74 into 0.74, both green. CLAMP gives 0 (red) and 1 (green).
  // MIRROR gives 0.27 and 2 - 1.74 = 0.26, both red. BORDER puts both outside 0..1, giving the
  // yellow border.
  struct Case {
    DWORD mode;
    int x;
    D3DCOLOR expected;
  };
  // x = 15: u = -0.27; x = 26: u = 0.24; x = 58: u = 1.74 (top row, v = 0.13).
  const Case cases[] = {{D3DTADDRESS_WRAP, 15, 0x00FF00},   {D3DTADDRESS_WRAP, 58, 0x00FF00},
                        {D3DTADDRESS_CLAMP, 15, 0xFF0000},  {D3DTADDRESS_CLAMP, 58, 0x00FF00},
                        {D3DTADDRESS_MIRROR, 15, 0xFF0000}, {D3DTADDRESS_MIRROR, 58, 0xFF0000},
                        {D3DTADDRESS_BORDER, 15, 0xFFFF00}, {D3DTADDRESS_BORDER, 58, 0xFFFF00},
                        {D3DTADDRESS_WRAP, 26, 0xFF0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at x " << c.x);
    Stage(0, D3DTSS_ADDRESS, c.mode);
    Begin();
    Draw(q);
    // Row 8 has v = 8.5/64, about 0.13, in the top texel row.
    EXPECT_TRUE(ColorNear(End(), c.x, 8, c.expected, 0));
  }
}

TEST_F(GfxPixels, TextureTransformShiftsCoordinatesByTheThirdRow) {
  IDirectDrawSurface7* tex =
      MakeTexture(t_.dd, 2, 2, X8R8G8B8(), {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  ASSERT_NE(tex, nullptr);
  ShowTexture(tex);
  Vertex112 q[4];
  FullQuad(q);
  struct Case {
    float m31, m32;
    DWORD flags;
    D3DCOLOR atTopLeft;
  };
  // Pixel (8,8) has u = v = 0.13. With COUNT2, the vector (u, v, 1) times the matrix adds _31 to u
  // and _32 to v.
  const Case cases[] = {{0.5f, 0.0f, D3DTTFF_COUNT2, 0x00FF00},    // u + 0.5: the right column
                        {0.0f, 0.5f, D3DTTFF_COUNT2, 0x0000FF},    // v + 0.5: the bottom row
                        {-0.25f, 0.0f, D3DTTFF_COUNT2, 0x00FF00},  // u = 0.13 - 0.25 wraps to 0.88
                        {0.5f, 0.0f, D3DTTFF_DISABLE, 0xFF0000}};  // no transform
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m31 << ", " << c.m32 << " flags " << c.flags);
    // Identity on each pass, so only this case's offsets apply.
    D3DMATRIX m = Identity();
    m._31 = c.m31;
    m._32 = c.m32;
    ASSERT_EQ(dev_->SetTransform(D3DTRANSFORMSTATE_TEXTURE0, &m), D3D_OK);
    Stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, c.flags);
    Begin();
    Draw(q);
    EXPECT_TRUE(ColorNear(End(), 8, 8, c.atTopLeft, 0));
  }
}

TEST_F(GfxPixels, MipLevelSelectionFilterAndBias) {
  // 64 x 64 with 7 levels, each its own colour, drawn on 8 x 8 pixels: level 3.
  const D3DCOLOR levelColour[7] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                   0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
  // MakeTexture fills only the top level, with levelColour[0]; the loop colours the other levels.
  IDirectDrawSurface7* tex =
      MakeTexture(t_.dd, 64, 64, X8R8G8B8(), std::vector<D3DCOLOR>(64 * 64, levelColour[0]), 7);
  ASSERT_NE(tex, nullptr);
  IDirectDrawSurface7* level = tex;
  // Balances the Release the loop's first pass makes on the top level, so the reference in tex is
  // kept.
  level->AddRef();
  for (int l = 1;; ++l) {
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* next = nullptr;
    // GetAttachedSurface hands back a referenced next level, so the level just left is released
    // whatever the result. Failure ends the chain, which for seven levels happens at l = 7.
    HRESULT hr = level->GetAttachedSurface(&caps, &next);
    level->Release();
    if (FAILED(hr)) {
      EXPECT_EQ(l, 7) << "the chain has seven levels";
      break;
    }
    level = next;
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(level->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Each level halves, so level 3 is 64 >> 3 = 8 wide.
    EXPECT_EQ(d.dwWidth, 64u >> l);
    // Fills the level with its own colour, so the pixel read shows which level was sampled.
    for (DWORD i = 0; i < d.dwWidth * d.dwHeight; ++i)
      static_cast<DWORD*>(d.lpSurface)[i] = levelColour[l];
    level->Unlock(nullptr);
  }
  ShowTexture(tex);
  Vertex112 small[4];
  // The quad spans a quarter unit of the 2-unit range, 8 of 64 pixels. 64 texels over 8 pixels is
  // a ratio of 8, and log2 8 = 3.
  RectQuad(small, -1.0f, 0.75f, -0.75f, 1.0f);  // the top-left 8 x 8 pixels
  struct Case {
    const char* name;
    DWORD mip;
    float bias;
    DWORD maxLevel;
    int expectedLevel;
  };
  // Bias moves the level by one either way. MAXMIPLEVEL 5 forbids levels finer than 5, lifting 3
  // to 5, while 0 sets no limit. MIPFILTER NONE keeps level 0.
  const Case cases[] = {{"no mip filter: the top level", D3DTFP_NONE, 0, 0, 0},
                        {"point", D3DTFP_POINT, 0, 0, 3},
                        {"linear at an exact level", D3DTFP_LINEAR, 0, 0, 3},
                        {"bias +1", D3DTFP_POINT, 1.0f, 0, 4},
                        {"bias -1", D3DTFP_POINT, -1.0f, 0, 2},
                        {"max mip level 5", D3DTFP_POINT, 0, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage(0, D3DTSS_MIPFILTER, c.mip);
    Stage(0, D3DTSS_MIPMAPLODBIAS, FloatBits(c.bias));
    Stage(0, D3DTSS_MAXMIPLEVEL, c.maxLevel);
    Begin();
    Draw(small);
    // The level colours are opaque; only RGB is compared.
    EXPECT_TRUE(ColorNear(End(), 3, 3, levelColour[c.expectedLevel] & 0xFFFFFF, 1));
  }
}

TEST_F(GfxPixels, DrawsOutsideASceneDrawNothing) {
  Vertex112 q[4];
  FullQuad(q);
  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Material(EmissiveMaterial(1, 1, 1));
  Begin(0x00102030);
  // Ends the scene Begin opened, so the next draw and the second EndScene find no scene.
  dev_->EndScene();
  EXPECT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, kFvf112, q, 4, 0), D3DERR_SCENE_NOT_IN_SCENE);
  EXPECT_EQ(dev_->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  // Reads the target directly, since End is not called; only Begin's clear colour must be there.
  EXPECT_TRUE(ColorNear(ReadBack(t_.target), kMid, kMid, 0x102030, 0));
  // An index past the vertices is refused rather than read.
  dev_->BeginScene();
  WORD bad[3] = {0, 1, 7};
  // Index 7 lies past the 4 vertices supplied.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf112, q, 4, bad, 3, 0),
            DDERR_INVALIDPARAMS);
  dev_->EndScene();
}

TEST_F(GfxPixels, AlphaOperationsFeedTheBlend) {
  // Texture alpha 0x80, material (diffuse) alpha 0.25; white over black with
  // SRCALPHA / INVSRCALPHA shows the alpha the stages produced.
  DDPIXELFORMAT argb = X8R8G8B8();
  argb.dwFlags |= DDPF_ALPHAPIXELS;
  // Alpha sits in the top byte, so PackChannel keeps each texel's 0x80.
  argb.dwRGBAlphaBitMask = 0xFF000000;
  IDirectDrawSurface7* tex = MakeTexture(t_.dd, 2, 2, argb, std::vector<D3DCOLOR>(4, 0x80FFFFFF));
  ASSERT_NE(tex, nullptr);
  dev_->SetTexture(0, tex);
  // Diffuse alpha 0.25 becomes 64/255.
  Material(EmissiveMaterial(1, 1, 1, 0.25f));
  State(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  State(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  State(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // White over black with SRCALPHA / INVSRCALPHA gives alpha x 1 + 0, so every colour channel
  // equals the stage alpha. Modulated, that is 0.502 x 0.251, about 0.126.
  const float ta = 128 / 255.0f, da = 64 / 255.0f;
  struct Case {
    const char* name;
    DWORD op, arg1, arg2;
    float alpha;
  };
  // In stage 0, CURRENT is the diffuse, so the "current" case expects da.
  const Case cases[] = {
      {"texture alpha", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, ta},
      {"diffuse alpha (the overlays)", D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, da},
      {"current alpha (the materials)", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, da},
      {"modulated", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, ta * da},
      {"disabled alpha op keeps the current", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, da}};
  Vertex112 q[4];
  FullQuad(q);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage(0, D3DTSS_ALPHAOP, c.op);
    Stage(0, D3DTSS_ALPHAARG1, c.arg1);
    Stage(0, D3DTSS_ALPHAARG2, c.arg2);
    Begin();
    Draw(q);
    EXPECT_TRUE(ColorNear(End(), kMid, kMid, PackColor(c.alpha, c.alpha, c.alpha), 2));
  }
}

TEST_F(GfxPixels, MagnificationFilters) {
  // A 2 x 1 texture, black then white, stretched over the target.
  IDirectDrawSurface7* tex = MakeTexture(t_.dd, 2, 1, X8R8G8B8(), {0xFF000000, 0xFFFFFFFF});
  ASSERT_NE(tex, nullptr);
  ShowTexture(tex);
  Stage(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  Vertex112 q[4];
  FullQuad(q);
  // Texel centres sit at u = 0.25 (black) and 0.75 (white). Linear at u = 0.258 weights white
  // (0.258 - 0.25) / 0.5 = 0.016, giving 4/255 = 0x04; at u = 0.508 the weight is 0.516, about
  // 0x83. Point gives black left of u = 0.5 and white right of it.
  struct Case {
    DWORD mag, min;
    D3DCOLOR atQuarter, atCentre;  // x = 16 (u = 0.26) and x = 32 (u = 0.51)
    int quarterTolerance;
  };
  // Known variance: anisotropic sampling is the driver's own (llvmpipe takes
  // extra taps even when magnifying), so only its centre is held to linear.
  const Case cases[] = {{D3DTFG_POINT, D3DTFN_POINT, 0x000000, 0xFFFFFF, 3},
                        {D3DTFG_LINEAR, D3DTFN_LINEAR, 0x040404, 0x838383, 3},
                        {D3DTFG_ANISOTROPIC, D3DTFN_ANISOTROPIC, 0x040404, 0x838383, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << c.mag);
    Stage(0, D3DTSS_MAGFILTER, c.mag);
    Stage(0, D3DTSS_MINFILTER, c.min);
    // Max anisotropy 2 is set for every case and only matters for the anisotropic filters.
    Stage(0, D3DTSS_MAXANISOTROPY, 2);
    Begin();
    Draw(q);
    const Frame f = End();
    EXPECT_TRUE(ColorNear(f, 16, 32, c.atQuarter, c.quarterTolerance));
    EXPECT_TRUE(ColorNear(f, 32, 32, c.atCentre, 3));
  }
}

TEST_F(GfxPixels, AlphaTestAgainstTheReference) {
  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  State(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
  // The reference is 0x80 = 128.
  State(D3DRENDERSTATE_ALPHAREF, 0x80);
  struct Case {
    DWORD func;
    float alpha;
    bool drawn;
  };
  // 0.25 becomes 64 and 0.75 becomes 191, so GREATER rejects the first and passes the second. LESS
  // passes 64, and 128/255 equals the reference exactly.
  const Case cases[] = {{D3DCMP_GREATER, 0.25f, false}, {D3DCMP_GREATER, 0.75f, true},
                        {D3DCMP_LESS, 0.25f, true},     {D3DCMP_EQUAL, 128 / 255.0f, true},
                        {D3DCMP_NEVER, 1.0f, false},    {D3DCMP_ALWAYS, 0.0f, true}};
  Vertex112 q[4];
  FullQuad(q);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "func " << c.func << " alpha " << c.alpha);
    State(D3DRENDERSTATE_ALPHAFUNC, c.func);
    Material(EmissiveMaterial(1, 1, 1, c.alpha));
    Begin(0x00102030);
    Draw(q);
    // A rejected pixel leaves the clear colour.
    EXPECT_TRUE(ColorNear(End(), kMid, kMid, c.drawn ? 0xFFFFFF : 0x102030, 0));
  }
}

TEST_F(GfxPixels, TexCoordIndexPicksTheCoordinateSet) {
  // FVF 0x212: set 0 points at the red texel, set 1 at the green one.
  IDirectDrawSurface7* tex = MakeTexture(t_.dd, 2, 1, X8R8G8B8(), {0xFFFF0000, 0xFF00FF00});
  ASSERT_NE(tex, nullptr);
  ShowTexture(tex);
  // Every vertex has set 0 at u = 0.25, the red texel's centre, and set 1 at u = 0.75, the green
  // one's, so the whole quad is one colour.
  Vertex212 q[4] = {{-1, -1, 0.5f, 0, 0, -1, 0.25f, 0.5f, 0.75f, 0.5f},
                    {-1, 1, 0.5f, 0, 0, -1, 0.25f, 0.5f, 0.75f, 0.5f},
                    {1, -1, 0.5f, 0, 0, -1, 0.25f, 0.5f, 0.75f, 0.5f},
                    {1, 1, 0.5f, 0, 0, -1, 0.25f, 0.5f, 0.75f, 0.5f}};
  // Indices 0..3 draw the same strip as an indexed primitive with four indices.
  WORD strip[4] = {0, 1, 2, 3};
  for (DWORD set : {0u, 1u}) {
    Stage(0, D3DTSS_TEXCOORDINDEX, set);
    Begin();
    ASSERT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, kFvf212, q, 4, strip, 4, 0), D3D_OK);
    EXPECT_TRUE(ColorNear(End(), kMid, kMid, set ? 0x00FF00 : 0xFF0000, 0)) << "set " << set;
  }
}
