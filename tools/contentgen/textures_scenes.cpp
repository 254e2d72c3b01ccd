// Textures of the scenes' surfaces (members under "textures\"). Tiles that
// repeat on a surface are made periodic, so their edges meet.

#include <cmath>

#include "tools/contentgen/painting.h"
#include "tools/contentgen/show_content.h"
#include "tools/contentgen/terrain.h"

namespace {

template <typename F>
Image Paint(int w, int h, F colour) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.at(x, y) = colour(float(x) / w, float(y) / h);
  return img;
}

// Distance (in tile units) to the nearest line of a grid of `cells` cells.
float GridDistance(float u, float v, float cells) {
  float gu = u * cells, gv = v * cells;
  return std::min(std::fabs(gu - std::round(gu)), std::fabs(gv - std::round(gv))) / cells;
}

// Dusk sky for a spherical layer: v 0 at the zenith, 0.5 at the horizon.
// Night blue overhead through violet to a glowing orange band, streaks of
// cloud lit pink from below all round the horizon, and the sun low at
// u = 0.25 (towards -x); only the last few degrees take the haze colour, so
// that distant fogged ground meets the sky without an edge.
Image SkyDusk() {
  return Paint(512, 256, [](float u, float v) {
    Rgb c = Mix(Hex(0x0A1440), Hex(0x6A4A90), Smoothstep(0.0f, 0.32f, v));
    c = Mix(c, Hex(0xE88A60), Smoothstep(0.28f, 0.46f, v));
    float band = Smoothstep(0.18f, 0.3f, v) * (1 - Smoothstep(0.46f, 0.49f, v));
    float streaks = Fbm(u * 12, v * 36, 301, 5, 12);
    float lit = Smoothstep(0.5f, 0.7f, streaks) * band;
    float shade = Smoothstep(0.45f, 0.6f, Fbm(u * 12 + 5, v * 36 + 0.04f, 302, 5, 12)) * band;
    c = Mix(c, Hex(0x402850), shade * 0.55f);
    c = Mix(c, Mix(Hex(0xFFB090), Hex(0xFFE0C0), Smoothstep(0.3f, 0.45f, v)), lit * 0.85f);
    // Low over the horizon a paler glow and long thin banks of cloud, so the
    // few degrees of sky a downward view keeps are not one flat colour.
    float low = Smoothstep(0.4f, 0.47f, v) * (1 - Smoothstep(0.485f, 0.5f, v));
    c = Mix(c, Hex(0xF4B890), Smoothstep(0.42f, 0.49f, v) * 0.6f);
    float banks = Smoothstep(0.55f, 0.7f, Fbm(u * 24, v * 140, 303, 4, 24));
    c = Mix(c, Mix(Hex(0x704060), Hex(0xFFD0B0), Fbm(u * 40, v * 200, 304, 3, 40)),
            banks * low * 0.7f);
    // Below eye level (the flight is high, the land ends short of the
    // horizon) banks of haze and cloud fade into the haze colour.
    if (v >= 0.5f) {
      Rgb bank = Mix(Hex(0xF0A888), Hex(0x8A5C70),
                     Smoothstep(0.4f, 0.75f, Fbm(u * 24, v * 60, 305, 4, 24)));
      c = Mix(bank, Hex(0xC89078), Smoothstep(0.5f, 0.66f, v));
    } else {
      c = Mix(c, Hex(0xF0A888), Smoothstep(0.485f, 0.5f, v));
    }
    // The sun, low over the horizon at u = 0.25 (towards -x).
    float du = (u - 0.25f) * 4, dv = (v - 0.46f) * 2;
    float d = std::sqrt(du * du + dv * dv);
    return c + Hex(0xFFE0A0) * (std::exp(-d * 40) * 1.5f + std::exp(-d * 6) * 0.35f);
  });
}

Image Terrain() {
  return Paint(1024, 1024, [](float u, float v) {
    float x = (u - 0.5f) * 2 * kTerrainHalf, z = (0.5f - v) * 2 * kTerrainHalf;
    float h = TerrainHeight(x, z);
    float grain = Fbm(u * 64, v * 64, 311, 3);
    // Above the tree line dark rock shows through the snow in streaks, so
    // that a slope seen close up has texture instead of one flat white.
    float streaks = Fbm(u * 220, v * 90, 313, 3);
    Rgb high =
        Mix(Mix(Hex(0x4A4240), Hex(0x7A7068), grain), Mix(Hex(0xC8C8D0), Hex(0xFFFFFF), grain),
            Smoothstep(2600, 4400, h + (streaks - 0.5f) * 2400));
    Rgb c = h < kWaterLevel + 20 ? Hex(0x2A3A30)
            : h < 900            ? Mix(Hex(0x3C5A2A), Hex(0x6A7040), grain)
            : h < 2400           ? Mix(Hex(0x6A5A48), Hex(0x8A7A66), grain)
                                 : high;
    // Soft edges between the bands.
    c = Mix(c, Hex(0x7A6A50), Smoothstep(700, 900, h) * (1 - Smoothstep(900, 1100, h)) * 0.6f);
    c = Mix(c, Hex(0xA8A8B0), Smoothstep(2200, 2400, h) * (1 - Smoothstep(2400, 2600, h)) * 0.6f);
    return c * (0.8f + 0.4f * grain);
  });
}

