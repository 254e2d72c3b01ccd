// Materials: the computed material, stage assignment and the recorded blocks.
#include "engine/materials/materials.h"

#include <gtest/gtest.h>

#include "engine/device/display_setup.h"
#include "tests/render/test_scene.h"
#include "tests/support/display_fixture.h"

namespace {

// Surface inputs in the same units as Surface's fields, followed by the D3DMATERIAL7 members
// expected back.
struct MaterialCase {
  const char* name;
  uint32_t color;
  float diffuse, luminosity, specular, transparency;
  int32_t glossiness;
  D3DCOLORVALUE diffuseColor, ambient, specularColor, emissive;
  float power;
};

// Compares with a tolerance of 1e-6, because expectations built from 255 * k need not equal the
// engine's float result bit for bit.
void ExpectColor(const D3DCOLORVALUE& got, const D3DCOLORVALUE& expected, const char* what,
                 const char* name) {
  EXPECT_NEAR(got.r, expected.r, 1e-6) << name << " " << what;
  EXPECT_NEAR(got.g, expected.g, 1e-6) << name << " " << what;
  EXPECT_NEAR(got.b, expected.b, 1e-6) << name << " " << what;
  EXPECT_NEAR(got.a, expected.a, 1e-6) << name << " " << what;
}

TEST(SurfaceMaterial, FromColourAndShadingParameters) {
  // k is 1/255 to float precision, so 255 * k is the expected level of a full colour byte. The
  // cases show diffuse as channel * k * diffuse, ambient as channel * k, emissive as channel * k *
  // luminosity, and both diffuse and ambient alpha as 1 - transparency.
  constexpr float k = 0.003921569f;
  // Specular is a grey of the specular value with alpha 0. Power takes the glossiness only when
  // specular is nonzero, as the second and third cases show.
  const MaterialCase cases[] = {
      {"white, diffuse 0.8",
       0xFFFFFF,
       0.8f,
       0,
       0,
       0,
       0,
       {{255 * k * 0.8f}, {255 * k * 0.8f}, {255 * k * 0.8f}, {1}},
       {{255 * k}, {255 * k}, {255 * k}, {1}},
       {{0}, {0}, {0}, {0}},
       {{0}, {0}, {0}, {0}},
       0},
      {"specular 0 ignores glossiness",
       0x000000,
       1,
       0,
       0,
       0,
       9,
       {{0}, {0}, {0}, {1}},
       {{0}, {0}, {0}, {1}},
       {{0}, {0}, {0}, {0}},
       {{0}, {0}, {0}, {0}},
       0},
      {"specular 0.5, glossiness 4",
       0x000000,
       1,
       0,
       0.5f,
       0,
       4,
       {{0}, {0}, {0}, {1}},
       {{0}, {0}, {0}, {1}},
       {{0.5f}, {0.5f}, {0.5f}, {0}},
       {{0}, {0}, {0}, {0}},
       4},
      {"transparency 0.25, luminous red",
       0xFF0000,
       1,
       0.5f,
       0,
       0.25f,
       0,
       {{255 * k}, {0}, {0}, {0.75f}},
       {{255 * k}, {0}, {0}, {0.75f}},
       {{0}, {0}, {0}, {0}},
       {{255 * k * 0.5f}, {0}, {0}, {0}},
       0},
  };
  for (const MaterialCase& c : cases) {
    // Zero-initialised, so every field the case does not set starts at zero.
    Surface surface{};
    surface.color = c.color;
    surface.diffuse = c.diffuse;
    surface.luminosity = c.luminosity;
    surface.specular = c.specular;
    surface.transparency = c.transparency;
    surface.glossiness = c.glossiness;
    const D3DMATERIAL7 m = vantor::SurfaceMaterial(&surface);
    ExpectColor(m.diffuse, c.diffuseColor, "diffuse", c.name);
    ExpectColor(m.ambient, c.ambient, "ambient", c.name);
    ExpectColor(m.specular, c.specularColor, "specular", c.name);
    ExpectColor(m.emissive, c.emissive, "emissive", c.name);
    EXPECT_EQ(m.power, c.power) << c.name;
  }
}

// Wrap values 0 to 3 map to border, clamp, wrap and mirror. Any other value, such as 9, falls back
// to wrap.
TEST(SurfaceMaterial, WrapValuesAndReflectionOperations) {
  EXPECT_EQ(vantor::WrapToAddressMode(0), DWORD{D3DTADDRESS_BORDER});
  EXPECT_EQ(vantor::WrapToAddressMode(1), DWORD{D3DTADDRESS_CLAMP});
  EXPECT_EQ(vantor::WrapToAddressMode(2), DWORD{D3DTADDRESS_WRAP});
  EXPECT_EQ(vantor::WrapToAddressMode(3), DWORD{D3DTADDRESS_MIRROR});
  EXPECT_EQ(vantor::WrapToAddressMode(9), DWORD{D3DTADDRESS_WRAP});

  // ReflectionOperation reads the global TextureOps table, so the table is filled first. The cases
  // show inclusive upper bounds: up to 0.25 modulate, up to 0.5 modulate 2x, up to 0.75 modulate
  // 4x, and add above that.
  TextureOps = {D3DTOP_ADD, D3DTOP_MODULATE, D3DTOP_MODULATE2X, D3DTOP_MODULATE4X};
  const std::pair<float, DWORD> cases[] = {
      {0.0f, D3DTOP_MODULATE},   {0.25f, D3DTOP_MODULATE},   {0.26f, D3DTOP_MODULATE2X},
      {0.5f, D3DTOP_MODULATE2X}, {0.75f, D3DTOP_MODULATE4X}, {0.76f, D3DTOP_ADD},
  };
  for (auto [reflection, op] : cases)
    EXPECT_EQ(vantor::ReflectionOperation(reflection), op) << reflection;
  // Redirecting the 4x entry to add shows that ReflectionOperation returns whatever the table
  // holds rather than a fixed operation.
  TextureOps.OpModulate4x = D3DTOP_ADD;  // hardware without MODULATE4X
  EXPECT_EQ(vantor::ReflectionOperation(0.75f), DWORD{D3DTOP_ADD});
}

// Brings the display up before each test. Stage and Render read device state back, leaving 0 when
// the query fails.
class MaterialsTest : public DisplayTest {
 protected:
  void SetUp() override { BringUp(); }

  DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE state) {
    DWORD value = 0;
    EngineDevice->GetTextureStageState(stage, state, &value);
    return value;
  }
  DWORD Render(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    EngineDevice->GetRenderState(state, &value);
    return value;
  }
};

// Textures fill stages from 0 upward in the order colour, luminosity, reflection, and an absent
// texture takes no stage. A stage of -1 marks a slot that is not set.
TEST_F(MaterialsTest, TexturesTakeTheLowestStagesInOrder) {
  struct {
    uint32_t slots;
    int colorStage, luminosityStage, reflectionStage;
  } cases[] = {
      {kSurfaceColorTexture | kSurfaceLuminosityTexture | kSurfaceReflectionTexture, 0, 1, 2},
      {kSurfaceReflectionTexture, -1, -1, 0},
      {kSurfaceLuminosityTexture | kSurfaceReflectionTexture, -1, 0, 1},
      {kSurfaceColorTexture | kSurfaceReflectionTexture, 0, -1, 1},
  };
  for (const auto& c : cases) {
    TestScene test;
    Surface* surface = test.AddSurface("layered", 0xFFFFFF);
    surface->flags |= c.slots;
    SetupMaterials(&test.scene);
    ASSERT_NE(surface->stateBlock, 0u);
    // Applying InitialStates first resets whatever the previous case's block left on the device.
    // Only then does the surface's own block decide what is read back.
    EngineDevice->ApplyStateBlock(InitialStates);
    EngineDevice->ApplyStateBlock(surface->stateBlock);
    if (c.colorStage >= 0) {
      EXPECT_EQ(surface->colorTexture.mapping.stage, DWORD(c.colorStage));
      // The colour texture reads coordinate set 0 and modulates. The luminosity and reflection
      // textures read set 1, and luminosity adds.
      EXPECT_EQ(Stage(c.colorStage, D3DTSS_TEXCOORDINDEX), 0u);
      EXPECT_EQ(Stage(c.colorStage, D3DTSS_COLOROP), TextureOps.OpModulate);
    }
    if (c.luminosityStage >= 0) {
      EXPECT_EQ(surface->luminosityTexture.mapping.stage, DWORD(c.luminosityStage));
      EXPECT_EQ(Stage(c.luminosityStage, D3DTSS_TEXCOORDINDEX), 1u);
      EXPECT_EQ(Stage(c.luminosityStage, D3DTSS_COLOROP), TextureOps.OpAdd);
    }
    EXPECT_EQ(surface->reflectionTexture.mapping.stage, DWORD(c.reflectionStage));
    EXPECT_EQ(Stage(c.reflectionStage, D3DTSS_TEXCOORDINDEX), 1u);
  }
}

