// The Sss, hidden world, last action and credits scenes.

#include <cmath>

#include "tools/contentgen/scene_builders.h"

namespace {

SurfaceDesc Reflective(SurfaceDesc s, float reflection) {
  s.reflection = reflection;
  s.layers.push_back(Layer(LayerKind::Reflection, Projection::Spherical, "textures\\env_chrome.jpg",
                           1, {1, 1, 1}));
  return s;
}

// A flat ring in the xz plane, visible from both sides.
void AddAnnulus(Mesh& m, float r0, float r1, int segments, int surface) {
  std::vector<uint32_t> inner, outer;
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * i / segments;
    inner.push_back(m.Point({r0 * std::cos(a), 0, r0 * std::sin(a)}));
    outer.push_back(m.Point({r1 * std::cos(a), 0, r1 * std::sin(a)}));
  }
  for (int i = 0; i < segments; ++i) {
    int j = (i + 1) % segments;
    OrientedTri(m, inner[i], outer[i], outer[j], {0, 1, 0}, surface);
    OrientedTri(m, inner[i], outer[j], inner[j], {0, 1, 0}, surface);
  }
}

// The snake's body for one phase of its slither: an S in the xz plane,
// thick at the head (x = +40), thin at the tail.
Mesh SnakeShape(float phase, const SurfaceDesc& skin) {
  Mesh m;
  int s = m.Surface(skin);
  AddCurveTube(
      m,
      [phase](float t) {
        return Vec3{-40 + 80 * t, 2.2f + 1.2f * std::sin(t * 9 + phase),
                    9 * std::sin(t * 3 * kPi + phase) * (0.4f + 0.6f * (1 - t))};
      },
      [](float t) {
        return 0.3f + 1.8f * std::pow(t, 0.6f) * (t > 0.92f ? std::sqrt((1 - t) / 0.08f) : 1.0f) +
               0.05f;
      },
      90, 10, s);
  return m;
}

