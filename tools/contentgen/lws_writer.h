#pragma once
// LightWave 5 scene files ("LWSC", version 1) written from a plain description.
//
// The layout is the one LightWave 5 writes: objects with their motions, the
// ambient light, the lights, then the camera block. The camera block carries
// zoom, fog, backdrop and clipping lines before "RenderMode", and every
// keyword stands at the start of its line, so that keyword-driven readers find
// each one in its block.

#include <optional>
#include <string>
#include <vector>

#include "tools/contentgen/geometry.h"

// One key of a nine-channel motion: position, heading/pitch/bank in degrees, scale.
struct MotionKey {
  float frame = 0;
  Vec3 position{0, 0, 0};
  Vec3 angles{0, 0, 0};  // heading, pitch, bank (degrees)
  Vec3 scale{1, 1, 1};
  bool linear = false;
  float tension = 0, continuity = 0, bias = 0;
};

enum EndBehavior { kReset = 0, kStop = 1, kRepeat = 2 };

struct Motion {
  std::vector<MotionKey> keys;
  int endBehavior = kStop;
};

struct EnvelopeKey {
  float frame = 0, value = 0;
  bool linear = false;
  float tension = 0, continuity = 0, bias = 0;
};

// A value that is either constant or driven by an envelope.
struct Animated {
  float value = 0;
  std::vector<EnvelopeKey> keys;  // non-empty: the envelope is written instead
  int endBehavior = kStop;

  Animated() = default;
  Animated(float constant) : value(constant) {}  // NOLINT: a constant converts implicitly
  Animated(std::vector<EnvelopeKey> envelope, int end = kStop)
      : keys(std::move(envelope)), endBehavior(end) {}
};

struct SceneObjectDesc {
  std::string name;  // for the reader of the file; "" = null object
  std::string path;  // "objects\\x.lwo"; empty for a null object
  Motion motion;
  int parent = 0;  // 1-based object number, 0 none
  Vec3 pivot{0, 0, 0};
  std::optional<Animated> dissolve;
  std::optional<Animated> morph;  // with morphTarget
  int morphTarget = 0;
  bool multiTargetMorph = false;  // one envelope drives a whole chain of targets
  bool unaffectedByFog = false;
};

struct SceneLightDesc {
  std::string name;
  int type = 0;  // 0 distant, 1 point
  Motion motion;
  uint8_t red = 255, green = 255, blue = 255;
  Animated intensity{1.0f};
  std::optional<Animated> range;  // a point light stops at its range
  int parent = 0, target = 0;
};

struct SceneDesc {
  float framesPerSecond = 25;
  int lastFrame = 250;
  std::vector<SceneObjectDesc> objects;
  std::vector<SceneLightDesc> lights;
  uint8_t ambient[3] = {255, 255, 255};
  Animated ambientIntensity{0.25f};
  Motion camera;
  int cameraTarget = 0, cameraParent = 0;
  Animated zoom{3.2f};
  // FogType 0 none, 1 linear, 2 exponential, 3 exponential squared.
  int fogType = 0;
  Animated fogMin{0}, fogMax{100};
  uint8_t fogColour[3] = {0, 0, 0};
  bool backdropFog = false;
  uint8_t backdrop[3] = {0, 0, 0};
  std::optional<float> zNear, zFar;
};

// Adds an object (or null) and returns its 1-based number for parents and targets.
int AddObject(SceneDesc& scene, SceneObjectDesc object);

std::string FormatScene(const SceneDesc& scene);
