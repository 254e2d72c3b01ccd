#pragma once
// Test helper: a Scene built in memory as LoadScene would leave it, with
// quads facing a camera at the origin that looks along +z. Every block is
// owned by the TestScene (never by FreeScene).
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "engine/scene/scene.h"

class TestScene {
 public:
  static constexpr int kMaxObjects = 64;
  static constexpr int kMaxLights = 48;

  Scene scene{};

  TestScene() {
    scene.flags = kSceneLoaded;
    scene.objects = objects_.get();
    scene.lights = lights_.get();
    scene.surfaces = surfaces_.get();
    scene.textures = textures_.get();
    scene.framesPerSecond = 30.0f;
    scene.camera.near = 1.0f;
    scene.camera.far = 1000.0f;
    scene.camera.zoom = 1.0f;
    SetMotion(&scene.camera.node, 0, 0, 0);
  }

  // One key holding the node at a position and rotation (degrees), scale s.
  void SetMotion(TransformNode* node, float x, float y, float z, float h = 0, float p = 0,
                 float b = 0, float s = 1) {
    std::vector<float>& keys =
        keys_.emplace_back(std::vector<float>{0, 0, 0, 0, 0, x, y, z, h, p, b, s, s, s});
    node->motion = Motion{14, 1, kEndBehaviorStop, keys.data()};
  }

  Surface* AddSurface(const char* name, uint32_t color) {
    Surface* surface = &scene.surfaces[scene.surfaceCount++];
    std::strncpy(surface->name, name, sizeof surface->name - 1);
    surface->color = color;
    surface->flags = kSurfaceSmooth;
    surface->diffuse = 1.0f;
    return surface;
  }

  // A surface that shows exactly its colour, lit or not: emissive only.
  Surface* AddGlowSurface(const char* name, uint32_t color) {
    Surface* surface = AddSurface(name, color);
    surface->diffuse = 0.0f;
    surface->luminosity = 1.0f;
    return surface;
  }

  // A texture entry with a width x height image filled by `texel(x, y)`.
  template <typename TexelFn>
  TextureEntry* AddTexture(const char* name, uint16_t width, uint16_t height, TexelFn texel) {
    TextureEntry* entry = &scene.textures[scene.textureCount++];
    std::strncpy(entry->name, name, sizeof entry->name - 1);
    images_.emplace_back(std::size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) images_.back()[y * width + x] = texel(x, y);
    // The engine frees images with EngineFree; tests keep their own, so
    // ReleaseImages must not be called on a TestScene.
    entry->image = images_.back().data();
    entry->width = width;
    entry->height = height;
    entry->bitsPerTexel = 32;
    return entry;
  }

  // A quad in the plane z = `z`, centred at (cx, cy), facing the camera
  // (normal -z), texture coordinates 0..1 with v = 0 along the top edge.
  SceneObject* AddQuad(Surface* surface, float cx, float cy, float z, float halfWidth,
                       float halfHeight) {
    SceneObject* object = &scene.objects[scene.objectCount++];
    SetMotion(&object->node, cx, cy, z);
    const float l = -halfWidth, r = halfWidth, b = -halfHeight, t = halfHeight;
    std::vector<MeshVertex>& v = vertices_.emplace_back(std::vector<MeshVertex>{
        {l, b, 0, 0, 0, -1, 0, 1, 0, 1},
        {l, t, 0, 0, 0, -1, 0, 0, 0, 0},
        {r, t, 0, 0, 0, -1, 1, 0, 1, 0},
        {r, b, 0, 0, 0, -1, 1, 1, 1, 1},
    });
    // Clockwise on screen: Direct3D's front faces.
    std::vector<uint16_t>& i = indices_.emplace_back(std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
    SurfaceGroup& group = groups_.emplace_back();
    group = SurfaceGroup{surface, 4, v.data(), v.data(), 2, i.data(), nullptr};
    object->groupCount = 1;
    object->groups = &group;
    for (int c = 0; c < 8; ++c)
      object->corners[c] = {(c & 1) ? r : l, (c & 2) ? t : b, (c & 4) ? 0.01f : -0.01f};
    return object;
  }

  // A floor of n x n quads in the plane y = `y`, x and z from -half to
  // half, normal +y, texture coordinates one repeat per quad.
  SceneObject* AddFloor(Surface* surface, int n, float half, float y) {
    SceneObject* object = &scene.objects[scene.objectCount++];
    SetMotion(&object->node, 0, 0, 0);
    std::vector<MeshVertex>& v = vertices_.emplace_back();
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        const float x = -half + 2 * half * j / n, z = -half + 2 * half * i / n;
        v.push_back({x, y, z, 0, 1, 0, static_cast<float>(j), static_cast<float>(i), 0, 0});
      }
    std::vector<uint16_t>& idx = indices_.emplace_back();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const auto a = static_cast<uint16_t>(i * (n + 1) + j);
        const auto d = static_cast<uint16_t>(a + n + 1);
        // Clockwise seen from above.
        idx.insert(idx.end(), {a, d, static_cast<uint16_t>(d + 1), a, static_cast<uint16_t>(d + 1),
                               static_cast<uint16_t>(a + 1)});
      }
    SurfaceGroup& group = groups_.emplace_back();
    group = SurfaceGroup{
        surface, static_cast<int32_t>(v.size()), v.data(), v.data(), n * n * 2, idx.data(),
        nullptr};
    object->groupCount = 1;
    object->groups = &group;
    for (int c = 0; c < 8; ++c)
      object->corners[c] = {(c & 1) ? half : -half, y, (c & 4) ? half : -half};
    return object;
  }

  // Room for the renderer's order of objects, as LoadScene gives it.
  void GiveDrawOrder() {
    drawOrder_.resize(kMaxObjects);
    scene.drawOrder = drawOrder_.data();
  }

  SceneLight* AddLight(uint32_t type, uint32_t color, float intensity) {
    SceneLight* light = &scene.lights[scene.lightCount++];
    light->type = type;
    light->color = color;
    light->intensity = intensity;
    SetMotion(&light->node, 0, 0, 0);
    return light;
  }

 private:
  std::unique_ptr<SceneObject[]> objects_{new SceneObject[kMaxObjects]{}};
  std::unique_ptr<SceneLight[]> lights_{new SceneLight[kMaxLights]{}};
  std::unique_ptr<Surface[]> surfaces_{new Surface[kSceneSurfaceCapacity]{}};
  std::unique_ptr<TextureEntry[]> textures_{new TextureEntry[kSceneTextureCapacity]{}};
  std::deque<std::vector<float>> keys_;
  std::deque<std::vector<MeshVertex>> vertices_;
  std::deque<std::vector<uint16_t>> indices_;
  std::deque<SurfaceGroup> groups_;
  std::deque<std::vector<uint32_t>> images_;
  std::vector<ObjectDrawKey> drawOrder_;
};