// The cases show these rules: double-sided turns culling off, outline draws wireframe, and no
// smooth flag means flat shading. Additive surfaces blend onto the destination with ONE, and
// transparent ones with INVSRCALPHA. Both use SRCALPHA as the source factor.
TEST_F(MaterialsTest, RecordsCullingFillShadingAndBlending) {
  struct {
    uint32_t flags;
    float transparency;
    DWORD cull, fill, shade, blend, dest;
  } cases[] = {
      {kSurfaceSmooth, 0, D3DCULL_CCW, D3DFILL_SOLID, D3DSHADE_GOURAUD, FALSE, 0},
      {kSurfaceDoubleSided | kSurfaceOutline, 0, D3DCULL_NONE, D3DFILL_WIREFRAME, D3DSHADE_FLAT,
       FALSE, 0},
      {kSurfaceAdditive, 0, D3DCULL_CCW, D3DFILL_SOLID, D3DSHADE_FLAT, TRUE, D3DBLEND_ONE},
      {kSurfaceSmooth, 0.25f, D3DCULL_CCW, D3DFILL_SOLID, D3DSHADE_GOURAUD, TRUE,
       D3DBLEND_INVSRCALPHA},
  };
  for (const auto& c : cases) {
    TestScene test;
    Surface* surface = test.AddSurface("s", 0xFFFFFF);
    surface->flags = c.flags;
    surface->transparency = c.transparency;
    SetupMaterials(&test.scene);
    EngineDevice->ApplyStateBlock(InitialStates);
    EngineDevice->ApplyStateBlock(surface->stateBlock);
    EXPECT_EQ(Render(D3DRENDERSTATE_CULLMODE), c.cull);
    EXPECT_EQ(Render(D3DRENDERSTATE_FILLMODE), c.fill);
    EXPECT_EQ(Render(D3DRENDERSTATE_SHADEMODE), c.shade);
    EXPECT_EQ(Render(D3DRENDERSTATE_ALPHABLENDENABLE), c.blend);
    if (c.blend) {
      EXPECT_EQ(Render(D3DRENDERSTATE_SRCBLEND), DWORD{D3DBLEND_SRCALPHA});
      EXPECT_EQ(Render(D3DRENDERSTATE_DESTBLEND), c.dest);
    }
    D3DMATERIAL7 material{};
    EngineDevice->GetMaterial(&material);
    // The block also sets the device material, whose diffuse alpha carries 1 - transparency.
    EXPECT_FLOAT_EQ(material.diffuse.a, 1.0f - c.transparency);
  }
}

}  // namespace