// Three neon serpents slithering (a morph chain) between marble pillars.
constexpr float kPillarRing = 160;  // distance of the pillars from the middle
void SssScene(ContentWriter& out) {
  const float last = Frames(62);
  SurfaceDesc skin = Plain("SnakeSkin", 0xFFFFFF, 0.9f, 0.8f, 64);
  skin.layers.push_back(
      Layer(LayerKind::Colour, Projection::Planar, "textures\\scales.jpg", 1, {8, 1, 8}));
  TextureLayer neon = Layer(LayerKind::Luminosity, Projection::Planar, "textures\\neon_stripes.jpg",
                            1, {24, 1, 24});
  neon.velocity = {0.4f, 0, 0};  // the stripes run from tail to head
  skin.layers.push_back(neon);
  std::string shapes[3];
  for (int k = 0; k < 3; ++k)
    shapes[k] = SaveObject(out, "snake_" + std::string(1, char('a' + k)),
                           SnakeShape(k * 2 * kPi / 3, skin));

  Mesh floor;
  SurfaceDesc marble = Reflective(Plain("Marble", 0xFFFFFF, 0.8f, 0.7f, 64), 0.45f);
  marble.layers.insert(marble.layers.begin(), Layer(LayerKind::Colour, Projection::Planar,
                                                    "textures\\marble.jpg", 1, {60, 1, 60}));
  AddHeightField(
      floor, -320, 320, -320, 320, 10, 10, [](float, float) { return 0.0f; },
      floor.Surface(marble));
  Mesh pillars;
  SurfaceDesc stone = Plain("Pillar", 0xFFFFFF, 0.9f, 0.5f, 32);
  stone.layers.push_back(
      Layer(LayerKind::Colour, Projection::Cylindrical, "textures\\marble.jpg", 1, {1, 30, 1}));
  int p = pillars.Surface(stone), band = pillars.Surface(Glow("PillarBand", 0x50FF90));
  // Tall enough to run out of the top of the frame from wherever the camera
  // is, with neon bands at three heights so that they read far into the fog.
  for (int i = 0; i < 8; ++i) {
    float a = i * kPi / 4 + kPi / 8;
    Vec3 at{kPillarRing * std::sin(a), 0, kPillarRing * std::cos(a)};
    AddColumn(pillars, at, 7, 260, 16, p);
    for (float y : {30.0f, 130.0f, 230.0f})
      AddTorus(pillars, {at + Vec3{0, y, 0}, 0, kPi / 2, 0}, 7.6f, 0.7f, 24, 6, band);
  }
  Mesh halo;
  AddTorus(halo, {{0, 0, 0}, 0, kPi / 2, 0}, 9, 0.6f, 32, 6,
           halo.Surface(Glow("PillarHalo", 0xA040FF)));
  // A night of violet stars over the hall, inside the far plane the part sets (500).
  Mesh night = SkySphere("SssNight", "textures\\stars.jpg", 340, 0x100818, 1.2f);

  SceneDesc s;
  s.lastFrame = int(last);
  SceneObjectDesc nightObject =
      Object(SaveObject(out, "sss_night", night), Spin({0, 0, 0}, {0.02f, 0, 0}, 3000));
  nightObject.unaffectedByFog = true;
  AddObject(s, nightObject);
  AddObject(s, Object(SaveObject(out, "marble_floor", floor), Still({0, 0, 0})));
  AddObject(s, Object(SaveObject(out, "pillars", pillars), Still({0, 0, 0})));
  std::string haloPath = SaveObject(out, "pillar_halo", halo);
  for (int i = 0; i < 8; ++i) {
    float a = i * kPi / 4 + kPi / 8;
    AddObject(s, Object(haloPath, Sampled(0, last, 30, [=](float f) {
                          return Pose{{kPillarRing * std::sin(a), 98 + 3 * std::sin(f / 20 + i),
                                       kPillarRing * std::cos(a)},
                                      {f * 0.5f, 0, 0}};
                        })));
  }
  // Each serpent: a visible body morphing along the chain a -> b -> c (one
  // envelope for the whole chain), the two other shapes hidden.
  for (int n = 0; n < 3; ++n) {
    float z = (n - 1) * 45.0f, heading = (n == 1 ? 180.0f : 0.0f);
    int body = AddObject(s, Object(shapes[0], Sampled(0, last, 40, [=](float f) {
                                     float x = (heading == 0 ? -1 : 1) * (25 - f * 0.03f);
                                     return Pose{{x + 8 * std::sin(f / 160 + n), 0, z},
                                                 {heading + 10 * std::sin(f / 120 + n), 0, 0},
                                                 {1.8f, 1.8f, 1.8f}};
                                   })));
    int middle = AddObject(s, Hidden(Object(shapes[1], Still({0, 0, 0}))));
    int tail = AddObject(s, Hidden(Object(shapes[2], Still({0, 0, 0}))));
    // One slither (there and back along the chain) every 4, 8 or 16 beats.
    float period = std::round(kBeatFrames * float(4 << n));
    s.objects[body - 1].morph =
        Envelope({{0, 0}, {std::round(period / 2), 2}, {period, 0}}, false, kRepeat);
    s.objects[body - 1].morphTarget = middle;
    s.objects[body - 1].multiTargetMorph = true;
    s.objects[middle - 1].morph = Animated(0.0f);
    s.objects[middle - 1].morphTarget = tail;
  }
  // Neon rings turning over the serpents fill the space above them.
  Mesh crown;
  AddTorus(crown, {{0, 0, 0}, 0, kPi / 2, 0}, 60, 1.3f, 96, 8,
           crown.Surface(Glow("CrownGreen", 0x30FF70)));
  Mesh crown2;
  AddTorus(crown2, {{0, 0, 0}, 0, kPi / 2, 0}, 95, 1.0f, 128, 8,
           crown2.Surface(Glow("CrownViolet", 0xB040FF)));
  AddObject(s, Object(SaveObject(out, "sss_crown", crown), Sampled(0, last, 30, [](float f) {
                        return Pose{{0, 80 + 6 * std::sin(f / 90), 0},
                                    {f * 0.3f, 12 * std::sin(f / 200), 10 * std::cos(f / 160)}};
                      })));
  AddObject(s, Object(SaveObject(out, "sss_crown_outer", crown2), Sampled(0, last, 30, [](float f) {
                        return Pose{{0, 125 + 8 * std::sin(f / 110), 0},
                                    {-f * 0.2f, 8 * std::cos(f / 170), 14 * std::sin(f / 210)}};
                      })));
  // The camera looks now down on the serpents, now up past them at the rings
  // and pillars; it circles at 70 to 130 from the middle, inside the pillars
  // and above the serpents' backs.
  int focus =
      AddObject(s, Null("Focus", Sampled(0, last, 30, [](float f) {
                          return Pose{{20 * std::sin(f / 150), 16 + 14 * std::sin(f / 130 + 2),
                                       25 * std::cos(f / 120)}};
                        })));
  s.camera = Sampled(0, last, 60, [](float f) {
    float a = (f * 0.32f - 20) * kPi / 180;
    float r = 100 - 30 * std::sin(f / 240), y = 38 + 22 * std::sin(f / 170);
    return Pose{{r * std::sin(a), y, -r * std::cos(a)}};
  });
  s.cameraTarget = focus;
  s.zoom = 2.4f;
  s.zFar = 500.0f;
  s.lights.push_back(PointLight("Green", Still({0, 40, 0}), 0x40FF60, BeatPulse(1.6f, 0.5f, 2)));
  // The violet light swells for the climax (order 33, 30 s in).
  s.lights.push_back(
      PointLight("Violet", Spin({90, 30, 0}, {0.3f, 0, 0}), 0xA040FF,
                 Envelope({{0, 1.0f}, {740, 1.0f}, {750, 2.2f}, {1500, 1.6f}}, true)));
  s.lights.push_back(Distant("Moon", {-30, 50, 0}, 0x8090FF, 0.5f));
  s.ambientIntensity = 0.12f;
  s.fogType = 1;
  s.fogMin = 90.0f;
  s.fogMax = 330.0f;
  RgbBytes(s.fogColour, 0x100818);
  RgbBytes(s.backdrop, 0x100818);
  s.backdropFog = true;
  out.Scene("scenes\\Sss.lws", s);
}

