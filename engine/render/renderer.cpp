/*
 * Draws one frame of a loaded scene through the fixed-function device in two passes. RenderScene
 * evaluates the scene, resets the device from InitialStates, clears, sets fog, ambient, camera and
 * lights, then calls DrawObjects for opaque surfaces (pass 0, depth writes on, optionally nearest
 * first) and then for transparent or additive ones (pass 1, depth writes off). DrawObject sets
 * per-object fog, normalisation and world matrix, then draws each group of the pass either whole
 * or through its cell tree, after its surface's state block and texture stages are set. The scene
 * must be loaded and the device ready; BeginScene is opened here and left open for overlays.
 */
#include "engine/render/renderer.h"

#include <cmath>
#include <cstring>

#include "engine/core/report.h"
#include "engine/device/display.h"
#include "engine/device/settings.h"
#include "engine/render/overlays.h"
#include "engine/render/scene_graph.h"
#include "engine/scene/group_cells.h"
#include "engine/scene/scene.h"
#include "platform/gfx/d3d.h"

// SetMatrix copies a Matrix4 byte for byte into a D3DMATRIX, so the two must stay the same size.
static_assert(sizeof(Matrix4) == sizeof(D3DMATRIX));

namespace {

constexpr int kLightSlots = 32;
// Two texture coordinate sets per vertex; the second (u2, v2) is what ComputeEnvironmentCoords
// writes for reflection maps.
constexpr DWORD kSceneVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;  // 0x212

// Render states take a DWORD, so float states such as fog start, fog end and LOD bias are passed
// as their bit pattern, not converted.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Matrix4 has D3DMATRIX's layout; the copy keeps the two types apart.
void SetMatrix(IDirect3DDevice7* device, D3DTRANSFORMSTATETYPE state, const Matrix4& matrix) {
  D3DMATRIX d3d;
  std::memcpy(&d3d, &matrix, sizeof d3d);
  device->SetTransform(state, &d3d);
}

// Table fog mode of the scene's LightWave fog type (1 linear, 2 exp, 3 exp2).
DWORD FogTableMode(const Scene* scene) {
  // The fog type field sits one bit up in fogFlags; kFogTypeMask must keep the shifted value below
  // 4, the table's size.
  static constexpr DWORD kModes[4] = {D3DFOG_NONE, D3DFOG_LINEAR, D3DFOG_EXP, D3DFOG_EXP2};
  return kModes[(scene->fogFlags & kFogTypeMask) >> 1];
}

// One ambient channel as a byte: value × 255 truncated. Intensities above 1
// (or below 0, through an envelope) are held to the byte's range so they
// cannot spill into the neighbouring channel.
DWORD AmbientByte(float value) {
  const float scaled = value * 255.0f;
  // The negated test also sends NaN to 0. For example 0.5 gives 127.5 and so 127, and 1.2 gives
  // 306 and so 255.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<DWORD>(scaled);
}

bool IsOpaque(const Surface* surface) {
  // Pass 0 draws only surfaces for which this holds; any transparency or the additive flag moves a
  // surface to pass 1.
  return surface->transparency == 0.0f && !(surface->flags & kSurfaceAdditive);
}

bool IsScaled(const SceneObject* object) {
  return (object->node.flags & (kNodeScaled | kNodeNonUniformScale)) != 0;
}

MeshVertex* DrawnVertices(const SceneObject* object, const SurfaceGroup* group) {
  // A morphed object draws from its working copy, so environment coordinates must be written to
  // the same buffer that is drawn.
  return object->morphAmount != 0.0f ? group->workingVertices : group->baseVertices;
}

// Distance from the eye to the centre of a box given in the object's space,
// and the half length of the box's diagonal, both in view space.
void ViewSpaceExtent(const SceneObject* object, const Vector3& min, const Vector3& max,
                     float* distance, float* radius) {
  const Matrix4& m = object->worldView;
  const Vector3 centre = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
  const Vector3 half = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
  Vector3 c, h;
  // The centre takes the full transform, translation included; the half diagonal below uses only
  // the upper 3x3, as a direction.
  TransformPoint(&c, &m, &centre);
  h.x = half.x * m.m[0][0] + half.y * m.m[1][0] + half.z * m.m[2][0];
  h.y = half.x * m.m[0][1] + half.y * m.m[1][1] + half.z * m.m[2][1];
  h.z = half.x * m.m[0][2] + half.y * m.m[1][2] + half.z * m.m[2][2];
  *distance = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  *radius = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
}

// Draws the cells of a group that lie at least partly in the view, nearest
// first. A cell outside the view is one whose box lies wholly outside one
// plane of the view volume, as in IsObjectVisible: none of its triangles
// could cover a pixel.
void DrawGroupCells(IDirect3DDevice7* device, const SceneObject* object, const GroupCells* cells) {
  struct Pending {
    int32_t node;
    bool inside;  // the node's box is inside every plane: no test below it
  };
  // A tree over at most 2^31 triangles halves at most 31 - 10 times; the
  // stack holds one waiting sibling per level.
  Pending stack[40];
  // Each step pops one node and pushes at most two, so the depth grows by at most one per tree
  // level.
  int depth = 0;
  stack[depth++] = {0, false};
  while (depth > 0) {
    const Pending pending = stack[--depth];
    const GroupCellNode& node = cells->nodes[pending.node];
    bool inside = pending.inside;
    if (!inside) {
      Vector3 corners[8];
      for (int c = 0; c < 8; ++c)
        corners[c] = {(c & 1) ? node.max.x : node.min.x, (c & 2) ? node.max.y : node.min.y,
                      (c & 4) ? node.max.z : node.min.z};
      Vector4 points[8];
      uint8_t codes[8];
      TransformPoints4(points, &object->worldViewProjection, corners, 8);
      ComputeOutcodes(points, codes, 8);
      // If every corner shares an outcode bit, all eight lie beyond the same plane and the cell is
      // skipped; if no corner has any bit, the whole box is inside and its subtree is drawn
      // without further tests.
      uint8_t all = 0xFF, any = 0;
      for (uint8_t code : codes) {
        all &= code;
        any |= code;
      }
      if (all != 0) continue;
      inside = any == 0;
    }
    // A negative low child marks a leaf, which owns a contiguous run of vertices and indices in
    // the shared cell arrays.
    if (node.low < 0) {
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kSceneVertexFormat,
                                   cells->vertices + node.firstVertex, node.vertexCount,
                                   cells->indices + node.firstIndex, node.indexCount, 0);
      continue;
    }
    // Only the distances decide the order; radius is written by both calls and not read.
    float lowDistance, highDistance, radius;
    ViewSpaceExtent(object, cells->nodes[node.low].min, cells->nodes[node.low].max, &lowDistance,
                    &radius);
    ViewSpaceExtent(object, cells->nodes[node.high].min, cells->nodes[node.high].max, &highDistance,
                    &radius);
    // The farther child is pushed first so the nearer one pops and draws first; on equal distances
    // the low child goes first.
    const bool lowFirst = lowDistance <= highDistance;
    stack[depth++] = {lowFirst ? node.high : node.low, inside};
    stack[depth++] = {lowFirst ? node.low : node.high, inside};
  }
}

