/*
 * Builds LightWave LWOB bytes from a Mesh with a big-endian byte builder and IFF chunk helpers.
 * EncodeLwob writes SRFS, PNTS, POLS and one SURF per surface, with its texture sub-chunks, inside
 * a FORM. Mesh::Surface keeps surface names unique, so the SRFS list and the surface numbers in
 * POLS agree.
 */
#include "tools/contentgen/lwob_writer.h"

#include <cstring>
#include <stdexcept>

namespace {

// Big-endian IFF byte builder.
class Bytes {
 public:
  std::vector<char> data;
  void U8(uint8_t v) { data.push_back(char(v)); }
  void U16(uint16_t v) { U8(v >> 8), U8(v & 0xFF); }
  void U32(uint32_t v) { U16(v >> 16), U16(v & 0xFFFF); }
  void F32(float f) {
    uint32_t u;
    // memcpy copies the float's bit pattern, which U32 then writes most significant byte first.
    std::memcpy(&u, &f, 4);
    U32(u);
  }
  void Tag(const char* t) { data.insert(data.end(), t, t + 4); }
  // NUL-terminated and padded with a NUL to an even length.
  void Name(const std::string& s) {
    data.insert(data.end(), s.begin(), s.end());
    U8(0);
    // "ab" plus its NUL is 3 bytes, so one more NUL pads it to 4; "abc" plus its NUL is already 4.
    if ((s.size() + 1) % 2) U8(0);
  }
  void Append(const Bytes& b) { data.insert(data.end(), b.data.begin(), b.data.end()); }
};

void Chunk(Bytes& out, const char* tag, const Bytes& body) {
  out.Tag(tag);
  out.U32(uint32_t(body.data.size()));
  out.Append(body);
  // The size field counts only the body, not this pad byte.
  if (body.data.size() % 2) out.U8(0);
}

// SURF sub-chunks carry a 16-bit size and no padding of their own.
void Sub(Bytes& out, const char* tag, const Bytes& body) {
  out.Tag(tag);
  out.U16(uint16_t(body.data.size()));
  out.Append(body);
}

uint16_t Fraction(float v) {
  float c = v < 0 ? 0 : (v > 1 ? 1 : v);
  // Fractions are in 256ths: 0.5 becomes 128 and 1 becomes 256; values outside 0..1 are clamped
  // first.
  return uint16_t(c * 256.0f + 0.5f);
}

const char* ProjectionName(Projection p) {
  switch (p) {
    case Projection::Planar:
      return "Planar Image Map";
    case Projection::Cylindrical:
      return "Cylindrical Image Map";
    case Projection::Spherical:
      return "Spherical Image Map";
  }
  return "Planar Image Map";
}

void WriteLayer(Bytes& surf, const TextureLayer& layer) {
  Bytes b;
  b.Name(ProjectionName(layer.projection));
  const char* header = layer.kind == LayerKind::Colour       ? "CTEX"
                       : layer.kind == LayerKind::Luminosity ? "LTEX"
                                                             : "RTEX";
  Sub(surf, header, b);
  b = {};
  b.Name(layer.image);
  Sub(surf, "TIMG", b);
  b = {};
  // axis 0, 1 or 2 sets bit value 1, 2 or 4 for x, y or z; 32 adds pixel blending.
  uint16_t flags = uint16_t(1u << layer.axis);
  if (layer.pixelBlending) flags |= 32;
  b.U16(flags);
  Sub(surf, "TFLG", b);
  auto vec = [&surf](const char* tag, Vec3 v) {
    Bytes c;
    c.F32(v.x), c.F32(v.y), c.F32(v.z);
    Sub(surf, tag, c);
  };
  vec("TSIZ", layer.size);
  vec("TCTR", layer.centre);
  vec("TFAL", {0, 0, 0});
  vec("TVEL", layer.velocity);
  b = {};
  b.U16(layer.wrapU), b.U16(layer.wrapV);
  Sub(surf, "TWRP", b);
  b = {};
  b.F32(layer.widthWraps);
  Sub(surf, "TFP0", b);
  b = {};
  b.F32(layer.heightWraps);
  Sub(surf, "TFP1", b);
}

Bytes Surface(const SurfaceDesc& s) {
  Bytes out;
  out.Name(s.name);
  Bytes b;
  b.U8(s.red), b.U8(s.green), b.U8(s.blue), b.U8(0);
  Sub(out, "COLR", b);
  uint16_t flags = 0;
  if (s.luminosity > 0) flags |= 1;
  if (s.outline) flags |= 2;
  if (s.smooth) flags |= 4;
  if (s.keepColour) flags |= 128;
  if (s.doubleSided) flags |= 256;
  if (s.additive) flags |= 512;
  b = {};
  b.U16(flags);
  Sub(out, "FLAG", b);
  // Each fraction is written twice, as a rounded 16-bit value and as the exact float.
  auto fraction = [&out](const char* tag, const char* exactTag, float v) {
    Bytes c;
    c.U16(Fraction(v));
    Sub(out, tag, c);
    c = {};
    c.F32(v);
    Sub(out, exactTag, c);
  };
  fraction("LUMI", "VLUM", s.luminosity);
  fraction("DIFF", "VDIF", s.diffuse);
  fraction("SPEC", "VSPC", s.specular);
  fraction("REFL", "VRFL", s.reflection);
  fraction("TRAN", "VTRN", s.transparency);
  b = {};
  b.U16(uint16_t(s.glossiness));
  Sub(out, "GLOS", b);
  for (const TextureLayer& layer : s.layers) WriteLayer(out, layer);
  return out;
}

}  // namespace

int Mesh::Surface(const SurfaceDesc& desc) {
  // Matching is by name alone: a second desc with a known name returns the first index, and its
  // other settings are not kept.
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i].name == desc.name) return int(i);
  surfaces.push_back(desc);
  return int(surfaces.size() - 1);
}

std::vector<char> EncodeLwob(const Mesh& mesh) {
  if (mesh.points.size() > 65535) throw std::runtime_error("object has more than 65535 points");
  if (mesh.surfaces.empty()) throw std::runtime_error("object has no surfaces");
  Bytes body;
  body.Tag("LWOB");
  Bytes srfs;
  // SRFS lists the names in surface order, so a triangle's surface index plus one names its entry.
  for (const SurfaceDesc& s : mesh.surfaces) srfs.Name(s.name);
  Chunk(body, "SRFS", srfs);
  Bytes pnts;
  for (Vec3 p : mesh.points) pnts.F32(p.x), pnts.F32(p.y), pnts.F32(p.z);
  Chunk(body, "PNTS", pnts);
  Bytes pols;
  for (const Triangle& t : mesh.triangles) {
    pols.U16(3);
    pols.U16(uint16_t(t.a)), pols.U16(uint16_t(t.b)), pols.U16(uint16_t(t.c));
    // Surface numbers in POLS start at 1, hence the + 1.
    pols.U16(uint16_t(t.surface + 1));
  }
  Chunk(body, "POLS", pols);
  for (const SurfaceDesc& s : mesh.surfaces) Chunk(body, "SURF", Surface(s));
  Bytes file;
  file.Tag("FORM");
  // The FORM size covers everything after it, the LWOB tag included.
  file.U32(uint32_t(body.data.size()));
  file.Append(body);
  return file.data;
}
