// The pictures the show's events register by file name, and the loading picture.
//
// Each is drawn for the quad it is shown on: TexelAspect turns the quad's
// shape on a 4:3 screen into the horizontal stretch that keeps letters and
// circles true. Pictures that the show adds onto the frame (SRCALPHA/ONE or
// ONE/ONE) keep a black background, since black adds nothing.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/contentgen/painting.h"
#include "tools/contentgen/show_content.h"

namespace {

// Physical size of the screen in the units TexelAspect takes.
constexpr float kScreenW = 4, kScreenH = 3;

float CapHeight(float size) {
  return size * 0.73f;
}

Image Noise() {
  Image img(512, 512);
  for (int y = 0; y < 512; ++y) {
    float line = 0.8f + 0.2f * Hash01(y, 11);
    for (int x = 0; x < 512; ++x) {
      float n = std::pow(Hash01(x, y, 7), 1.6f) * line;
      // Short bright streaks, as on a detuned set.
      float streak = Hash01(x / 24, y, 9) > 0.985f ? 0.5f : 0.0f;
      img.at(x, y) = Rgb{n * 0.92f, n * 0.96f, n} + Rgb{streak, streak, streak};
    }
  }
  return img;
}

// The tunnel's banner: a 20-screen strip, 0.4 of a screen high.
Image Banner(Fonts& f) {
  const int w = 1024, h = 64;
  float xs = TexelAspect(w, h, 10 * kScreenW, 0.2f * kScreenH);
  const std::string phrase = "I CAN'T FIND THE WAY OUT";
  const std::string sep = "  \u2726  ";
  float size = 50, base = h / 2 + CapHeight(size) / 2;
  Mask text(w, h);
  float unit = f.bold.Measure(phrase + sep, size, xs, 1);
  int repeats = int(w / unit);
  float x = (w - repeats * unit) / 2 + f.bold.Measure(sep, size, xs, 1) / 2;
  for (int i = 0; i < repeats; ++i) x = f.bold.Draw(text, phrase + sep, x, base, size, xs, 1);
  Image img(w, h);
  AddGlow(img, text, 5, Hex(0x2050FF), 2.0f);
  for (int y = 0; y < h; ++y)
    for (int xx = 0; xx < w; ++xx) {
      float a = text.at(xx, y);
      Rgb c = Mix(Hex(0xFF40C0), Hex(0xFFC040), float(y) / h);
      img.at(xx, y) = Mix(img.at(xx, y), Mix(c, Hue(xx / 512.0f) * 0.5f + c * 0.5f, 0.3f), a);
    }
  return img;
}

// "ZORVENIA" for the tunnel: a full-screen quad moved down by 0.3.
Image ZorLogo(Fonts& f) {
  const int w = 512, h = 512;
  float xs = TexelAspect(w, h, kScreenW, kScreenH);
  float size = 92, base = 256 + CapHeight(size) / 2;
  Mask text(w, h);
  f.bold.DrawCentred(text, "ZORVENIA", w / 2, base, size, xs, 3);
  Mask sub(w, h);
  f.sans.DrawCentred(sub, "\u2014  M I R E L O  \u2014", w / 2, base + 40, 20, xs);
  Image img(w, h);
  AddGlow(img, text, 10, Hex(0x1848FF), 2.2f);
  // A thin flare line through the letters.
  for (int x = 0; x < w; ++x) {
    float fall = std::exp(-std::pow((x - w / 2) / 150.0f, 2.0f));
    for (int dy = -3; dy <= 3; ++dy) {
      int y = 256 + dy;
      img.at(x, y) = img.at(x, y) + Hex(0x80C0FF) * (fall * std::exp(-dy * dy * 0.6f) * 0.8f);
    }
  }
  PaintChrome(img, text, base - CapHeight(size), base);
  Paint(img, sub, Hex(0xC0D8FF));
  return img;
}

// The beat variant of the logo: the same picture with a radial zoom streak.
Image ZorZoom(const Image& logo) {
  Image img = ZoomBlur(logo, 256, 256, 0.3f, 24);
  for (size_t i = 0; i < img.px.size(); ++i) img.px[i] = img.px[i] * 1.4f + logo.px[i] * 0.9f;
  return img;
}

// Darkens the scene under the landscape's right-hand column (used as 1 - picture).
Image VertGrad() {
  Image img(128, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 128; ++x) {
      float edge = Smoothstep(0, 0.4f, x / 128.0f);
      float ends = std::pow(std::fabs(y / 511.0f - 0.5f) * 2, 2.0f);
      float v = edge * (0.55f + 0.35f * ends);
      img.at(x, y) = {v * 0.95f, v * 0.88f, v * 0.72f};
    }
  return img;
}

// Falling columns of glyphs, a vertical tile added over the column.
Image DigitalWorld(Fonts& f) {
  const int w = 128, h = 512, pitch = 16, rows = h / pitch;
  float xs = TexelAspect(w, h, 0.332f * 2, kScreenH);
  const char* glyphs = "0123456789ABCDEF<>{}=+*#";
  float cell = f.mono.Measure("0", 13, xs);
  int columns = int(w / cell);
  float left = (w - columns * cell) / 2;
  Image img(w, h);
  for (int c = 0; c < columns; ++c) {
    int head = int(Hash01(c, 1, 5) * rows), length = 8 + int(Hash01(c, 2, 5) * 16);
    for (int r = 0; r < rows; ++r) {
      int behind = ((head - r) % rows + rows) % rows;  // rows above the head
      if (behind > length) continue;
      float b = behind == 0 ? 1.0f : 0.85f * (1 - float(behind) / float(length + 1));
      Mask m(w, h);
      char g[2] = {glyphs[int(Hash01(c, r, 6) * 24) % 24], 0};
      f.mono.Draw(m, g, left + c * cell, r * pitch + 13, 13, xs);
      Paint(img, m, behind == 0 ? Hex(0xD0FFF0) : Mix(Hex(0x10FF80), Hex(0x00A0FF), Hash01(c, 3)),
            b, true);
    }
  }
  return img;
}

// Ten screens of slowly scrolling hex words.
Image Source(Fonts& f) {
  const int w = 128, h = 1024, pitch = 10;
  float xs = TexelAspect(w, h, 0.332f * 2, 10 * kScreenH);
  const char* words[] = {"MOV ", "JMP ", "ADD ", "NOP ", "CALL",
                         "RET ", "PUSH", "POP ", "XOR ", "CMP "};
  Mask m(w, h);
  for (int line = 0; line < h / pitch; ++line) {
    std::string text;
    if (Hash01(line, 1, 8) < 0.3f) {
      text = words[int(Hash01(line, 2, 8) * 10) % 10];
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%04X", unsigned(Hash01(line, 3, 8) * 65535));
      text = buf;
    }
    f.mono.Draw(m, text, 6, line * pitch + 8.5f, 8.5f, xs);
  }
  Image img(w, h);
  Paint(img, m, Hex(0xB08020), 0.8f, true);
  return img;
}

// The landscape's swaying title and its glowing twin.
// The title's quad (half width 0.666) swings between x = -0.5 and 0.5, and
// the hex column covers x from 0.684 to the right edge: the text keeps to
// u 0.14 .. 0.62 of the picture, so that it stays on screen and clear of
// the column at both ends of its swing.
Mask TitleMask(Fonts& f, int w, int h) {
  float xs = TexelAspect(w, h, 0.666f * 2 * 2, 0.085f * 2 * 1.5f) * 0.85f;  // a little condensed
  Mask text(w, h);
  const char* title = "DIGITAL WORLD";
  float size = 44;
  size = std::min(size, size * 0.46f * w / f.bold.Measure(title, size, xs, 2));
  f.bold.DrawCentred(text, title, 0.38f * w, h / 2 + CapHeight(size) / 2, size, xs, 2);
  return text;
}

Image DigitalWorldTitle(Fonts& f) {
  Mask text = TitleMask(f, 512, 64);
  Image img(512, 64);
  AddGlow(img, text, 2, Hex(0x0060A0), 1.2f);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 512; ++x)
      img.at(x, y) = Mix(img.at(x, y), Mix(Hex(0xFFFFFF), Hex(0x60E0FF), y / 64.0f), text.at(x, y));
  return img;
}

