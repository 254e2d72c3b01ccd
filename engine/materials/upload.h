#pragma once
// Texture upload: every entry of a scene's texture table becomes a device
// texture in the selected texture format, with a mip chain when UseMipMaps
// is on; then the decoded images are given back.
//
// Order per scene: LoadScene, (InitDisplay), UploadTextures, ReleaseImages,
// SetupMaterials. Called outside any device scene.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct Scene;
struct TextureEntry;

// Creates, fills and (with mip-maps) filters each entry's surface. Writes
// "Uploading texture %s" into the debug text first, so every report names
// the texture. An entry without a decoded image is left as it is: after
// ReleaseImages a second call changes nothing. Every failure is fatal
// (DirectXFailure): non-square textures on a square-only device, textures
// above the device's maximum size, a surface that cannot be made or locked,
// a texture format of another layout. Returns 0.
int UploadTextures(Scene* scene);

namespace vantor {

// Number of levels of the mip chain a texture of this size gets with
// mip-mapping on: k - 2 for k the set bits of (smaller side - 1), or 0 (no
// chain) when k is 2 or less. 256 x 256 gets 6 (down to 8), 8 x 8 gets 1.
uint32_t MipLevelCount(uint32_t width, uint32_t height);

}  // namespace vantor

// Releases every entry's decoded image (EngineFree) and forgets it; the
// device surfaces stay.
void ReleaseImages(Scene* scene);
