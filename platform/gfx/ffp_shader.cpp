// GLSL for a pipeline shape, and the cache of linked programs. Each piece
// of generated code carries the Direct3D 7 formula it implements.

#include <cstdio>
#include <string>

#include "platform/gfx/ffp.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_counters.h"
#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_cache.h"

namespace gfx {

uint64_t gGfxProgramCount = 0;

namespace {

const char* kBlocks = R"(
layout(std140) uniform Transforms {
  mat4 uWorldView;
  mat4 uProjection;
  mat4 uNormalMatrix;
  mat4 uTexMatrix[8];
};
layout(std140) uniform Shading {
  vec4 uMatDiffuse;
  vec4 uMatAmbient;
  vec4 uMatSpecular;
  vec4 uMatEmissive;
  vec4 uGlobalAmbient;
  vec4 uFogColor;
  vec4 uTextureFactor;
  vec4 uParams;    // power, fog start, fog end, fog density
  vec4 uAlphaRef;  // x: 0..255
  vec4 uFogLinear;  // x: scale, y: offset
  vec4 uBorderColor[8];
  vec4 uLodBias[2];  // stage i: uLodBias[i / 4][i % 4]
};
)";

// The first lines of every shader: the dialect's version line; on ES,
// full precision everywhere, so that both dialects compute alike and the
// blocks read the same in both stages.
std::string Header() {
  if (!gl.es) return "#version 330 core\n";
  return "#version 300 es\n"
         "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
}

const char* kLightBlock = R"(
struct Light {
  vec4 diffuse;
  vec4 specular;
  vec4 ambient;
  vec4 position;
  vec4 direction;
  vec4 attenuation;
};
layout(std140) uniform Lights {
  ivec4 uLightCount;
  Light uLights[32];
};
)";

std::string N(int i) {
  return std::to_string(i);
}

// Fog factor f (1 = no fog) from a depth d:
//   LINEAR f = (end - d) / (end - start), as d x scale + offset (the Shading
//   block's fogLinear); EXP f = 1/e^(d*density); EXP2 f = 1/e^((d*density)^2);
//   clamped to 0..1.
std::string FogFormula(uint32_t mode, const char* d) {
  const std::string dd = d;
  switch (mode) {
    case D3DFOG_LINEAR:
      return "clamp(" + dd + " * uFogLinear.x + uFogLinear.y, 0.0, 1.0)";
    case D3DFOG_EXP:
      return "clamp(exp(-" + dd + " * uParams.w), 0.0, 1.0)";
    case D3DFOG_EXP2:
      return "clamp(exp(-(" + dd + " * uParams.w) * (" + dd + " * uParams.w)), 0.0, 1.0)";
    default:
      return "1.0";
  }
}

std::string MaterialColour(uint32_t source, const char* material) {
  switch (source) {
    case 1:
      return "aDiffuse";
    case 2:
      return "aSpecular";
    default:
      return material;
  }
}

// A stage argument: selector (DIFFUSE, CURRENT, TEXTURE, TFACTOR, SPECULAR)
// with COMPLEMENT (1 - x).
std::string Arg(uint32_t arg, bool alpha) {
  std::string v;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      v = "diffuse";
      break;
    case D3DTA_CURRENT:
      v = "current";
      break;
    case D3DTA_TEXTURE:
      v = "tex";
      break;
    case D3DTA_TFACTOR:
      v = "uTextureFactor";
      break;
    case D3DTA_SPECULAR:
      v = "specular";
      break;
    default:
      v = "vec4(1.0)";
      break;
  }
  if (arg & D3DTA_COMPLEMENT) v = "(vec4(1.0) - " + v + ")";
  return v + (alpha ? ".a" : ".rgb");
}