// A floating rock with ruins on top: a craggy sphere cut flat above, in
// ledges at its sides and drawn out into a jagged point below; moss on the
// flat top.
Mesh Island(uint32_t seed) {
  Mesh m;
  SurfaceDesc rock = Plain("Rock", 0xFFFFFF, 0.9f, 0.1f, 8);
  rock.layers.push_back(
      Layer(LayerKind::Colour, Projection::Planar, "textures\\stone.jpg", 1, {30, 1, 30}));
  AddSphere(m, {0, 0, 0}, 20, 72, 36, m.Surface(rock));
  for (Vec3& q : m.points) {
    Vec3 d = Normalized(q);
    float crag = Fbm(d.x * 2.2f + 10, d.z * 2.2f + d.y * 1.7f, seed, 4);
    float n = 0.7f + 0.6f * crag;
    q = q * n;
    // Ledges: the sides step in every few units of height.
    float ledge = 1 - 0.12f * Smoothstep(0.55f, 0.9f, std::fabs(std::sin(q.y * 0.45f + crag * 3)));
    q.x *= ledge, q.z *= ledge;
    q.y = q.y > 0 ? std::min(q.y * 0.3f, 3.0f + crag) : q.y * (2.0f + 0.8f * crag);
  }
  // The top, where the rock was cut flat, is grown over.
  int moss = m.Surface(Plain("Moss", 0x4E6E3A, 0.9f, 0.05f, 4));
  for (Triangle& t : m.triangles)
    if (m.points[t.a].y > 2 && m.points[t.b].y > 2 && m.points[t.c].y > 2) t.surface = moss;
  SurfaceDesc ruin = Plain("Ruin", 0xFFFFFF, 0.9f, 0.3f, 16);
  ruin.layers.push_back(
      Layer(LayerKind::Colour, Projection::Cylindrical, "textures\\stone.jpg", 1, {1, 12, 1}));
  int r = m.Surface(ruin);
  for (int i = 0; i < 4; ++i) {
    // Off the +z direction, where the cylindrical layer's image wraps round.
    float a = i * kPi / 2 + kPi / 4 + Hash01(seed, i) * 0.4f;
    AddColumn(m, {9 * std::sin(a), 2, 9 * std::cos(a)}, 1.2f, 6 + 8 * Hash01(seed, i, 3), 8, r);
  }
  return m;
}

