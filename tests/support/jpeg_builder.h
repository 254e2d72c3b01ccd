/*
 * Encodes a JPEG in memory through libjpeg's compress API. A compress object writes into a buffer
 * that libjpeg allocates, its defaults follow the input colour space, and each scanline is filled
 * from the caller's pixel function. EncodeSolidJpeg passes a constant function.
 */
#pragma once
// Encodes small JPEG images in memory (libjpeg) for test fixtures.

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

// An image of width × height from `pixel(x, y)` = 0xRRGGBB; with
// components 1 the file is greyscale (the green byte is used).
inline std::vector<uint8_t> EncodeJpeg(int width, int height,
                                       const std::function<uint32_t(int, int)>& pixel,
                                       int components = 3, int quality = 95) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // libjpeg's standard error handler exits the process on a fatal error, so a failure here ends
  // the test run.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // buffer and size are valid only after jpeg_finish_compress, and the buffer must then be
  // released with free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // in_color_space must be set before jpeg_set_defaults, which derives the output colour space
  // from it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // One scanline's buffer, refilled for each row because libjpeg consumes it within
  // jpeg_write_scanlines.
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      const uint32_t rgb = pixel(x, y);
      if (components == 1) {
        // Greyscale keeps the green byte: 0x336699 gives 0x66.
        row[x] = (rgb >> 8) & 0xFF;
      } else {
        row[3 * x] = (rgb >> 16) & 0xFF;
        row[3 * x + 1] = (rgb >> 8) & 0xFF;
        row[3 * x + 2] = rgb & 0xFF;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  free(buffer);
  return bytes;
}

// A solid colour.
inline std::vector<uint8_t> EncodeSolidJpeg(int width, int height, uint32_t rgb) {
  return EncodeJpeg(width, height, [rgb](int, int) { return rgb; });
}
