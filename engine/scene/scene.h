#pragma once
// The in-memory scene: objects, lights and camera of one LightWave scene, the
// surfaces (materials) of all its objects and the table of images they use.
//
// The readers (scene, motion, object) fill a Scene; the scene graph and the
// renderer read it and keep their per-frame results in it (fields and flag
// bits marked "run time"). Every block a Scene points to comes from
// EngineAlloc and is owned by the Scene until FreeScene; references between
// records (parents, targets, morph targets, group surfaces, slot images)
// point into the same scene and are never released through the reference.
//
// Colours are D3DCOLOR values 0xAARRGGBB (bytes in memory: blue, green, red,
// alpha); the readers leave alpha 0. Records hold device handles only as
// opaque values: nothing here depends on the platform.
//
// Lifecycle: all zero before loading; LoadScene clears it, allocates both
// tables, fills it and sets kSceneLoaded last. FreeScene returns it to the
// not-loaded state; counts are left as they were and are not to be used.
//
// Threads: the engine's one thread only.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/motion.h"
#include "engine/textures/texture_entry.h"

constexpr int kSceneSurfaceCapacity = 128;
constexpr int kSceneTextureCapacity = 128;
constexpr int kSceneNameSize = 256;  // 255 characters and the terminator

// ---- TransformNode: the animated transform of objects, lights and the camera

constexpr uint32_t kNodeEvaluated = 1u << 0;  // run time: world is current for this frame
constexpr uint32_t kNodeNonUniformScale =
    1u << 1;  // run time: scale channels differ (own or inherited)
constexpr uint32_t kNodeScaled = 1u
                                 << 2;  // run time: uniform scale other than 1 (own or inherited)

struct TransformNode {
  uint32_t flags;         // kNode*; 0 after loading
  Motion motion;          // nine channels
  Vector3 pivot;          // "PivotPoint"
  TransformNode* parent;  // "ParentObject": an object's node, or none
  TransformNode* target;  // "TargetObject": an object's node, or none
  Matrix4 world;          // object to world space, run time
};

// ---- Meshes

// Flexible vertex format XYZ | NORMAL | TEX2.
struct MeshVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;    // colour map
  float u2, v2;  // luminosity map at load time, reflection map at run time
};
static_assert(sizeof(MeshVertex) == 40);

struct Surface;
struct GroupCells;

// The triangles of one object that share one surface: one indexed triangle list.
struct SurfaceGroup {
  Surface* surface;          // in the scene's surface table
  int32_t vertexCount;       // in both vertex arrays
  MeshVertex* baseVertices;  // as loaded; owned
  MeshVertex*
      workingVertices;  // drawn; the base array itself unless the object morphs (then owned)
  int32_t triangleCount;
  uint16_t* indices;  // three per triangle; owned
  GroupCells* cells;  // the triangles split in space for drawing (group_cells.h); owned, or none
};

// ---- Materials

// TextureMapping::flags
constexpr uint32_t kTextureNoPixelBlending = 1u << 2;  // no mip-map filtering for the layer

// TextureMapping::mappingType
constexpr uint8_t kMappingNone = 0;
constexpr uint8_t kMappingPlanar = 1;
constexpr uint8_t kMappingSpherical = 2;
constexpr uint8_t kMappingCylindrical = 3;

// TextureMapping::axis
constexpr uint8_t kAxisNone = 0;
constexpr uint8_t kAxisX = 1;
constexpr uint8_t kAxisY = 2;
constexpr uint8_t kAxisZ = 3;

struct TextureMapping {
  uint32_t flags;       // kTexture*
  uint8_t mappingType;  // kMapping*
  uint8_t axis;         // kAxis*
  uint8_t wrapU;        // width wrap value (default 2 for a colour texture)
  uint8_t wrapV;        // height wrap value (default 2 for a colour texture)
  Vector3 center;       // "TCTR"
  Vector3 size;         // "TSIZ"
  float widthWraps;     // "TFP0"
  float heightWraps;    // "TFP1"
  float lodBias;        // "TAAS" - 1.0
  Vector3 velocity;     // "TVEL", scrolling per frame
  Vector3 falloff;      // "TFAL"
  uint32_t stage;       // texture stage given by SetupMaterials
};

