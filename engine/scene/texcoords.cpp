/*
 * Derives per-object data from mesh base vertices. ComputeBounds fills the eight corners of the
 * axis-aligned box around all vertices. GenerateTextureCoords writes planar, cylindrical or
 * spherical texture coordinates for each surface group whose surface has a colour or luminosity
 * texture. MapTextureCoord projects one point, works in double and stores floats, and its cylinder
 * and sphere cases share their angle math through AxisAngle.
 */
#include "engine/scene/texcoords.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/report.h"
#include "engine/scene/scene.h"

namespace {

constexpr double kInverseTwoPi = 0.15915493866300567;
constexpr double kInversePi = 0.31830987732601135;

// The angle around the mapping axis and the coordinate along it, as the
// cylinder and the sphere share them. Axis 0 counts as z.
void AxisAngle(int axis, double dx, double dy, double dz, double* angle, double* along,
               double* across) {
  // For axis X, along is dx and across is the distance from the X axis in the y-z plane; the Y and
  // Z cases follow the same pattern with their own coordinates.
  switch (axis) {
    case kAxisX:
      *angle = -atan2(dz, -dy);
      *along = dx;
      *across = sqrt(dy * dy + dz * dz);
      break;
    case kAxisY:
      *angle = -atan2(-dx, dz);
      *along = dy;
      *across = sqrt(dx * dx + dz * dz);
      break;
    default:
      *angle = -atan2(-dx, -dy);
      *along = dz;
      *across = sqrt(dx * dx + dy * dy);
      break;
  }
}

void MapGroup(SurfaceGroup* group, const TextureMapping* mapping, bool second) {
  for (int k = 0; k < group->vertexCount; ++k) {
    MeshVertex* vertex = &group->baseVertices[k];
    Vector3 position = {vertex->x, vertex->y, vertex->z};
    // Colour layers write the pair at u and luminosity layers the pair at u2; positions come from
    // the base vertices.
    MapTextureCoord(&position, second ? &vertex->u2 : &vertex->u, mapping);
  }
}

}  // namespace

int ComputeBounds(SceneObject* object) {
  // An object without groups is refused through the error handler; one whose groups are all empty
  // keeps its corners unchanged and answers 0.
  if (object->groupCount < 1) {
    int result = EngineError(nullptr, nullptr, InvalidStructure);
    return result != 0 ? result : InvalidStructure;
  }
  const MeshVertex* first = nullptr;
  for (int g = 0; g < object->groupCount && first == nullptr; ++g) {
    if (object->groups[g].vertexCount > 0) first = &object->groups[g].baseVertices[0];
  }
  if (first == nullptr) return 0;  // no triangles at all: nothing to bound

  float lo[3] = {first->x, first->y, first->z};
  float hi[3] = {first->x, first->y, first->z};
  for (int g = 0; g < object->groupCount; ++g) {
    const SurfaceGroup& group = object->groups[g];
    for (int k = 0; k < group.vertexCount; ++k) {
      const float p[3] = {group.baseVertices[k].x, group.baseVertices[k].y,
                          group.baseVertices[k].z};
      for (int axis = 0; axis < 3; ++axis) {
        // Both bounds start at the first vertex, so one coordinate can never exceed both of them,
        // and the else saves a comparison.
        if (p[axis] > hi[axis]) {
          hi[axis] = p[axis];
        } else if (p[axis] < lo[axis]) {
          lo[axis] = p[axis];
        }
      }
    }
  }
  // Bit 0 of i picks the x bound, bit 1 y and bit 2 z: corner 5 is (hi x, lo y, hi z), corner 0
  // the minimum and corner 7 the maximum.
  for (int i = 0; i < 8; ++i) {
    SetVector((i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2],
              &object->corners[i]);
  }
  return 0;
}

void GenerateTextureCoords(SceneObject* object) {
  for (int g = 0; g < object->groupCount; ++g) {
    SurfaceGroup* group = &object->groups[g];
    const Surface* surface = group->surface;
    // Needs each group's surface pointer set; groups whose surface has neither flag are left
    // untouched.
    if (surface->flags & kSurfaceColorTexture)
      MapGroup(group, &surface->colorTexture.mapping, false);
    if (surface->flags & kSurfaceLuminosityTexture)
      MapGroup(group, &surface->luminosityTexture.mapping, true);
  }
}

void MapTextureCoord(const Vector3* position, float out[2], const TextureMapping* mapping) {
  const double dx = double{position->x} - mapping->center.x;
  const double dy = double{position->y} - mapping->center.y;
  const double dz = double{position->z} - mapping->center.z;
  const double sx = mapping->size.x, sy = mapping->size.y, sz = mapping->size.z;
  const double widthWraps = mapping->widthWraps, heightWraps = mapping->heightWraps;
  // Any other mapping type leaves u and v at the wrap counts.
  double u = widthWraps, v = heightWraps;
  switch (mapping->mappingType) {
    case kMappingPlanar:
      if (mapping->axis == kAxisX) {
        // The size spans one texture: with size 2, a point 1 past the centre gives u = 1.0 and 1
        // before it gives u = 0; v runs the other way, so positive offsets move toward v = 0.
        u = dz / sz + 0.5;
        v = 0.5 - dy / sy;
      } else if (mapping->axis == kAxisY) {
        u = dx / sx + 0.5;
        v = 0.5 - dz / sz;
      } else {
        u = dx / sx + 0.5;
        v = 0.5 - dy / sy;
      }
      break;
    case kMappingCylindrical: {
      double angle, along, across;
      AxisAngle(mapping->axis, dx, dy, dz, &angle, &along, &across);
      const double size = mapping->axis == kAxisX ? sx : mapping->axis == kAxisY ? sy : sz;
      // The angle divided by two pi gives turns; u is scaled by the width wraps, but v is not
      // scaled by the height wraps.
      u = widthWraps * Frac(1.0 - angle * kInverseTwoPi);
      v = 0.5 - along / size;
      break;
    }
    case kMappingSpherical: {
      double longitude, along, across;
      AxisAngle(mapping->axis, dx, dy, dz, &longitude, &along, &across);
      // The latitude lies between -pi/2 and pi/2, so 0.5 - latitude/pi runs from 0 at the positive
      // end of the axis to 1 at the negative end, before Frac and the height wraps apply.
      const double latitude = atan2(along, across);
      u = widthWraps * Frac(1.0 - longitude * kInverseTwoPi);
      v = heightWraps * Frac(0.5 - latitude * kInversePi);
      break;
    }
    default:
      break;
  }
  out[0] = static_cast<float>(u);
  out[1] = static_cast<float>(v);
}