// Thin glowing lines of a tile: the landscape's data grid and other glows.
Image GlowGrid(int size, float cells, Rgb colour, float width) {
  return Paint(size, size, [=](float u, float v) {
    float d = GridDistance(u, v, cells) * size;
    return colour * (std::exp(-d * d / (width * width)) + 0.25f * std::exp(-d / (width * 4)));
  });
}

// Sphere-map environment: sky above, bright horizon, warm ground below.
Image EnvChrome() {
  return Paint(256, 256, [](float u, float v) {
    float dx = u - 0.5f, dy = v - 0.5f;
    float r = std::sqrt(dx * dx + dy * dy) * 2;
    Rgb sky = Mix(Hex(0xFFFFFF), Hex(0x2050A0), Smoothstep(0.0f, 0.9f, r));
    Rgb ground = Mix(Hex(0x604020), Hex(0x100804), Smoothstep(0.0f, 0.9f, r));
    Rgb c = dy < 0 ? sky : ground;
    c = c + Hex(0xFFFFFF) * std::exp(-std::fabs(dy) * 40) * 0.8f;  // the horizon line
    // Two window reflections.
    for (float wx : {-0.22f, 0.18f}) {
      float in = Smoothstep(0.06f, 0.04f, std::fabs(dx - wx)) *
                 Smoothstep(0.12f, 0.1f, std::fabs(dy + 0.22f));
      c = c + Hex(0xFFFFFF) * in * 0.7f;
    }
    return c;
  });
}

Image TunnelPanels() {
  return Paint(256, 256, [](float u, float v) {
    float gu = u * 4, gv = v * 2;
    float edge = std::min(
        {gu - std::floor(gu), std::ceil(gu) - gu, gv - std::floor(gv), std::ceil(gv) - gv});
    float plate = 0.55f + 0.25f * Fbm(u * 16, v * 16, 321, 4, 16);
    float seam = Smoothstep(0.0f, 0.03f, edge);
    float rivet = 0;
    for (float ru : {0.06f, 0.19f})
      for (float rv : {0.06f, 0.44f}) {
        float du = (gu - std::floor(gu)) / 4 - ru / 4, dv = (gv - std::floor(gv)) / 2 - rv / 2;
        rivet += std::exp(-(du * du + dv * dv) * 60000);
      }
    return Hex(0x8098B0) * (plate * seam) + Hex(0xD0E0F0) * rivet;
  });
}

Image TunnelLights() {
  return Paint(256, 256, [](float u, float v) {
    // A ring of light across the tunnel and two dashes along it.
    float ring = std::exp(-std::pow((v - 0.5f) * 16, 2.0f));
    float dash = std::exp(-std::pow((std::fmod(u * 4, 1.0f) - 0.5f) * 30, 2.0f)) *
                 (v > 0.6f || v < 0.4f ? 1.0f : 0.0f);
    return Hex(0x40C0FF) * ring * 1.2f + Hex(0xFF4080) * dash * 0.5f;
  });
}

Image Stars(uint32_t seed) {
  Image img = Paint(512, 256, [seed](float u, float v) {
    float neb = Fbm(u * 6, v * 4, seed, 5, 6);
    float lane = std::exp(-std::pow((v - 0.5f - 0.1f * std::sin(u * 2 * kPi)) * 6, 2.0f));
    return Mix(Hex(0x000004), Mix(Hex(0x301050), Hex(0x104060), Fbm(u * 3, v * 3, seed + 1, 2, 3)),
               Smoothstep(0.45f, 0.75f, neb) * lane);
  });
  AddStars(img, seed, 1500, 1.2f);
  return img;
}

