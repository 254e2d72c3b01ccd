// The JPEG loader: the input is an image file, served from the archive as
// "textures\fuzz.jpg" and loaded as the object reader loads a surface's image
// (LoadTextureImage, which picks the loader by extension). A fatal decoding
// error ends the process through EndProcess; here that returns and the
// decode is given up (jpeg_loader.h).

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/textures/texture_entry.h"
#include "engine/textures/texture_table.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEngineSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCheck(MountFiles({{"textures\\fuzz.jpg", {reinterpret_cast<const char*>(data), size}}}) == 1,
            "the archive mounts");
  const uint32_t before = EngineBytesInUse;
  TextureEntry entry = {};
  LoadTextureImage("textures\\fuzz.jpg", &entry);
  if (entry.image != nullptr) {
    // Every texel of the stated size is there (ASan checks the reads).
    uint32_t all = 0;
    for (uint32_t i = 0; i < uint32_t{entry.width} * entry.height; ++i) all |= entry.image[i];
    FuzzCheck(all <= 0xFFFFFFu && entry.bitsPerTexel == 32, "texels are 0x00RRGGBB, 32 bits");
  }
  vantor::ReleaseTextureImage(&entry);
  FuzzCheck(EngineBytesInUse == before, "the image is all the loader keeps");
  ArchiveUnmount();
  return 0;
}
