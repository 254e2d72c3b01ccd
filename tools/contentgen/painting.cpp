#include "tools/contentgen/painting.h"

#include <cmath>

void PaintChrome(Image& img, const Mask& text, float y0, float y1) {
  for (int y = 0; y < img.height; ++y) {
    float t = Clamp01((y - y0) / (y1 - y0));
    Rgb c = t < 0.48f ? Mix(Hex(0xF4FBFF), Hex(0x3A66B0), Smoothstep(0, 0.48f, t))
                      : t < 0.52f ? Hex(0xFFFFFF)
                                  : Mix(Hex(0xFFB050), Hex(0x602010), Smoothstep(0.52f, 1, t));
    for (int x = 0; x < img.width; ++x) {
      float a = text.at(x, y);
      if (a > 0) img.at(x, y) = Mix(img.at(x, y), c, a);
    }
  }
}

void AddGlow(Image& img, const Mask& m, int radius, Rgb colour, float strength) {
  Mask g = m;
  Blur(g, radius);
  Paint(img, g, colour, strength, true);
}

void AddStars(Image& img, uint32_t seed, int count, float brightness) {
  for (int i = 0; i < count; ++i) {
    float x = Hash01(seed, i, 1) * img.width, y = Hash01(seed, i, 2) * img.height;
    float b = std::pow(Hash01(seed, i, 3), 3.0f) * brightness;
    Rgb tint = Mix(Hex(0xA8C8FF), Hex(0xFFE8C0), Hash01(seed, i, 4));
    int r = b > 0.5f ? 2 : 1;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        int px = ((int(x) + dx) % img.width + img.width) % img.width;
        int py = ((int(y) + dy) % img.height + img.height) % img.height;
        float fall = std::exp(-(dx * dx + dy * dy) * 1.2f);
        img.at(px, py) = img.at(px, py) + tint * (b * fall);
      }
  }
}

Rgb Plasma(float x, float y, float scale, uint32_t seed) {
  float u = x / scale, v = y / scale;
  float w = std::sin(u * 1.7f + std::sin(v * 0.9f) * 2.0f) + std::sin(v * 1.3f + std::cos(u * 1.1f) * 2.5f) +
            std::sin((u + v) * 0.7f + Fbm(u * 0.5f, v * 0.5f, seed, 3) * 6.0f);
  return Hue(w * 0.25f + 0.6f);
}

Image ZoomBlur(const Image& src, float cx, float cy, float amount, int steps) {
  Image out(src.width, src.height);
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      Rgb sum;
      for (int k = 0; k < steps; ++k) {
        float s = 1.0f - amount * float(k) / float(steps);
        float sx = cx + (x - cx) * s, sy = cy + (y - cy) * s;
        if (sx >= 0 && sy >= 0 && sx < src.width - 1 && sy < src.height - 1) sum = sum + src.Sample(sx, sy);
      }
      out.at(x, y) = sum * (1.0f / float(steps));
    }
  return out;
}