// The painting of the picture scene: a dusk valley under two moons.
Image Painting(Fonts& f) {
  const int w = 512, h = 512;
  Image img = Paint(w, h, [](float u, float v) {
    float stroke = Fbm(u * 40, v * 8, 331, 3);
    Rgb sky = Mix(Hex(0x1A1050), Hex(0xF07858), Smoothstep(0.05f, 0.6f, v));
    float ridge1 = 0.55f + 0.08f * std::sin(u * 9) + 0.05f * Fbm(u * 6, 1, 332, 4);
    float ridge2 = 0.66f + 0.05f * std::sin(u * 14 + 2) + 0.04f * Fbm(u * 9, 2, 333, 4);
    Rgb c = sky;
    if (v > ridge1) c = Mix(Hex(0x3A1848), Hex(0x1A0820), (v - ridge1) * 3);
    if (v > ridge2) c = Mix(Hex(0x102030), Hex(0x050A10), (v - ridge2) * 3);
    if (v > 0.8f) {  // the lake mirrors the sky
      Rgb mirror = Mix(Hex(0xF07858), Hex(0x1A1050), (v - 0.8f) * 4) * 0.7f;
      c = Mix(c, mirror, 0.85f) * (0.8f + 0.2f * std::sin(v * 300 + stroke * 8));
    }
    for (auto [mx, my, mr, col] :
         {std::tuple{0.3f, 0.22f, 0.07f, 0xFFF0D0u}, std::tuple{0.72f, 0.3f, 0.035f, 0xA0E0FFu}}) {
      float d = std::hypot(u - mx, v - my);
      c = Mix(c, Hex(col), Smoothstep(mr, mr - 0.004f, d)) + Hex(col) * (std::exp(-d * 18) * 0.25f);
    }
    return c * (0.85f + 0.3f * stroke);
  });
  Mask sig(w, h);
  f.serif.Draw(sig, "Mirelo", 400, 494, 18, 1);
  Paint(img, sig, Hex(0xE0C090), 0.9f);
  return img;
}

Image GoldFrame() {
  return Paint(128, 128, [](float u, float v) {
    float grain = std::sin(v * 60 + Fbm(u * 4, v * 4, 341, 3, 4) * 10);
    return Mix(Hex(0x8A6010), Hex(0xF0C860), 0.5f + 0.5f * grain);
  });
}

// Lit windows on dark facades (a luminosity tile).
Image Windows() {
  return Paint(256, 256, [](float u, float v) {
    int cx = int(u * 8), cy = int(v * 16);
    float fx = u * 8 - cx, fy = v * 16 - cy;
    bool lit = Hash01(cx, cy, 351) > 0.45f;
    float in = Smoothstep(0.15f, 0.2f, fx) * Smoothstep(0.85f, 0.8f, fx) *
               Smoothstep(0.2f, 0.3f, fy) * Smoothstep(0.8f, 0.7f, fy);
    Rgb tint = Mix(Hex(0xFFC060), Hex(0x80D0FF), Hash01(cx, cy, 352));
    return lit ? tint * in : Rgb{};
  });
}

Image Checker() {
  return Paint(256, 256, [](float u, float v) {
    bool dark = (int(u * 8) + int(v * 8)) % 2;
    float n = Fbm(u * 16, v * 16, 361, 3, 16) * 0.15f;
    return dark ? Hex(0x201838) + Rgb{n, n, n} : Hex(0xF0E8FF) * (0.85f + n);
  });
}

Image Marble() {
  return Paint(256, 256, [](float u, float v) {
    float vein = std::sin((u + v) * 2 * kPi * 3 + Fbm(u * 4, v * 4, 371, 5, 4) * 12);
    float t = std::pow(1 - std::fabs(vein), 6.0f);
    return Mix(Hex(0x141020), Hex(0x8060A0), t);
  });
}

// Snake scales: diamonds with a bright belly line (colour) and a neon
// luminosity twin with stripes.
Image Scales() {
  return Paint(256, 256, [](float u, float v) {
    float a = u * 16 + v * 16, b = u * 16 - v * 16;
    float d = std::max(std::fabs(a - std::round(a)), std::fabs(b - std::round(b)));
    return Mix(Hex(0x083018), Hex(0x40C060), Smoothstep(0.5f, 0.2f, d));
  });
}

// Bands across u: rings around a snake seen through a planar y layer.
Image NeonStripes() {
  return Paint(256, 256, [](float u, float) {
    float s = std::exp(-std::pow((std::fmod(u * 8, 1.0f) - 0.5f) * 8, 2.0f));
    return Hex(0x60FF40) * s;
  });
}

Image Stone() {
  return Paint(256, 256, [](float u, float v) {
    float n = Fbm(u * 8, v * 8, 381, 5, 8);
    float moss = Smoothstep(0.55f, 0.7f, Fbm(u * 4, v * 4, 382, 3, 4));
    return Mix(Hex(0x706860) * (0.6f + 0.8f * n), Hex(0x406828) * (0.7f + 0.6f * n), moss);
  });
}