Image DigitalWorldGlow(Fonts& f) {
  Mask text = TitleMask(f, 512, 64);
  Image img(512, 64);
  AddGlow(img, text, 8, Hex(0x20A0FF), 3.0f);
  AddGlow(img, text, 3, Hex(0x80FFFF), 1.5f);
  Paint(img, text, Hex(0xFFFFFF), 0.8f, true);
  return img;
}

// The group's emblem: a ring around a stylised M, the name beneath.
Image Mirelo1(Fonts& f) {
  const int w = 256, h = 256;
  float xs = TexelAspect(w, h, kScreenW, kScreenH);
  Mask ring(w, h), hole(w, h);
  FillEllipse(ring, 128, 100, 70 * xs, 70);
  FillEllipse(hole, 128, 100, 58 * xs, 58);
  for (size_t i = 0; i < ring.v.size(); ++i) ring.v[i] = Clamp01(ring.v[i] - hole.v[i]);
  Mask letter(w, h);
  f.serif.DrawCentred(letter, "M", 128, 100 + CapHeight(80) / 2, 80, xs);
  Mask name(w, h);
  f.bold.DrawCentred(name, "MIRELO", 128, 222, 40, xs, 3);
  Image img(w, h);
  Mask all = ring;
  for (size_t i = 0; i < all.v.size(); ++i) all.v[i] = std::max({all.v[i], letter.v[i], name.v[i]});
  AddGlow(img, all, 6, Hex(0xFF6010), 2.0f);
  Paint(img, ring, Hex(0xFFC060));
  Paint(img, letter, Hex(0xFFE0A0));
  PaintChrome(img, name, 222 - CapHeight(40), 222);
  return img;
}

