/*
 * Encodes an Image to JPEG bytes in memory through libjpeg, feeding one RGB scanline at a time.
 */
#include "tools/contentgen/jpeg_writer.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

std::vector<char> EncodeJpeg(const Image& img, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates buffer itself and sets size when compression finishes; the bytes are
  // copied out and the buffer freed with free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(img.width);
  cinfo.image_height = JDIMENSION(img.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Baseline (sequential) JPEG: no progressive scans; the loader only needs that.
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(img.width) * 3);
  // Values are clamped to 0..1, scaled and rounded: 0.5 maps to 128.
  auto byte = [](float v) { return (unsigned char)(Clamp01(v) * 255.0f + 0.5f); };
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = int(cinfo.next_scanline);
    for (int x = 0; x < img.width; ++x) {
      const Rgb& p = img.at(x, y);
      row[x * 3] = byte(p.r), row[x * 3 + 1] = byte(p.g), row[x * 3 + 2] = byte(p.b);
    }
    JSAMPROW rows[1] = {row.data()};
    // next_scanline advances by one with each row written, which is what ends the loop.
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<char> out(reinterpret_cast<char*>(buffer), reinterpret_cast<char*>(buffer) + size);
  std::free(buffer);
  return out;
}