// The object's states, then its groups of this pass.
void DrawObject(Scene* scene, SceneObject* object, float time, int pass) {
  IDirect3DDevice7* device = EngineDevice;
  // A scaled world matrix changes normal lengths, which lighting needs at unit length.
  device->SetRenderState(D3DRENDERSTATE_NORMALIZENORMALS, IsScaled(object) ? TRUE : FALSE);
  // Fog is chosen per object: off for objects marked unaffected or when the scene has no fog,
  // otherwise the scene's table mode again, since a previous object may have turned it off.
  if ((object->flags & kObjectUnaffectedByFog) || !(scene->fogFlags & kFogOn)) {
    device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
  } else {
    device->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, FogTableMode(scene));
  }
  SetMatrix(device, D3DTRANSFORMSTATE_WORLD, object->node.world);

  for (int g = 0; g < object->groupCount; ++g) {
    SurfaceGroup* group = &object->groups[g];
    Surface* surface = group->surface;
    if (IsOpaque(surface) != (pass == 0)) continue;
    // The surface's state block comes before the texture stage setup so the per-frame transform
    // and filter states override what the block holds.
    device->ApplyStateBlock(surface->stateBlock);
    AnimateSurfaceTextures(surface, time);
    // Groups drawn through cells skip environment coordinates; only the whole-group path computes
    // them.
    if (group->cells != nullptr) {
      DrawGroupCells(device, object, group->cells);
      continue;
    }
    if (surface->flags & kSurfaceReflectionTexture) ComputeEnvironmentCoords(scene, object, g);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kSceneVertexFormat,
                                 DrawnVertices(object, group), group->vertexCount, group->indices,
                                 3 * group->triangleCount, 0);
  }
}

}  // namespace

