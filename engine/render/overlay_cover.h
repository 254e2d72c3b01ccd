#pragma once
// Where an overlay picture is not black: the part of a textured quad that
// can change the target under a blend that leaves the target as it is
// wherever the picture is black (a destination factor of ONE or
// INVSRCCOLOR: the source colour, 0, times any factor adds nothing). The
// overlay routines draw such quads over that part alone.
//
// Each picture's device texture is read once, level by level, on its first
// use here, and the answer kept in a fixed table (no allocation; past its
// capacity the oldest answer makes room). Only uploaded pictures (managed
// textures) are read, and their texels must not change after that: the
// show's pictures change only when they are uploaded, before playback.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct TextureEntry;

namespace vantor {

// Texture coordinates: u from the left edge (0) to the right (1), v from
// the top (0) to the bottom (1); the bounds may lie outside 0..1.
struct PictureCover {
  float u0, v0, u1, v1;
  bool empty;  // the picture is black everywhere at every level asked for
};

// Every filtered sample of `texture`'s picture outside the cover is black,
// whatever the address mode, on a quad that shows one whole repeat of it
// over `pixelsWide` x `pixelsHigh` pixels (minified, lower mip levels may be
// read). False when it is not known (no device texture, not an uploaded
// picture, a surface that cannot be read).
bool FindPictureCover(TextureEntry* texture, float pixelsWide, float pixelsHigh,
                      PictureCover* cover);

}  // namespace vantor
