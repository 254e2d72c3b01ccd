#include "engine/textures/jpeg_loader.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/core/report.h"
#include "engine/core/report_presenter.h"
#include "engine/textures/texture_entry.h"

namespace {

// libjpeg's standard error manager with the file name added to its messages.
struct NamedErrorManager {
  jpeg_error_mgr base;  // first, so libjpeg's pointer is ours
  const char* path;
  jmp_buf abandon;  // where a fatal error goes when EndProcess returns
};

void PrintJpegMessage(j_common_ptr info, const char* what) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  fprintf(stderr, "%s '%s': %s\n", what, reinterpret_cast<NamedErrorManager*>(info->err)->path,
          message);
}

// A fatal decoding error ends the process with status 1, as libjpeg's own
// error exit does, but says which file it was. The end goes through
// EndProcess; a replacement that returns (the fuzz targets) gets the decode
// abandoned instead.
[[noreturn]] void EndOnJpegError(j_common_ptr info) {
  PrintJpegMessage(info, "Can't decode JPEG image");
  EndProcess(1);
  longjmp(reinterpret_cast<NamedErrorManager*>(info->err)->abandon, 1);
}

void WarnOnJpegMessage(j_common_ptr info) {
  PrintJpegMessage(info, "JPEG image");
}

// The whole member in engine memory, so the decoder stops at the member's end
// instead of reading on into the next member of the archive.
uint8_t* ReadWholeMember(ArchiveFile* file, uint32_t* size) {
  *size = file->size > 0 ? static_cast<uint32_t>(file->size) : 0;
  auto* data = static_cast<uint8_t*>(EngineAlloc(*size));
  if (data != nullptr) *size = static_cast<uint32_t>(fread(data, 1, *size, file->stream));
  return data;
}

// Decodes the image whose header `info` has read into the entry.
int DecodeImage(jpeg_decompress_struct* info, TextureEntry* entry) {
  // Greyscale files are expanded by the library, so every row holds R, G, B.
  info->out_color_space = JCS_RGB;
  jpeg_start_decompress(info);
  const uint32_t width = info->output_width;
  const uint32_t height = info->output_height;
  auto* image = static_cast<uint32_t*>(EngineAlloc(width * height * 4));
  if (image == nullptr) return NotEnoughMemory;
  vantor::ReleaseTextureImage(entry);
  entry->image = image;
  entry->width = static_cast<uint16_t>(width);
  entry->height = static_cast<uint16_t>(height);
  entry->bitsPerTexel = 32;
  JSAMPARRAY row = info->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                           width * info->output_components, 1);
  while (info->output_scanline < height) {
    jpeg_read_scanlines(info, row, 1);
    uint32_t* texel = image + size_t{width} * (info->output_scanline - 1);
    const JSAMPLE* rgb = row[0];
    for (uint32_t x = 0; x < width; ++x, rgb += 3)
      texel[x] = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
  }
  jpeg_finish_decompress(info);
  return 0;
}

}  // namespace

int LoadJpegImage(const char* path, TextureEntry* entry) {
  ArchiveFile* file = ArchiveOpen(path, "rb");
  if (file == nullptr) {
    int result = EngineError(nullptr, nullptr, FileNotFound);
    return result != 0 ? result : FileNotFound;
  }
  uint32_t size = 0;
  uint8_t* data = ReadWholeMember(file, &size);
  ArchiveClose(file);
  if (data == nullptr) return NotEnoughMemory;

  jpeg_decompress_struct info;
  NamedErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = EndOnJpegError;
  errors.base.output_message = WarnOnJpegMessage;
  errors.path = path;
  // Only `info` (in memory) and `data` (set before) are used after a jump.
  if (setjmp(errors.abandon) != 0) {
    jpeg_destroy_decompress(&info);
    EngineFree(data);
    return IncorrectFile;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  int result = 0;
  // Checked before libjpeg decodes anything: a file of a few bytes can
  // declare an image of gigabytes, and a progressive one is decoded whole
  // by jpeg_start_decompress.
  if (info.image_width > kMaxImageSide || info.image_height > kMaxImageSide) {
    SetReportDetailsText("Image '%s' is too large (%u x %u)", path, info.image_width,
                         info.image_height);
    result = EngineError(nullptr, nullptr, NotEnoughMemory);
    if (result == 0) result = NotEnoughMemory;
  } else {
    result = DecodeImage(&info, entry);
  }
  jpeg_destroy_decompress(&info);
  EngineFree(data);
  return result;
}
