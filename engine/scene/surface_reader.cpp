/*
 * Decodes one SURF chunk of a LightWave object, held in memory, into a Surface of the scene.
 * ReadSurfaceChunk reads the surface name and finds or registers the surface. It then walks the
 * sub-chunks (4-byte tag, big-endian 16-bit length, data) and hands each to ApplySubChunk. A Layer
 * value carried across the walk records which texture slot the last CTEX, LTEX or RTEX opened, so
 * later parameter and TIMG sub-chunks land in that slot. TIMG registers the image in the scene's
 * texture table and loads it if it is not decoded yet, and after every sub-chunk CheckLayers makes
 * sure each texture flag on the surface has its image.
 */
#include "engine/scene/surface_reader.h"

#include <cstring>

#include "engine/core/math.h"
#include "engine/core/report.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_textures.h"
#include "engine/textures/texture_table.h"

namespace {

// "FLAG" bits of a LightWave surface.
constexpr uint16_t kLwOutline = 1u << 1;
constexpr uint16_t kLwSmoothing = 1u << 2;
constexpr uint16_t kLwSharpTerminator = 1u << 7;
constexpr uint16_t kLwDoubleSided = 1u << 8;
constexpr uint16_t kLwAdditive = 1u << 9;

// "TFLG" bits of a texture layer.
constexpr uint16_t kLwAxisX = 1u << 0;
constexpr uint16_t kLwAxisY = 1u << 1;
constexpr uint16_t kLwAxisZ = 1u << 2;
constexpr uint16_t kLwPixelBlending = 1u << 5;

// Scales the 16-bit LUMI, DIFF, SPEC, REFL and TRAN values: 128 becomes 0.5 and 256 becomes 1.0.
constexpr float kByteFraction = 0.00390625f;  // 1/256

// The texture layer that parameter sub-chunks act on, and the surface flag
// its image sets (0 for a texture type this reader cannot draw).
struct Layer {
  // Slot that TIMG and the parameter sub-chunks write to; null until the first CTEX, LTEX or RTEX,
  // and while null those sub-chunks are ignored.
  TextureSlot* slot;
  // Surface flag that SetLayerImage ORs in once the slot's image is set.
  uint32_t inUseFlag;
};

// Big-endian: the bytes 0x01 0x02 give 258.
uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Builds the IEEE bit pattern from four big-endian bytes and copies it out with memcpy, so the
// result does not depend on host byte order.
float ReadReal(const uint8_t* p) {
  uint32_t bits = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  float value;
  memcpy(&value, &bits, 4);
  return value;
}

void ReadVector(const uint8_t* p, Vector3* out) {
  SetVector(ReadReal(p), ReadReal(p + 4), ReadReal(p + 8), out);
}

// The sub-chunk's text, NUL-terminated within 255 characters.
void ReadText(const uint8_t* data, int size, char out[256]) {
  int length = 0;
  while (length < size && length < 255 && data[length] != 0) ++length;
  memcpy(out, data, length);
  out[length] = '\0';
}

// Floor of the base-2 logarithm: 64 gives 6, 100 gives 6, and both 0 and 1 give 0.
int32_t Log2(uint16_t value) {
  int32_t bits = 0;
  while (value > 1) {
    value >>= 1;
    ++bits;
  }
  return bits;
}

// "CTEX" and "LTEX": the mapping type from the texture type name. Other
// names warn and leave the layer unable to set its in-use flag.
void StartImageLayer(const uint8_t* data, int size, Layer* layer, uint32_t inUseFlag) {
  static const struct {
    const char* name;
    uint8_t type;
  } kTypes[] = {{"Planar Image Map", kMappingPlanar},
                {"Cylindrical Image Map", kMappingCylindrical},
                {"Spherical Image Map", kMappingSpherical},
                {"Front Projection Image Map", kMappingSpherical}};
  char name[256];
  ReadText(data, size, name);
  // Front Projection Image Map is given the spherical mapping type, like Spherical Image Map.
  for (const auto& type : kTypes) {
    if (strcmp(name, type.name) == 0) {
      layer->slot->mapping.mappingType = type.type;
      layer->inUseFlag = inUseFlag;
      return;
    }
  }
  // With the flag cleared, a later TIMG still stores the image in the slot but ORs no surface
  // flag, so the surface never marks that layer as in use.
  layer->inUseFlag = 0;
  SetReportDetailsText("'%s' texture type not supported!", name);
  EngineWarning(nullptr, nullptr, FeatureNotSupported);
}

// "TIMG": the layer's image, registered in the scene and decoded on first use.
int SetLayerImage(Scene* scene, const uint8_t* data, int size, Surface* surface, const Layer& layer,
                  bool* reported) {
  char name[256];
  ReadText(data, size, name);
  TextureEntry* entry = RegisterTexture(scene, name);
  // When the table cannot take the name, the answer is the error handler's result, or
  // StructuresOverflow when the handler answers 0.
  if (entry == nullptr) {
    *reported = true;
    int result = EngineError(nullptr, nullptr, StructuresOverflow);
    return result != 0 ? result : StructuresOverflow;
  }
  layer.slot->image = entry;
  // An entry that an earlier surface already decoded is reused without loading it again.
  if (entry->image == nullptr) {
    *reported = true;
    if (int result = LoadTextureImage(name, entry)) return result;
    *reported = false;
  }
  surface->flags |= layer.inUseFlag;
  return 0;
}

// A layer in use must have its image. Answers 0 or the handler's result.
int CheckLayers(const Surface* surface) {
  struct Check {
    uint32_t flag;
    const TextureSlot* slot;
    const char* debug;
    const char* details;
  };
  // The reflection check passes no debug text, while the colour and luminosity checks pass the
  // surface name.
  const Check checks[] = {
      {kSurfaceReflectionTexture, &surface->reflectionTexture, nullptr,
       "Reflection map file not specified!"},
      {kSurfaceColorTexture, &surface->colorTexture, surface->name,
       "Color map file not specified!"},
      {kSurfaceLuminosityTexture, &surface->luminosityTexture, surface->name,
       "Luminosity map file not specified!"},
  };
  for (const Check& check : checks) {
    // Because this runs after every sub-chunk, a texture flag may only be set together with its
    // slot's image, as SetLayerImage does.
    if ((surface->flags & check.flag) && check.slot->image == nullptr) {
      int result = EngineError(check.debug, check.details, FeatureNotSupported);
      return result != 0 ? result : FeatureNotSupported;
    }
  }
  return 0;
}

// Bytes of data each sub-chunk needs; shorter ones are refused.
int NeededSize(const char* tag) {
  static const struct {
    const char* tag;
    int size;
  } kSizes[] = {{"COLR", 3}, {"FLAG", 2}, {"LUMI", 2},  {"DIFF", 2},  {"SPEC", 2},  {"REFL", 2},
                {"TRAN", 2}, {"VLUM", 4}, {"VDIF", 4},  {"VSPC", 4},  {"VRFL", 4},  {"VTRN", 4},
                {"GLOS", 2}, {"TFLG", 2}, {"TSIZ", 12}, {"TCTR", 12}, {"TFAL", 12}, {"TVEL", 12},
                {"TFP0", 4}, {"TFP1", 4}, {"TAAS", 4},  {"TWRP", 4}};
  for (const auto& entry : kSizes) {
    if (memcmp(tag, entry.tag, 4) == 0) return entry.size;
  }
  // Unknown tags and the text sub-chunks (CTEX, LTEX, TIMG) need 0 bytes, so any length passes;
  // ReadText bounds itself by the size instead.
  return 0;
}

// Parameters of the current texture layer; ignored while no layer is current.
void ApplyLayerParameter(const char* tag, const uint8_t* d, TextureMapping* m) {
  if (memcmp(tag, "TFLG", 4) == 0) {
    const uint16_t flags = ReadU16(d);
    // Only the first of the X, Y and Z bits that is set counts; with none set the axis keeps its
    // value.
    if (flags & kLwAxisX) {
      m->axis = kAxisX;
    } else if (flags & kLwAxisY) {
      m->axis = kAxisY;
    } else if (flags & kLwAxisZ) {
      m->axis = kAxisZ;
    }
    if (!(flags & kLwPixelBlending)) m->flags = kTextureNoPixelBlending;
  } else if (memcmp(tag, "TSIZ", 4) == 0) {
    ReadVector(d, &m->size);
  } else if (memcmp(tag, "TCTR", 4) == 0) {
    ReadVector(d, &m->center);
  } else if (memcmp(tag, "TFAL", 4) == 0) {
    ReadVector(d, &m->falloff);
  } else if (memcmp(tag, "TVEL", 4) == 0) {
    ReadVector(d, &m->velocity);
  } else if (memcmp(tag, "TFP0", 4) == 0) {
    m->widthWraps = ReadReal(d);
  } else if (memcmp(tag, "TFP1", 4) == 0) {
    m->heightWraps = ReadReal(d);
  } else if (memcmp(tag, "TAAS", 4) == 0) {
    // Stored one lower, so a TAAS of 1.0 gives a bias of 0.
    m->lodBias = ReadReal(d) - 1.0f;
  } else if (memcmp(tag, "TWRP", 4) == 0) {
    // Each wrap mode keeps only the low 8 bits of its 16-bit value.
    m->wrapU = static_cast<uint8_t>(ReadU16(d));
    m->wrapV = static_cast<uint8_t>(ReadU16(d + 2));
  }
}

// One sub-chunk. Answers 0 or an ErrorCode.
int ApplySubChunk(Scene* scene, Surface* s, Layer* layer, const char* tag, const uint8_t* d,
                  int size, bool* reported) {
  if (size < NeededSize(tag)) {
    SetReportDetailsText("Surface '%s': sub-chunk '%.4s' is too short (%d bytes)", s->name, tag,
                         size);
    return IncorrectFile;
  }
  auto is = [tag](const char* name) { return memcmp(tag, name, 4) == 0; };
  if (is("COLR")) {
    // Red, green and blue bytes become 0xRRGGBB: 0x80 0x40 0x20 gives 0x804020.
    s->color = uint32_t{d[0]} << 16 | uint32_t{d[1]} << 8 | d[2];
  } else if (is("FLAG")) {
    const uint16_t flags = ReadU16(d);
    // Every FLAG sets either smooth or flat, and bits are only ORed in, so flags from an earlier
    // FLAG stay set.
    s->flags |= (flags & kLwSmoothing) ? kSurfaceSmooth : kSurfaceFlat;
    if (flags & kLwDoubleSided) s->flags |= kSurfaceDoubleSided;
    if (flags & kLwOutline) s->flags |= kSurfaceOutline;
    if (flags & kLwSharpTerminator) s->flags |= kSurfaceKeepColor;
    if (flags & kLwAdditive) s->flags |= kSurfaceAdditive;
  } else if (is("LUMI")) {
    // The V-prefixed sub-chunks below set the same fields as reals, so whichever form comes later
    // wins.
    s->luminosity = ReadU16(d) * kByteFraction;
  } else if (is("DIFF")) {
    s->diffuse = ReadU16(d) * kByteFraction;
  } else if (is("SPEC")) {
    s->specular = ReadU16(d) * kByteFraction;
  } else if (is("REFL")) {
    s->reflection = ReadU16(d) * kByteFraction;
  } else if (is("TRAN")) {
    s->transparency = ReadU16(d) * kByteFraction;
  } else if (is("VLUM")) {
    s->luminosity = ReadReal(d);
  } else if (is("VDIF")) {
    s->diffuse = ReadReal(d);
  } else if (is("VSPC")) {
    s->specular = ReadReal(d);
  } else if (is("VRFL")) {
    s->reflection = ReadReal(d);
  } else if (is("VTRN")) {
    s->transparency = ReadReal(d);
  } else if (is("GLOS")) {
    // A GLOS of 64 gives glossiness 6.
    s->glossiness = Log2(ReadU16(d));
  } else if (is("CTEX")) {
    *layer = {&s->colorTexture, 0};
    TextureMapping* m = &s->colorTexture.mapping;
    // Defaults for a new colour layer, set before the type is read so that a later TWRP, TFP0 or
    // TFP1 can override them.
    m->wrapU = m->wrapV = 2;
    // The colour becomes white unless an earlier FLAG set the sharp-terminator bit
    // (kSurfaceKeepColor); a FLAG that comes after CTEX does not bring the old colour back.
    if (!(s->flags & kSurfaceKeepColor)) s->color = 0x00FFFFFF;
    m->widthWraps = m->heightWraps = 1.0f;
    StartImageLayer(d, size, layer, kSurfaceColorTexture);
  } else if (is("LTEX")) {
    *layer = {&s->luminosityTexture, 0};
    s->luminosityTexture.mapping.widthWraps = s->luminosityTexture.mapping.heightWraps = 1.0f;
    StartImageLayer(d, size, layer, kSurfaceLuminosityTexture);
  } else if (is("RTEX")) {
    *layer = {&s->reflectionTexture, kSurfaceReflectionTexture};
  } else if (layer->slot != nullptr) {
    // Only while a layer is current: TIMG sets the layer's image, and every other tag goes to
    // ApplyLayerParameter, which ignores tags it does not know.
    if (is("TIMG")) return SetLayerImage(scene, d, size, s, *layer, reported);
    ApplyLayerParameter(tag, d, &layer->slot->mapping);
  }
  return 0;
}

}  // namespace

