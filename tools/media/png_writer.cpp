#include "tools/media/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/cli/output_file.h"

namespace {

// The PNG into `file`; false when libpng gave up (a failed write).
bool WriteRows(FILE* file, const uint8_t* rgba, uint32_t width, uint32_t height,
               PngCompression compression) {
  // libpng's own words ("Write Error") stay off standard error: the caller
  // says what failed, with the path and the system's reason.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr,
      [](png_structp failed, png_const_charp) { png_longjmp(failed, 1); },
      [](png_structp, png_const_charp) {});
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
  OutputFile out;
  if (!out.Open(path, error)) return false;
  errno = 0;
  if (!WriteRows(out.stream(), rgba, width, height, compression)) {
    // libpng stops at the first failing write; errno still names its cause.
    const int reason = errno ? errno : EIO;
    *error = out.WriteError(reason);
    if (out.toStandardOutput()) EndIfReaderGone(reason);
    out.Discard();
    return false;
  }
  return out.Commit(error);
}
