// Cells of a surface group: the split of a large mesh that the renderer
// culls and orders.
#include "engine/scene/group_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/memory.h"
#include "engine/scene/scene.h"

namespace {

// A height field of n x n quads (two triangles each) over x, z in 0..n,
// with every float of a vertex telling it apart.
struct GridGroup {
  // The group stores raw pointers into vertices, indices and surface, so these members must not be
  // resized or moved once the constructor has run.
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  Surface surface{};
  SurfaceGroup group{};

  int n;

  explicit GridGroup(int size) : n(size) {
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        const float x = static_cast<float>(j), z = static_cast<float>(i);
        // Each vertex gets height sin x * cos z, an upward normal, first coordinates x/n and z/n,
        // and second coordinates z and x, which is exactly what SourceVertex reads back.
        vertices.push_back({x, std::sin(x) * std::cos(z), z, 0, 1, 0, x / n, z / n, z, x});
      }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Worked example, n = 48, i = j = 0: a = 0, b = 1, c = 50, d = 49, giving triangles 0 1 50
        // and 0 50 49. The 16-bit indices hold because (n + 1)^2 stays below 65536; the largest
        // grid here, 64, has 4225 vertices.
        const uint16_t a = static_cast<uint16_t>(i * (n + 1) + j), b = a + 1,
                       c = static_cast<uint16_t>(a + n + 2), d = static_cast<uint16_t>(a + n + 1);
        indices.insert(indices.end(), {a, b, c, a, c, d});
      }
    // Both vertex pointers refer to the same array and the triangle count is the index count
    // divided by 3; the last pointer starts null.
    group = {&surface,        static_cast<int32_t>(vertices.size()),    vertices.data(),
             vertices.data(), static_cast<int32_t>(indices.size() / 3), indices.data(),
             nullptr};
  }
};

