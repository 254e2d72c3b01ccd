#pragma once
// Painting recipes shared by the pictures: chrome letter fills, glows,
// star fields, the credits' night sky.

#include "tools/contentgen/image.h"

// Fills the mask's cover with a vertical chrome ramp between rows y0 and y1
// (sky-blue top, dark band, bright horizon, warm bottom).
void PaintChrome(Image& img, const Mask& text, float y0, float y1);

// Adds a blurred copy of the mask in `colour` (a glow behind or around it).
void AddGlow(Image& img, const Mask& m, int radius, Rgb colour, float strength);

// Scatters stars (a tile when `wrap`), brighter ones with a small halo.
void AddStars(Image& img, uint32_t seed, int count, float brightness);

// A dark night sky with soft nebula and stars at (x, y) in pixels, `scale`
// pixels per cloud; a function of the place alone, so pictures that cut one
// sky into pieces join without a seam.
Rgb NightSky(float x, float y, float scale, uint32_t seed);

// Radial zoom blur about (cx, cy): averages `steps` copies scaled towards the centre.
Image ZoomBlur(const Image& src, float cx, float cy, float amount, int steps);
