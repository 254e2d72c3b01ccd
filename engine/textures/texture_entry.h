#pragma once
// TextureEntry: one named picture, first as a decoded image in engine memory,
// then (once uploaded) as a device texture. Entries live in a scene's texture
// table or stand alone (the application's render texture).
//
// The table operations (find-or-add by name, image loading) are in
// texture_table.h; this header holds only the record.
//
// Threads: the engine's one thread only.

#include <cstdint>

// The device texture; the engine never looks inside it.
class IDirectDrawSurface7;

constexpr int kTextureNameSize = 256;  // 255 characters and the terminator

struct TextureEntry {
  char name[kTextureNameSize];   // registered name, the table's key
  uint32_t* image;               // width × height texels 0x00RRGGBB, top row first; owned
  IDirectDrawSurface7* surface;  // device texture; not owned by the entry
  uint16_t width;                // texels
  uint16_t height;               // texels
  uint16_t bitsPerTexel;         // of the decoded image: 32
};

namespace vantor {

// Gives the decoded image back (EngineFree) and sets it to none. The size
// fields and the device texture are left as they are. Safe on an entry
// without an image.
void ReleaseTextureImage(TextureEntry* entry);

}  // namespace vantor
