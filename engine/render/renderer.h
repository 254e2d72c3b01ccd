#pragma once
// The scene renderer: one loaded Scene at one moment of scene time, drawn
// into the current render target with fixed-function transform and lighting.
//
// RenderScene evaluates the scene, resets the device to InitialStates, clears,
// sets fog, ambient light, camera and up to 32 lights, and draws every visible
// object in two passes: opaque surfaces with depth writes, then blended
// (transparent or additive) surfaces without, each surface through its
// recorded state block. It opens the device scene (BeginScene) and leaves it
// open; the caller applies InitialStates before drawing overlays and closes
// the scene with PresentFrame.
//
// Needs the display (InitDisplay) and, for every scene drawn, UploadTextures
// and SetupMaterials. Allocates nothing.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct Scene;
struct SceneObject;
struct Surface;
struct TextureSlot;

// Draws the scene at `time` (frames). A scene without its loaded flag draws
// nothing and opens no device scene. Afterwards the device holds the scene's
// view, projection, lights, fog states and the last object's world matrix,
// and every object's world-view matrix is current. Writes each light's value
// and the second texture coordinates of reflection-mapped groups.
// Fatal: "Can't enable z-buffer", "Can't begin rendering!" (DirectXFailure).
void RenderScene(Scene* scene, float time);

// The steps of RenderScene, exposed for it alone (and its tests).

// Fills light slots 0..31 from the scene's lights (disabling the rest, spot
// lights and every slot under NoLights) and sets the specular switch.
void SetupLights(Scene* scene);

// Pass 0 draws the opaque groups with depth writes, objects nearest first
// when the scene has room for the order (else in list order); pass 1 the
// blended ones without, in list order. Skips invisible objects and objects
// dissolved to 1 or more. A group with cells (group_cells.h) draws only the
// cells in view, nearest first.
void DrawObjects(Scene* scene, float time, int pass);

// Fills scene->drawOrder (which must be there) with the visible objects not
// dissolved, nearest first: by the nearest point of their bounding sphere in
// view space, except that an object around the eye (a sky, a tunnel) counts
// by its far side and so comes after what it encloses. Objects at equal
// distances keep their list order. Answers the count.
int OrderObjectsNearestFirst(Scene* scene);

// SetupTextureSlot for each slot the surface uses: colour and luminosity with
// blended mip-maps allowed, reflection without.
void AnimateSurfaceTextures(Surface* surface, float time);

// On the slot's stage: the scrolling texture transform, the min/mag filter
// and the mip filter with the slot's level-of-detail bias.
void SetupTextureSlot(TextureSlot* slot, float time, bool blendedMipMapsAllowed);

// Sphere-map coordinates from the view-space normals of the group's drawn
// vertices into their second texture coordinates.
void ComputeEnvironmentCoords(Scene* scene, SceneObject* object, int groupIndex);
