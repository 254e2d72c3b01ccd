#pragma once
// Generated texture coordinates and object bounds, computed once at the end
// of LoadObjectFile (bounds first) from the base vertices of its groups.
//
// Threads: the engine's one thread only.

struct SceneObject;
struct TextureMapping;
struct Vector3;

// Fills the object's eight bounding corners from the positions of all its
// base vertices (corner i: max x if bit 0 of i, max y if bit 1, max z if
// bit 2). An object without groups reports InvalidStructure through
// EngineError and answers the code (or the handler's non-zero result); an
// object whose groups hold no vertex keeps its corners as they are. Answers
// 0 on success.
int ComputeBounds(SceneObject* object);

// Writes the first texture coordinates of every base vertex whose group's
// surface has its colour texture in use, and the second ones of every base
// vertex whose surface has its luminosity texture in use, each from that
// layer's mapping as the surface holds it now.
void GenerateTextureCoords(SceneObject* object);

// The (u, v) of one object-space point under a planar, cylindrical or
// spherical mapping along the mapping's axis; any other mapping type gives
// (width wraps, height wraps). Computed in double precision.
void MapTextureCoord(const Vector3* position, float out[2], const TextureMapping* mapping);
