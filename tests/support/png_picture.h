#pragma once
// A PNG read back as RGB bytes, with the measures the tests take of it.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// One frame as RGB bytes.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;

  bool empty() const { return rgb.empty(); }
  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgb[3 * (size_t{y} * width + x)]; }
  // Mean of the three channels over the picture (or the rows y0 .. y1-1), 0 .. 255.
  double Mean(uint32_t y0 = 0, uint32_t y1 = 0) const {
    if (!y1) y1 = height;
    double sum = 0;
    for (size_t i = 3 * size_t{y0} * width; i < 3 * size_t{y1} * width; ++i) sum += rgb[i];
    return sum / (3.0 * (y1 - y0) * width);
  }
  // The share of pixels whose three channels are all at least `level`.
  double ShareAtLeast(uint8_t level) const {
    size_t count = 0;
    for (size_t p = 0; p < rgb.size(); p += 3)
      count += rgb[p] >= level && rgb[p + 1] >= level && rgb[p + 2] >= level;
    return static_cast<double>(count) / (rgb.size() / 3);
  }
  bool White() const { return ShareAtLeast(250) == 1.0; }
};

// The picture in `path`; empty when it is not a readable PNG.
inline Picture ReadPicture(const std::filesystem::path& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return Picture{};
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}