// A bird seen from afar: two thin wings in a shallow V, nose along +z.
Mesh Bird() {
  Mesh m;
  SurfaceDesc dark = Plain("Bird", 0x2A3038, 0.6f, 0, 4);
  dark.doubleSided = true;
  int s = m.Surface(dark);
  uint32_t nose = m.Point({0, 0, 1.2f}), tail = m.Point({0, 0.1f, -0.8f});
  uint32_t left = m.Point({-3.2f, 0.9f, -0.6f}), right = m.Point({3.2f, 0.9f, -0.6f});
  m.Tri(nose, left, tail, s);
  m.Tri(nose, tail, right, s);
  return m;
}

// Islands hidden in fog that lifts as the camera glides in among them: the
// nearest shows from the first frame, birds cross a pale sky with a sun
// breaking through, wisps of light circle the rocks.
void HiddenWorldScene(ContentWriter& out) {
  const float last = Frames(13);
  std::string islandPaths[2] = {SaveObject(out, "island_a", Island(901)),
                                SaveObject(out, "island_b", Island(902))};
  Mesh wisp;
  AddSphere(wisp, {0, 0, 0}, 0.7f, 10, 6, wisp.Surface(Glow("Wisp", 0xFFE890, false)));
  AddSphere(wisp, {0, 0, 0}, 2.6f, 12, 8, wisp.Surface(Glow("WispHalo", 0xC07818)));
  std::string wispPath = SaveObject(out, "wisp", wisp);
  Mesh sky = SkySphere("HiddenSky", "textures\\hidden_sky.jpg", 1200, 0x8898A8);
  std::string birdPath = SaveObject(out, "bird", Bird());

  SceneDesc s;
  s.lastFrame = int(last);
  SceneObjectDesc skyObject =
      Object(SaveObject(out, "hidden_sky", sky), Spin({0, 0, 0}, {0.03f, 0, 0}, 3000));
  skyObject.unaffectedByFog = true;
  AddObject(s, skyObject);
  // The glide: a gentle S between the islands, from below the first of them
  // up towards the great island, 0.9 units a frame.
  auto glide = [](float f) {
    float t = f / Frames(13);
    return Vec3{-24 + 30 * t + 14 * std::sin(t * 5.5f), 4 + 26 * t, -150 + 280 * t};
  };
  for (int i = 0; i < 10; ++i) {
    // Islands on both sides of the corridor, the first one near and in view.
    float side = i % 2 ? -1.0f : 1.0f;
    Vec3 at{side * (38 + 34 * Hash01(i, 1, 911)), (Hash01(i, 2, 911) - 0.6f) * 40,
            -100 + i * 30.0f};
    if (i == 0) at = {34, -10, -100};
    float size = 1.0f + 0.7f * Hash01(i, 3, 911);
    int island =
        AddObject(s, Object(islandPaths[i % 2], Sampled(0, last, 14, [=](float f) {
                              return Pose{at + Vec3{0, 5 * std::sin(f / 30 + i), 0},
                                          {i * 40.0f + f * 0.12f, 3 * std::sin(f / 45 + i), 0},
                                          {size, size, size}};
                            })));
    // A wisp circling each island's ruins, pulsing.
    int ring =
        AddObject(s, Null("WispRing", Spin({0, 0, 0}, {i % 2 ? 2.4f : -2.0f, 0, 0}), island));
    AddObject(
        s,
        Object(wispPath,
               Sampled(0, last, 40,
                       [=](float f) {
                         float k = 1 + 0.35f * std::sin(f / 3 + i);
                         return Pose{{13, 11 + 2 * std::sin(f / 11 + i), 0}, {0, 0, 0}, {k, k, k}};
                       }),
               ring));
  }
  // The hidden world itself: a great island ahead, the last thing the fog gives up.
  AddObject(s, Object(islandPaths[0], Sampled(0, last, 8, [](float f) {
                        return Pose{{0, -45 + 3 * std::sin(f / 50), 230},
                                    {20 + f * 0.08f, 0, 0},
                                    {3.2f, 3.2f, 3.2f}};
                      })));
  int wispRig = AddObject(s, Null("Wisps", Spin({0, 30, 60}, {1.6f, 0, 0})));
  for (int i = 0; i < 6; ++i)
    AddObject(
        s,
        Object(wispPath,
               Still({45 * std::sin(i * kPi / 3), 5.0f * float(i % 3), 45 * std::cos(i * kPi / 3)}),
               wispRig));
  // Birds crossing the sky in a loose flock, wings beating.
  for (int i = 0; i < 9; ++i) {
    Vec3 from{-230 + 25 * Hash01(i, 1, 941), 60 + 25 * Hash01(i, 2, 941),
              20 + 50 * Hash01(i, 3, 941)};
    float speed = 1.4f + 0.3f * Hash01(i, 4, 941), beat = 0.55f + 0.1f * Hash01(i, 5, 941);
    SceneObjectDesc bird =
        Object(birdPath, Sampled(0, last, 110, [=](float f) {
                 return Pose{from + Vec3{speed * f, 6 * std::sin(f / 25 + i), 0.3f * f},
                             {78, 0, 28 * std::sin(f * beat + i)},
                             {2.5f, 2.5f, 2.5f}};
               }));
    bird.unaffectedByFog = true;  // dark against the pale sky
    AddObject(s, bird);
  }
  int aim = AddObject(s, Null("Aim", Sampled(0, last, 14, [&](float f) {
                                // Ahead along the glide, turning at the end to the great island.
                                float w = Smoothstep(0.6f, 1.0f, f / last);
                                Vec3 ahead = glide(f + 60) + Vec3{0, -6, 0};
                                return Pose{ahead * (1 - w) + Vec3{0, -20, 230} * w};
                              })));
  s.camera = Sampled(0, last, 14, [&](float f) {
    return Pose{glide(f), {0, 0, -6 * std::cos(f / 60)}};
  });
  s.cameraTarget = aim;
  s.zoom = 2.4f;
  s.lights.push_back(Distant("Sun", {40, 35, 0}, 0xFFE8C0, 1.0f));
  s.lights.push_back(Distant("Fill", {-140, -10, 0}, 0x80A0C0, 0.4f));
  s.ambientIntensity = 0.35f;
  // The fog lifts: from the first frame the nearest islands and the wisps
  // stand out of the grey, the farther ones come out of it as it lifts.
  s.fogType = 1;
  s.fogMin = Envelope({{0, 40}, {220, 150}});
  s.fogMax = Envelope({{0, 200}, {80, 300}, {240, 750}});
  RgbBytes(s.fogColour, 0x8898A8);
  RgbBytes(s.backdrop, 0x8898A8);
  out.Scene("scenes\\hidden_world.lws", s);
}

