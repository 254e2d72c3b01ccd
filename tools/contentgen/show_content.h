#pragma once
// The show's content, in three groups: the pictures the show registers by
// file name (plus the loading picture), the textures the scenes' surfaces
// use, and the objects and scene files.

#include "tools/contentgen/content_writer.h"
#include "tools/contentgen/text.h"

struct Fonts {
  Font bold{FontPath("DejaVuSans-Bold.ttf")};
  Font sans{FontPath("DejaVuSans.ttf")};
  Font mono{FontPath("DejaVuSansMono-Bold.ttf")};
  Font serif{FontPath("DejaVuSerif-Bold.ttf")};
};

// Horizontal glyph stretch that makes text look right once a texW x texH
// picture is shown on a quad physW x physH (in any common unit) on screen.
inline float TexelAspect(int texW, int texH, float physW, float physH) {
  return (physH / float(texH)) / (physW / float(texW));
}

void WriteShowPictures(ContentWriter& out, Fonts& fonts);
void WriteSceneTextures(ContentWriter& out, Fonts& fonts);
void WriteScenes(ContentWriter& out);