// The closing logo, grown slowly over the last scene.
Image Mirelo2a(Fonts& f) {
  const int w = 512, h = 256;
  float xs = TexelAspect(w, h, 2 * kScreenW / 2, 0.8f * kScreenH / 2);
  float size = 84, base = 128 + CapHeight(size) / 2 - 10;
  Mask text(w, h);
  f.bold.DrawCentred(text, "MIRELO", w / 2, base, size, xs, 4);
  Mask sub(w, h);
  f.sans.DrawCentred(sub, "t h e   l a s t   a c t i o n", w / 2, base + 38, 20, xs);
  Image img(w, h);
  AddGlow(img, text, 12, Hex(0xFF3080), 1.8f);
  AddGlow(img, text, 4, Hex(0xFFA040), 1.0f);
  PaintChrome(img, text, base - CapHeight(size), base);
  Paint(img, sub, Hex(0xFFD0E0));
  return img;
}

// A pop-art portrait for the Sss part's flashes, drawn in physical units of
// its quad (physW x 3 on a 4:3 screen). Style 0: long dark hair, open eyes;
// style 1: a short bob and sunglasses.
struct Portrait {
  float physW;
  int style;
  float aa;  // anti-aliasing width, one texel

  // Coverage of an ellipse, with an optional taper of its width towards +y.
  float Ellipse(float X, float Y, float ex, float ey, float rx, float ry, float taper = 0) const {
    float dyn = (Y - ey) / ry;
    float rxy = rx * (1 - taper * Clamp01(dyn));
    float dx = (X - ex) / rxy;
    float d = (std::sqrt(dx * dx + dyn * dyn) - 1) * std::min(rxy, ry);
    return Clamp01(0.5f - d / aa);
  }
  float Rect(float X, float Y, float x0, float y0, float x1, float y1) const {
    float d = std::max({x0 - X, X - x1, y0 - Y, Y - y1});
    return Clamp01(0.5f - d / aa);
  }

