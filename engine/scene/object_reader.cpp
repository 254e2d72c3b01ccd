/*
 * Loads one LightWave object file (a FORM of type LWOB) into one scene object. LoadObjectFile
 * finds and opens the file, reads it whole into an ObjectLoad and closes it. LoadObjectSteps then
 * runs in a fixed order: index the chunks, map the surface names to scene surfaces, read the SURF
 * chunks, points, triangles and smooth normals, then build one vertex and index group per surface
 * name, the bounds and the texture coordinates. The first step that fails stops the rest. All of
 * ObjectLoad's arrays are freed at the end, and a failure is reported through EngineError once,
 * unless a step has already reported it.
 */
#include "engine/scene/object_reader.h"

#include <cmath>
#include <cstring>

#include "engine/archive/archive.h"
#include "engine/archive/file_names.h"
#include "engine/archive/search_paths.h"
#include "engine/core/math.h"
#include "engine/core/memory.h"
#include "engine/core/report.h"
#include "engine/scene/scene.h"
#include "engine/scene/surface_reader.h"
#include "engine/scene/texcoords.h"

namespace {

struct Triangle {
  uint16_t point[3];
  uint16_t surface;  // zero-based index into the object's surface list
};

// Everything one LoadObjectFile holds for the duration of the load. The whole
// file is read into `data` once; every chunk is parsed from there.
struct ObjectLoad {
  Scene* scene;
  // The whole file; every ObjectChunk offset points into this buffer.
  uint8_t* data;
  int32_t size;
  ObjectChunk* chunks;
  int chunkCount;
  Surface* surfaces[kObjectSurfaceCapacity];  // the "SRFS" names, in order
  int surfaceCount;
  int32_t pointCount;
  Vector3* points;
  Vector3* normals;     // sums of face normals, then the vertex normals
  uint32_t* useCounts;  // triangles using each point
  int32_t triangleCount;
  Triangle* triangles;
  bool reported;  // the failure went through the error handler already
};

uint16_t ReadU16(const uint8_t* p) {
  // Numbers are big-endian, as IFF stores them: bytes 0x01 0x02 read as 258.
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Allocation for the load's own arrays; a failure has been reported by EngineAlloc.
template <typename T>
T* Allocate(size_t count) {
  // Sizes beyond 32 bits are refused as null, since EngineAlloc takes a 32-bit size.
  size_t bytes = count * sizeof(T);
  if (bytes > UINT32_MAX) return nullptr;
  return static_cast<T*>(EngineAlloc(static_cast<uint32_t>(bytes)));
}

// Walks the chunks after the 12-byte form header. With `out` null it only
// counts them. A chunk whose size runs past the end of the file fails.
int WalkChunks(const ObjectLoad* load, ObjectChunk* out, int* count) {
  int n = 0;
  // Offset 12 skips the form header: the FORM tag, the form's length and the LWOB type.
  int64_t position = 12;
  while (position + 8 <= load->size) {
    const uint8_t* header = load->data + position;
    const uint32_t size = ReadU32(header + 4);
    // The comparison is done in 64 bits so a size near 4 GiB cannot wrap; the loop condition keeps
    // the right side non-negative.
    if (size > static_cast<uint64_t>(load->size - position - 8)) {
      SetReportDetailsText("Chunk '%.4s' at offset %lld runs past the end of the file",
                           reinterpret_cast<const char*>(header), static_cast<long long>(position));
      return IncorrectFile;
    }
    if (out != nullptr) {
      memcpy(out[n].tag, header, 4);
      out[n].offset = static_cast<int32_t>(position + 8);
      out[n].size = static_cast<int32_t>(size);
    }
    ++n;
    // Chunks are padded to an even length: a 5-byte chunk at offset 12 puts the next header at 12
    // + 8 + 5 + 1 = 26. Fewer than 8 trailing bytes end the walk without an error.
    position += 8 + int64_t{size} + (size & 1);
  }
  *count = n;
  return 0;
}

int IndexChunks(ObjectLoad* load) {
  int count = 0;
  if (int code = WalkChunks(load, nullptr, &count)) return code;
  // At least one entry is requested, so a file without chunks still gets a non-null array.
  load->chunks = Allocate<ObjectChunk>(count > 0 ? count : 1);
  if (load->chunks == nullptr) return NotEnoughMemory;
  return WalkChunks(load, load->chunks, &load->chunkCount);
}

int ReadSurfaceList(ObjectLoad* load) {
  const ObjectChunk* chunk = FindChunk("SRFS", 1, load->chunks, load->chunkCount);
  if (chunk == nullptr) return IncorrectFile;
  const uint8_t* data = load->data + chunk->offset;
  // The names are kept in file order. A polygon's one-based surface number n therefore means
  // surfaces[n − 1].
  for (int32_t offset = 0; offset < chunk->size;) {
    char name[kSceneNameSize];
    int32_t advance = 0;
    if (!vantor::ReadSurfaceName(data + offset, chunk->size - offset, name, &advance))
      return IncorrectFile;
    if (load->surfaceCount == kObjectSurfaceCapacity) {
      SetReportDetailsText("More than %d surface names in one object", kObjectSurfaceCapacity);
      return StructuresOverflow;
    }
    Surface* surface = FindSurface(load->scene, name);
    if (surface == nullptr) return StructuresOverflow;
    load->surfaces[load->surfaceCount++] = surface;
    offset += advance;
  }
  return 0;
}

int ReadSurfaceChunks(ObjectLoad* load) {
  for (int i = 0; i < load->chunkCount; ++i) {
    const ObjectChunk& chunk = load->chunks[i];
    if (memcmp(chunk.tag, "SURF", 4) != 0) continue;
    if (int code = vantor::ReadSurfaceChunk(load->scene, load->data + chunk.offset, chunk.size,
                                            &load->reported))
      return code;
  }
  return 0;
}

int ReadPoints(ObjectLoad* load) {
  const ObjectChunk* chunk = FindChunk("PNTS", 1, load->chunks, load->chunkCount);
  if (chunk == nullptr) return IncorrectFile;
  // Each point is twelve bytes, three big-endian floats; any bytes left after the last whole point
  // are ignored.
  const int32_t count = chunk->size / 12;
  if (count > kObjectPointCapacity) {
    SetReportDetailsText("%d points in one object; at most %d are supported", count,
                         kObjectPointCapacity);
    return StructuresOverflow;
  }
  load->pointCount = count;
  load->points = Allocate<Vector3>(count);
  // The normals and use counts are only ever added to, so they must start at zero.
  load->normals = Allocate<Vector3>(count);
  load->useCounts = Allocate<uint32_t>(count);
  if (load->points == nullptr || load->normals == nullptr || load->useCounts == nullptr)
    return NotEnoughMemory;
  const uint8_t* p = load->data + chunk->offset;
  for (int32_t i = 0; i < count; ++i, p += 12) {
    float xyz[3];
    for (int axis = 0; axis < 3; ++axis) {
      uint32_t bits = ReadU32(p + 4 * axis);
      memcpy(&xyz[axis], &bits, 4);
    }
    SetVector(xyz[0], xyz[1], xyz[2], &load->points[i]);
  }
  return 0;
}

int ReadPolygons(ObjectLoad* load) {
  const ObjectChunk* chunk = FindChunk("POLS", 1, load->chunks, load->chunkCount);
  if (chunk == nullptr) return IncorrectFile;
  const uint8_t* data = load->data + chunk->offset;
  const int64_t size = chunk->size;

  // First pass: refuse polygons that are not triangulated, count triangles.
  int32_t triangles = 0;
  // A polygon is a 16-bit count, that many 16-bit point numbers and a 16-bit surface number, so a
  // triangle takes 2 + 6 + 2 = 10 bytes. Counting first lets the triangle array be allocated at
  // its exact size.
  for (int64_t offset = 0; offset + 2 <= size;) {
    const int vertices = ReadU16(data + offset);
    if (vertices > 3) {
      SetReportDetailsText("Complex [%i-vertices] polygons not supported. You must TRIPLE object!",
                           vertices);
      return FeatureNotSupported;
    }
    offset += 2 + 2 * int64_t{vertices} + 2;
    if (offset > size) {
      SetReportDetailsText("A polygon runs past the end of the POLS chunk");
      return IncorrectFile;
    }
    if (vertices == 3) ++triangles;
  }
  // With no triangles, nothing is allocated and triangleCount stays 0.
  if (triangles == 0) return 0;
  load->triangles = Allocate<Triangle>(triangles);
  if (load->triangles == nullptr) return NotEnoughMemory;

  // Second pass: store the triangles; points, lines and empty polygons are not drawn.
  for (int64_t offset = 0; offset + 2 <= size;) {
    const int vertices = ReadU16(data + offset);
    const uint8_t* indices = data + offset + 2;
    offset += 2 + 2 * int64_t{vertices} + 2;
    if (vertices != 3) continue;
    // The surface number follows the three points. File numbers start at 1, so 1 becomes surface
    // 0, while 0 or a negative number is refused.
    const int surface = static_cast<int16_t>(ReadU16(indices + 6)) - 1;
    if (surface < 0) {
      SetReportDetailsText("Sub-polygons not supported!");
      return FeatureNotSupported;
    }
    Triangle* triangle = &load->triangles[load->triangleCount++];
    triangle->surface = static_cast<uint16_t>(surface);
    for (int j = 0; j < 3; ++j) {
      const uint16_t point = ReadU16(indices + 2 * j);
      if (point >= load->pointCount) {
        SetReportDetailsText("Polygon point %u is out of range: the object has %d points", point,
                             load->pointCount);
        return IncorrectFile;
      }
      triangle->point[j] = point;
      // Each use is counted here so that BuildNormals can take the mean.
      ++load->useCounts[point];
    }
  }
  return 0;
}

// Smooth normals: each point gets the mean of the unit normals of the
// triangles that use it. A zero-area triangle has an undefined normal, which
// makes (0, 0, 1) the normal of each of its points.
void BuildNormals(ObjectLoad* load) {
  for (int32_t t = 0; t < load->triangleCount; ++t) {
    const Triangle& triangle = load->triangles[t];
    const Vector3& a = load->points[triangle.point[0]];
    const Vector3& b = load->points[triangle.point[1]];
    const Vector3& c = load->points[triangle.point[2]];
    const float ux = a.x - b.x, uy = a.y - b.y, uz = a.z - b.z;
    const float vx = a.x - c.x, vy = a.y - c.y, vz = a.z - c.z;
    // This is (a − b) × (a − c). Example: a = (0,0,0), b = (1,0,0) and c = (0,1,0) give u =
    // (−1,0,0), v = (0,−1,0) and the face normal (0,0,1).
    Vector3 face = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    ScaleVector(&face, 1.0f / sqrtf(face.x * face.x + face.y * face.y + face.z * face.z));
    for (uint16_t point : triangle.point) {
      Vector3& sum = load->normals[point];
      sum.x += face.x;
      sum.y += face.y;
      sum.z += face.z;
    }
  }
  for (int32_t i = 0; i < load->pointCount; ++i) {
    Vector3* normal = &load->normals[i];
    if (load->useCounts[i] == 0) continue;  // a vertex of no group
    ScaleVector(normal, 1.0f / static_cast<float>(load->useCounts[i]));
    NormalizeVector(normal);
    const bool zero = normal->x == 0 && normal->y == 0 && normal->z == 0;
    if (zero || std::isnan(normal->x) || std::isnan(normal->y) || std::isnan(normal->z))
      SetVector(0, 0, 1, normal);
  }
}

// One group per surface name. Vertex k of a group is the k-th point, in
// point order, that a triangle of that surface uses. Built in time linear in
// points and triangles: the triangle corners are sorted by point, then each
// point hands out one vertex number per surface that uses it.
int BuildGroups(ObjectLoad* load, SceneObject* object) {
  const int groups = load->surfaceCount;
  const int32_t points = load->pointCount;
  const int64_t corners = int64_t{load->triangleCount} * 3;
  auto* cornerStart = Allocate<uint32_t>(size_t(points) + 1);
  auto* cornerList = Allocate<uint32_t>(corners > 0 ? corners : 1);
  auto* cornerVertex = Allocate<uint16_t>(corners > 0 ? corners : 1);
  auto* lastPoint = Allocate<int32_t>(groups > 0 ? groups : 1);
  auto* lastVertex = Allocate<uint16_t>(groups > 0 ? groups : 1);
  auto* vertexCount = Allocate<int32_t>(groups > 0 ? groups : 1);
  auto* triangleCount = Allocate<int32_t>(groups > 0 ? groups : 1);
  auto* filled = Allocate<int32_t>(groups > 0 ? groups : 1);
  int code = 0;
  if (!cornerStart || !cornerList || !cornerVertex || !lastPoint || !lastVertex || !vertexCount ||
      !triangleCount || !filled) {
    code = NotEnoughMemory;
  }

  if (code == 0) {
    // Counting sort of the corners by point.
    for (int64_t c = 0; c < corners; ++c) ++cornerStart[load->triangles[c / 3].point[c % 3] + 1];
    for (int32_t p = 0; p < points; ++p) cornerStart[p + 1] += cornerStart[p];
    for (int64_t c = 0; c < corners; ++c) {
      uint32_t& next = cornerStart[load->triangles[c / 3].point[c % 3]];
      cornerList[next++] = static_cast<uint32_t>(c);
    }
    // cornerStart[p] now holds the end of point p's corners, which is the start of p + 1's.
    for (int s = 0; s < groups; ++s) lastPoint[s] = -1;
    uint32_t begin = 0;
    for (int32_t p = 0; p < points; ++p) {
      const uint32_t end = cornerStart[p];
      for (uint32_t i = begin; i < end; ++i) {
        const uint32_t c = cornerList[i];
        const int s = load->triangles[c / 3].surface;
        if (s >= groups) continue;  // a surface number beyond the name list: not drawn
        // Corners arrive point by point, so each surface gives a point one vertex number, however
        // many of its triangles share that point. Example: point 7 used by two surface-0 triangles
        // and one surface-1 triangle becomes one vertex of group 0 and one vertex of group 1.
        if (lastPoint[s] != p) {
          lastPoint[s] = p;
          lastVertex[s] = static_cast<uint16_t>(vertexCount[s]++);
        }
        cornerVertex[c] = lastVertex[s];
      }
      begin = end;
    }
    for (int32_t t = 0; t < load->triangleCount; ++t) {
      if (load->triangles[t].surface < groups) ++triangleCount[load->triangles[t].surface];
    }

    object->groups = groups > 0 ? Allocate<SurfaceGroup>(groups) : nullptr;
    if (groups > 0 && object->groups == nullptr) code = NotEnoughMemory;
  }
  if (code == 0) {
    object->groupCount = groups;
    for (int s = 0; s < groups && code == 0; ++s) {
      SurfaceGroup* group = &object->groups[s];
      group->surface = load->surfaces[s];
      group->vertexCount = vertexCount[s];
      group->triangleCount = triangleCount[s];
      if (vertexCount[s] > 0) group->baseVertices = Allocate<MeshVertex>(vertexCount[s]);
      if (triangleCount[s] > 0) group->indices = Allocate<uint16_t>(size_t(triangleCount[s]) * 3);
      // The working vertices start as the same array as the base vertices.
      group->workingVertices = group->baseVertices;
      if ((vertexCount[s] > 0 && !group->baseVertices) || (triangleCount[s] > 0 && !group->indices))
        code = NotEnoughMemory;
    }
  }
  if (code == 0) {
    // Indices are written in triangle order within each group. A shared vertex is rewritten with
    // the same position and normal for every corner that uses it. The texture coordinates are left
    // to GenerateTextureCoords.
    for (int32_t t = 0; t < load->triangleCount; ++t) {
      const Triangle& triangle = load->triangles[t];
      if (triangle.surface >= groups) continue;
      SurfaceGroup* group = &object->groups[triangle.surface];
      for (int j = 0; j < 3; ++j) {
        const uint16_t vertex = cornerVertex[t * 3 + j];
        const Vector3& position = load->points[triangle.point[j]];
        const Vector3& normal = load->normals[triangle.point[j]];
        group->indices[filled[triangle.surface]++] = vertex;
        MeshVertex* out = &group->baseVertices[vertex];
        out->x = position.x, out->y = position.y, out->z = position.z;
        out->nx = normal.x, out->ny = normal.y, out->nz = normal.z;
      }
    }
  }
  EngineFree(cornerStart);
  EngineFree(cornerList);
  EngineFree(cornerVertex);
  EngineFree(lastPoint);
  EngineFree(lastVertex);
  EngineFree(vertexCount);
  EngineFree(triangleCount);
  EngineFree(filled);
  return code;
}

// The file named by the scene, else its bare name along the object search
// path; an unsuccessful search leaves the name empty, which fails to open.
ArchiveFile* OpenObjectFile(const char* path) {
  char found[kSceneNameSize] = "";
  // The length check comes before strcpy, so only a path that fits in found, terminator included,
  // is used as given.
  if (strlen(path) < sizeof found && ArchiveExists(path)) {
    strcpy(found, path);
  } else {
    FindInSearchPath(ObjectSearchPath, vantor::BareFileName(path), found);
  }
  return found[0] != '\0' ? ArchiveOpen(found, "rb") : nullptr;
}

int ReadWholeFile(ArchiveFile* file, ObjectLoad* load) {
  // A negative size is taken as 0. That reads nothing and then fails the header check as
  // IncorrectFile.
  load->size = file->size > 0 ? file->size : 0;
  load->data = Allocate<uint8_t>(load->size > 0 ? load->size : 1);
  if (load->data == nullptr) return NotEnoughMemory;
  if (fread(load->data, 1, load->size, file->stream) != static_cast<size_t>(load->size))
    return IncorrectFile;
  // The form's own length field is not checked; the chunk walk is bounded by the file size
  // instead.
  const bool form = load->size >= 12 && memcmp(load->data, "FORM", 4) == 0 &&
                    memcmp(load->data + 8, "LWOB", 4) == 0;
  return form ? 0 : IncorrectFile;
}

int LoadObjectSteps(ObjectLoad* load, SceneObject* object) {
  int code = IndexChunks(load);
  if (code == 0) code = ReadSurfaceList(load);
  if (code == 0) code = ReadSurfaceChunks(load);
  if (code == 0) code = ReadPoints(load);
  if (code == 0) code = ReadPolygons(load);
  if (code == 0) BuildNormals(load);
  if (code == 0) code = BuildGroups(load, object);
  if (code == 0) {
    code = ComputeBounds(object);
    // A failure from ComputeBounds is treated as already reported, so LoadObjectFile does not
    // report it a second time.
    load->reported = code != 0;
  }
  if (code == 0) GenerateTextureCoords(object);
  return code;
}

}  // namespace

// Returns the n-th chunk with the tag, counting from 1. Example: n = 2 skips the first SURF chunk
// and returns the second.
const ObjectChunk* FindChunk(const char* tag, int n, const ObjectChunk* chunks, int count) {
  for (int i = 0; i < count; ++i) {
    if (memcmp(chunks[i].tag, tag, 4) == 0 && --n == 0) return &chunks[i];
  }
  return nullptr;
}

int LoadObjectFile(const char* path, int index, Scene* scene) {
  ArchiveFile* file = OpenObjectFile(path);
  if (file == nullptr) {
    int result = EngineError(nullptr, nullptr, FileNotFound);
    // If the handler answers 0, FileNotFound is still returned, so the caller always sees a
    // failure.
    return result != 0 ? result : FileNotFound;
  }
  // Its fields are used as if zeroed: counts are incremented from their start value and any unset
  // pointers are passed to EngineFree.
  ObjectLoad* load = Allocate<ObjectLoad>(1);
  int code = load != nullptr ? 0 : NotEnoughMemory;
  if (code == 0) {
    load->scene = scene;
    code = ReadWholeFile(file, load);
  }
  // The file can be closed this early because every later step parses the in-memory copy.
  ArchiveClose(file);
  if (code == 0) code = LoadObjectSteps(load, &scene->objects[index]);
  const bool reported = load != nullptr && load->reported;

  if (load != nullptr) {
    EngineFree(load->data);
    EngineFree(load->chunks);
    EngineFree(load->points);
    EngineFree(load->normals);
    EngineFree(load->useCounts);
    EngineFree(load->triangles);
    EngineFree(load);
  }
  // Success, or a failure a step has already reported, returns the code directly; any other
  // failure is reported here exactly once.
  if (code == 0 || reported) return code;
  int result = EngineError(nullptr, nullptr, code);
  return result != 0 ? result : code;
}