// An energy core tears itself apart; in the dark after the flash (frame 325)
// the camera finds a quiet ringed planet under the closing logo.
void LastActionScene(ContentWriter& out) {
  const float last = Frames(26), cut = 325;
  Mesh core;
  SurfaceDesc energy = Plain("CoreEnergy", 0xFF6020, 0.6f, 0.5f, 32);
  TextureLayer flow =
      Layer(LayerKind::Luminosity, Projection::Spherical, "textures\\energy.jpg", 1, {1, 1, 1});
  flow.velocity = {0.01f, 0, 0};
  energy.layers.push_back(flow);
  AddSphere(core, {0, 0, 0}, 20, 24, 12, core.Surface(energy));
  Mesh shock;
  AddTorus(shock, {{0, 0, 0}, 0, kPi / 2, 0}, 30, 1.5f, 48, 6,
           shock.Surface(Glow("Shock", 0xFFA040)));
  Mesh debris;
  int hot = debris.Surface(Glow("Debris", 0xFF5010));
  for (int i = 0; i < 220; ++i) {
    Vec3 d =
        Normalized({Hash01(i, 1, 921) - 0.5f, Hash01(i, 2, 921) - 0.5f, Hash01(i, 3, 921) - 0.5f});
    AddCrystal(debris, {d * (26 + 14 * Hash01(i, 4, 921)), Hash01(i, 5) * 6, Hash01(i, 6) * 6},
               1.2f, 5, 3, hot);
  }
  Mesh planet;
  SurfaceDesc ground = Plain("PlanetSurface", 0xFFFFFF, 1.0f, 0.2f, 16);
  ground.layers.push_back(
      Layer(LayerKind::Colour, Projection::Spherical, "textures\\planet.jpg", 1, {1, 1, 1}));
  AddSphere(planet, {0, 0, 0}, 150, 48, 24, planet.Surface(ground));
  SurfaceDesc rings = Plain("PlanetRings", 0xFFFFFF, 0.9f, 0, 8);
  rings.transparency = 0.3f;
  rings.luminosity = 0.25f;
  rings.doubleSided = true;
  rings.layers.push_back(
      Layer(LayerKind::Colour, Projection::Planar, "textures\\rings.jpg", 1, {620, 1, 620}));
  AddAnnulus(planet, 170, 310, 96, planet.Surface(rings));
  Mesh sky = SkySphere("DeepSpace", "textures\\stars.jpg", 3000, 0x000004);

  Animated goesAtCut = Envelope({{0, 0}, {cut - 1, 0}, {cut, 1}}, true);
  Animated comesAtCut = Envelope({{0, 1}, {cut - 1, 1}, {cut, 0}}, true);

  SceneDesc s;
  s.lastFrame = int(last);
  AddObject(s, Object(SaveObject(out, "deep_space", sky), Still({0, 0, 0})));
  int centre = AddObject(s, Null("Centre", Still({0, 0, 0})));
  SceneObjectDesc c = Object(SaveObject(out, "energy_core", core), Spin({0, 0, 0}, {2, 0.5f, 0}));
  c.dissolve = goesAtCut;
  AddObject(s, c);
  std::string shockPath = SaveObject(out, "shock_ring", shock);
  for (int i = 0; i < 3; ++i) {
    // Each ring grows out of the core every 90 frames, each tilted its own way.
    Motion grow;
    grow.endBehavior = kRepeat;
    Vec3 tilt{i * 60.0f, i * 30.0f, 0};
    grow.keys = {{0, {0, 0, 0}, tilt, {0.05f, 0.05f, 0.05f}},
                 {50.0f + i * 10, {0, 0, 0}, tilt, {2.5f, 2.5f, 2.5f}, true},
                 {90, {0, 0, 0}, tilt, {2.5f, 2.5f, 2.5f}, true}};
    SceneObjectDesc ring = Object(shockPath, grow);
    ring.dissolve = goesAtCut;
    AddObject(s, ring);
  }
  SceneObjectDesc burst =
      Object(SaveObject(out, "debris", debris), Sampled(0, last, 30, [](float f) {
               float e = Smoothstep(150, 300, f);
               float k = 1 + 6 * e;
               return Pose{{0, 0, 0}, {f * 0.8f, f * 0.3f, 0}, {k, k, k}};
             }));
  burst.dissolve = goesAtCut;
  AddObject(s, burst);
  // The planet's ring plane is tilted towards the calm take's camera, which
  // sees it from some 70 degrees above: the ring (inner radius 170) clears
  // the planet's disc all round, behind it at the top and below it at the
  // bottom, instead of crossing it. The planet turns on its tilted axis.
  int tilt = AddObject(s, Null("PlanetTilt", Still({0, -60, 0}, {0, -52, 0})));
  SceneObjectDesc world =
      Object(SaveObject(out, "ringed_planet", planet), Spin({0, 0, 0}, {0.6f, 0, 0}, 600), tilt);
  world.dissolve = comesAtCut;
  int worldNumber = AddObject(s, world);
  // A small moon on a quick orbit crosses in front and behind.
  Mesh moon;
  AddSphere(moon, {0, 0, 0}, 22, 24, 12, moon.Surface(Plain("Moon", 0x8890A0, 1.0f, 0.1f, 8)));
  int orbit = AddObject(s, Null("MoonOrbit", Spin({0, 0, 0}, {0.9f, 0, 0}, 400), tilt));
  SceneObjectDesc moonObject = Object(SaveObject(out, "moon", moon), Still({400, 0, 0}), orbit);
  moonObject.dissolve = comesAtCut;
  AddObject(s, moonObject);
  (void)worldNumber;

  // Two takes joined during the black: a shaking orbit, then a slow glide.
  Motion action = Sampled(0, cut - 5, 40, [](float f) {
    float a = (f * 1.1f) * kPi / 180, r = 140 - f * 0.15f;
    float shake = Smoothstep(150, 260, f) * 3;
    return Pose{{r * std::sin(a) + shake * std::sin(f * 2.1f),
                 30 * std::sin(f / 50) + shake * std::cos(f * 1.7f), -r * std::cos(a)},
                {0, 0, 10 * std::sin(f / 30)}};
  });
  Motion calm = Sampled(cut + 5, last, 14, [](float f) {
    float a = (-40 + (f - 330) * 0.12f) * kPi / 180, r = 640 - (f - 330) * 0.25f;
    return Pose{{r * std::sin(a), 160 - (f - 330) * 0.12f, -r * std::cos(a)},
                {0, 0, -8 + (f - 330) * 0.03f}};
  });
  s.camera = action;
  s.camera.keys.insert(s.camera.keys.end(), calm.keys.begin(), calm.keys.end());
  s.cameraTarget = centre;
  s.zoom = 2.4f;
  s.lights.push_back(PointLight(
      "CoreLight", Still({0, 0, 0}), 0xFFA060,
      Envelope({{0, 0.6f}, {200, 1.5f}, {262, 3.0f}, {cut - 1, 3.0f}, {cut, 0}}), centre));
  // After the cut the sun stands high to the right, a little behind the
  // planet: the camera sees the ring's lit face and a deep blue planet,
  // half in shadow, dark enough under the white logo for it to read.
  s.lights.push_back(Distant("Sun", {120, 40, 0}, 0xFFF0E0,
                             Envelope({{0, 0.2f}, {cut - 1, 0.2f}, {cut, 1.2f}}, true)));
  s.lights.push_back(Distant("Fill", {-110, -20, 0}, 0x4060C0, 0.3f));
  s.ambientIntensity = 0.1f;
  out.Scene("scenes\\last_action.lws", s);
}

