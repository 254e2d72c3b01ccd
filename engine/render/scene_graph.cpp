/*
 * Brings a scene to one moment of time. EvaluateScene clears the per-frame flags, then evaluates
 * fog, the camera, every object (envelopes and morph) and every light. EvaluateNode builds each
 * world matrix recursively, target and parent first, and the kNodeEvaluated flag makes each node's
 * matrix built once per frame. Later in the frame, UpdateWorldView and IsObjectVisible multiply
 * object matrices by the camera's view and projection and cache the products behind two object
 * flags. Visibility is a box test: the clip-space outcodes of the eight corners are ANDed, and an
 * object is culled only when a bit is common to all eight.
 */
#include "engine/render/scene_graph.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/render/motion_eval.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr uint32_t kNodeScaleFlags = kNodeNonUniformScale | kNodeScaled;
constexpr int kMorphedFloats = 8;  // position, normal, first texture coordinates

// An envelope drives the very field it is evaluated into.
void EvaluateEnvelope(const Motion* envelope, float time, float* field) {
  EvaluateMotion(envelope, time, field, 1);
}

}  // namespace

// The evaluated flag both ends the recursion and caches the result, so a node whose flag was not
// cleared this frame keeps the matrix it already has.
void EvaluateNode(TransformNode* node, float time) {
  if (node->flags & kNodeEvaluated) return;
  if (node->target != nullptr) EvaluateNode(node->target, time);
  if (node->parent != nullptr) EvaluateNode(node->parent, time);

  // x, y, z; heading, pitch, bank in degrees; scale x, y, z.
  float v[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  EvaluateMotion(&node->motion, time, v, 9);
  float heading = v[3] * kDegreesToRadians;
  float pitch = v[4] * kDegreesToRadians;
  const float bank = v[5] * kDegreesToRadians;
  const Vector3& pivot = node->pivot;
  // A targeted node takes its heading and pitch from aiming, not from its motion; bank still comes
  // from the motion. The eye is its motion position, carried through the parent's world with the
  // pivot removed. The aim point is the target's pivot in world space, which is current because
  // the target was evaluated first.
  if (node->target != nullptr) {
    Vector3 eye = {v[0], v[1], v[2]};
    if (node->parent != nullptr) {
      const Vector3 local = {v[0] - pivot.x, v[1] - pivot.y, v[2] - pivot.z};
      TransformPoint(&eye, &node->parent->world, &local);
    }
    Vector3 aim;
    TransformPoint(&aim, &node->target->world, &node->target->pivot);
    float a = 0, c = 0;
    AimAngles(&a, &c, &eye, &aim);
    heading = -a;
    pitch = -c;
  }

  // The local matrix applies the pivot offset, then scale, then rotation, then position. Example:
  // pivot (1,0,0), scale 2, no rotation and position (5,0,0) take point (2,0,0) to (1,0,0), then
  // (2,0,0), then (7,0,0).
  Matrix4* world = &node->world;
  SetTranslation(world, -pivot.x, -pivot.y, -pivot.z);
  PostScale(world, v[6], v[7], v[8]);
  PostRotate(world, heading, pitch, bank);
  PostTranslate(world, v[0], v[1], v[2]);

  node->flags &= ~kNodeScaleFlags;
  // The scale flags are recomputed on every evaluation: (1,2,1) gives kNodeNonUniformScale,
  // (2,2,2) gives kNodeScaled, and (1,1,1), or any uniform scale within 1e-6 of 1, gives neither.
  if (v[6] != v[7] || v[7] != v[8]) {
    node->flags |= kNodeNonUniformScale;
  } else if (fabsf(v[6] - 1.0f) > 0.000001f) {
    node->flags |= kNodeScaled;
  }

  if (const TransformNode* parent = node->parent) {
    // The parent's scale flags are ORed in, so a unit-scale child of a scaled node still counts as
    // scaled.
    node->flags |= parent->flags & kNodeScaleFlags;
    if (node->target == nullptr) {
      Matrix4 product;
      MultiplyMatrix(&product, world, &parent->world);
      CopyMatrix(world, &product);
    } else {
      // Aimed in world space: the parent carries only the position.
      float lx, ly, lz;
      // An aimed child keeps its world-space rotation, and only its position follows the parent.
      // Each coordinate is scaled by the length of the parent's matching axis and offset by the
      // parent's position. Example: a parent axis length of 2 at x = 10 turns a local x of 3 into
      // 16.
      AxisLengths(&lx, &ly, &lz, &parent->world);
      world->m[3][0] = lx * world->m[3][0] + parent->world.m[3][0];
      world->m[3][1] = ly * world->m[3][1] + parent->world.m[3][1];
      world->m[3][2] = lz * world->m[3][2] + parent->world.m[3][2];
    }
  }
  node->flags |= kNodeEvaluated;
}

void MorphObject(SceneObject* object, float amount) {
  if (amount == 0 || object->morphTarget == nullptr) return;
  const SceneObject* from = object;
  const SceneObject* to = object->morphTarget;
  bool single = (object->flags & kObjectSingleMorphEnvelope) != 0;
  // Past 1, walk along the chain of morph targets.
  while (amount >= 1) {
    if (to->morphTarget == nullptr) {
      amount = 1;
      break;
    }
    if (single) {
      amount -= 1;
    } else {
      amount = to->morphAmount;
      single = (object->morphTarget->flags & kObjectSingleMorphEnvelope) != 0;
    }
    from = to;
    to = to->morphTarget;
  }
  if (amount < 0) amount = 0;

  const float keep = 1 - amount;
  for (int g = 0; g < object->groupCount; ++g) {
    const SurfaceGroup& group = object->groups[g];
    const MeshVertex* a = from->groups[g].baseVertices;
    const MeshVertex* b = to->groups[g].baseVertices;
    for (int k = 0; k < group.vertexCount; ++k) {
      const float* fa = &a[k].x;
      const float* fb = &b[k].x;
      float* out = &group.workingVertices[k].x;
      // Eight consecutive floats are blended starting at x, so MeshVertex must keep position,
      // normal and the first texture coordinates contiguous in that order.
      for (int f = 0; f < kMorphedFloats; ++f) out[f] = keep * fa[f] + amount * fb[f];
    }
  }
}

void UpdateWorldView(Scene* scene, SceneObject* object) {
  if (object->flags & kObjectWorldViewCurrent) return;
  MultiplyMatrix(&object->worldView, &object->node.world, &scene->camera.view);
  object->flags |= kObjectWorldViewCurrent;
}

bool IsObjectVisible(Scene* scene, SceneObject* object) {
  UpdateWorldView(scene, object);
  if (!(object->flags & kObjectWorldViewProjectionCurrent)) {
    MultiplyMatrix(&object->worldViewProjection, &object->worldView, &scene->camera.projection);
    object->flags |= kObjectWorldViewProjectionCurrent;
  }
  Vector4 corners[8];
  uint8_t codes[8];
  TransformPoints4(corners, &object->worldViewProjection, object->corners, 8);
  ComputeOutcodes(corners, codes, 8);
  // A bit that survives the AND is a plane that every corner lies beyond. Codes 0x04 and 0x0C
  // leave 0x04, so the box is culled; codes 0x04 and 0x08 leave 0, so the box is kept.
  uint8_t common = 0xFF;
  for (uint8_t code : codes) common &= code;
  return common == 0;
}

// The bounds are −w..w for x and y and 0..w for z. A point exactly at −w or at z = 0 counts as
// outside, while a point exactly at w counts as inside.
void ComputeOutcodes(const Vector4* points, uint8_t* codes, int count) {
  for (int i = 0; i < count; ++i) {
    const Vector4& p = points[i];
    uint8_t code = 0;
    if (p.x <= -p.w) {
      code |= kOutcodeLeft;
    } else if (p.x > p.w) {
      code |= kOutcodeRight;
    }
    if (p.y <= -p.w) {
      code |= kOutcodeBottom;
    } else if (p.y > p.w) {
      code |= kOutcodeTop;
    }
    if (p.z <= 0) {
      code |= kOutcodeNear;
    } else if (p.z > p.w) {
      code |= kOutcodeFar;
    }
    codes[i] = code;
  }
}

void EvaluateScene(Scene* scene, float time) {
  for (int i = 0; i < scene->objectCount; ++i) {
    SceneObject* object = &scene->objects[i];
    // Every object and light flag is cleared before any node is evaluated. EvaluateNode recurses
    // into parents and targets, so the camera's evaluation may already build an object's or a
    // light's matrix, and it must not find last frame's flag there.
    object->node.flags &= ~kNodeEvaluated;
    object->flags &= ~(kObjectWorldViewCurrent | kObjectWorldViewProjectionCurrent);
  }
  for (int i = 0; i < scene->lightCount; ++i) scene->lights[i].node.flags &= ~kNodeEvaluated;

  if (scene->fogFlags & kFogOn) {
    if (scene->fogFlags & kFogStartEnvelope)
      EvaluateEnvelope(&scene->fogStartEnvelope, time, &scene->fogStart);
    if (scene->fogFlags & kFogEndEnvelope)
      EvaluateEnvelope(&scene->fogEndEnvelope, time, &scene->fogEnd);
  }

  SceneCamera* camera = &scene->camera;
  camera->node.flags &= ~kNodeEvaluated;
  EvaluateNode(&camera->node, time);
  if (camera->flags & kCameraZoomEnvelope)
    EvaluateEnvelope(&camera->zoomEnvelope, time, &camera->zoom);
  InvertAffine(&camera->view, &camera->node.world);
  SetProjection(&camera->projection, camera->near, camera->far, camera->zoom);

  for (int i = 0; i < scene->objectCount; ++i) {
    SceneObject* object = &scene->objects[i];
    EvaluateNode(&object->node, time);
    if (object->flags & kObjectDissolveEnvelope)
      EvaluateEnvelope(&object->dissolveEnvelope, time, &object->dissolve);
    if (object->flags & kObjectMorphEnvelope)
      EvaluateEnvelope(&object->morphEnvelope, time, &object->morphAmount);
    // This uses the morph amount the envelope has just written, so the envelope is evaluated
    // before the morph.
    if (object->flags & kObjectMorphing) MorphObject(object, object->morphAmount);
  }

  if (scene->sceneFlags & kSceneAmbientEnvelope) {
    EvaluateEnvelope(&scene->ambientEnvelope, time, &scene->ambientIntensity);
    ColorToValue(scene->ambientColor, scene->ambientIntensity, scene->ambientValue);
  }

  for (int i = 0; i < scene->lightCount; ++i) {
    SceneLight* light = &scene->lights[i];
    EvaluateNode(&light->node, time);
    if (light->flags & kLightIntensityEnvelope)
      EvaluateEnvelope(&light->intensityEnvelope, time, &light->intensity);
    if (light->flags & kLightRangeEnvelope)
      EvaluateEnvelope(&light->rangeEnvelope, time, &light->range);
    // A light is on exactly when its intensity, after the envelope, is non-zero.
    if (light->intensity != 0) {
      light->flags |= kLightOn;
    } else {
      light->flags &= ~kLightOn;
    }
  }
}
