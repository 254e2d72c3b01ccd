#pragma once
// The scene graph: brings a loaded Scene to one moment of scene time, and
// tests objects against the view frustum.
//
// Per frame, RenderScene calls EvaluateScene first; it evaluates every
// motion and envelope, builds every node's world matrix (parents and
// targets first, each node once), the camera's view and projection, and the
// morphed vertices. IsObjectVisible and UpdateWorldView then cache each
// object's world-view and world-view-projection matrices for the rest of the
// frame. Nothing here allocates.
//
// Expects what LoadScene guarantees: parent and target links without cycles
// and morph targets with matching groups and vertex counts.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct Scene;
struct SceneObject;
struct TransformNode;
struct Vector4;

// Outcode bits of ComputeOutcodes.
constexpr uint8_t kOutcodeNear = 0x01;
constexpr uint8_t kOutcodeFar = 0x02;
constexpr uint8_t kOutcodeLeft = 0x04;
constexpr uint8_t kOutcodeRight = 0x08;
constexpr uint8_t kOutcodeTop = 0x10;
constexpr uint8_t kOutcodeBottom = 0x20;

// Evaluates the whole scene at `time` (frames): clears the per-frame flags;
// fog envelopes (while fog is on); camera node, zoom, view = inverse of the
// camera's world, projection; every object's node, dissolve and morph
// envelopes and morph; the ambient envelope and value; every light's node,
// intensity and range envelopes and on flag. Invalidates every cached
// world-view matrix. "Invalid matrix!" and "Invalid clipping planes!" are
// reported through EngineError.
void EvaluateScene(Scene* scene, float time);

// Makes node->world current for this frame, evaluating its target and then
// its parent first. Does nothing for a node already evaluated this frame.
void EvaluateNode(TransformNode* node, float time);

// Writes the object's working vertices (position, normal, first texture
// coordinates) as the blend between the base vertices of the object (or of
// the morph chain's link reached) and of its morph target. Amount 0 leaves
// them as they are; negative amounts give the base vertices.
void MorphObject(SceneObject* object, float amount);

// world-view = node world · camera view, unless already current this frame.
void UpdateWorldView(Scene* scene, SceneObject* object);

// False when all eight corners of the object's box lie outside one and the
// same plane of the view frustum. Leaves the object's world-view and
// world-view-projection matrices current.
bool IsObjectVisible(Scene* scene, SceneObject* object);

// One kOutcode* byte per homogeneous point.
void ComputeOutcodes(const Vector4* points, uint8_t* codes, int count);