void RenderScene(Scene* scene, float time) {
  // An unloaded scene leaves the device untouched and no scene is begun.
  if (!(scene->flags & kSceneLoaded)) return;
  EvaluateScene(scene, time);

  IDirect3DDevice7* device = EngineDevice;
  device->ApplyStateBlock(InitialStates);
  // A W-buffer is tried first; only if both it and an ordinary z-buffer fail is an error raised.
  if (FAILED(device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_USEW)) &&
      FAILED(device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE))) {
    EngineError("Can't enable z-buffer", nullptr, DirectXFailure);
  }
  device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE);

  // With VDontClear only depth is cleared and the previous frame's pixels stay as the backdrop.
  const DWORD clearFlags =
      RenderSettings.VDontClear ? D3DCLEAR_ZBUFFER : D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
  if (scene->fogFlags & kFogOn) {
    const DWORD clearColor =
        (scene->fogFlags & kFogBackdrop) ? scene->backdropColor : scene->fogColor;
    device->Clear(0, nullptr, clearFlags, clearColor, 1.0f, 0);
    device->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, FogTableMode(scene));
    device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, scene->fogColor);
    device->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(scene->fogStart));
    device->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(scene->fogEnd));
  } else {
    device->Clear(0, nullptr, clearFlags, scene->backdropColor, 1.0f, 0);
  }

  if (FAILED(device->BeginScene())) {
    EngineError("Can't begin rendering!", nullptr, DirectXFailure);
  }

  // Packed as a D3DCOLOR with full alpha: ambientValue[2] goes to the red byte, [1] to green and
  // [0] to blue, the same channel order SetupLights uses for light values.
  const DWORD ambient = 0xFF000000u + AmbientByte(scene->ambientValue[2]) * 65536u +
                        AmbientByte(scene->ambientValue[1]) * 256u +
                        AmbientByte(scene->ambientValue[0]);
  device->SetRenderState(D3DRENDERSTATE_AMBIENT, ambient);
  SetMatrix(device, D3DTRANSFORMSTATE_VIEW, scene->camera.view);
  SetMatrix(device, D3DTRANSFORMSTATE_PROJECTION, scene->camera.projection);

  SetupLights(scene);
  DrawObjects(scene, time, 0);
  DrawObjects(scene, time, 1);

  // Every object's world-view is updated here, including those not drawn in either pass.
  for (int i = 0; i < scene->objectCount; ++i) UpdateWorldView(scene, &scene->objects[i]);
}

// Nearest first, what lies behind is rejected by the depth test before it
// is shaded; the depth test keeps the order out of the picture.
int OrderObjectsNearestFirst(Scene* scene) {
  ObjectDrawKey* order = scene->drawOrder;
  int count = 0;
  for (int i = 0; i < scene->objectCount; ++i) {
    SceneObject* object = &scene->objects[i];
    // The negated test also skips objects whose dissolve is NaN; DrawObjects applies the same
    // visibility and dissolve filter.
    if (!IsObjectVisible(scene, object) || !(object->dissolve < 1.0f)) continue;
    float distance, radius;
    // corners[0] and corners[7] are taken as the box's min and max corners.
    ViewSpaceExtent(object, object->corners[0], object->corners[7], &distance, &radius);
    // The key is the distance to the near side of the bounding sphere, or distance plus radius
    // when the eye is inside it: distance 10 and radius 3 give 7, distance 2 and radius 3 give 5.
    const ObjectDrawKey entry = {distance < radius ? distance + radius : distance - radius, i};
    // Insertion keeps objects at equal distances in list order.
    int k = count++;
    // drawOrder must hold at least objectCount entries; the strict comparison leaves equal keys in
    // list order.
    for (; k > 0 && order[k - 1].distance > entry.distance; --k) order[k] = order[k - 1];
    order[k] = entry;
  }
  return count;
}