namespace vantor {

bool ReadSurfaceName(const uint8_t* data, int32_t left, char name[256], int32_t* advance) {
  // Looks at no more than 256 bytes, so 256 non-NUL bytes make the length 256 and the name is
  // refused.
  const int32_t limit = left < 256 ? left : 256;
  int32_t length = 0;
  while (length < limit && data[length] != 0) ++length;
  if (length > 255) return false;
  // The advance counts the name and its NUL, rounded up to even: "Body" gives 6 and "Car" gives 4.
  memcpy(name, data, length);
  name[length] = '\0';
  *advance = (length + 2) & ~1;
  return true;
}

int ReadSurfaceChunk(Scene* scene, const uint8_t* data, int32_t size, bool* reported) {
  char name[256];
  int32_t offset = 0;
  if (!ReadSurfaceName(data, size, name, &offset)) return IncorrectFile;
  // A null result is answered as StructuresOverflow without going through the error handler.
  Surface* surface = FindSurface(scene, name);
  if (surface == nullptr) return StructuresOverflow;
  // The layer state lasts for the whole walk, so parameter sub-chunks apply to whichever slot this
  // chunk opened last.
  Layer layer = {nullptr, 0};
  // Trailing bytes too few to hold a 6-byte header are ignored.
  while (offset + 6 <= size) {
    const char* tag = reinterpret_cast<const char*>(data + offset);
    const int length = ReadU16(data + offset + 4);
    // Example: in a 20-byte chunk with the walk at 6, a length of 8 ends exactly at 20 and is
    // accepted, while a length of 9 is refused.
    if (offset + 6 + length > size) {
      SetReportDetailsText("Surface '%s': sub-chunk '%.4s' runs past the end of its SURF chunk",
                           name, tag);
      return IncorrectFile;
    }
    if (int code = ApplySubChunk(scene, surface, &layer, tag, data + offset + 6, length, reported))
      return code;
    // The length is used as given, with no padding, so an odd length makes the next tag start at
    // an odd offset.
    offset += 6 + length;
    // Checked after each sub-chunk rather than once at the end, so the chunk stops at the first
    // sub-chunk that leaves a layer flagged without its image.
    if (int result = CheckLayers(surface)) {
      *reported = true;
      return result;
    }
  }
  return 0;
}

}  // namespace vantor