// One texture operation on arguments a1, a2 (colour: vec3, alpha: float).
std::string Op(uint32_t op, const std::string& a1, const std::string& a2, bool alpha) {
  switch (op) {
    case D3DTOP_SELECTARG1:
      return a1;  // Arg1
    case D3DTOP_SELECTARG2:
      return a2;  // Arg2
    case D3DTOP_MODULATE:
      return a1 + " * " + a2;  // Arg1 x Arg2
    case D3DTOP_MODULATE2X:
      return "(" + a1 + " * " + a2 + ") * 2.0";  // (Arg1 x Arg2) << 1
    case D3DTOP_MODULATE4X:
      return "(" + a1 + " * " + a2 + ") * 4.0";  // (Arg1 x Arg2) << 2
    case D3DTOP_ADD:
      return a1 + " + " + a2;  // Arg1 + Arg2
    default:
      return alpha ? "current.a" : "current.rgb";
  }
}

// Does an enabled stage take `selector` (D3DTA_SPECULAR, ...) as an argument?
bool StagesRead(const FfpKey& k, uint32_t selector) {
  for (const FfpStageKey& st : k.stage) {
    if (!st.colorOp) break;
    const uint32_t args[4] = {
        static_cast<uint32_t>(st.colorArg1), static_cast<uint32_t>(st.colorArg2),
        static_cast<uint32_t>(st.alphaArg1), static_cast<uint32_t>(st.alphaArg2)};
    for (uint32_t a : args)
      if ((a & D3DTA_SELECTMASK) == selector) return true;
  }
  return false;
}

// Arguments lie in 0..1; only these operations can leave that range and
// need the clamp the fixed-point hardware applies.
bool MayLeaveUnitRange(uint32_t op) {
  return op == D3DTOP_MODULATE2X || op == D3DTOP_MODULATE4X || op == D3DTOP_ADD;
}

const char* CompareGlsl(uint32_t func) {
  switch (func) {
    case D3DCMP_NEVER:
      return "false";
    case D3DCMP_LESS:
      return "a < ref";
    case D3DCMP_EQUAL:
      return "a == ref";
    case D3DCMP_LESSEQUAL:
      return "a <= ref";
    case D3DCMP_GREATER:
      return "a > ref";
    case D3DCMP_NOTEQUAL:
      return "a != ref";
    case D3DCMP_GREATEREQUAL:
      return "a >= ref";
    default:
      return "true";
  }
}

// Texture coordinates of a set as the vector the texture matrix multiplies:
// the missing components are 1 then 0, so (u, v) becomes (u, v, 1, 0) and
// the third row of the matrix shifts 2D coordinates.
std::string CoordVector(const FfpStageKey& st) {
  const std::string a = "aTex" + N(st.coordSet);
  switch (st.coordSize) {
    case 1:
      return "vec4(" + a + ", 1.0, 0.0, 0.0)";
    case 2:
      return "vec4(" + a + ", 1.0, 0.0)";
    case 3:
      return "vec4(" + a + ", 1.0)";
    case 4:
      return a;
    default:
      return "vec4(0.0, 0.0, 1.0, 0.0)";
  }
}

const char* CoordType(uint32_t size) {
  switch (size) {
    case 1:
      return "float";
    case 3:
      return "vec3";
    case 4:
      return "vec4";
    default:
      return "vec2";
  }
}

// The largest step value of each colour channel in a dithered target, and
// the 8-bit value a step n reads back as, floor(n x span): the step's bits
// repeated below themselves (n << 3 | n >> 2 for five bits).
const char* DitherSteps(uint32_t dither) {
  switch (dither) {
    case kDither565:
      return "vec3(31.0, 63.0, 31.0)";
    case kDither555:
      return "vec3(31.0)";
    default:
      return "vec3(15.0)";
  }
}
const char* DitherSpans(uint32_t dither) {
  switch (dither) {
    case kDither565:
      return "vec3(8.25, 4.0625, 8.25)";
    case kDither555:
      return "vec3(8.25)";
    default:
      return "vec3(17.0)";
  }
}