  // Paints the portrait at (X, Y); returns the colour and sets `cover`.
  Rgb At(float X, float Y, float hue, float& cover) const {
    float s = physW / 2, cx = physW / 2;
    float shoulders = Ellipse(X, Y, cx, 2.95f, 0.95f * s, 0.8f);
    float neck = Rect(X, Y, cx - 0.15f * s, 1.45f, cx + 0.15f * s, 2.3f);
    float hairBack = style == 0 ? std::max(Ellipse(X, Y, cx, 1.0f, 0.58f * s, 0.62f),
                                           Rect(X, Y, cx - 0.56f * s, 1.0f, cx + 0.56f * s, 2.25f))
                                : Ellipse(X, Y, cx, 1.08f, 0.56f * s, 0.66f);
    float face = Ellipse(X, Y, cx, 1.12f, 0.38f * s, 0.55f, 0.35f);
    // The fringe: the upper hair cut by a curve over the forehead.
    float fringe = Ellipse(X, Y, cx, 0.88f, 0.46f * s, 0.42f) *
                   Clamp01((0.86f - Y + 0.12f * std::sin((X - cx) * 9)) / aa);
    cover = std::max({shoulders, neck, hairBack, face});

    Rgb skin = Mix(Hue(hue + 0.08f), Rgb{1, 0.85f, 0.75f}, 0.55f);
    Rgb hair = Hue(hue + 0.55f) * 0.45f;
    Rgb top = Hue(hue + 0.33f);
    // Halftone dots, larger towards the lower right: the pop-art shading.
    float gx = X / 0.05f, gy = Y / 0.05f;
    float dot = std::hypot(gx - std::round(gx), gy - std::round(gy));
    float shade = Clamp01((X - cx) / physW + (Y - 0.6f) / 3);
    float halftone = Clamp01((shade * 0.55f - dot) / 0.08f);

    Rgb c = Mix(top, top * 0.4f, halftone) * shoulders;
    c = Mix(c, skin * 0.8f, neck);
    float strands = 0.7f + 0.3f * std::sin(X * 60 + std::sin(Y * 7) * 3);
    c = Mix(c, hair * strands, hairBack);
    c = Mix(c, Mix(skin, skin * 0.55f, halftone), face);
    c = Mix(c, hair * strands, fringe);
    // Eyes (or glasses), brows, lips.
    float eyeY = 1.12f, eyeDX = 0.15f * s;
    for (float side : {-1.0f, 1.0f}) {
      float ex = cx + side * eyeDX;
      if (style == 0) {
        float white = Ellipse(X, Y, ex, eyeY, 0.085f * s, 0.04f);
        float iris = Ellipse(X, Y, ex, eyeY, 0.035f * s, 0.035f) * white;
        c = Mix(c, Rgb{1, 1, 1}, white);
        c = Mix(c, Hue(hue + 0.5f) * 0.6f, iris);
        c = Mix(c, Rgb{0.05f, 0.02f, 0.05f},
                Rect(X, Y, ex - 0.09f * s, 1.02f, ex + 0.09f * s, 1.035f));
      } else {
        float lens = Ellipse(X, Y, ex, eyeY, 0.12f * s, 0.07f);
        c = Mix(c, Mix(Rgb{0.02f, 0.02f, 0.08f}, Hue(hue + 0.6f), Clamp01((eyeY - Y) * 8 + 0.3f)),
                lens);
      }
    }
    if (style == 1)
      c = Mix(c, Rgb{0.02f, 0.02f, 0.05f},
              Rect(X, Y, cx - 0.05f * s, 1.1f, cx + 0.05f * s, 1.125f));
    float lips = Ellipse(X, Y, cx, 1.44f, 0.1f * s, 0.035f);
    c = Mix(c, Rgb{0.9f, 0.05f, 0.2f}, lips);
    c = Mix(c, Rgb{0.35f, 0.0f, 0.08f},
            lips * Rect(X, Y, cx - 0.1f * s, 1.435f, cx + 0.1f * s, 1.447f));
    return c;
  }
};

