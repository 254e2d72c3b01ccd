// icon_png OUT_DIR SIZE...: writes the program's icon (102) as
// OUT_DIR/<SIZE>x<SIZE>/apps/zorvenia.png for each size, the layout of the
// hicolor icon theme. The pictures come from the same shapes the dialogs and
// the main window show (platform/ui/icon_images.h).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/icon_images.h"

namespace {

constexpr int kProgramIcon = 102;

bool WriteIcon(const std::filesystem::path& dir, int size) {
  const std::vector<uint8_t> pixels = IconPixels(kProgramIcon, size);
  const std::string name = std::to_string(size) + "x" + std::to_string(size);
  const std::filesystem::path path = dir / name / "apps" / "zorvenia.png";
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;  // straight alpha, as IconPixels gives it
  if (!pixels.empty() &&
      png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0)
    return true;
  std::fprintf(stderr, "icon_png: cannot write '%s': %s\n", path.c_str(), image.message);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: icon_png OUT_DIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    if (!WriteIcon(argv[1], std::atoi(argv[i]))) return 1;
  }
  return 0;
}
