/*
 * Carries out the picture helpers: hue colours, clamping, wrapping bilinear sampling, three-fold
 * separable box blurs, anti-aliased shape fills into masks, painting through masks, and hashed
 * value noise summed into fractal noise. Shapes and blurs build Mask coverage that Paint applies
 * to an Image.
 */
#include "tools/contentgen/image.h"

#include <algorithm>
#include <cmath>

Rgb Hue(float h) {
  h = h - std::floor(h);
  // Each channel is a clamped triangle wave around the wheel; h 0 gives red (1,0,0), and h 1/3
  // gives h*6 = 2, so green is the channel at 1.
  auto ch = [h](float o) { return Clamp01(std::fabs(std::fmod(h * 6 + o, 6.0f) - 3) - 1); };
  return {ch(0), ch(4), ch(2)};
}

float Clamp01(float x) {
  return x < 0 ? 0 : (x > 1 ? 1 : x);
}

float Smoothstep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

Rgb Image::Sample(float x, float y) const {
  float fx = std::floor(x), fy = std::floor(y);
  float tx = x - fx, ty = y - fy;
  // The double modulo keeps negative indices in range: with width 8, -1 % 8 is -1, and (-1 + 8) %
  // 8 gives 7.
  auto wrapX = [this](int i) { return ((i % width) + width) % width; };
  auto wrapY = [this](int i) { return ((i % height) + height) % height; };
  int x0 = wrapX(int(fx)), x1 = wrapX(int(fx) + 1), y0 = wrapY(int(fy)), y1 = wrapY(int(fy) + 1);
  return Mix(Mix(at(x0, y0), at(x1, y0), tx), Mix(at(x0, y1), at(x1, y1), tx), ty);
}

namespace {

void BoxPass(std::vector<float>& line, std::vector<float>& tmp, int radius, bool wrap) {
  int n = int(line.size());
  float norm = 1.0f / float(2 * radius + 1);
  auto get = [&](int i) {
    if (wrap) return line[((i % n) + n) % n];
    return (i < 0 || i >= n) ? 0.0f : line[i];
  };
  float sum = 0;
  // The window sum starts over -radius..radius, centred on pixel 0, then slides one pixel per
  // step, adding the entering sample and dropping the leaving one.
  for (int i = -radius; i <= radius; ++i) sum += get(i);
  for (int i = 0; i < n; ++i) {
    tmp[i] = sum * norm;
    sum += get(i + radius + 1) - get(i - radius);
  }
  line.swap(tmp);
}

}  // namespace

void Blur(Mask& m, int radius, bool wrap) {
  // Without wrap, pixels beyond the edges count as zero, so values near the edges fall after
  // blurring.
  if (radius <= 0) return;
  const int w = m.width, h = m.height;
  const float norm = 1.0f / float(2 * radius + 1);
  std::vector<float> line(w), tmp(w), sum(w), out(m.v.size());
  auto row = [&](int y) -> const float* {
    if (wrap) return &m.v[size_t(((y % h) + h) % h) * w];
    return (y < 0 || y >= h) ? nullptr : &m.v[size_t(y) * w];
  };
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) line[x] = m.at(x, y);
      BoxPass(line, tmp, radius, wrap);
      for (int x = 0; x < w; ++x) m.at(x, y) = line[x];
    }
    // Vertical pass with running column sums, one row at a time.
    std::fill(sum.begin(), sum.end(), 0.0f);
    // Outside the mask row returns null when not wrapping, which adds nothing to the running
    // column sums.
    for (int y = -radius; y <= radius; ++y)
      if (const float* r = row(y))
        for (int x = 0; x < w; ++x) sum[x] += r[x];
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = sum[x] * norm;
      const float* add = row(y + radius + 1);
      const float* sub = row(y - radius);
      for (int x = 0; x < w; ++x) sum[x] += (add ? add[x] : 0.0f) - (sub ? sub[x] : 0.0f);
    }
    m.v.swap(out);
  }
}

void Paint(Image& img, const Mask& m, Rgb colour, float strength, bool add) {
  for (size_t i = 0; i < img.px.size(); ++i) {
    float c = m.v[i] * strength;
    if (c <= 0) continue;
    // Mix blends toward colour by coverage clamped to 1; add mode can push channels above 1, which
    // the JPEG writer later clamps.
    img.px[i] = add ? img.px[i] + colour * c : Mix(img.px[i], colour, Clamp01(c));
  }
}

void FillEllipse(Mask& m, float cx, float cy, float rx, float ry, float value) {
  int x0 = std::max(0, int(cx - rx - 2)), x1 = std::min(m.width - 1, int(cx + rx + 2));
  int y0 = std::max(0, int(cy - ry - 2)), y1 = std::min(m.height - 1, int(cy + ry + 2));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      // d is roughly the distance in pixels outside the edge, negative inside; coverage 0.5 - d
      // fades over about one pixel, so d 0 gives half coverage.
      float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);  // about pixels outside
      float c = Clamp01(0.5f - d) * value;
      m.at(x, y) = std::max(m.at(x, y), c);
    }
}

void FillRect(Mask& m, float x0, float y0, float x1, float y1, float value) {
  for (int y = std::max(0, int(y0)); y < std::min(m.height, int(std::ceil(y1))); ++y)
    for (int x = std::max(0, int(x0)); x < std::min(m.width, int(std::ceil(x1))); ++x) {
      // Coverage on each axis is the share of the pixel inside the rectangle: with x0 2.25, pixel
      // 2 gets 0.75.
      float cx = Clamp01(std::min(x + 1 - x0, x1 - x)), cy = Clamp01(std::min(y + 1 - y0, y1 - y));
      m.at(x, y) = std::max(m.at(x, y), cx * cy * value);
    }
}

float Hash01(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12, h *= 0x297A2D39u, h ^= h >> 15;
  return float(h & 0xFFFFFF) / float(0x1000000);
}

float ValueNoise(float x, float y, uint32_t seed, int period) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float tx = x - xi, ty = y - yi;
  tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
  auto corner = [&](int i, int j) {
    // Wrapping the lattice corners to the period makes the noise tile every period cells.
    if (period > 0) i = ((i % period) + period) % period, j = ((j % period) + period) % period;
    return Hash01(uint32_t(i), uint32_t(j), seed);
  };
  float a = corner(xi, yi), b = corner(xi + 1, yi), c = corner(xi, yi + 1),
        d = corner(xi + 1, yi + 1);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves, int period) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise(x, y, seed + o * 101, period) * weight;
    total += weight;
    x *= 2, y *= 2, weight *= 0.5f;
    // Doubling the period with the frequency keeps every octave tiling over the same span;
    // dividing by total brings the sum back to 0..1.
    if (period > 0) period *= 2;
  }
  return sum / total;
}
