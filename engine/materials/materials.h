#pragma once
// Materials: one recorded device state block per surface of a scene.
//
// SetupMaterials records, for each surface, the Direct3D material, culling,
// fill and shading modes, the texture stages that combine the colour,
// luminosity and reflection textures (their stages written into the slots),
// and alpha blending. The renderer replays the block before drawing the
// surface's triangles. Call once per scene after UploadTextures and
// ReleaseImages, outside any device scene; state blocks live as long as the
// device.
//
// Threads: the engine's one thread only.

#include <cstdint>

#include "platform/gfx/d3d.h"

struct Scene;
struct Surface;

// Records every surface's state block and gives each texture slot in use its
// stage (colour, luminosity, reflection take the lowest stages in that
// order). A combination the device cannot validate is a warning naming the
// surface; the surface is recorded all the same. Fatal: "Can't setup
// materials!" (DirectXFailure), "Something wrong with Direct3D?!"
// (InternalFailure). Returns 0.
int SetupMaterials(Scene* scene);

namespace vantor {

// The surface's Direct3D material: colour × diffuse, colour as ambient,
// specular grey, colour × luminosity as emissive, 1 - transparency as alpha;
// power = glossiness when specular is not 0.
D3DMATERIAL7 SurfaceMaterial(const Surface* surface);

// Texture address mode of a mapping's wrap value: 0 border, 1 clamp,
// 3 mirror, anything else wrap.
DWORD WrapToAddressMode(uint8_t wrap);

// Colour operation of a reflection texture by the surface's reflection value.
DWORD ReflectionOperation(float reflection);

}  // namespace vantor