void Paniena(ContentWriter& out, const std::string& name, float physW, int style, float hue) {
  const int w = 256, h = 512;
  Portrait portrait{physW, style, physW / w};
  Image pic(w, h), mask(w, h);
  Mask cover(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float c;
      pic.at(x, y) = portrait.At((x + 0.5f) / w * physW, (y + 0.5f) / h * 3, hue, c);
      cover.at(x, y) = c;
    }
  // The figure stands on a pop-art poster of flat colour and halftone dots
  // with a white border; the mask covers the whole poster, so the flash
  // replaces the scene there instead of adding faintly onto it.
  const float inset = 10, border = 5;
  Mask rim = cover;
  Blur(rim, 2);
  // Paper and dots in hues away from the hair's (hue + 0.55) and the skin's.
  Rgb paper = Mix(Hue(hue + 0.2f), Rgb{1, 1, 1}, 0.15f), dots = Hue(hue + 0.32f) * 0.5f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float edge = std::min({float(x), float(w - 1 - x), float(y), float(h - 1 - y)}) - inset;
      float poster = Clamp01(edge + 0.5f), inner = Clamp01(edge - border + 0.5f);
      float gx = x / 9.0f, gy = y / 9.0f;
      float dot = Clamp01((0.32f - std::hypot(gx - std::round(gx), gy - std::round(gy))) * 8);
      Rgb ground = Mix(Mix(paper, dots, dot), Rgb{1, 1, 1}, poster - inner);
      size_t i = size_t(y) * w + x;
      float c = cover.v[i];
      float outline = Clamp01(rim.v[i] * 2) * (1 - c);  // a black ink line round the figure
      pic.px[i] = Mix(Mix(ground * poster, Rgb{}, outline * inner), pic.px[i] * 1.15f, c * inner);
      mask.px[i] = {poster, poster, poster};
    }
  out.Picture(name + ".jpg", pic);
  out.Picture(name + "_mask.jpg", mask);
}

// One credits strip: three screens of night sky with the credits text on it.
// The two strips are cut from one sky (`top` is the strip's first row in it),
// so where one strip ends and the next begins, the sky runs on.
struct CreditLine {
  int y;  // baseline, texels from the top
  float size;
  const char* text;
  int kind;  // 0 name, 1 role heading, 2 title (chrome), 3 small
};

Image CreditsStrip(Fonts& f, int top, std::initializer_list<CreditLine> lines) {
  const int w = 512, h = 2048;
  float xs = TexelAspect(w, h, kScreenW, 3 * kScreenH);
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb p = NightSky((x + 0.5f) / xs, float(top + y) + 0.5f, 260, 41);
      float vignette = 0.6f + 0.4f * std::sin(float(x) / w * kPi);
      img.at(x, y) = p * vignette;
    }
  // One mask per kind of line, so each shadow and glow is blurred once.
  Mask kinds[4] = {Mask(w, h), Mask(w, h), Mask(w, h), Mask(w, h)};
  for (const CreditLine& l : lines) {
    Font& font = l.kind == 1 || l.kind == 3 ? f.sans : f.bold;
    font.DrawCentred(kinds[l.kind], l.text, w / 2, float(l.y), l.size, xs, l.kind == 1 ? 6 : 2);
  }
  Mask shadow(w, h);
  for (const Mask& k : kinds)
    for (size_t i = 0; i < shadow.v.size(); ++i) shadow.v[i] = std::max(shadow.v[i], k.v[i]);
  Blur(shadow, 6);
  Paint(img, shadow, Rgb{}, 1.6f);
  AddGlow(img, kinds[2], 10, Hex(0x3060FF), 1.5f);
  // The chrome ramp runs over each title line's own letters.
  for (const CreditLine& l : lines) {
    if (l.kind != 2) continue;
    Mask band(w, h);
    for (int y = std::max(0, int(l.y - l.size)); y < std::min(h, int(l.y + l.size * 0.3f)); ++y)
      for (int x = 0; x < w; ++x) band.at(x, y) = kinds[2].at(x, y);
    PaintChrome(img, band, l.y - CapHeight(l.size), float(l.y));
  }
  Paint(img, kinds[0], Hex(0xFFFFFF));
  Paint(img, kinds[1], Hex(0xFFD040));
  Paint(img, kinds[3], Hex(0xD0D8FF));
  return img;
}