// 4 x 4 ordered (Bayer) dither of `current` to the target's steps: each
// pixel of a 4 x 4 tile has its own threshold in 1/32 .. 31/32, and the
// colour goes to the step below or above it as its place between the 8-bit
// values of those two steps passes that threshold, so a flat colour comes out
// as a fixed pattern of both steps whose mean, as read back, is that colour
// (in the darkest steps too). The result is a whole step, which every way of
// storing it into the target keeps as it is. Alpha is not dithered. With
// SRCALPHA blending (`blended`) what lands in the target is colour x alpha:
// that product is dithered, raised by a quarter step and divided by alpha
// again, so that neither a store that rounds nor one that truncates
// (llvmpipe's 5-6-5) moves it off its step; dithering the colour before the
// product would lose the darkest steps to the store.
// The Bayer index comes from the pixel's low bits, with d = x ^ y:
// (d & 1) << 3 | (y & 1) << 2 | (d & 2) | (y & 2) >> 1 gives the rows
// 0 8 2 10 / 12 4 14 6 / 3 11 1 9 / 15 7 13 5. Integer work rather than a
// table, which costs a software rasteriser a gather per pixel.
std::string DitherGlsl(uint32_t dither, bool blended) {
  std::string s = "  ivec2 ditherPixel = ivec2(gl_FragCoord.xy);\n";
  s += "  int ditherX = ditherPixel.x ^ ditherPixel.y, ditherY = ditherPixel.y;\n";
  s += "  int ditherIndex = ((ditherX & 1) << 3) | ((ditherY & 1) << 2) | (ditherX & 2) | "
       "((ditherY & 2) >> 1);\n";
  s += "  float ditherThreshold = (float(ditherIndex) + 0.5) / 16.0;\n";
  s += std::string("  vec3 ditherSteps = ") + DitherSteps(dither) + ";\n";
  s += std::string("  vec3 ditherSpan = ") + DitherSpans(dither) + ";\n";
  const char* weight = blended ? "current.a" : "1.0";
  s += std::string("  float ditherWeight = ") + weight + ";\n";
  s += "  vec3 ditherValue = clamp(current.rgb * ditherWeight, 0.0, 1.0) * 255.0;\n";
  s += "  vec3 ditherLow = floor(ditherValue / ditherSpan);\n";
  s += "  ditherLow += step(floor((ditherLow + 1.0) * ditherSpan), ditherValue);\n";
  s += "  vec3 ditherBase = floor(ditherLow * ditherSpan);\n";
  s += "  vec3 ditherPlace = (ditherValue - ditherBase) / (floor((ditherLow + 1.0) * ditherSpan) - "
       "ditherBase);\n";
  s += "  vec3 ditherStep = ditherLow + floor(ditherPlace + ditherThreshold);\n";
  if (blended)
    s += "  if (ditherWeight > 0.0) current.rgb = (ditherStep + 0.25) / (ditherSteps * "
         "ditherWeight);\n";
  else
    s += "  current.rgb = ditherStep / ditherSteps;\n";
  return s;
}

// The outputs of the vertex program the fragment program reads.
struct Varyings {
  bool specular;   // vSpecular: added after the stages, or a stage's argument
  bool eyeDepth;   // vEyeDepth: table fog per pixel
  bool vertexFog;  // vFog: the fog factor per vertex
};
Varyings VaryingsOf(const FfpKey& k) {
  return {k.specular || StagesRead(k, D3DTA_SPECULAR), k.fogMode && !k.fogPerVertex,
          k.fogMode && k.fogPerVertex};
}