bool SameVertex(const MeshVertex& a, const MeshVertex& b) {
  // A byte-for-byte comparison, so a copy that changed any float (position, normal or either
  // coordinate pair) counts as a different vertex.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The group's vertex a copy was made from: its second coordinates hold z, x.
int SourceVertex(const GridGroup& grid, const MeshVertex& v) {
  // Worked example, n = 48, second coordinates (3, 5): 3 * 49 + 5 = 152, the same i * (n + 1) + j
  // index the constructor pushed that vertex at.
  return static_cast<int>(v.u2) * (grid.n + 1) + static_cast<int>(v.v2);
}

// Bounds are inclusive, so a vertex lying exactly on a cell face counts as inside.
bool Inside(const GroupCellNode& node, const MeshVertex& v) {
  return v.x >= node.min.x && v.x <= node.max.x && v.y >= node.min.y && v.y <= node.max.y &&
         v.z >= node.min.z && v.z <= node.max.z;
}

TEST(GroupCells, EveryTriangleInOneLeafInTheGroupsOrderWithItsOwnVertices) {
  GridGroup grid(48);  // 4608 triangles
  // Snapshotting the engine's allocation counter lets the test check at the end that freeing the
  // cells returns every byte building them took.
  const uint32_t before = EngineBytesInUse;
  ASSERT_EQ(BuildGroupCells(&grid.group), 0);
  const GroupCells* cells = grid.group.cells;
  ASSERT_NE(cells, nullptr);

  // The leaves' triangles, mapped back to the group's triangles by their vertices.
  std::map<std::array<int, 3>, int> triangleOf;
  for (int g = 0; g < grid.group.triangleCount; ++g)
    triangleOf[{grid.indices[3 * g], grid.indices[3 * g + 1], grid.indices[3 * g + 2]}] = g;
  std::vector<int> seen(grid.group.triangleCount, 0);
  int leaves = 0;
  for (int n = 0; n < cells->nodeCount; ++n) {
    const GroupCellNode& node = cells->nodes[n];
    // A non-negative low child marks an inner node; leaves carry a negative low and own a slice of
    // the cell arrays.
    if (node.low >= 0) {
      // Children lie inside their parent.
      for (int child : {node.low, node.high}) {
        const GroupCellNode& c = cells->nodes[child];
        EXPECT_TRUE(c.min.x >= node.min.x && c.max.x <= node.max.x && c.min.z >= node.min.z &&
                    c.max.z <= node.max.z)
            << n << " -> " << child;
      }
      continue;
    }
    ++leaves;
    EXPECT_LE(node.indexCount, 3 * kCellLeafTriangles);
    // A leaf's vertices and indices are slices of the shared cell arrays, and its indices count
    // from the leaf's first vertex rather than from the group's.
    const MeshVertex* v = cells->vertices + node.firstVertex;
    const uint16_t* idx = cells->indices + node.firstIndex;
    int previous = -1;
    for (int t = 0; t < node.indexCount / 3; ++t) {
      std::array<int, 3> source{};
      for (int c = 0; c < 3; ++c) {
        // Every local index must name one of the leaf's own vertices before it is dereferenced.
        ASSERT_LT(idx[3 * t + c], node.vertexCount);
        const MeshVertex& copy = v[idx[3 * t + c]];
        source[c] = SourceVertex(grid, copy);
        ASSERT_TRUE(SameVertex(copy, grid.vertices[source[c]]));
        EXPECT_TRUE(Inside(node, copy));
      }
      const auto found = triangleOf.find(source);
      const int match = found == triangleOf.end() ? -1 : found->second;
      ASSERT_GE(match, 0) << "leaf " << n << " triangle " << t;
      // Strictly rising matches mean a leaf keeps the group's triangle order and never holds the
      // same triangle twice.
      EXPECT_GT(match, previous) << "leaf " << n << " keeps the group's order";
      previous = match;
      ++seen[match];
    }
  }
  EXPECT_GE(leaves, 5);  // 4608 triangles: at least five leaves of at most 1024
  // Each group triangle has to appear in exactly one leaf: none dropped, none duplicated across
  // leaves.
  for (int g = 0; g < grid.group.triangleCount; ++g) EXPECT_EQ(seen[g], 1) << "triangle " << g;

  // After freeing, the group's cell pointer must be null and the allocation counter back to its
  // snapshot.
  FreeGroupCells(&grid.group);
  EXPECT_EQ(grid.group.cells, nullptr);
  EXPECT_EQ(EngineBytesInUse, before);
}

TEST(GroupCells, SplitsAlongTheLongestSide) {
  // 64 x 64 quads squeezed to a long strip along z: every split cuts z.
  GridGroup grid(64);
  // Scaling x by 0.01 leaves x spanning 0 to 0.64 while z still spans 0 to 64, so z is the longest
  // side at every level.
  for (MeshVertex& v : grid.vertices) v.x *= 0.01f;
  ASSERT_EQ(BuildGroupCells(&grid.group), 0);
  const GroupCells* cells = grid.group.cells;
  for (int n = 0; n < cells->nodeCount; ++n) {
    const GroupCellNode& node = cells->nodes[n];
    if (node.low < 0) continue;
    const GroupCellNode &low = cells->nodes[node.low], &high = cells->nodes[node.high];
    // One row of slack is allowed because triangles of the row where the split falls can reach
    // past the cut.
    EXPECT_LE(low.max.z, high.min.z + 1.0f) << n;  // halves meet within one row
    // A z split leaves the x extent alone, so each child keeps its parent's x bounds.
    EXPECT_FLOAT_EQ(low.min.x, node.min.x);
    EXPECT_FLOAT_EQ(high.max.x, node.max.x);
  }
  FreeGroupCells(&grid.group);
}

TEST(GroupCells, OnlyGroupsWhoseDrawingACopyCannotChange) {
  struct {
    const char* name;
    float transparency;
    uint32_t flags;
    bool morphs;
    bool expected;
  } cases[] = {
      {"opaque solid", 0.0f, kSurfaceSmooth | kSurfaceColorTexture | kSurfaceDoubleSided, false,
       true},
      {"transparent", 0.3f, 0, false, false},
      {"additive", 0.0f, kSurfaceAdditive, false, false},
      {"reflection written every frame", 0.0f, kSurfaceReflectionTexture, false, false},
      {"wireframe", 0.0f, kSurfaceOutline, false, false},
      {"morphing object", 0.0f, 0, true, false},
  };
  for (const auto& c : cases) {
    Surface surface{};
    surface.transparency = c.transparency;
    surface.flags = c.flags;
    SurfaceGroup group{};
    group.surface = &surface;
    SceneObject object{};
    SceneObject target{};
    // A non-null morph target is enough to make the object count as morphing, whatever its surface
    // says.
    object.morphTarget = c.morphs ? &target : nullptr;
    // In the table only the opaque, non-additive, non-outline, non-reflection, non-morphing case
    // takes cells; smoothing, colour texture and double-sidedness do not prevent it.
    EXPECT_EQ(GroupTakesCells(&object, &group), c.expected) << c.name;
  }
}

TEST(GroupCells, SceneGivesCellsOnlyToLargeGroupsThatTakeThem) {
  // The 800-triangle group is expected to be too small for cells, and the 3200-triangle
  // see-through group is expected to be excluded by its transparency rather than by its size.
  GridGroup large(40), small(20), seeThrough(40);  // 3200, 800, 3200 triangles
  seeThrough.surface.transparency = 0.5f;
  // The copied groups still point into the grids' vectors, so the grids must outlive the scene.
  SurfaceGroup groups[3] = {large.group, small.group, seeThrough.group};
  SceneObject object{};
  object.groupCount = 3;
  object.groups = groups;
  Scene scene{};
  scene.objectCount = 1;
  scene.objects = &object;
  ASSERT_EQ(BuildSceneCells(&scene), 0);
  EXPECT_NE(groups[0].cells, nullptr);
  EXPECT_EQ(groups[1].cells, nullptr);
  EXPECT_EQ(groups[2].cells, nullptr);
  // Only the large group received cells, so it is the only one that needs freeing.
  FreeGroupCells(&groups[0]);
}

}  // namespace