// The hidden world's sky for a spherical layer: a pale blue-grey vault over
// a horizon in the fog's own colour (0x8898A8), with drifting streaks of
// cloud and a pale sun breaking through at u = 0.6.
Image HiddenSky() {
  return Paint(512, 256, [](float u, float v) {
    Rgb c = Mix(Hex(0x4A6890), Hex(0x8898A8), Smoothstep(0.05f, 0.48f, v));
    float streaks = Fbm(u * 8, v * 24, 451, 5, 8);
    float band = Smoothstep(0.1f, 0.3f, v) * (1 - Smoothstep(0.4f, 0.48f, v));
    c = Mix(c, Hex(0xE8ECF0), Smoothstep(0.5f, 0.75f, streaks) * band * 0.8f);
    c = Mix(c, Hex(0x5A6878),
            Smoothstep(0.6f, 0.8f, Fbm(u * 6 + 3, v * 12, 452, 4, 6)) * band * 0.5f);
    float du = (u - 0.6f) * 4, dv = (v - 0.3f) * 2;
    float d = std::sqrt(du * du + dv * dv);
    c = c + Hex(0xFFF0D0) * (std::exp(-d * 30) * 1.2f + std::exp(-d * 5) * 0.25f);
    return v > 0.5f ? Hex(0x8898A8) : Mix(c, Hex(0x8898A8), Smoothstep(0.44f, 0.5f, v));
  });
}

// A deep blue-violet gas giant with pale bands and a red storm.
Image Planet() {
  return Paint(512, 256, [](float u, float v) {
    float band = std::sin(v * 40 + Fbm(u * 8, v * 8, 391, 4, 8) * 4);
    Rgb c = Mix(Hex(0x203070), Hex(0x7090C0), 0.5f + 0.5f * band);
    float storm = std::hypot((u - 0.3f) * 2, v - 0.6f);
    return Mix(c, Hex(0xA03020), Smoothstep(0.06f, 0.03f, storm));
  });
}

// Concentric bands for the planet's rings, seen through a planar y layer.
Image Rings() {
  return Paint(256, 256, [](float u, float v) {
    float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    float bands = 0.5f + 0.5f * std::sin(r * 90) * Fbm(r * 30, 0.5f, 401, 3);
    float inside = Smoothstep(0.55f, 0.58f, r) * Smoothstep(1.0f, 0.96f, r);
    return Mix(Hex(0x806040), Hex(0xF0E0C0), bands) * inside;
  });
}

// Swirling energy for luminosity layers.
Image Energy() {
  return Paint(256, 256, [](float u, float v) {
    float n = Fbm(u * 6, v * 6, 411, 5, 6);
    float f = std::pow(1 - std::fabs(std::sin(n * 14)), 4.0f);
    return Mix(Hex(0xFF3000), Hex(0xFFF080), f) * (0.3f + f);
  });
}

}  // namespace

void WriteSceneTextures(ContentWriter& out, Fonts& f) {
  out.Picture("textures\\sky_dusk.jpg", SkyDusk());
  out.Picture("textures\\terrain.jpg", Terrain());
  out.Picture("textures\\grid_glow.jpg", GlowGrid(128, 1, Hex(0x30E0FF), 1.5f));
  out.Picture("textures\\sky_grid.jpg", GlowGrid(256, 4, Hex(0xA040FF), 1.2f));
  out.Picture("textures\\env_chrome.jpg", EnvChrome());
  out.Picture("textures\\tunnel_panels.jpg", TunnelPanels());
  out.Picture("textures\\tunnel_lights.jpg", TunnelLights());
  out.Picture("textures\\stars.jpg", Stars(421));
  out.Picture("textures\\painting.jpg", Painting(f));
  out.Picture("textures\\gold.jpg", GoldFrame());
  out.Picture("textures\\windows.jpg", Windows());
  out.Picture("textures\\checker.jpg", Checker());
  out.Picture("textures\\marble.jpg", Marble());
  out.Picture("textures\\scales.jpg", Scales());
  out.Picture("textures\\neon_stripes.jpg", NeonStripes());
  out.Picture("textures\\stone.jpg", Stone());
  out.Picture("textures\\hidden_sky.jpg", HiddenSky());
  out.Picture("textures\\planet.jpg", Planet());
  out.Picture("textures\\rings.jpg", Rings());
  out.Picture("textures\\energy.jpg", Energy());
}
