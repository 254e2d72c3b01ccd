#pragma once
// Cells of a surface group: its triangles split in space so that the
// renderer submits only the parts of a large mesh that lie in the view,
// nearest first, instead of the whole group every frame.
//
// The cells form a binary tree of boxes: each inner node splits its
// triangles in two halves along the longest side of its box (by the
// triangles' centres) until a node holds few enough to be drawn as one leaf.
// Every leaf keeps its triangles in the order the group has them, with its
// own copy of the vertices they use and its indices rebased onto that copy,
// so that a leaf is drawn on its own.
//
// Cells are made for the groups whose drawing a copy cannot change: opaque
// solid surfaces without a reflection texture (reflection coordinates are
// written into the drawn vertices every frame) of objects that do not morph.
// The copy holds the base vertices as loaded, texture coordinates included.
//
// Threads: the engine's one thread only.

#include <cstdint>

#include "engine/core/math.h"

struct Scene;
struct SceneObject;
struct SurfaceGroup;
struct MeshVertex;

// Groups with fewer triangles are drawn whole; a leaf holds at most this many.
constexpr int kCellLeafTriangles = 1024;

struct GroupCellNode {
  Vector3 min, max;     // object-space bounds of every triangle below the node
  int32_t low, high;    // the two child nodes; -1 for a leaf
  int32_t firstIndex;   // leaf: its indices in GroupCells::indices
  int32_t indexCount;   // leaf: three per triangle
  int32_t firstVertex;  // leaf: its vertices in GroupCells::vertices
  int32_t vertexCount;
};

struct GroupCells {
  int32_t nodeCount;  // node 0 is the root
  GroupCellNode* nodes;
  MeshVertex* vertices;  // the leaves' vertices, leaf after leaf
  uint16_t* indices;     // the leaves' triangles, each leaf's rebased onto its first vertex
};

// Whether the group's drawing may go through cells (see above); the group's
// size is not looked at.
bool GroupTakesCells(const SceneObject* object, const SurfaceGroup* group);

// Builds the cells of every group of the scene that takes them and has at
// least twice kCellLeafTriangles triangles. Answers 0, or NotEnoughMemory
// (reported by EngineAlloc) with the cells made so far kept.
int BuildSceneCells(Scene* scene);

// Builds the group's cells from its base vertices and indices; the group
// has none yet. Answers 0 or NotEnoughMemory (reported by EngineAlloc;
// nothing kept).
int BuildGroupCells(SurfaceGroup* group);

// Gives back the group's cells and sets its pointer to none.
void FreeGroupCells(SurfaceGroup* group);
