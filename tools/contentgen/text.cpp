/*
 * Renders UTF-8 text into coverage masks with FreeType. Font owns a FreeType library and face,
 * opened in the constructor and released in the destructor. Draw, Measure and DrawCentred all go
 * through Run, which only advances the pen when given a null mask, so measured and drawn widths
 * agree.
 */
#include "tools/contentgen/text.h"

#include <ft2build.h>

#include <cmath>
#include <stdexcept>
#include FT_FREETYPE_H

namespace {

// Next code point of a UTF-8 string; malformed bytes come through as themselves.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = (unsigned char)s[i++];
  // The lead byte sets the continuation count; for example, 0xE2 gives 2. Bytes below 0xC0 stand
  // alone.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | ((unsigned char)s[i++] & 63);
  return cp;
}

}  // namespace

std::string FontPath(const char* fileName) {
  return std::string("/usr/share/fonts/truetype/dejavu/") + fileName;
}

Font::Font(const std::string& path) {
  if (FT_Init_FreeType(&library_)) throw std::runtime_error("FreeType does not start");
  if (FT_New_Face(library_, path.c_str(), 0, &face_)) {
    // The constructor is throwing, so the destructor will not run; the library must be freed here.
    FT_Done_FreeType(library_);
    throw std::runtime_error("cannot open font " + path);
  }
}

Font::~Font() {
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

float Font::Run(Mask* m, std::string_view text, float x, float baseline, float size, float xScale,
                float spacing) {
  FT_Set_Pixel_Sizes(face_, 0, FT_UInt(std::lround(size)));
  // FreeType takes the matrix in 16.16 fixed point, so an xScale of 1 becomes 0x10000.
  FT_Matrix matrix{FT_Fixed(xScale * 65536.0f), 0, 0, 0x10000};
  float pen = x;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodePoint(text, i);
    // Sub-pixel pen position through the transform's delta keeps spacing even.
    float whole = std::floor(pen);
    // The delta is in 26.6 units: a pen at 10.25 draws at pixel 10 with a delta of 16.
    FT_Vector delta{FT_Pos((pen - whole) * 64.0f), 0};
    FT_Set_Transform(face_, &matrix, &delta);
    // A glyph that fails to load is skipped without advancing the pen.
    if (FT_Load_Char(face_, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) continue;
    FT_GlyphSlot g = face_->glyph;
    if (m) {
      int ox = int(whole) + g->bitmap_left, oy = int(std::lround(baseline)) - g->bitmap_top;
      for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          int px = ox + int(col), py = oy + int(row);
          if (px < 0 || py < 0 || px >= m->width || py >= m->height) continue;
          float c = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
          float& dst = m->at(px, py);
          dst = std::min(1.0f, dst + c);
        }
    }
    pen += g->advance.x / 64.0f + spacing;
  }
  return pen;
}

float Font::Draw(Mask& m, std::string_view text, float x, float baseline, float size, float xScale,
                 float spacing) {
  return Run(&m, text, x, baseline, size, xScale, spacing);
}

float Font::Measure(std::string_view text, float size, float xScale, float spacing) {
  // Run adds spacing after the last glyph too. With two 10-pixel glyphs and spacing 2, it returns
  // 24 and Measure returns 22.
  return Run(nullptr, text, 0, 0, size, xScale, spacing) - spacing;
}

void Font::DrawCentred(Mask& m, std::string_view text, float cx, float baseline, float size,
                       float xScale, float spacing) {
  Run(&m, text, cx - Measure(text, size, xScale, spacing) / 2, baseline, size, xScale, spacing);
}