// Glowing shapes rising at the sides of the screen over the scrolling credits;
// they keep to the outer eighth of each side (x beyond 0.77 of the screen's
// half-width), clear of the text, which keeps within 0.72.
void CreditsScene(ContentWriter& out) {
  const float last = Frames(70);
  Mesh ring;
  AddTorus(ring, {}, 5.5f, 0.8f, 32, 8, ring.Surface(Glow("CreditRing", 0x40A0FF)));
  Mesh crystal;
  AddCrystal(crystal, {}, 4, 11, 5, crystal.Surface(Glow("CreditCrystal", 0xFF50B0)));
  Mesh cube;
  SurfaceDesc glass = Plain("CreditGlass", 0xA0FFE0, 0.7f, 1.0f, 128);
  glass.transparency = 0.6f;
  glass.doubleSided = true;
  glass.smooth = false;
  AddBox(cube, {}, {4, 4, 4}, cube.Surface(glass));
  std::string paths[3] = {SaveObject(out, "credit_ring", ring),
                          SaveObject(out, "credit_crystal", crystal),
                          SaveObject(out, "credit_cube", cube)};

  SceneDesc s;
  s.lastFrame = int(last);
  const float speed = 0.16f;  // units per frame, a little quicker than the text
  for (int i = 0; i < 16; ++i) {
    float side = i % 2 ? 1.0f : -1.0f, x = side * (41 + 3 * Hash01(i, 1, 931));
    float enter = i * 110.0f, depth = 10 * Hash01(i, 2, 931);
    float spin = (Hash01(i, 3, 931) - 0.5f) * 4;
    Motion rise;
    MotionKey a{0, {x, -48 - enter * speed, depth}, {0, 0, 0}};
    MotionKey b{last,
                {x + side * 2, -48 + (last - enter) * speed, depth},
                {spin * last, spin * last * 0.6f, 0}};
    b.linear = true;
    rise.keys = {a, b};
    AddObject(s, Object(paths[i % 3], rise));
  }
  s.camera = Sampled(0, last, 8, [](float f) {
    return Pose{{2 * std::sin(f / 300), 0, -100}, {0, 0, 0}};
  });
  s.zoom = 3.2f;
  s.lights.push_back(PointLight("Warm", Still({-40, 30, -40}), 0xFFC080, 1.0f));
  s.lights.push_back(PointLight("Cool", Still({40, -30, -40}), 0x80C0FF, 1.0f));
  s.ambientIntensity = Envelope({{0, 0.1f}, {1500, 0.4f}, {1700, 0.0f}});
  out.Scene("scenes\\credits.lws", s);
}

}  // namespace

void WriteClosingScenes(ContentWriter& out) {
  SssScene(out);
  HiddenWorldScene(out);
  LastActionScene(out);
  CreditsScene(out);
}