struct TextureSlot {
  TextureEntry* image;  // in the scene's texture table, or none
  TextureMapping mapping;
};

// Surface::flags
constexpr uint32_t kSurfaceFlat = 1u << 1;
constexpr uint32_t kSurfaceSmooth = 1u << 2;
constexpr uint32_t kSurfaceColorTexture = 1u << 3;
constexpr uint32_t kSurfaceReflectionTexture = 1u << 5;
constexpr uint32_t kSurfaceDoubleSided = 1u << 7;
constexpr uint32_t kSurfaceOutline = 1u << 8;
constexpr uint32_t kSurfaceKeepColor = 1u << 9;  // keep colour under a colour texture
constexpr uint32_t kSurfaceAdditive = 1u << 10;
constexpr uint32_t kSurfaceLuminosityTexture = 1u << 11;

struct Surface {
  uint32_t flags;             // kSurface*
  char name[kSceneNameSize];  // case-sensitive key of the surface table
  uint32_t stateBlock;        // device state block handle, made by SetupMaterials
  uint32_t color;             // "COLR", alpha 0
  float luminosity;           // 0 .. 1
  float specular;             // 0 .. 1
  int32_t glossiness;         // log2 of the file's value, truncated (16 -> 4; 0 -> 0)
  float diffuse;              // 0 .. 1
  float reflection;           // 0 .. 1
  float transparency;         // 0 .. 1; non-zero (or additive) draws in the second pass
  TextureSlot colorTexture;
  TextureSlot luminosityTexture;
  TextureSlot reflectionTexture;
};

// ---- Objects

constexpr uint32_t kObjectDissolve = 1u << 1;  // "ObjDissolve" given
constexpr uint32_t kObjectDissolveEnvelope = 1u << 2;
constexpr uint32_t kObjectMorphing = 1u << 3;  // "Metamorph"
constexpr uint32_t kObjectMorphEnvelope = 1u << 4;
constexpr uint32_t kObjectSingleMorphEnvelope = 1u << 5;         // "MTSEMorphing"
constexpr uint32_t kObjectWorldViewCurrent = 1u << 6;            // run time
constexpr uint32_t kObjectWorldViewProjectionCurrent = 1u << 7;  // run time
constexpr uint32_t kObjectUnaffectedByFog = 1u << 8;             // "UnaffectedByFog 1"

struct SceneObject {
  uint32_t flags;  // kObject*
  TransformNode node;
  Vector3 corners[8];  // object-space box; corner i takes max x if bit 0 of i, max y if bit 1, max
                       // z if bit 2
  int32_t groupCount;  // surface names of the object file; 0 for a null object
  SurfaceGroup* groups;         // owned
  Matrix4 worldView;            // run time cache
  Matrix4 worldViewProjection;  // run time cache
  float dissolve;               // 0 visible .. 1 invisible
  Motion dissolveEnvelope;      // used with kObjectDissolveEnvelope
  float morphAmount;            // "Metamorph"
  Motion morphEnvelope;         // used with kObjectMorphEnvelope
  SceneObject* morphTarget;     // "MorphTarget", in the same scene, or none
};

// ---- Lights

constexpr uint32_t kLightOn = 1u << 0;  // run time: intensity is not 0
constexpr uint32_t kLightIntensityEnvelope = 1u << 1;
constexpr uint32_t kLightNoDiffuse = 1u << 2;
constexpr uint32_t kLightNoSpecular = 1u << 3;
constexpr uint32_t kLightFalloff = 1u << 4;
constexpr uint32_t kLightRangeEnvelope = 1u << 5;

// SceneLight::type ("LightType"); larger values are refused by the reader.
constexpr uint32_t kLightDistant = 0;
constexpr uint32_t kLightPoint = 1;
constexpr uint32_t kLightSpot = 2;
constexpr uint32_t kLightTypeMax = 3;

struct SceneLight {
  uint32_t flags;  // kLight*
  uint32_t type;   // kLight{Distant,Point,Spot}, or 3
  TransformNode node;
  uint32_t color;            // "LightColor"
  float intensity;           // "LgtIntensity" or the latest envelope value
  Motion intensityEnvelope;  // used with kLightIntensityEnvelope
  float value[4];            // ColorToValue(color, intensity): blue, green, red, alpha
  float range;               // "LightRange"
  Motion rangeEnvelope;      // used with kLightRangeEnvelope
};

