/*
 * Builds the motions, envelopes, objects, lights and surfaces that the scene builders put
 * together. Sampled, Spin and Still produce key lists, and Object, Null and the light helpers wrap
 * those motions into scene descriptions. Plain is the base that Glow and SkySphere adjust.
 */
#include "tools/contentgen/scene_kit.h"

#include <cmath>
#include <stdexcept>

#include "tools/contentgen/lwob_writer.h"

Motion Still(Vec3 position, Vec3 angles, Vec3 scale) {
  Motion m;
  m.keys.push_back({0, position, angles, scale});
  return m;
}

Motion Sampled(float f0, float f1, int count, const std::function<Pose(float)>& pose) {
  // Keys at least a frame apart keep the rounded key frames strictly increasing.
  if (count < 2 || float(count - 1) > f1 - f0)
    throw std::runtime_error("too many keys for the frames sampled");
  Motion m;
  Vec3 previous{0, 0, 0};
  for (int i = 0; i < count; ++i) {
    // Keys fall on whole frames. For example, 0..100 with count 5 gives 0, 25, 50, 75 and 100.
    float frame = std::round(f0 + (f1 - f0) * float(i) / float(count - 1));
    Pose p = pose(frame);
    if (i > 0) {
      // Shifts `a` by whole turns to the value nearest `prev`. For example, a = 10 after prev =
      // 350 gives round(340/360) = 1, so the angle becomes 370.
      auto unwrap = [](float a, float prev) {
        return a + 360.0f * std::round((prev - a) / 360.0f);
      };
      p.angles = {unwrap(p.angles.x, previous.x), unwrap(p.angles.y, previous.y),
                  unwrap(p.angles.z, previous.z)};
    }
    previous = p.angles;
    m.keys.push_back({frame, p.position, p.angles, p.scale});
  }
  return m;
}

Motion Spin(Vec3 position, Vec3 degreesPerFrame, float period, Vec3 scale) {
  Motion m;
  m.endBehavior = kRepeat;
  m.keys.push_back({0, position, {0, 0, 0}, scale});
  // With repeat on, the loop restarts at the same rate. For example, 0.02 degrees a frame over
  // 3000 frames ends at 60 degrees.
  MotionKey end{period, position, degreesPerFrame * period, scale};
  end.linear = true;
  m.keys.push_back(end);
  return m;
}

Animated Envelope(std::initializer_list<std::pair<float, float>> keys, bool linear, int end) {
  std::vector<EnvelopeKey> k;
  // The first key never takes the linear flag, so only the segments after it are straight.
  for (auto [frame, value] : keys) k.push_back({frame, value, linear && !k.empty()});
  return Animated(std::move(k), end);
}

Animated BeatPulse(float peak, float low, int beats) {
  std::vector<EnvelopeKey> keys;
  const float span = beats * kBeatFrames;
  // For example, beats = 2 gives span 18.75 and keys at 0/11, 19/30, 38/49, 56/68, all rounded.
  // The closing peak at 75 then wraps back to frame 0.
  for (int k = 0; k * beats < 8; ++k) {
    keys.push_back({std::round(k * span), peak});
    keys.push_back({std::round(k * span + span * 0.6f), low});
  }
  keys.push_back({std::round(8 * kBeatFrames), peak});
  return Animated(std::move(keys), kRepeat);
}

Vec3 CurvePoint(const std::vector<Vec3>& p, float t) {
  int n = int(p.size());
  // Expects at least two points. For example, 5 points and t = 0.6 give s = 2.4, so the span is
  // p[2]..p[3] with u = 0.4. At t = 1, i is capped at 3 with u = 1, which lands on p[4].
  float s = std::clamp(t, 0.0f, 1.0f) * float(n - 1);
  int i = std::min(int(s), n - 2);
  float u = s - float(i);
  // At either end the missing neighbour is the end point itself.
  Vec3 p0 = p[std::max(i - 1, 0)], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, n - 1)];
  float u2 = u * u, u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

SceneObjectDesc Object(const std::string& member, Motion motion, int parent) {
  SceneObjectDesc o;
  o.path = member;
  o.motion = std::move(motion);
  o.parent = parent;
  return o;
}

// Sets only a name and no member path, unlike Object.
SceneObjectDesc Null(const std::string& name, Motion motion, int parent) {
  SceneObjectDesc o;
  o.name = name;
  o.motion = std::move(motion);
  o.parent = parent;
  return o;
}

SceneObjectDesc Hidden(SceneObjectDesc object) {
  // A constant dissolve of 1. Callers may replace it with an envelope.
  object.dissolve = Animated(1.0f);
  return object;
}

SceneLightDesc Distant(const std::string& name, Vec3 angles, uint32_t rgb, Animated intensity) {
  SceneLightDesc l;
  l.name = name;
  l.type = 0;
  l.motion = Still({0, 0, 0}, angles);
  // Splits 0xRRGGBB into its three bytes, as RgbBytes does.
  l.red = (rgb >> 16) & 255, l.green = (rgb >> 8) & 255, l.blue = rgb & 255;
  l.intensity = std::move(intensity);
  return l;
}

SceneLightDesc PointLight(const std::string& name, Motion motion, uint32_t rgb, Animated intensity,
                          int parent) {
  // Reuses Distant for name, colour and intensity, then replaces its type, motion and parent.
  SceneLightDesc l = Distant(name, {0, 0, 0}, rgb, std::move(intensity));
  l.type = 1;
  l.motion = std::move(motion);
  l.parent = parent;
  return l;
}

SurfaceDesc Plain(const std::string& name, uint32_t rgb, float diffuse, float specular, int gloss) {
  SurfaceDesc s;
  s.name = name;
  s.red = (rgb >> 16) & 255, s.green = (rgb >> 8) & 255, s.blue = rgb & 255;
  s.diffuse = diffuse, s.specular = specular, s.glossiness = gloss;
  return s;
}

SurfaceDesc Glow(const std::string& name, uint32_t rgb, bool additive) {
  // Zero diffuse and specular, so the colour comes from luminosity alone.
  SurfaceDesc s = Plain(name, rgb, 0, 0);
  s.luminosity = 1;
  s.additive = additive;
  s.doubleSided = true;
  return s;
}

TextureLayer Layer(LayerKind kind, Projection projection, const std::string& image, int axis,
                   Vec3 size, Vec3 centre) {
  TextureLayer l;
  l.kind = kind, l.projection = projection, l.image = image, l.axis = axis, l.size = size,
  l.centre = centre;
  return l;
}

Mesh SkySphere(const std::string& surface, const std::string& image, float radius, uint32_t capRgb,
               float brightness) {
  Mesh m;
  SurfaceDesc sky = Plain(surface, 0xFFFFFF, 0, 0);
  sky.luminosity = brightness;
  sky.doubleSided = true;
  sky.layers.push_back(Layer(LayerKind::Colour, Projection::Spherical, image, 1, {1, 1, 1}));
  SurfaceDesc cap = Glow(surface + "Cap", capRgb, false);
  cap.luminosity = brightness;
  // The sky surface covers the sphere and the cap surface index goes to AddSphere as its last
  // argument.
  int s = m.Surface(sky), c = m.Surface(cap);
  AddSphere(m, {0, 0, 0}, radius, 32, 16, s, true, c);
  return m;
}

std::string SaveObject(ContentWriter& out, const std::string& name, const Mesh& mesh) {
  std::string member = "objects\\" + name + ".lwo";
  out.Object(member, mesh);
  return member;
}