// One light's share, for light i of the block (a point light or a
// directional one, as the key says); V is the direction to the viewer.
std::string LightTerm(const FfpKey& k, int i) {
  const std::string l = "uLights[" + N(i) + "]";
  const bool point = (k.pointLights >> i) & 1;
  std::string s = "  {  // light " + N(i) + (point ? ": point\n" : ": directional\n");
  std::string atten;
  std::string indent = "    ";
  if (point) {
    // Beyond its range a point light adds nothing; inside,
    // Atten = 1 / (a0 + a1 d + a2 d^2).
    s += "    vec3 toLight = " + l + ".position.xyz - P;\n";
    s += "    float d = length(toLight);\n";
    s += "    if (d <= " + l + ".direction.w) {\n";
    indent = "      ";
    s += indent + "vec3 L = d > 0.0 ? toLight / d : vec3(0.0);\n";
    s += indent + "vec4 a = " + l + ".attenuation;\n";
    s += indent + "float denom = a.x + a.y * d + a.z * d * d;\n";
    s += indent + "float atten = denom > 0.0 ? 1.0 / denom : 1.0;\n";
    atten = "atten * ";
  } else {
    s += indent + "vec3 L = " + l + ".direction.xyz;\n";  // normalised, towards the light
  }
  // Ambient += Atten x La; Diffuse += Atten x Ld x max(N.L, 0)
  s += indent + "float nDotL = max(dot(n, L), 0.0);\n";
  s += indent + "ambientSum += " + atten + l + ".ambient.rgb;\n";
  s += indent + "diffuseSum += " + atten + "nDotL * " + l + ".diffuse.rgb;\n";
  if (k.specular) {
    // Specular += Atten x Ls x max(N.H, 0)^Power, H = norm(L + V).
    s += indent + "vec3 H = normalize(L + V);\n";
    s += indent + "float nDotH = max(dot(n, H), 0.0);\n";
    s += indent + "float spec = uParams.x > 0.0 ? pow(nDotH, uParams.x) : 1.0;\n";
    s += indent + "if (nDotL > 0.0 && nDotH > 0.0) specularSum += " + atten + "spec * " + l +
         ".specular.rgb;\n";
  }
  if (point) s += "    }\n";
  s += "  }\n";
  return s;
}

}  // namespace

