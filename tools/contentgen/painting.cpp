/*
 * Painting helpers that work on the shared Image and Mask types: chrome fills, glows and star
 * scatters change an image in place, NightSky returns the colour at one point from its position
 * and seed, and ZoomBlur builds a new image from a source.
 */
#include "tools/contentgen/painting.h"

#include <cmath>

void PaintChrome(Image& img, const Mask& text, float y0, float y1) {
  for (int y = 0; y < img.height; ++y) {
    // Rows above y0 clamp to the top colour and rows below y1 to the bottom; with y0 = 100 and y1
    // = 200, row 148 gives t = 0.48, where the white band starts.
    float t = Clamp01((y - y0) / (y1 - y0));
    Rgb c = t < 0.48f   ? Mix(Hex(0xF4FBFF), Hex(0x3A66B0), Smoothstep(0, 0.48f, t))
            : t < 0.52f ? Hex(0xFFFFFF)
                        : Mix(Hex(0xFFB050), Hex(0x602010), Smoothstep(0.52f, 1, t));
    for (int x = 0; x < img.width; ++x) {
      float a = text.at(x, y);
      // The mask value is the blend weight, so uncovered pixels keep their colour.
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
    // Cubing the hash makes most stars faint and few bright.
    float b = std::pow(Hash01(seed, i, 3), 3.0f) * brightness;
    Rgb tint = Mix(Hex(0xA8C8FF), Hex(0xFFE8C0), Hash01(seed, i, 4));
    int r = b > 0.5f ? 2 : 1;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        // The double modulo wraps negative offsets: x = 0, dx = -2, width 512 gives 510, so halos
        // cross the edges and the picture tiles.
        int px = ((int(x) + dx) % img.width + img.width) % img.width;
        int py = ((int(y) + dy) % img.height + img.height) % img.height;
        // One pixel from the centre the halo keeps exp(-1.2), about 0.30.
        float fall = std::exp(-(dx * dx + dy * dy) * 1.2f);
        img.at(px, py) = img.at(px, py) + tint * (b * fall);
      }
  }
}

Rgb NightSky(float x, float y, float scale, uint32_t seed) {
  float u = x / scale, v = y / scale;
  // Deep blue at the top turning to violet further down, with slow drifts of
  // teal and rose nebula; everything stays dark so that text reads on it.
  Rgb base = Mix(Hex(0x060A1E), Hex(0x120822), Smoothstep(0, 16, v));
  float cloud = Smoothstep(0.45f, 0.85f, Fbm(u * 0.8f, v * 0.8f, seed, 5));
  float tint = Fbm(u * 0.3f + 5, v * 0.3f, seed + 1, 3);
  Rgb nebula = Mix(Hex(0x1C5A78), Hex(0x6A2A70), Smoothstep(0.35f, 0.65f, tint));
  Rgb c = base + nebula * (0.55f * cloud);
  // A few stars on a cell grid: each cell holds one, at its own place.
  const float cell = 26;
  int cx = int(std::floor(x / cell)), cy = int(std::floor(y / cell));
  // The 3x3 neighbouring cells are checked so that a star near a cell border still lights pixels
  // in the next cell.
  for (int j = cy - 1; j <= cy + 1; ++j)
    for (int i = cx - 1; i <= cx + 1; ++i) {
      // Adding 4096 keeps cell indices down to -4096 non-negative before the unsigned conversion.
      uint32_t a = uint32_t(i + 4096), b = uint32_t(j + 4096);
      float sx = (i + Hash01(a, b, seed + 7)) * cell, sy = (j + Hash01(a, b, seed + 8)) * cell;
      float bright = std::pow(Hash01(a, b, seed + 9), 6.0f);
      float d2 = (x - sx) * (x - sx) + (y - sy) * (y - sy);
      c = c + Mix(Hex(0xA8C8FF), Hex(0xFFE8C0), Hash01(a, b, seed + 10)) *
                  (bright * std::exp(-d2 * 0.9f));
    }
  return c;
}

Image ZoomBlur(const Image& src, float cx, float cy, float amount, int steps) {
  Image out(src.width, src.height);
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      Rgb sum;
      for (int k = 0; k < steps; ++k) {
        // The scale runs from 1 down to 1 - amount*(steps-1)/steps; amount 0.3 with 24 steps ends
        // at 0.7125.
        float s = 1.0f - amount * float(k) / float(steps);
        float sx = cx + (x - cx) * s, sy = cy + (y - cy) * s;
        if (sx >= 0 && sy >= 0 && sx < src.width - 1 && sy < src.height - 1)
          sum = sum + src.Sample(sx, sy);
      }
      // Samples that fail the bounds test add nothing but still count in the divisor, so those
      // pixels come out darker.
      out.at(x, y) = sum * (1.0f / float(steps));
    }
  return out;
}
