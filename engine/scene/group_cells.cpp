/*
 * Builds the cell tree of one surface group in two stages. BuildNode first splits an array of
 * triangle numbers recursively by their centres. It numbers the nodes in preorder, so node 0 is
 * the root and each leaf owns a contiguous run of that array. CopyLeafVertices then runs twice: a
 * counting pass sizes the vertex array, and a copying pass fills it and rebases every leaf's
 * indices. The temporary arrays are freed whatever the outcome, and a failed build frees the
 * partial cells. BuildSceneCells applies this to each eligible group and stops at the first
 * failure.
 */
#include "engine/scene/group_cells.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/report.h"
#include "engine/scene/scene.h"

namespace {

template <typename T>
T* Allocate(size_t count) {
  const size_t bytes = count * sizeof(T);
  // Zero-byte and over-32-bit requests return null without calling EngineAlloc.
  if (bytes == 0 || bytes > UINT32_MAX) return nullptr;
  return static_cast<T*>(EngineAlloc(static_cast<uint32_t>(bytes)));
}

// Nodes of the tree over `triangles` triangles: halves until a leaf's size.
int CountNodes(int triangles) {
  // This mirrors BuildNode's split exactly (a floor half and a ceiling half, with a leaf at
  // kCellLeafTriangles or fewer), so the node array is filled exactly. Example: 2500 triangles
  // split into 1250 and 1250, each of which splits into leaves of 625, giving 1 + 2·3 = 7 nodes.
  if (triangles <= kCellLeafTriangles) return 1;
  return 1 + CountNodes(triangles / 2) + CountNodes(triangles - triangles / 2);
}

float Axis(const Vector3& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

struct CellBuild {
  const SurfaceGroup* group;
  int32_t* triangles;  // triangle numbers, grouped leaf by leaf as the splits go
  Vector3* centres;    // per triangle number
  GroupCellNode* nodes;
  int32_t nodeCount;
};

void Bounds(const CellBuild& b, int begin, int end, Vector3* min, Vector3* max) {
  const MeshVertex* vertices = b.group->baseVertices;
  const uint16_t* indices = b.group->indices;
  const MeshVertex& first = vertices[indices[3 * b.triangles[begin]]];
  *min = *max = {first.x, first.y, first.z};
  for (int t = begin; t < end; ++t) {
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& v = vertices[indices[3 * b.triangles[t] + c]];
      min->x = std::min(min->x, v.x);
      min->y = std::min(min->y, v.y);
      min->z = std::min(min->z, v.z);
      max->x = std::max(max->x, v.x);
      max->y = std::max(max->y, v.y);
      max->z = std::max(max->z, v.z);
    }
  }
}

// The node over triangles [begin, end) of b.triangles and everything below it.
int BuildNode(CellBuild& b, int begin, int end) {
  // The index is taken before recursing, so every node precedes its subtree. The children are
  // stored through b.nodes[index] once both subtrees are built.
  const int index = b.nodeCount++;
  GroupCellNode& node = b.nodes[index];
  Bounds(b, begin, end, &node.min, &node.max);
  int32_t* first = b.triangles + begin;
  int32_t* last = b.triangles + end;
  if (end - begin <= kCellLeafTriangles) {
    std::sort(first, last);  // the group's own order inside a leaf
    node.low = node.high = -1;
    node.firstIndex = 3 * begin;
    node.indexCount = 3 * (end - begin);
    return index;
  }
  const Vector3 size = {node.max.x - node.min.x, node.max.y - node.min.y, node.max.z - node.min.z};
  // The longest side is chosen, with ties going to x, then y. Example: a size of (4, 4, 2) splits
  // along x.
  const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
  const Vector3* centres = b.centres;
  // Equal centre coordinates fall back to the triangle number, so the order, and therefore the
  // tree, is deterministic even though std::sort is not stable.
  std::sort(first, last, [centres, axis](int32_t a, int32_t c) {
    const float ka = Axis(centres[a], axis), kc = Axis(centres[c], axis);
    return ka < kc || (ka == kc && a < c);
  });
  // The split is by count, not by position; the lower half gets the floor, as CountNodes assumes.
  const int middle = begin + (end - begin) / 2;
  const int low = BuildNode(b, begin, middle);
  const int high = BuildNode(b, middle, end);
  b.nodes[index].low = low;
  b.nodes[index].high = high;
  return index;
}

// Gives every leaf its vertices: with `cells` null only counts them.
int32_t CopyLeafVertices(const CellBuild& b, int32_t* local, GroupCells* cells) {
  const MeshVertex* vertices = b.group->baseVertices;
  const uint16_t* indices = b.group->indices;
  int32_t total = 0;
  // local maps a group vertex to its number within the current leaf, or −1 if the leaf has not
  // used it yet. After each leaf, only the entries that leaf set are reset, so the cost stays
  // proportional to the leaf. Both passes visit the leaves in node order and hand out the same
  // numbers, so the counted totals match the copied offsets.
  for (int n = 0; n < b.nodeCount; ++n) {
    GroupCellNode& node = b.nodes[n];
    if (node.low >= 0) continue;
    node.firstVertex = total;
    int32_t count = 0;
    const int begin = node.firstIndex / 3, end = begin + node.indexCount / 3;
    for (int t = begin; t < end; ++t) {
      for (int c = 0; c < 3; ++c) {
        const uint16_t vertex = indices[3 * b.triangles[t] + c];
        if (local[vertex] < 0) {
          local[vertex] = count++;
          if (cells) cells->vertices[total + local[vertex]] = vertices[vertex];
        }
        // A leaf's indices sit where its triangles sit in b.triangles. With at most 1024 triangles
        // per leaf, a local number is at most 3071 and fits in 16 bits.
        if (cells) cells->indices[3 * t + c] = static_cast<uint16_t>(local[vertex]);
      }
    }
    for (int t = begin; t < end; ++t)
      for (int c = 0; c < 3; ++c) local[indices[3 * b.triangles[t] + c]] = -1;
    node.vertexCount = count;
    total += count;
  }
  return total;
}

}  // namespace