void SetupLights(Scene* scene) {
  IDirect3DDevice7* device = EngineDevice;
  for (int i = 0; i < kLightSlots; ++i) {
    // All 32 slots are visited every frame so lights from a previous scene or frame are switched
    // off; scene lights past slot 31 are never set.
    if (RenderSettings.NoLights || i >= scene->lightCount) {
      device->LightEnable(i, FALSE);
      continue;
    }
    SceneLight* light = &scene->lights[i];
    const Matrix4& world = light->node.world;
    ColorToValue(light->color, light->intensity, light->value);

    D3DLIGHT7 d3dLight;
    std::memset(&d3dLight, 0, sizeof d3dLight);
    if (!(light->flags & kLightNoDiffuse)) {
      d3dLight.dcvDiffuse.r = light->value[2];
      d3dLight.dcvDiffuse.g = light->value[1];
      d3dLight.dcvDiffuse.b = light->value[0];
    }
    if (!(light->flags & kLightNoSpecular)) {
      d3dLight.dcvSpecular.r = light->value[2];
      d3dLight.dcvSpecular.g = light->value[1];
      d3dLight.dcvSpecular.b = light->value[0];
    }
    if (light->type == kLightDistant) {
      d3dLight.dltType = D3DLIGHT_DIRECTIONAL;
      // A distant light points along the third row of its world matrix, the node's z axis.
      d3dLight.dvDirection = {world.m[2][0], world.m[2][1], world.m[2][2]};
      d3dLight.dvRange = D3DLIGHT_RANGE_MAX;
    } else if (light->type == kLightPoint) {
      d3dLight.dltType = D3DLIGHT_POINT;
      d3dLight.dvPosition = {world.m[3][0], world.m[3][1], world.m[3][2]};
      d3dLight.dvRange = (light->flags & kLightFalloff) ? light->range : D3DLIGHT_RANGE_MAX;
      // A constant attenuation of 1 with no other terms gives full intensity everywhere inside the
      // range.
      d3dLight.dvAttenuation0 = 1.0f;
    } else {
      device->LightEnable(i, FALSE);  // spot lights and later types are not drawn
      continue;
    }
    device->SetLight(i, &d3dLight);
    device->LightEnable(i, TRUE);
  }
  device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, RenderSettings.NoSpecular ? FALSE : TRUE);
}

void DrawObjects(Scene* scene, float time, int pass) {
  IDirect3DDevice7* device = EngineDevice;
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, pass == 0 ? TRUE : FALSE);
  if (pass == 0 && scene->drawOrder != nullptr) {
    const int count = OrderObjectsNearestFirst(scene);
    for (int k = 0; k < count; ++k)
      DrawObject(scene, &scene->objects[scene->drawOrder[k].object], time, pass);
    return;
  }
  for (int i = 0; i < scene->objectCount; ++i) {
    SceneObject* object = &scene->objects[i];
    if (IsObjectVisible(scene, object) && object->dissolve < 1.0f)
      DrawObject(scene, object, time, pass);
  }
}

void AnimateSurfaceTextures(Surface* surface, float time) {
  if (surface->flags & kSurfaceColorTexture) SetupTextureSlot(&surface->colorTexture, time, true);
  if (surface->flags & kSurfaceLuminosityTexture)
    SetupTextureSlot(&surface->luminosityTexture, time, true);
  if (surface->flags & kSurfaceReflectionTexture)
    SetupTextureSlot(&surface->reflectionTexture, time, false);
}