std::string FfpVertexShader(const FfpKey& k) {
  const Varyings out = VaryingsOf(k);
  std::string s = Header();
  s += kBlocks;
  if (k.lighting && k.lightCount) s += kLightBlock;
  s += "layout(location = 0) in vec3 aPosition;\n";
  if (k.hasNormal) s += "layout(location = 1) in vec3 aNormal;\n";
  if (k.hasDiffuse) s += "layout(location = 2) in vec4 aDiffuseBgra;\n";
  if (k.hasSpecular) s += "layout(location = 3) in vec4 aSpecularBgra;\n";
  bool setDeclared[8] = {};
  for (int i = 0; i < 8; ++i) {
    const FfpStageKey& st = k.stage[i];
    if (st.samples && st.coordSize && !setDeclared[st.coordSet]) {
      setDeclared[st.coordSet] = true;
      s += "layout(location = " + N(4 + st.coordSet) + ") in " + CoordType(st.coordSize) + " aTex" +
           N(st.coordSet) + ";\n";
    }
  }
  const std::string flat = k.flat ? "flat " : "";
  s += flat + "out vec4 vDiffuse;\n";
  if (out.specular) s += flat + "out vec4 vSpecular;\n";
  if (out.eyeDepth) s += "out float vEyeDepth;\n";
  if (out.vertexFog) s += "out float vFog;\n";
  for (int i = 0; i < 8; ++i)
    if (k.stage[i].samples) s += "out vec2 vTex" + N(i) + ";\n";
  s += "void main() {\n";
  // D3DCOLOR is 0xAARRGGBB, bytes B G R A in memory, read as four bytes.
  if (k.hasDiffuse) s += "  vec4 aDiffuse = aDiffuseBgra.bgra;\n";
  if (k.hasSpecular) s += "  vec4 aSpecular = aSpecularBgra.bgra;\n";
  s += "  gl_PointSize = 1.0;\n";  // ES draws points only at the size the shader gives
  // Row vectors: eye = position x World x View; clip = eye x Projection.
  s += "  vec4 eye = uWorldView * vec4(aPosition, 1.0);\n";
  s += "  vec4 clip = uProjection * eye;\n";
  // Direct3D's clip z runs 0..w (GL's -w..w); rows are stored top first, so y flips.
  s += "  gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);\n";
  if (out.eyeDepth) s += "  vEyeDepth = eye.z;\n";
  if (k.lighting) {
    const std::string md = MaterialColour(k.diffuseSource, "uMatDiffuse");
    const std::string ma = MaterialColour(k.ambientSource, "uMatAmbient");
    const std::string ms = MaterialColour(k.specularSource, "uMatSpecular");
    const std::string me = MaterialColour(k.emissiveSource, "uMatEmissive");
    s += "  vec3 ambientSum = vec3(0.0), diffuseSum = vec3(0.0), specularSum = vec3(0.0);\n";
    if (k.lightCount) {
      s += k.hasNormal ? "  vec3 n = mat3(uNormalMatrix) * aNormal;\n" : "  vec3 n = vec3(0.0);\n";
      if (k.normalize) s += "  if (dot(n, n) > 0.0) n = normalize(n);\n";
      s += "  vec3 P = eye.xyz;\n";
      // V: towards the camera (local viewer) or (0, 0, -1).
      if (k.specular)
        s += k.localViewer ? "  vec3 V = length(P) > 0.0 ? normalize(-P) : vec3(0.0, 0.0, -1.0);\n"
                           : "  vec3 V = vec3(0.0, 0.0, -1.0);\n";
      for (uint32_t i = 0; i < k.lightCount; ++i) s += LightTerm(k, static_cast<int>(i));
    }
    // Colour = Emissive + Ambient_m x (GlobalAmbient + sum La) + Diffuse_m x sum Ld..
    s += "  vDiffuse.rgb = clamp(" + me + ".rgb + " + ma +
         ".rgb * (uGlobalAmbient.rgb + ambientSum) + " + md + ".rgb * diffuseSum, 0.0, 1.0);\n";
    s += "  vDiffuse.a = clamp(" + md + ".a, 0.0, 1.0);\n";  // alpha: the diffuse material's
    if (out.specular)
      s += k.specular ? "  vSpecular = vec4(clamp(" + ms + ".rgb * specularSum, 0.0, 1.0), 0.0);\n"
                      : "  vSpecular = vec4(0.0);\n";
  } else {
    s += k.hasDiffuse ? "  vDiffuse = aDiffuse;\n" : "  vDiffuse = vec4(1.0);\n";
    if (out.specular)
      s += k.hasSpecular ? "  vSpecular = aSpecular;\n" : "  vSpecular = vec4(0.0);\n";
  }
  if (out.vertexFog) {
    s += k.rangeFog ? "  float fogDepth = length(eye.xyz);\n" : "  float fogDepth = eye.z;\n";
    s += "  vFog = " + FogFormula(k.fogMode, "fogDepth") + ";\n";
  }
  for (int i = 0; i < 8; ++i) {
    const FfpStageKey& st = k.stage[i];
    if (!st.samples) continue;
    // Texture transform: coords' = coords x T_stage; the stages read u and v.
    if (st.ttffCount)
      s += "  vTex" + N(i) + " = (uTexMatrix[" + N(i) + "] * " + CoordVector(st) + ").xy;\n";
    else
      s += "  vTex" + N(i) + " = " + CoordVector(st) + ".xy;\n";
  }
  s += "}\n";
  return s;
}