// ---- Camera

constexpr uint32_t kCameraZoomEnvelope = 1u << 1;

struct SceneCamera {
  uint32_t flags;  // kCamera*
  TransformNode node;
  Matrix4 view;         // world to view, run time
  Matrix4 projection;   // view to clip, run time
  float near;           // "ZClipNear", 1.0 by default
  float far;            // "ZClipFar", 5000.0 by default
  float zoom;           // "ZoomFactor" or the latest envelope value
  Motion zoomEnvelope;  // used with kCameraZoomEnvelope
};

// ---- Scene

// One entry of the renderer's nearest-first order of the objects it draws.
struct ObjectDrawKey {
  float distance;
  int32_t object;  // in Scene::objects
};

// Scene::flags
constexpr uint32_t kSceneLoaded = 1u << 0;  // rendering skips a scene without it

// Scene::sceneFlags
constexpr uint32_t kSceneAmbientEnvelope = 1u << 1;

// Scene::fogFlags
constexpr uint32_t kFogOn = 1u << 0;
constexpr uint32_t kFogTypeMask = 3u << 1;  // LightWave fog type 1, 2 or 3, times 2
constexpr uint32_t kFogStartEnvelope = 1u << 3;
constexpr uint32_t kFogEndEnvelope = 1u << 4;
constexpr uint32_t kFogBackdrop =
    1u << 6;  // "BackdropFog": clear to the backdrop colour while fog is on

struct Scene {
  uint32_t flags;          // kSceneLoaded
  int32_t objectCount;     // "LoadObject" plus "AddNullObject" lines
  SceneObject* objects;    // file order: object n of the file is objects[n - 1]; owned
  int32_t lightCount;      // "AddLight" lines, at least 1
  SceneLight* lights;      // owned
  uint32_t sceneFlags;     // kSceneAmbientEnvelope
  uint32_t ambientColor;   // "AmbientColor"
  float ambientIntensity;  // "AmbIntensity" or the latest envelope value
  Motion ambientEnvelope;  // used with kSceneAmbientEnvelope
  float ambientValue[4];   // ColorToValue(ambient colour, intensity): blue, green, red, alpha
  int32_t surfaceCount;
  Surface* surfaces;  // kSceneSurfaceCapacity entries, shared by all objects; owned
  int32_t textureCount;
  TextureEntry* textures;  // kSceneTextureCapacity entries, one per distinct image name; owned
  uint32_t backdropColor;  // "BackdropColor"
  SceneCamera camera;
  uint32_t fogFlags;          // kFog*
  uint32_t fogColor;          // "FogColor"
  float fogStart;             // "FogMinDist", scene units
  float fogEnd;               // "FogMaxDist"
  Motion fogStartEnvelope;    // used with kFogStartEnvelope
  Motion fogEndEnvelope;      // used with kFogEndEnvelope
  float framesPerSecond;      // "FramesPerSecond"
  char path[kSceneNameSize];  // the name given to LoadScene
  ObjectDrawKey* drawOrder;   // run time: the renderer's order of its first pass, objectCount
                              // entries; owned, or none (then it draws in list order)
};

// ---- Operations

// The surface of that name (exact, case-sensitive) in the scene's surface
// table, added (all zero apart from its name) when it is not there yet.
// Needs the table allocated. Reports through the error handler and answers
// none for a name of 256 characters or more (InvalidStructure) and for a
// 129th distinct name (StructuresOverflow).
Surface* FindSurface(Scene* scene, const char* name);

// out[k] = byte k of the colour (blue, green, red, alpha) / 255 × intensity.
void ColorToValue(uint32_t color, float intensity, float out[4]);

// Gives back every block the object owns: its groups' vertex and index
// arrays and cells, the groups array and the keys of its motion and
// envelopes. The released pointers are set to none; the counts stay.
void FreeObject(SceneObject* object);

// Gives back everything the scene owns (decoded images, both tables, every
// object, light and keys array, the draw order) and sets its flags word to
// 0. Device objects made from the scene (textures, state blocks) are not
// touched. Call once per scene that LoadScene filled.
void FreeScene(Scene* scene);
