// The icons, painted from shapes on a unit square (u right, v down) with
// 4 x 4 samples per pixel for smooth edges.

#include "platform/ui/icon_images.h"

#include <algorithm>
#include <cmath>

namespace {

// Colours are kept premultiplied, so an opaque colour from Color is the same either way, and Over
// can add layers without dividing.
struct Rgba {
  float r, g, b, a;  // premultiplied while painting
};

Rgba Color(int r, int g, int b) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Paints `top` over `under` where `inside` holds.
void Over(Rgba* under, bool inside, Rgba top) {
  // The premultiplied "over" rule: an opaque top (a = 1) gives k = 0 and replaces what was under
  // it.
  if (!inside) return;
  const float k = 1.0f - top.a;
  *under = {top.r + under->r * k, top.g + under->g * k, top.b + under->b * k, top.a + under->a * k};
}

// A rounded rectangle. Points outside the box are rejected first. The rest are clamped to the box
// shrunk by `radius`, and must lie within `radius` of that point. With box 0..1, radius 0.1 and
// point (0.02, 0.02), the clamp gives (0.1, 0.1) and a squared distance of 0.0128 > 0.01, so the
// corner is cut away. With radius 0 every point in the box passes.
bool InBox(float u, float v, float u0, float v0, float u1, float v1, float radius = 0.0f) {
  if (u < u0 || u > u1 || v < v0 || v > v1) return false;
  const float cu = std::clamp(u, u0 + radius, u1 - radius);
  const float cv = std::clamp(v, v0 + radius, v1 - radius);
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= radius * radius;
}

bool InCircle(float u, float v, float cu, float cv, float r) {
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// Within `half` of the segment (u0, v0)-(u1, v1).
bool OnLine(float u, float v, float u0, float v0, float u1, float v1, float half) {
  const float du = u1 - u0, dv = v1 - v0;
  // The point is projected onto the segment, and t is clamped to 0..1, so the ends become round
  // caps of radius `half`.
  const float t = std::clamp(((u - u0) * du + (v - v0) * dv) / (du * du + dv * dv), 0.0f, 1.0f);
  const float eu = u - (u0 + t * du), ev = v - (v0 + t * dv);
  return eu * eu + ev * ev <= half * half;
}

// 102: the program. A shaded sphere with a bold V across it.
Rgba Program(float u, float v) {
  Rgba c{0, 0, 0, 0};
  // The distance from the highlight at (0.35, 0.3) drives the shading from light to dark.
  const float light = std::sqrt((u - 0.35f) * (u - 0.35f) + (v - 0.3f) * (v - 0.3f));
  Over(&c, InCircle(u, v, 0.5f, 0.5f, 0.47f),
       Mix(Color(120, 200, 255), Color(20, 30, 120), light * 1.6f));
  // The ring between radii 0.44 and 0.47 outlines the sphere.
  Over(&c, InCircle(u, v, 0.5f, 0.5f, 0.47f) && !InCircle(u, v, 0.5f, 0.5f, 0.44f),
       Color(10, 20, 70));
  const Rgba white = Color(255, 255, 255), edge = Color(10, 20, 70);
  // Both arms of the V meet at (0.5, 0.78). The wider outline is painted before the narrower
  // stroke, leaving a dark rim 0.03 wide.
  const bool outline = OnLine(u, v, 0.25f, 0.26f, 0.5f, 0.78f, 0.105f) ||
                       OnLine(u, v, 0.75f, 0.26f, 0.5f, 0.78f, 0.105f);
  const bool stroke = OnLine(u, v, 0.25f, 0.26f, 0.5f, 0.78f, 0.075f) ||
                      OnLine(u, v, 0.75f, 0.26f, 0.5f, 0.78f, 0.075f);
  Over(&c, outline, edge);
  // The stroke is white at v = 0.3 and fully orange from v = 0.8 on.
  Over(&c, stroke, Mix(white, Color(255, 200, 80), (v - 0.3f) * 2.0f));
  return c;
}

// 103: the rendering device. A graphics card with its chip, fan and
// contacts, and the bracket at its end.
Rgba Device(float u, float v) {
  Rgba c{0, 0, 0, 0};
  Over(&c, InBox(u, v, 0.04f, 0.14f, 0.12f, 0.86f, 0.02f), Color(70, 70, 80));
  Over(&c, InBox(u, v, 0.05f, 0.15f, 0.11f, 0.85f, 0.015f), Color(190, 190, 200));
  Over(&c, InBox(u, v, 0.12f, 0.22f, 0.96f, 0.72f, 0.04f), Color(0, 70, 30));
  Over(&c, InBox(u, v, 0.14f, 0.24f, 0.94f, 0.70f, 0.03f),
       Mix(Color(40, 150, 70), Color(20, 100, 50), v));
  // There are seven contacts, 0.09 apart and 0.055 wide, from u = 0.30 to 0.895.
  for (int i = 0; i < 7; ++i) {
    const float u0 = 0.30f + i * 0.09f;
    Over(&c, InBox(u, v, u0, 0.72f, u0 + 0.055f, 0.82f), Color(230, 180, 40));
  }
  Over(&c, InCircle(u, v, 0.62f, 0.46f, 0.20f), Color(30, 30, 35));
  const float angle = std::atan2(v - 0.46f, u - 0.62f);
  // atan2 lies in [-pi, pi], and adding 7 pi keeps fmod's argument positive. Each period of 0.4 pi
  // gives five blades around the fan, each covering the first 0.35 radians of its period.
  const bool blade = std::fmod(angle + 7.0f * 3.14159265f, 3.14159265f / 2.5f) < 0.35f;
  Over(&c, InCircle(u, v, 0.62f, 0.46f, 0.17f) && blade, Color(150, 150, 160));
  Over(&c, InCircle(u, v, 0.62f, 0.46f, 0.05f), Color(220, 60, 40));
  Over(&c, InBox(u, v, 0.20f, 0.30f, 0.34f, 0.44f, 0.01f), Color(20, 20, 20));
  Over(&c, InBox(u, v, 0.20f, 0.50f, 0.34f, 0.62f, 0.01f), Color(20, 20, 20));
  return c;
}

// 104: screen resolution. A monitor whose screen shows a grid of pixels.
Rgba Screen(float u, float v) {
  Rgba c{0, 0, 0, 0};
  Over(&c, InBox(u, v, 0.40f, 0.70f, 0.60f, 0.84f), Color(120, 120, 125));
  Over(&c, InBox(u, v, 0.24f, 0.82f, 0.76f, 0.90f, 0.03f), Color(90, 90, 95));
  Over(&c, InBox(u, v, 0.04f, 0.08f, 0.96f, 0.74f, 0.05f), Color(60, 60, 65));
  Over(&c, InBox(u, v, 0.06f, 0.10f, 0.94f, 0.72f, 0.04f), Color(200, 200, 205));
  const bool screen = InBox(u, v, 0.13f, 0.16f, 0.87f, 0.64f);
  Over(&c, screen, Mix(Color(40, 110, 230), Color(10, 30, 110), v * 1.5f));
  // Grid lines fall every 0.1233 in u and 0.12 in v, 0.012 wide. fmod turns negative outside the
  // screen, which is why the grid is painted only with `screen`.
  const bool grid = std::fmod(u - 0.13f, 0.1233f) < 0.012f || std::fmod(v - 0.16f, 0.12f) < 0.012f;
  Over(&c, screen && grid, Rgba{0.45f, 0.6f, 0.9f, 0.9f});
  Over(&c, InCircle(u, v, 0.86f, 0.68f, 0.02f), Color(60, 220, 90));
  return c;
}

// 114: textures. A tile of bricks with a darker edge.
Rgba Texture(float u, float v) {
  Rgba c{0, 0, 0, 0};
  Over(&c, InBox(u, v, 0.06f, 0.06f, 0.94f, 0.94f, 0.05f), Color(80, 40, 30));
  // Outside the inner tile only the dark border stays.
  if (!InBox(u, v, 0.09f, 0.09f, 0.91f, 0.91f, 0.03f)) return c;
  const float row = (v - 0.09f) / 0.205f;
  const int r = static_cast<int>(row);
  // Rows are 0.205 tall. Odd rows shift by 0.15, half a brick's 0.30 width, which staggers the
  // joints.
  const float shift = (r % 2) ? 0.15f : 0.0f;
  const float col = (u - 0.09f + shift) / 0.30f;
  // Mortar takes the first 14% of each row and the first 7% of each brick's width.
  const bool mortar = row - r < 0.14f || col - std::floor(col) < 0.07f;
  // The shade (3r + 5col) mod 4 gives 0..3, scaled to 0..0.15, so neighbouring bricks differ.
  // Adding v * 0.4 darkens them toward the bottom.
  const float shade = 0.15f * static_cast<float>((r * 3 + static_cast<int>(col) * 5) % 4) / 3.0f;
  Over(&c, true,
       mortar ? Color(225, 215, 195)
              : Mix(Color(205, 85, 50), Color(150, 50, 30), shade + v * 0.4f));
  return c;
}

using Painter = Rgba (*)(float u, float v);

// This is the one table of icon numbers: IconExists and IconPixels both go through it.
Painter PainterOf(int id) {
  switch (id) {
    case 102:
      return Program;
    case 103:
      return Device;
    case 104:
      return Screen;
    case 114:
      return Texture;
    default:
      return nullptr;
  }
}

// The value is clamped, then rounded half away from zero; 0.5 gives 127.5, which becomes 128.
uint8_t Byte(float x) {
  return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool IconExists(int id) {
  return PainterOf(id) != nullptr;
}

std::vector<uint8_t> IconPixels(int id, int size) {
  const Painter paint = PainterOf(id);
  if (!paint || size < 1) return {};
  constexpr int kSamples = 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Each sample sits at a sub-pixel centre. For size 32, x = 0 and sx = 0, u = 0.125 / 32.
          const Rgba s =
              paint((x + (sx + 0.5f) / kSamples) / size, (y + (sy + 0.5f) / kSamples) / size);
          sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
        }
      }
      constexpr float kCount = kSamples * kSamples;
      uint8_t* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
      // Dividing the sums sum.r / sum.a equals dividing the averages, since the count cancels.
      // Fully transparent pixels come out as black with alpha 0.
      const float alpha = sum.a / kCount;
      // Back from premultiplied to straight alpha.
      out[0] = Byte(alpha > 0 ? sum.r / sum.a : 0);
      out[1] = Byte(alpha > 0 ? sum.g / sum.a : 0);
      out[2] = Byte(alpha > 0 ? sum.b / sum.a : 0);
      out[3] = Byte(alpha);
    }
  }
  return pixels;
}