// The loading picture: the title over a planet's rim.
Image LoadingTitle(Fonts& f) {
  const int w = 1024, h = 512;
  float xs = TexelAspect(w, h, kScreenW, kScreenH);
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.at(x, y) = Mix(Hex(0x000008), Hex(0x08041C), float(y) / h);
  AddStars(img, 5, 700, 1.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float X = (x + 0.5f) / w * kScreenW, Y = (y + 0.5f) / h * kScreenH;
      float d =
          std::sqrt((X - 2) * (X - 2) + (Y - 8.3f) * (Y - 8.3f)) - 5.8f;  // outside the planet > 0
      if (d < 0) {
        float band = Fbm(X * 2, Y * 6, 77, 4);
        Rgb ground = Mix(Hex(0x05020A), Hex(0x2A1240), band) * Clamp01(1 + d * 1.5f);
        img.at(x, y) = ground + Hex(0x4080FF) * std::exp(d * 14);
      } else {
        img.at(x, y) = img.at(x, y) + Hex(0x3070FF) * (std::exp(-d * 9) * 0.9f) +
                       Hex(0xFF60A0) * (std::exp(-d * 3) * 0.12f);
      }
    }
  float size = 96, base = 205;
  Mask title(w, h);
  f.bold.DrawCentred(title, "ZORVENIA", w / 2, base, size, xs, 2);
  AddGlow(img, title, 14, Hex(0x2040FF), 1.6f);
  PaintChrome(img, title, base - CapHeight(size), base);
  Mask sub(w, h);
  f.sans.DrawCentred(sub, "a real-time demo by MIRELO", w / 2, base + 52, 26, xs, 2);
  Paint(img, sub, Hex(0xC8D4FF));
  return img;
}

}  // namespace

void WriteShowPictures(ContentWriter& out, Fonts& f) {
  out.Picture("noizz.jpg", Noise(), 80);
  out.Picture("i_cant_find.jpg", Banner(f));
  Image logo = ZorLogo(f);
  out.Picture("zor_logo.jpg", logo);
  out.Picture("zor_zoom.jpg", ZorZoom(logo));
  out.Picture("vert_grad.jpg", VertGrad());
  out.Picture("mirelo1.jpg", Mirelo1(f));
  out.Picture("digital_world.jpg", DigitalWorld(f));
  out.Picture("digital_world_txt.jpg", DigitalWorldTitle(f));
  out.Picture("digital_world_glow.jpg", DigitalWorldGlow(f));
  out.Picture("source.jpg", Source(f));
  // The right flash covers x 0..1 (2 x 3 on a 4:3 screen), the left one x -1..-0.2.
  Paniena(out, "paniena", 2.0f, 0, 0.8f);
  Paniena(out, "paniena2", 1.6f, 1, 0.3f);
  out.Picture("mirelo2a.jpg", Mirelo2a(f));
  // Strip 2 scrolls in first, strip 1 hangs below it.
  out.Picture("psychodelic2.jpg",
              CreditsStrip(f, 0,
                           {{300, 120, "ZORVENIA", 2},
                            {380, 34, "a real-time demo by MIRELO", 3},
                            {780, 40, "CODE", 1},
                            {870, 64, "Kestrel", 0},
                            {950, 64, "Oblique", 0},
                            {1240, 40, "GRAPHICS", 1},
                            {1330, 64, "Vermilion", 0},
                            {1410, 64, "Pixelwren", 0},
                            {1700, 40, "MUSIC", 1},
                            {1790, 64, "Lowtide", 0},
                            {1870, 64, "Fennek", 0}}),
              90, true);
  out.Picture("psychodelic.jpg",
              // The closing lines are whole on screen from 58 s into the credits
              // until the fade to black from 64 s has ended, at 66 s.
              CreditsStrip(f, 2048,
                           {{200, 40, "ENGINE", 1},
                            {290, 64, "Vantor II", 0},
                            {350, 30, "version 0.56 beta", 3},
                            {580, 40, "GREETINGS", 1},
                            {660, 34, "to everyone who still codes,", 3},
                            {710, 34, "draws and tracks for fun", 3},
                            {930, 40, "MADE WITH", 1},
                            {1010, 34, "our own tools, from scratch", 3},
                            {1380, 46, "THANKS FOR WATCHING", 0},
                            {1520, 120, "MIRELO", 2},
                            {1566, 30, "see you in the next world", 3}}),
              90, true);
  out.Picture("textures\\zorvenia_title.jpg", LoadingTitle(f), 90);
}
