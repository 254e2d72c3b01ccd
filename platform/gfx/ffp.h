#pragma once
// Inside platform/gfx: the fixed-function pipeline in shaders.
//
// A pipeline shape is an FfpKey: zeroed, then filled only with what changes
// the generated code (vertex layout, lighting switches, the enabled texture
// stages' ops and arguments, coordinate routing, fog mode, shading, alpha
// test, dithering to a 16-bit target). Keys are hashed by words and compared
// with memcmp; each distinct key's program is generated once and cached for
// the life of the device.
// Continuous values travel in three uniform blocks, laid out below.

#include <GL/glcorearb.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/d3d.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/formats.h"

namespace gfx {

// The steps of the 16-bit target format the colour is dithered to when
// DITHERENABLE is set; none for 24- and 32-bit targets and with the state
// off. (Render targets come in display formats, so draws meet 5-6-5.)
enum FfpDither : uint32_t { kDitherNone = 0, kDither565, kDither555, kDither4444 };
FfpDither DitherFor(PixelFormatId target);

// The bits of a stage argument the pipeline emulates: the selector and COMPLEMENT.
constexpr DWORD kArgBits = D3DTA_SELECTMASK | D3DTA_COMPLEMENT;

struct FfpStageKey {
  uint64_t colorOp : 5;    // D3DTOP_*; 0 past the last enabled stage
  uint64_t colorArg1 : 6;  // D3DTA_* with modifiers; 0 when the op ignores it
  uint64_t colorArg2 : 6;
  uint64_t alphaOp : 5;
  uint64_t alphaArg1 : 6;
  uint64_t alphaArg2 : 6;
  uint64_t coordSet : 3;   // texture coordinate set read (D3DTSS_TEXCOORDINDEX)
  uint64_t coordSize : 3;  // components of that set in the vertex (1..4), 0 absent
  uint64_t ttffCount : 3;  // D3DTSS_TEXTURETRANSFORMFLAGS count, 0 = no transform
  uint64_t textured : 1;   // a texture is bound on the stage
  uint64_t samples : 1;    // the stage reads its texture
  uint64_t lodBias : 1;    // D3DTSS_MIPMAPLODBIAS is not 0 (the value: Shading's uLodBias)
  uint64_t borderU : 1;    // ES: D3DTADDRESS_BORDER done in the shader (GL: by the sampler)
  uint64_t borderV : 1;
  uint64_t pad : 16;
};

struct FfpKey {
  // vertex stage
  uint32_t hasNormal : 1;
  uint32_t hasDiffuse : 1;
  uint32_t hasSpecular : 1;
  uint32_t lighting : 1;
  uint32_t normalize : 1;
  uint32_t localViewer : 1;
  uint32_t diffuseSource : 2;  // 0 material, 1 vertex diffuse, 2 vertex specular
  uint32_t specularSource : 2;
  uint32_t ambientSource : 2;
  uint32_t emissiveSource : 2;
  uint32_t flat : 1;
  uint32_t fogMode : 2;       // D3DFOGMODE; 0 = no fog
  uint32_t fogPerVertex : 1;  // vertex fog (FOGVERTEXMODE) rather than table fog
  uint32_t rangeFog : 1;
  // The specular colour is added after the stages: SPECULARENABLE, and with
  // lighting a material and a light whose specular colours are not black.
  uint32_t specular : 1;
  uint32_t alphaFunc : 4;      // D3DCMPFUNC of the alpha test, 0 = off
  uint32_t dither : 2;         // FfpDither: the steps the colour is dithered to
  uint32_t ditherBlended : 1;  // dithered as the source term of SRCALPHA blending (colour x alpha)
  uint32_t pad : 5;
  // With lighting: the enabled lights (packed at the front of the Lights
  // block, in index order) and which of them are point lights (bit i for
  // the block's light i; spot lights are lit as point lights).
  uint32_t lightCount : 6;
  uint32_t pad2 : 26;
  uint32_t pointLights;
  uint32_t pad3;
  FfpStageKey stage[kD3DMaxTextureStages];