std::string FfpFragmentShader(const FfpKey& k) {
  const Varyings in = VaryingsOf(k);
  std::string s = Header();
  s += kBlocks;
  const std::string flat = k.flat ? "flat " : "";
  s += flat + "in vec4 vDiffuse;\n";
  if (in.specular) s += flat + "in vec4 vSpecular;\n";
  if (in.eyeDepth) s += "in float vEyeDepth;\n";
  if (in.vertexFog) s += "in float vFog;\n";
  s += "out vec4 oColor;\n";
  for (int i = 0; i < 8; ++i) {
    if (!k.stage[i].samples) continue;
    s += "in vec2 vTex" + N(i) + ";\nuniform sampler2D uTex" + N(i) + ";\n";
  }
  s += "void main() {\n";
  s += "  vec4 diffuse = vDiffuse;\n";
  if (in.specular) s += "  vec4 specular = vSpecular;\n";
  s += "  vec4 current = diffuse;\n  vec4 tex = vec4(1.0);\n";
  for (int i = 0; i < 8; ++i) {
    const FfpStageKey& st = k.stage[i];
    if (!st.colorOp) break;
    s += "  // stage " + N(i) + "\n";
    if (st.samples) {
      const std::string uv = "vTex" + N(i);
      // MIPMAPLODBIAS is added to the level of detail GL computes.
      const std::string bias = st.lodBias ? ", uLodBias[" + N(i / 4) + "]." + "xyzw"[i % 4] : "";
      s += "  tex = texture(uTex" + N(i) + ", " + uv + bias + ");\n";
      if (st.borderU || st.borderV) {
        // BORDER: coordinates outside 0..1 give the border colour (the
        // sampler clamps to the edge; ES 3.0 has no border of its own).
        std::string outside;
        if (st.borderU) outside = uv + ".x < 0.0 || " + uv + ".x > 1.0";
        if (st.borderV)
          outside +=
              std::string(outside.empty() ? "" : " || ") + uv + ".y < 0.0 || " + uv + ".y > 1.0";
        s += "  if (" + outside + ") tex = uBorderColor[" + N(i) + "];\n";
      }
    } else {
      s += "  tex = vec4(1.0);\n";  // no texture bound: the texture argument is opaque white
    }
    const std::string colour =
        Op(st.colorOp, Arg(st.colorArg1, false), Arg(st.colorArg2, false), false);
    const std::string alpha = st.alphaOp == D3DTOP_DISABLE ? "current.a"
                                                           : Op(st.alphaOp, Arg(st.alphaArg1, true),
                                                                Arg(st.alphaArg2, true), true);
    // Each stage's result is clamped to 0..1, as the fixed-point hardware does.
    if (MayLeaveUnitRange(st.colorOp) || MayLeaveUnitRange(st.alphaOp))
      s += "  current = clamp(vec4(" + colour + ", " + alpha + "), 0.0, 1.0);\n";
    else
      s += "  current = vec4(" + colour + ", " + alpha + ");\n";
  }
  // The specular colour is added after the texture stages.
  if (k.specular) s += "  current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
  if (k.alphaFunc) {
    // Alpha test: keep the pixel when (alpha x 255) func AlphaRef.
    s += "  float a = floor(current.a * 255.0 + 0.5);\n  float ref = uAlphaRef.x;\n";
    s += std::string("  if (!(") + CompareGlsl(k.alphaFunc) + ")) discard;\n";
  }
  if (k.fogMode) {
    // Colour = f x Colour + (1 - f) x FogColor; table fog per pixel on eye depth.
    if (in.vertexFog)
      s += "  float f = vFog;\n";
    else
      s += "  float f = " + FogFormula(k.fogMode, "vEyeDepth") + ";\n";
    s += "  current.rgb = mix(uFogColor.rgb, current.rgb, f);\n";
  }
  if (k.dither) s += DitherGlsl(k.dither, k.ditherBlended);
  s += "  oColor = current;\n}\n";
  return s;
}