void SetupTextureSlot(TextureSlot* slot, float time, bool blendedMipMapsAllowed) {
  IDirect3DDevice7* device = EngineDevice;
  const TextureMapping& mapping = slot->mapping;
  const DWORD stage = mapping.stage;
  const Vector3& velocity = mapping.velocity;

  // With no velocity the stage's texture transform is switched off rather than set to identity.
  if (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f) {
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  } else {
    // A zero size gives a zero inverse, so that axis does not move instead of dividing by zero.
    const float ix = mapping.size.x != 0.0f ? 1.0f / mapping.size.x : 0.0f;
    const float iy = mapping.size.y != 0.0f ? 1.0f / mapping.size.y : 0.0f;
    const float iz = mapping.size.z != 0.0f ? 1.0f / mapping.size.z : 0.0f;
    // For example size.x 2, velocity.x 0.5 and time 10 give sx 2.5; Frac keeps 0.5, and on axis Y
    // or Z u is shifted by -0.5, keeping the offset within one repeat however large time grows.
    const float sx = ix * velocity.x * time, sy = iy * velocity.y * time,
                sz = iz * velocity.z * time;
    // The texture's (u, v) shift by the third row: a fraction of one repeat.
    Matrix4 shift;
    SetIdentity(&shift);
    switch (mapping.axis) {
      case kAxisX:
        shift.m[2][0] = static_cast<float>(-Frac(sy));
        shift.m[2][1] = static_cast<float>(-Frac(sz));
        break;
      case kAxisY:
        shift.m[2][0] = static_cast<float>(-Frac(sx));
        shift.m[2][1] = static_cast<float>(-Frac(sz));
        break;
      case kAxisZ:
        shift.m[2][0] = static_cast<float>(-Frac(sx));
        shift.m[2][1] = static_cast<float>(-Frac(sy));
        break;
      default:
        break;
    }
    SetMatrix(device, static_cast<D3DTRANSFORMSTATETYPE>(D3DTRANSFORMSTATE_TEXTURE0 + stage),
              shift);
    // With two coordinates counted, the device treats (u, v) as (u, v, 1), so the third row acts
    // as the translation.
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  }

  vantor::ApplyMinMagFilter(stage);

  // Reflection slots pass blendedMipMapsAllowed false and so get point mip filtering even when
  // BlendMipMaps is on.
  if (!(mapping.flags & kTextureNoPixelBlending) && RenderSettings.UseMipMaps) {
    device->SetTextureStageState(stage, D3DTSS_MIPMAPLODBIAS, FloatBits(mapping.lodBias));
    device->SetTextureStageState(
        stage, D3DTSS_MIPFILTER,
        RenderSettings.BlendMipMaps && blendedMipMapsAllowed ? D3DTFP_LINEAR : D3DTFP_POINT);
  } else {
    device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTFP_NONE);
  }
}

void ComputeEnvironmentCoords(Scene* scene, SceneObject* object, int groupIndex) {
  // The world-view is updated first, since the normals below are turned into view space with it.
  UpdateWorldView(scene, object);
  const Matrix4& w = object->worldView;
  const bool scaled = IsScaled(object);
  SurfaceGroup* group = &object->groups[groupIndex];
  MeshVertex* vertices = DrawnVertices(object, group);
  for (int k = 0; k < group->vertexCount; ++k) {
    MeshVertex& v = vertices[k];
    float ex = v.nx * w.m[0][0] + v.ny * w.m[1][0] + v.nz * w.m[2][0];
    float ey = v.nx * w.m[0][1] + v.ny * w.m[1][1] + v.nz * w.m[2][1];
    // Only a scaled matrix needs the normal renormalised; the full three-component length is used
    // though only x and y are kept, and a zero length leaves them as they are.
    if (scaled) {
      const float ez = v.nx * w.m[0][2] + v.ny * w.m[1][2] + v.nz * w.m[2][2];
      const float length = std::sqrt(ex * ex + ey * ey + ez * ez);
      if (length != 0.0f) {
        ex /= length;
        ey /= length;
      }
    }
    // View-space x from -1 to 1 maps to u2 from 0 to 1, and y is flipped for v2, which runs
    // downward: a normal facing right gives u2 1 and v2 0.5.
    v.u2 = (ex + 1.0f) * 0.5f;
    v.v2 = (1.0f - ey) * 0.5f;
  }
}
