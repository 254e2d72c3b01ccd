#pragma once
// Float RGB pictures and coverage masks, with the few painting operations the
// show's pictures are made of. Values are 0..1; writing a JPEG clamps them.

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, float s) {
  return {a.r * s, a.g * s, a.b * s};
}
inline Rgb operator*(Rgb a, Rgb b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb Mix(Rgb a, Rgb b, float t) {
  return a * (1 - t) + b * t;
}
// 0xRRGGBB
inline Rgb Hex(uint32_t c) {
  return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f};
}
// Hue 0..1 around the colour wheel, full saturation and value.
Rgb Hue(float h);

// One float per pixel: text coverage, glows, masks.
struct Mask {
  int width = 0, height = 0;
  std::vector<float> v;
  Mask(int w, int h) : width(w), height(h), v(size_t(w) * h, 0.0f) {}
  float& at(int x, int y) { return v[size_t(y) * width + x]; }
  float at(int x, int y) const { return v[size_t(y) * width + x]; }
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> px;
  Image(int w, int h, Rgb fill = {}) : width(w), height(h), px(size_t(w) * h, fill) {}
  Rgb& at(int x, int y) { return px[size_t(y) * width + x]; }
  const Rgb& at(int x, int y) const { return px[size_t(y) * width + x]; }
  // Wrapping bilinear read at (u, v) in pixels.
  Rgb Sample(float x, float y) const;
};

// Blurs with three box passes (close to a Gaussian of that radius); `wrap`
// treats the mask as a tile.
void Blur(Mask& m, int radius, bool wrap = false);

// Paints `colour` where the mask covers: mix by coverage, or add with `add`.
void Paint(Image& img, const Mask& m, Rgb colour, float strength = 1, bool add = false);

// Fills a solid ellipse (anti-aliased) into the mask, maximum with what is there.
void FillEllipse(Mask& m, float cx, float cy, float rx, float ry, float value = 1);
void FillRect(Mask& m, float x0, float y0, float x1, float y1, float value = 1);

// Smooth value noise, periodic over `period` cells when period > 0; fbm adds
// `octaves` layers, each of twice the frequency and half the weight.
float ValueNoise(float x, float y, uint32_t seed, int period = 0);
float Fbm(float x, float y, uint32_t seed, int octaves, int period = 0);

// Deterministic hash to 0..1 for per-pixel grain and scatter.
float Hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);

float Smoothstep(float e0, float e1, float x);
float Clamp01(float x);