namespace {

void WriteToStandardError(const char* log) {
  std::fprintf(stderr, "a generated shader program was refused: %s\n", log);
}

GfxShaderFailureHandler gShaderFailure = &WriteToStandardError;
bool gBreakPrograms = false;

// A shader object of `source`, compiled; whether it compiled is asked only
// when its program does not link (CompileError).
GLuint Compile(GLenum type, const std::string& source) {
  GLuint shader = gl.CreateShader(type);
  const char* text = source.c_str();
  gl.ShaderSource(shader, 1, &text, nullptr);
  gl.CompileShader(shader);
  return shader;
}

// GL's log of a shader that did not compile, or empty when it compiled.
std::string CompileError(GLuint shader, GLenum type) {
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return "";
  char log[2048] = {};
  gl.GetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
  return std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
}

// Compiles and links a program; 0 when GL refuses it, told to the handler.
// Only the link's status is asked for: each question waits for the driver
// to finish what it was given (in a browser, a round trip to its GPU
// process), and a program that linked had both its shaders compile.
GLuint Link(const std::string& vertex, std::string fragment) {
  if (gBreakPrograms) fragment.insert(fragment.find('\n') + 1, "#error broken on purpose\n");
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
  GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  gl.LinkProgram(program);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) {
    ++gGfxProgramCount;
    CountProgram(vertex.size() + fragment.size());
  } else {
    std::string error = CompileError(vs, GL_VERTEX_SHADER);
    if (error.empty()) error = CompileError(fs, GL_FRAGMENT_SHADER);
    if (error.empty()) {
      char log[2048] = {};
      gl.GetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
      error = std::string("program link: ") + log;
    }
    gl.DeleteProgram(program);
    program = 0;
    gShaderFailure(error.c_str());
  }
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  return program;
}

// A triangle past the corners of the target, from the vertex number alone
// (no vertex data), in the uniform colour dithered to the target's steps.
const char* kFillVertex = R"(
void main() {
  gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1), 0.0, 1.0);
}
)";

}  // namespace

GLuint FfpProgramCache::Get(const FfpKey& key) {
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second;
  // A refused key is kept as 0: told once, never built again.
  GLuint program = Link(FfpVertexShader(key), FfpFragmentShader(key));
  if (program) {
    const char* blocks[3] = {"Transforms", "Shading", "Lights"};
    const GLuint bindings[3] = {kTransformBinding, kShadingBinding, kLightBinding};
    for (int b = 0; b < 3; ++b) {
      GLuint index = gl.GetUniformBlockIndex(program, blocks[b]);
      if (index != GL_INVALID_INDEX) gl.UniformBlockBinding(program, index, bindings[b]);
    }
    GlUseProgram(program);
    for (int i = 0; i < 8; ++i) {
      GLint loc = gl.GetUniformLocation(program, ("uTex" + std::to_string(i)).c_str());
      if (loc >= 0) gl.Uniform1i(loc, i);
    }
  }
  programs_.emplace(key, program);
  return program;
}

GLuint FfpProgramCache::Fill(FfpDither dither, GLint* colourLocation) {
  FillProgram& f = fill_[dither];
  if (!f.tried) {
    f.tried = true;
    std::string fragment = Header() + "uniform vec4 uFill;\nout vec4 oColor;\nvoid main() {\n";
    fragment += "  vec4 current = uFill;\n";
    if (dither) fragment += DitherGlsl(dither, false);
    fragment += "  oColor = current;\n}\n";
    f.program = Link(Header() + kFillVertex, fragment);
    if (f.program) f.colour = gl.GetUniformLocation(f.program, "uFill");
  }
  *colourLocation = f.colour;
  return f.program;
}

FfpProgramCache::~FfpProgramCache() {
  for (auto& entry : programs_)
    if (entry.second) gl.DeleteProgram(entry.second);
  for (const FillProgram& f : fill_)
    if (f.program) gl.DeleteProgram(f.program);
}

}  // namespace gfx

GfxShaderFailureHandler GfxSetShaderFailureHandler(GfxShaderFailureHandler handler) {
  const GfxShaderFailureHandler previous = gfx::gShaderFailure;
  gfx::gShaderFailure = handler ? handler : &gfx::WriteToStandardError;
  return previous;
}

void GfxBreakGeneratedPrograms(bool broken) {
  gfx::gBreakPrograms = broken;
}
