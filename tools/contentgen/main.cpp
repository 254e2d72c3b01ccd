// contentgen OUTDIR: writes every generated member of the show's archive
// (pictures, textures, objects, scenes) into OUTDIR, ready for `alf pack`.

#include <chrono>
#include <cstdio>
#include <exception>

#include "tools/contentgen/show_content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contentgen OUTDIR\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  try {
    ContentWriter out(argv[1]);
    Fonts fonts;
    WriteShowPictures(out, fonts);
    WriteSceneTextures(out, fonts);
    WriteScenes(out);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("contentgen: %d files, %.1f MB in %.2f s\n", out.files(), out.bytes() / 1048576.0,
                seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contentgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