  FfpKey() { std::memset(this, 0, sizeof(*this)); }
  bool operator==(const FfpKey& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};
static_assert(sizeof(FfpStageKey) == 8, "a stage key is one 64-bit word");
static_assert(sizeof(FfpKey) == 16 + 8 * kD3DMaxTextureStages, "FfpKey has no hidden padding");

struct FfpKeyHash {
  size_t operator()(const FfpKey& k) const {
    const uint64_t* w = reinterpret_cast<const uint64_t*>(&k);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(FfpKey) / 8; ++i) h = (h ^ w[i]) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

// The key of the current state for a vertex format and a render target format.
FfpKey BuildFfpKey(const DeviceState& s, DWORD fvf, PixelFormatId target);

// --- Uniform blocks (std140). Keep in step with the GLSL in ffp_shader.cpp.
constexpr GLuint kTransformBinding = 0;
constexpr GLuint kShadingBinding = 1;
constexpr GLuint kLightBinding = 2;

struct FfpTransformBlock {
  float worldView[16];  // D3D layout: GLSL reads rows as columns, so M * v is v * M
  float projection[16];
  float normalMatrix[16];  // inverse transpose of worldView's 3 x 3
  float texture[kD3DMaxTextureStages][16];
};
static_assert(sizeof(FfpTransformBlock) == 64 * 11, "std140 layout of Transforms");

struct FfpShadingBlock {
  float diffuse[4], ambient[4], specular[4], emissive[4];  // material
  float globalAmbient[4];                                  // D3DRENDERSTATE_AMBIENT
  float fogColor[4];
  float textureFactor[4];
  float params[4];     // power, fog start, fog end, fog density
  float alphaRef[4];   // x: D3DRENDERSTATE_ALPHAREF (0..255)
  float fogLinear[4];  // LINEAR fog as f = depth x scale + offset: x scale, y offset
  float borderColor[kD3DMaxTextureStages][4];  // D3DTSS_BORDERCOLOR by stage
  float lodBias[kD3DMaxTextureStages];         // D3DTSS_MIPMAPLODBIAS by stage, four to a vec4
};
static_assert(sizeof(FfpShadingBlock) ==
                  16 * (10 + kD3DMaxTextureStages + kD3DMaxTextureStages / 4),
              "std140 layout of Shading");

struct FfpLight {
  float diffuse[4], specular[4], ambient[4];
  float position[4];     // view space; w: 1 point/spot, 0 directional
  float direction[4];    // view space, towards the light for directional; w: range
  float attenuation[4];  // a0, a1, a2
};
struct FfpLightBlock {
  int32_t count[4];  // x: enabled lights packed at the front
  FfpLight light[kMaxLights];
};
static_assert(sizeof(FfpLight) == 96, "std140 layout of Light");
static_assert(offsetof(FfpLightBlock, light) == 16, "std140 layout of Lights");

// Generated programs by key.
class FfpProgramCache {
 public:
  ~FfpProgramCache();
  // The program for a key, generated and linked on first use; 0 if GL
  // refused it (told once to the shader failure handler, gfx.h).
  GLuint Get(const FfpKey& key);
  // The program that fills the target with one colour (uniform vec4 at
  // *colourLocation) dithered to `dither`'s steps, drawn as three vertices
  // without vertex data; built on first use, 0 if GL refused it.
  GLuint Fill(FfpDither dither, GLint* colourLocation);
  size_t Size() const { return programs_.size(); }

 private:
  struct FillProgram {
    bool tried = false;
    GLuint program = 0;
    GLint colour = -1;
  };
  std::unordered_map<FfpKey, GLuint, FfpKeyHash> programs_;
  FillProgram fill_[4];  // by FfpDither
};

// The GLSL of a key (exposed for tests and debugging).
std::string FfpVertexShader(const FfpKey& key);
std::string FfpFragmentShader(const FfpKey& key);

extern uint64_t gGfxProgramCount;

}  // namespace gfx
