#pragma once
// Text rendered into coverage masks with FreeType from a TrueType font.

#include <string>
#include <string_view>

#include "tools/contentgen/image.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

class Font {
 public:
  // Opens a font file; throws std::runtime_error when FreeType cannot.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Draws UTF-8 `text` with its baseline starting at (x, baseline), glyphs
  // `size` pixels high and stretched by `xScale` horizontally, `spacing`
  // extra pixels between letters. Coverage adds up (clamped to 1) in `m`.
  // Returns the pen position after the text.
  float Draw(Mask& m, std::string_view text, float x, float baseline, float size, float xScale = 1,
             float spacing = 0);
  // Width the same call would advance by.
  float Measure(std::string_view text, float size, float xScale = 1, float spacing = 0);
  // Draws centred on x.
  void DrawCentred(Mask& m, std::string_view text, float cx, float baseline, float size,
                   float xScale = 1, float spacing = 0);

 private:
  float Run(Mask* m, std::string_view text, float x, float baseline, float size, float xScale,
            float spacing);
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
};

// Fonts of Debian's fonts-dejavu-core package.
std::string FontPath(const char* fileName);
