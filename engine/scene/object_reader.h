#pragma once
// The LightWave object reader: one LWOB file into one SceneObject.
//
// LoadObjectFile walks the object's IFF chunks once, registers its surfaces
// in the scene's surface table (FindSurface) and their images in the texture
// table (RegisterTexture, LoadTextureImage), reads points and triangles,
// builds smooth vertex normals and one indexed triangle group per surface
// name, then the object's bounds and generated texture coordinates.
//
// Accepted subset: "SRFS", "PNTS", "POLS" (triangles; single points, lines
// and empty polygons are skipped), any number of "SURF" chunks; other chunks
// are skipped. Every size in the file is checked against the chunk or file
// that holds it before anything is read.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct Scene;

constexpr int kObjectSurfaceCapacity = 128;  // surface names of one object
constexpr int kObjectPointCapacity = 65535;  // points of one object

// Loads the object file at `path` into scene->objects[index]; needs the
// scene's tables and objects array allocated (LoadScene does that). The path
// is tried unchanged first, then its bare file name along ObjectSearchPath.
// Answers 0, or after a report through EngineError the handler's result
// (never 0 after a failure). The scene's surface and texture tables keep
// what this object added even when a later step fails; the object itself is
// written only from the group step on.
int LoadObjectFile(const char* path, int index, Scene* scene);

// One chunk of an IFF form: tag, position of its data in the file, size.
struct ObjectChunk {
  char tag[4];
  int32_t offset;
  int32_t size;
};

// Position and size of the n-th chunk (from 1) tagged `tag` among `count`
// chunks, or none.
const ObjectChunk* FindChunk(const char* tag, int n, const ObjectChunk* chunks, int count);
