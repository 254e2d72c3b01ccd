#pragma once
// Building blocks shared by the scene builders: motions sampled from paths,
// envelopes, the usual surfaces, lights and backdrops.

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "tools/contentgen/content_writer.h"
#include "tools/contentgen/lws_writer.h"
#include "tools/contentgen/shapes.h"

// Scenes run at 25 frames per second; a part's length in seconds turns into frames.
constexpr float kFps = 25;
inline float Frames(float seconds) {
  return seconds * kFps;
}

// A pose at one moment: position, heading/pitch/bank in degrees, scale.
struct Pose {
  Vec3 position{0, 0, 0};
  Vec3 angles{0, 0, 0};
  Vec3 scale{1, 1, 1};
};

// One key at frame 0, held.
Motion Still(Vec3 position, Vec3 angles = {0, 0, 0}, Vec3 scale = {1, 1, 1});
// `count` spline keys spread over frames f0..f1, sampled from `pose(frame)`.
// Headings, pitches and banks are unwrapped so keys never spin the long way.
Motion Sampled(float f0, float f1, int count, const std::function<Pose(float frame)>& pose);
// A constant turn: `degreesPerFrame` (heading, pitch, bank) forever, from a
// linear two-key loop of `period` frames repeated.
Motion Spin(Vec3 position, Vec3 degreesPerFrame, float period = 600, Vec3 scale = {1, 1, 1});
// The first module's beat: 8 rows of 3 ticks at tempo 160, 0.375 s.
constexpr float kBeatFrames = 9.375f;
// A pulse on every `beats`-th beat from the start of the part: `peak` on the
// beat, down to `low` in between; keys on whole frames, repeated every 8 beats.
Animated BeatPulse(float peak, float low, int beats);

// An envelope through (frame, value) pairs; `linear` makes straight segments.
Animated Envelope(std::initializer_list<std::pair<float, float>> keys, bool linear = false,
                  int end = kStop);

// A Catmull-Rom curve through control points, parameter 0..1 spread evenly over the points.
Vec3 CurvePoint(const std::vector<Vec3>& points, float t);

SceneObjectDesc Object(const std::string& member, Motion motion, int parent = 0);
SceneObjectDesc Null(const std::string& name, Motion motion, int parent = 0);
// Hides an object (a morph target, a switch): dissolve 1 or an envelope.
SceneObjectDesc Hidden(SceneObjectDesc object);

SceneLightDesc Distant(const std::string& name, Vec3 angles, uint32_t rgb, Animated intensity);
SceneLightDesc PointLight(const std::string& name, Motion motion, uint32_t rgb, Animated intensity,
                          int parent = 0);

// Surfaces.
SurfaceDesc Plain(const std::string& name, uint32_t rgb, float diffuse = 0.9f,
                  float specular = 0.3f, int gloss = 32);
SurfaceDesc Glow(const std::string& name, uint32_t rgb, bool additive = true);
TextureLayer Layer(LayerKind kind, Projection projection, const std::string& image, int axis,
                   Vec3 size, Vec3 centre = {0, 0, 0});

// An inside-out sphere about the origin with a spherical y colour layer, lit
// only by itself (luminous, no diffuse); the bottom cap takes `capRgb`. In a
// fogged scene its object should be "UnaffectedByFog".
Mesh SkySphere(const std::string& surface, const std::string& image, float radius, uint32_t capRgb,
               float brightness = 1);

// Writes `mesh` as "objects\<name>.lwo" and returns that member name.
std::string SaveObject(ContentWriter& out, const std::string& name, const Mesh& mesh);

// 0xRRGGBB into the three colour bytes of a scene description.
inline uint8_t* RgbBytes(uint8_t* dst, uint32_t rgb) {
  dst[0] = (rgb >> 16) & 255, dst[1] = (rgb >> 8) & 255, dst[2] = rgb & 255;
  return dst;
}
