#include "tools/media/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The PNG into `file`; false when libpng gave up (a failed write).
bool WriteRows(FILE* file, const uint8_t* rgba, uint32_t width, uint32_t height, PngCompression compression) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(std::size_t{width} * 3);
  bool written = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (compression == PngCompression::Fast) {
      // zlib's fastest level with the Sub filter alone: most of the size
      // gain of the filters for a small part of their time.
      png_set_compression_level(png, 1);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* in = rgba + std::size_t{y} * width * 4;
      for (uint32_t x = 0; x < width; ++x) {
        row[3 * x] = in[4 * x];
        row[3 * x + 1] = in[4 * x + 1];
        row[3 * x + 2] = in[4 * x + 2];
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return written;
}

}  // namespace

bool WritePngRgb(const char* path, const uint8_t* rgba, uint32_t width, uint32_t height,
                 std::string* error, PngCompression compression) {
  const bool toStdout = std::strcmp(path, "-") == 0;
  const std::string target = toStdout ? "to standard output" : std::string("'") + path + "'";
  FILE* file = toStdout ? stdout : std::fopen(path, "wb");
  if (!file) {
    *error = "cannot write " + target + ": " + std::strerror(errno);
    return false;
  }
  bool written = WriteRows(file, rgba, width, height, compression);
  // libpng stops at the first failing write; errno still names its cause.
  int reason = written ? 0 : errno;
  if ((toStdout ? std::fflush(file) : std::fclose(file)) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (!written) *error = "cannot write " + target + ": " + std::strerror(reason ? reason : EIO);
  return written;
}
