#pragma once
// Builds LightWave object files (IFF form "LWOB") byte by byte for tests.
//
//   LwobBuilder object;
//   object.Surfaces({"Red"})
//       .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
//       .Polygons({{{0, 1, 2}, 1}})
//       .Surface(LwobSurface("Red").Color(255, 0, 0).Flags(4));
//   std::vector<uint8_t> bytes = object.Build();
//
// Chunks are written in the order they are added; Chunk() adds any raw chunk
// (odd sizes get their pad byte), so malformed files are easy to make too.

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace lwob {

// Big-endian byte output.
struct Bytes {
  std::vector<uint8_t> data;

  Bytes& U8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& U16(uint16_t v) { return U8(v >> 8).U8(v & 0xFF); }
  Bytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
  Bytes& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
  }
  Bytes& Tag(const char* tag) {
    data.insert(data.end(), tag, tag + 4);
    return *this;
  }
  // NUL-terminated, padded with a NUL to an even length.
  Bytes& Name(const std::string& name) {
    data.insert(data.end(), name.begin(), name.end());
    U8(0);
    if (data.size() % 2 != 0) U8(0);
    return *this;
  }
  Bytes& Append(const std::vector<uint8_t>& more) {
    data.insert(data.end(), more.begin(), more.end());
    return *this;
  }
};

struct Polygon {
  std::vector<uint16_t> points;
  int16_t surface;  // from 1
};

}  // namespace lwob

// The data of one "SURF" chunk: name, then sub-chunks (tag, 16-bit size, data).
class LwobSurface {
 public:
  explicit LwobSurface(const std::string& name) { bytes_.Name(name); }

  LwobSurface& Sub(const char* tag, const std::vector<uint8_t>& data) {
    bytes_.Tag(tag).U16(static_cast<uint16_t>(data.size())).Append(data);
    return *this;
  }
  // A sub-chunk whose size field says `size` whatever the data holds.
  LwobSurface& SubWithSize(const char* tag, uint16_t size, const std::vector<uint8_t>& data) {
    bytes_.Tag(tag).U16(size).Append(data);
    return *this;
  }
  LwobSurface& Color(uint8_t r, uint8_t g, uint8_t b) { return Sub("COLR", {r, g, b, 0}); }
  LwobSurface& Flags(uint16_t flags) { return U16("FLAG", flags); }
  LwobSurface& U16(const char* tag, uint16_t v) { return Sub(tag, lwob::Bytes().U16(v).data); }
  LwobSurface& Real(const char* tag, float v) { return Sub(tag, lwob::Bytes().F32(v).data); }
  LwobSurface& Vec(const char* tag, float x, float y, float z) {
    return Sub(tag, lwob::Bytes().F32(x).F32(y).F32(z).data);
  }
  LwobSurface& Text(const char* tag, const std::string& text) {
    return Sub(tag, lwob::Bytes().Name(text).data);
  }
  LwobSurface& Wrap(uint16_t u, uint16_t v) {
    return Sub("TWRP", lwob::Bytes().U16(u).U16(v).data);
  }

  const std::vector<uint8_t>& Data() const { return bytes_.data; }

 private:
  lwob::Bytes bytes_;
};

class LwobBuilder {
 public:
  LwobBuilder& Chunk(const char* tag, const std::vector<uint8_t>& data) {
    body_.Tag(tag).U32(static_cast<uint32_t>(data.size())).Append(data);
    if (data.size() % 2 != 0) body_.U8(0);
    return *this;
  }
  // A chunk whose size field says `size` whatever the data holds.
  LwobBuilder& ChunkWithSize(const char* tag, uint32_t size, const std::vector<uint8_t>& data) {
    body_.Tag(tag).U32(size).Append(data);
    return *this;
  }
  LwobBuilder& Surfaces(std::initializer_list<std::string> names) {
    return Surfaces(std::vector<std::string>(names));
  }
  LwobBuilder& Surfaces(const std::vector<std::string>& names) {
    lwob::Bytes data;
    for (const std::string& name : names) data.Name(name);
    return Chunk("SRFS", data.data);
  }
  LwobBuilder& Points(const std::vector<std::array<float, 3>>& points) {
    lwob::Bytes data;
    for (const auto& p : points) data.F32(p[0]).F32(p[1]).F32(p[2]);
    return Chunk("PNTS", data.data);
  }
  LwobBuilder& Polygons(const std::vector<lwob::Polygon>& polygons) {
    lwob::Bytes data;
    for (const auto& polygon : polygons) {
      data.U16(static_cast<uint16_t>(polygon.points.size()));
      for (uint16_t point : polygon.points) data.U16(point);
      data.U16(static_cast<uint16_t>(polygon.surface));
    }
    return Chunk("POLS", data.data);
  }
  LwobBuilder& Surface(const LwobSurface& surface) { return Chunk("SURF", surface.Data()); }

  // "FORM", size, "LWOB", then the chunks.
  std::vector<uint8_t> Build() const {
    lwob::Bytes file;
    file.Tag("FORM")
        .U32(static_cast<uint32_t>(body_.data.size() + 4))
        .Tag("LWOB")
        .Append(body_.data);
    return file.data;
  }

 private:
  lwob::Bytes body_;
};

// A closed box of 12 triangles with one surface: the smallest useful object.
inline LwobBuilder LwobBox(const std::string& surface, float half = 1.0f) {
  const float h = half;
  LwobBuilder box;
  box.Surfaces({surface})
      .Points({{-h, -h, -h},
               {h, -h, -h},
               {h, h, -h},
               {-h, h, -h},
               {-h, -h, h},
               {h, -h, h},
               {h, h, h},
               {-h, h, h}})
      .Polygons({{{0, 2, 1}, 1},
                 {{0, 3, 2}, 1},
                 {{4, 5, 6}, 1},
                 {{4, 6, 7}, 1},
                 {{0, 1, 5}, 1},
                 {{0, 5, 4}, 1},
                 {{3, 6, 2}, 1},
                 {{3, 7, 6}, 1},
                 {{0, 4, 7}, 1},
                 {{0, 7, 3}, 1},
                 {{1, 2, 6}, 1},
                 {{1, 6, 5}, 1}});
  return box;
}