bool GroupTakesCells(const SceneObject* object, const SurfaceGroup* group) {
  const Surface* surface = group->surface;
  if (object->morphTarget != nullptr || surface == nullptr) return false;
  if (surface->transparency != 0.0f) return false;
  const uint32_t drawnWhole = kSurfaceAdditive | kSurfaceReflectionTexture | kSurfaceOutline;
  return (surface->flags & drawnWhole) == 0;
}

int BuildGroupCells(SurfaceGroup* group) {
  const int triangles = group->triangleCount;
  CellBuild b = {group, Allocate<int32_t>(triangles), Allocate<Vector3>(triangles), nullptr, 0};
  auto* cells = Allocate<GroupCells>(1);
  const int nodes = CountNodes(triangles);
  // The node array is asked for only when the GroupCells exists, because its pointer is stored
  // there.
  if (cells) cells->nodes = b.nodes = Allocate<GroupCellNode>(nodes);
  auto* local = Allocate<int32_t>(group->vertexCount);
  int result = b.triangles && b.centres && cells && b.nodes && local ? 0 : NotEnoughMemory;
  if (result == 0) {
    const MeshVertex* v = group->baseVertices;
    for (int t = 0; t < triangles; ++t) {
      b.triangles[t] = t;
      const uint16_t* i = group->indices + 3 * t;
      b.centres[t] = {(v[i[0]].x + v[i[1]].x + v[i[2]].x) / 3,
                      (v[i[0]].y + v[i[1]].y + v[i[2]].y) / 3,
                      (v[i[0]].z + v[i[1]].z + v[i[2]].z) / 3};
    }
    BuildNode(b, 0, triangles);
    cells->nodeCount = b.nodeCount;
    // local is reset once. Each pass of CopyLeafVertices leaves it all −1 again, so the second
    // pass can reuse it.
    for (int k = 0; k < group->vertexCount; ++k) local[k] = -1;
    const int32_t vertexTotal = CopyLeafVertices(b, local, nullptr);
    cells->vertices = Allocate<MeshVertex>(vertexTotal);
    cells->indices = Allocate<uint16_t>(size_t(triangles) * 3);
    if (cells->vertices && cells->indices) {
      // The copying pass recomputes the same firstVertex and vertexCount values that the counting
      // pass set.
      CopyLeafVertices(b, local, cells);
    } else {
      result = NotEnoughMemory;
    }
  }
  EngineFree(b.triangles);
  EngineFree(b.centres);
  EngineFree(local);
  // The cells are attached before FreeGroupCells is called, so a failure releases the partial
  // result through the group.
  group->cells = cells;
  if (result != 0) FreeGroupCells(group);
  return result;
}

int BuildSceneCells(Scene* scene) {
  for (int i = 0; i < scene->objectCount; ++i) {
    SceneObject* object = &scene->objects[i];
    for (int g = 0; g < object->groupCount; ++g) {
      SurfaceGroup* group = &object->groups[g];
      // Groups that already have cells are skipped, so running this again rebuilds nothing. Groups
      // under 2048 triangles are drawn whole.
      if (group->cells || group->triangleCount < 2 * kCellLeafTriangles ||
          !GroupTakesCells(object, group))
        continue;
      if (int result = BuildGroupCells(group)) return result;
    }
  }
  return 0;
}

void FreeGroupCells(SurfaceGroup* group) {
  GroupCells* cells = group->cells;
  if (cells == nullptr) return;
  EngineFree(cells->nodes);
  EngineFree(cells->vertices);
  EngineFree(cells->indices);
  EngineFree(cells);
  group->cells = nullptr;
}
