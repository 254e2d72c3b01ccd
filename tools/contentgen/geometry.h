#pragma once
// Small vector type and the mesh model the generator builds objects from.
//
// Coordinates follow LightWave: left-handed, y up, z into the screen. A
// triangle faces the viewer when its points run clockwise as seen from that
// viewer; the object reader derives the face normal from that order.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
  return std::sqrt(Dot(a, a));
}
inline Vec3 Normalized(Vec3 a) {
  float l = Length(a);
  return l > 0 ? a * (1.0f / l) : a;
}

constexpr float kPi = 3.14159265358979f;

// Which projection a texture layer uses; the names are the object format's.
enum class Projection { Planar, Cylindrical, Spherical };
enum class LayerKind { Colour, Luminosity, Reflection };

struct TextureLayer {
  LayerKind kind = LayerKind::Colour;
  Projection projection = Projection::Planar;
  std::string image;  // archive member, e.g. "textures\\sky.jpg"
  int axis = 2;       // 0 x, 1 y, 2 z
  Vec3 size{1, 1, 1};
  Vec3 centre{0, 0, 0};
  Vec3 velocity{0, 0, 0};  // scrolling, in size units per frame
  float widthWraps = 1, heightWraps = 1;
  uint16_t wrapU = 2, wrapV = 2;  // 0 black, 1 clamp, 2 repeat, 3 mirror
  bool pixelBlending = true;
};

struct SurfaceDesc {
  std::string name;
  uint8_t red = 200, green = 200, blue = 200;
  float luminosity = 0, diffuse = 1, specular = 0, reflection = 0, transparency = 0;
  int glossiness = 16;
  bool smooth = true, doubleSided = false, additive = false;
  bool keepColour = false;  // keep the colour under a colour texture (sharp terminator bit)
  bool outline = false;
  std::vector<TextureLayer> layers;
};

struct Triangle {
  uint32_t a, b, c;
  int surface;  // index into Mesh::surfaces
};

// Points, triangles and the surfaces they use; written as one LWOB object.
struct Mesh {
  std::vector<Vec3> points;
  std::vector<Triangle> triangles;
  std::vector<SurfaceDesc> surfaces;

  // Index of the surface called `name`, added when new.
  int Surface(const SurfaceDesc& desc);
  uint32_t Point(Vec3 p) {
    points.push_back(p);
    return uint32_t(points.size() - 1);
  }
  // Clockwise as seen from the side that is to be visible.
  void Tri(uint32_t a, uint32_t b, uint32_t c, int surface) {
    triangles.push_back({a, b, c, surface});
  }
};
