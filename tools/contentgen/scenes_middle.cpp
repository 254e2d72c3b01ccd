// The picture, CubeWorld, 500 and balls scenes.

#include <algorithm>
#include <cmath>

#include "tools/contentgen/scene_builders.h"

namespace {

SurfaceDesc Chrome(const std::string& name, uint32_t rgb, float reflection) {
  SurfaceDesc s = Plain(name, rgb, 0.5f, 1.0f, 128);
  s.reflection = reflection;
  s.layers.push_back(Layer(LayerKind::Reflection, Projection::Spherical, "textures\\env_chrome.jpg",
                           1, {1, 1, 1}));
  return s;
}

// A canvas in a gold frame that ripples like water for a while, in a dark
// star room; the camera starts on a detail and pulls back while it circles.
void PictureScene(ContentWriter& out) {
  const float last = Frames(20);
  const float w = 64, h = 48;
  SurfaceDesc paint = Plain("Painting", 0xFFFFFF, 0.9f, 0.15f, 16);
  paint.luminosity = 0.15f;
  paint.doubleSided = true;
  paint.layers.push_back(
      Layer(LayerKind::Colour, Projection::Planar, "textures\\painting.jpg", 2, {w, h, 1}));
  Mesh canvas, wave;
  AddPanel(canvas, w, h, 32, 24, canvas.Surface(paint));
  AddPanel(wave, w, h, 32, 24, wave.Surface(paint), [](float x, float y) {
    float r = std::hypot(x + 8, y - 4);
    return 4.5f * std::sin(r * 0.45f) * std::exp(-r * 0.015f);
  });
  Mesh frame;
  SurfaceDesc gold = Chrome("GoldFrame", 0xF0C060, 0.45f);
  gold.layers.insert(gold.layers.begin(), Layer(LayerKind::Colour, Projection::Planar,
                                                "textures\\gold.jpg", 2, {8, 8, 8}));
  int g = frame.Surface(gold);
  const float bar = 3.5f;
  AddBox(frame, {{0, h / 2 + bar / 2, 0}}, {w / 2 + bar, bar / 2, 1.5f}, g);
  AddBox(frame, {{0, -h / 2 - bar / 2, 0}}, {w / 2 + bar, bar / 2, 1.5f}, g);
  AddBox(frame, {{w / 2 + bar / 2, 0, 0}}, {bar / 2, h / 2, 1.5f}, g);
  AddBox(frame, {{-w / 2 - bar / 2, 0, 0}}, {bar / 2, h / 2, 1.5f}, g);
  Mesh dust;
  int d = dust.Surface(Glow("Dust", 0xFFD090));
  for (int i = 0; i < 300; ++i) {
    Vec3 p{(Hash01(i, 1, 501) - 0.5f) * 160, (Hash01(i, 2, 501) - 0.5f) * 100,
           -Hash01(i, 3, 501) * 90 - 4};
    AddCrystal(dust, {p, Hash01(i, 4) * 6, Hash01(i, 5) * 6}, 0.25f, 0.7f, 4, d);
  }
  Mesh room = SkySphere("StarRoom", "textures\\stars.jpg", 400, 0x000004, 0.8f);

  SceneDesc s;
  s.lastFrame = int(last);
  AddObject(s, Object(SaveObject(out, "star_room", room), Still({0, 0, 0})));
  SceneObjectDesc picture = Object(SaveObject(out, "canvas", canvas), Still({0, 0, 0}));
  picture.morph = Envelope({{0, 0}, {140, 0}, {230, 1}, {330, 0.6f}, {420, 0}});
  int canvasNumber = AddObject(s, picture);
  s.objects[canvasNumber - 1].morphTarget =
      AddObject(s, Hidden(Object(SaveObject(out, "canvas_wave", wave), Still({0, 0, 0}))));
  AddObject(s, Object(SaveObject(out, "picture_frame", frame), Still({0, 0, 0}), canvasNumber));
  AddObject(s, Object(SaveObject(out, "dust", dust), Spin({0, 0, 0}, {0.05f, 0.02f, 0}, 2000)));
  int focus = AddObject(
      s,
      Null("Focus", Sampled(0, last, 6, [&](float f) {
             float t = f / last;
             return Pose{{-8 + 8 * Smoothstep(0.0f, 0.6f, t), 4 - 4 * Smoothstep(0, 0.6f, t), 0}};
           })));
  s.camera = Sampled(0, last, 16, [](float f) {
    float t = f / (20 * kFps);
    float e = Smoothstep(0, 1, t);
    float dist = 60 + 55 * e, angle = (-35 + 60 * e) * kPi / 180;
    return Pose{{dist * std::sin(angle), 6 - 10 * e, -dist * std::cos(angle)}};
  });
  s.cameraTarget = focus;
  s.zoom = Envelope({{0, 3.4f}, {300, 2.7f}, {500, 2.5f}});
  s.lights.push_back(PointLight("Key", Still({-40, 40, -80}), 0xFFE8D0, 1.0f));
  s.lights.push_back(Distant("Rim", {-150, 30, 0}, 0x6080FF, 0.5f));
  // A warm light sweeping across the canvas, flickering like a candle.
  s.lights.push_back(PointLight(
      "Sweep",
      Sampled(0, last, 6,
              [](float f) {
                return Pose{{-60 + f * 0.25f, 10, -25}};
              }),
      0xFFA040,
      Envelope({{0, 0.6f}, {7, 0.9f}, {11, 0.5f}, {19, 0.8f}, {30, 0.6f}}, false, kRepeat)));
  s.ambientIntensity = 0.15f;
  out.Scene("scenes\\picture.lws", s);
}

// A city of cube towers under a grid sky; glass cubes circle a chrome core.
void CubeWorldScene(ContentWriter& out) {
  const float last = Frames(26);
  Mesh city;
  SurfaceDesc tower = Plain("Tower", 0x303848, 0.8f, 0.6f, 64);
  TextureLayer windows =
      Layer(LayerKind::Luminosity, Projection::Planar, "textures\\windows.jpg", 2, {12, 24, 1});
  tower.layers.push_back(windows);
  int t = city.Surface(tower);
  const int n = 14;
  const float spacing = 30;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float x = (i - n / 2 + 0.5f) * spacing, z = (j - n / 2 + 0.5f) * spacing;
      if (std::fabs(x) < 40 && std::fabs(z) < 40) continue;  // the plaza around the core
      float hgt = 15 + 90 * std::pow(Hash01(i, j, 601), 2.0f);
      float half = 6 + 3 * Hash01(i, j, 602);
      AddBox(city, {{x, hgt / 2, z}}, {half, hgt / 2, half}, t);
    }
  SurfaceDesc floor = Plain("CityFloor", 0x101018, 0.8f, 0.5f, 32);
  floor.layers.push_back(
      Layer(LayerKind::Luminosity, Projection::Planar, "textures\\sky_grid.jpg", 1, {60, 1, 60}));
  AddHeightField(
      city, -330, 330, -330, 330, 8, 8, [](float, float) { return 0.0f; }, city.Surface(floor));

  Mesh sky;
  SurfaceDesc gridSky = Plain("GridSky", 0x180830, 0, 0);
  gridSky.luminosity = 1;
  gridSky.keepColour = true;
  gridSky.doubleSided = true;
  TextureLayer lines =
      Layer(LayerKind::Luminosity, Projection::Spherical, "textures\\sky_grid.jpg", 1, {1, 1, 1});
  lines.widthWraps = 6, lines.heightWraps = 3;
  lines.velocity = {0.002f, 0, 0};  // the grid turns slowly
  gridSky.layers.push_back(lines);
  AddSphere(sky, {0, 0, 0}, 360, 32, 16, sky.Surface(gridSky), true);

  Mesh cube;
  SurfaceDesc glass = Plain("GlassCube", 0x40F0FF, 0.7f, 1.0f, 128);
  glass.transparency = 0.55f;
  glass.smooth = false;
  glass.doubleSided = true;
  AddBox(cube, {}, {5, 5, 5}, cube.Surface(glass));
  Mesh core;
  SurfaceDesc chrome = Chrome("CoreChrome", 0xA0A0B0, 0.9f);
  chrome.smooth = false;
  AddBox(core, {}, {12, 12, 12}, core.Surface(chrome));
  Mesh coreGlow;
  AddBox(coreGlow, {}, {16, 16, 16}, coreGlow.Surface(Glow("CoreGlow", 0x602080)));

  SceneDesc s;
  s.lastFrame = int(last);
  SceneObjectDesc skyObject = Object(SaveObject(out, "grid_sky", sky), Still({0, 0, 0}));
  skyObject.unaffectedByFog = true;
  AddObject(s, skyObject);
  AddObject(s, Object(SaveObject(out, "cube_city", city), Still({0, 0, 0})));
  int c = AddObject(
      s, Object(SaveObject(out, "core_cube", core), Spin({0, 45, 0}, {0.8f, 0.5f, 0.3f})));
  AddObject(s,
            Object(SaveObject(out, "core_glow", coreGlow), Spin({0, 0, 0}, {-0.5f, 0.3f, 0}), c));
  int carousel = AddObject(s, Null("Carousel", Spin({0, 45, 0}, {0.6f, 0, 0})));
  std::string cubePath = SaveObject(out, "glass_cube", cube);
  for (int i = 0; i < 8; ++i) {
    float a = i * kPi / 4;
    AddObject(
        s, Object(cubePath,
                  Spin({32 * std::sin(a), 8 * std::sin(a * 2), 32 * std::cos(a)}, {1.5f, 1.1f, 0}),
                  carousel));
  }
  // Down the avenue x = 0 at street level, up over the roofs, round the core
  // and down into the avenue z = 0. Below the highest roof (105) every four
  // neighbouring control points lie in the plane of their avenue, so the
  // curve keeps to the middle of the street there; it only leaves the
  // avenues above 108, where nothing stands.
  std::vector<Vec3> route = {
      {0, 8, -300},   {0, 9, -225},  {0, 14, -160}, {0, 55, -125}, {0, 112, -95},  {0, 122, -60},
      {42, 124, -42}, {60, 126, 0},  {42, 128, 42}, {0, 130, 60},  {-42, 128, 42}, {-60, 125, 0},
      {-95, 110, 0},  {-125, 60, 0}, {-150, 22, 0}, {-200, 13, 0}, {-260, 12, 0}};
  auto along = [&](float f) { return CurvePoint(route, f / last); };
  // Looks ahead along the route, and at the core while circling it.
  int aim = AddObject(s, Null("Aim", Sampled(0, last, 40, [&](float f) {
                                float w = Smoothstep(0.28f, 0.38f, f / last) *
                                          (1 - Smoothstep(0.62f, 0.72f, f / last));
                                // Level down the street; while climbing out of it, along the
                                // street and down on the roofs, not up into the sky.
                                Vec3 ahead = along(f + 35);
                                float y = along(f).y;
                                ahead.y = std::min(ahead.y, y - 20 * Smoothstep(20, 60, y));
                                return Pose{ahead * (1 - w) + Vec3{0, 45, 0} * w};
                              })));
  s.camera = Sampled(0, last, 40, [&](float f) {
    return Pose{along(f), {0, 0, 15 * std::sin(f / 60)}};
  });
  s.cameraTarget = aim;
  s.zoom = 2.0f;
  s.zNear = 0.01f;
  s.zFar = 750.0f;
  s.lights.push_back(Distant("Moon", {30, 50, 0}, 0xA0B0FF, 0.8f));
  s.lights.push_back(
      PointLight("Magenta", Still({60, 40, 0}), 0xFF30C0, BeatPulse(1.5f, 0.3f, 1), carousel));
  s.lights.push_back(PointLight("Cyan", Still({-60, 30, 0}), 0x30E0FF, 1.0f, carousel));
  s.ambientIntensity = 0.2f;
  s.fogType = 1;
  s.fogMin = 90.0f;
  s.fogMax = 340.0f;
  RgbBytes(s.fogColour, 0x180830);
  RgbBytes(s.backdrop, 0x180830);
  out.Scene("scenes\\CubeWorld.lws", s);
}

// "500" in chrome voxels inside a spinning disc of 500 glowing shards.
void FiveHundredScene(ContentWriter& out) {
  const float last = Frames(20);
  static const char* five[7] = {"11111", "10000", "11110", "00001", "00001", "10001", "01110"};
  static const char* zero[7] = {"01110", "10001", "10011", "10101", "11001", "10001", "01110"};
  Mesh digits;
  int chrome = digits.Surface(Chrome("Chrome500", 0xC0C8FF, 0.8f));
  const float v = 6;
  for (int c = 0; c < 3; ++c) {
    const char* const* glyph = c == 0 ? five : zero;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (glyph[row][col] == '1')
          AddBox(digits, {{((c * 6 + col) - 8) * v, (3 - row) * v, 0}}, {v / 2, v / 2, v / 2},
                 chrome);
  }
  Mesh shards;
  int colours[3] = {shards.Surface(Glow("ShardOrange", 0xFF8020)),
                    shards.Surface(Glow("ShardMagenta", 0xFF2090)),
                    shards.Surface(Glow("ShardCyan", 0x20C0FF))};
  for (int i = 0; i < 500; ++i) {
    float arm = float(i % 3) * 2 * kPi / 3, r = 50 + 130 * Hash01(i, 1, 701);
    float a = arm + r * 0.012f + (Hash01(i, 2, 701) - 0.5f) * 0.5f;
    Vec3 p{r * std::cos(a), (Hash01(i, 3, 701) - 0.5f) * 18, r * std::sin(a)};
    AddCrystal(shards, {p, Hash01(i, 4) * 6, Hash01(i, 5) * 6, Hash01(i, 6) * 6}, 1.2f, 4.0f, 3,
               colours[i % 3]);
  }
  Mesh ring;
  AddTorus(ring, {{0, 0, 0}, 0, kPi / 2, 0}, 200, 1.5f, 96, 6,
           ring.Surface(Glow("Halo500", 0x8040FF)));
  Mesh sky = SkySphere("Space500", "textures\\stars.jpg", 2000, 0x000004);

  SceneDesc s;
  s.lastFrame = int(last);
  AddObject(s, Object(SaveObject(out, "space", sky), Still({0, 0, 0})));
  int centre = AddObject(s, Null("Centre", Still({0, 0, 0})));
  AddObject(s, Object(SaveObject(out, "digits500", digits),
                      // Turned towards the orbiting camera (a positive heading turns the
                      // front, -z, away to -x), with a sway of its own.
                      Sampled(0, last, 16, [](float f) {
                        return Pose{
                            {0, 0, 0},
                            {30 - f * 0.22f + 15 * std::sin(f / 40), 8 * std::sin(f / 55), 0}};
                      })));
  AddObject(
      s, Object(SaveObject(out, "shards500", shards), Spin({0, 0, 0}, {0.45f, 0, 0}, 800), centre));
  AddObject(s, Object(SaveObject(out, "halo500", ring), Spin({0, 0, 0}, {0, 0, 0.2f})));
  int lightRig = AddObject(s, Null("LightRig", Spin({0, 0, 0}, {1.2f, 0.4f, 0})));
  // One bar is 32 rows of the half-time groove, 37.5 frames. Every bar cuts
  // to another shot, and one of the three coloured lights leads it.
  const float bar = 4 * kBeatFrames;
  const int bars = int(std::ceil(last / bar));
  auto leads = [&](int light) {
    std::vector<EnvelopeKey> keys;
    for (int b = 0; b < bars; ++b) {
      float level = b % 3 == light ? 1.6f : 0.25f;
      keys.push_back({b * bar, level, true});
      keys.push_back({(b + 1) * bar - 0.5f, level, true});
    }
    return Animated(keys);
  };
  s.lights.push_back(PointLight("Orange", Still({90, 20, 0}), 0xFF9040, leads(0), lightRig));
  s.lights.push_back(PointLight("Violet", Still({-90, -20, 0}), 0x9040FF, leads(1), lightRig));
  s.lights.push_back(PointLight("Cyan", Still({0, 60, -90}), 0x40E0FF, leads(2), lightRig));
  s.lights.push_back(Distant("Key", {20, 30, 0}, 0xFFFFFF, 0.4f));
  s.ambientIntensity = Envelope({{0, 0.05f}, {360, 0.25f}});
  // Four shots in turn, each moving through its bar, all in front of the
  // digits as they turn: the wide orbit, low under the disc looking up, high
  // over it looking down, close along the digits. A key half a frame before
  // each bar's end and one on the bar make the cut; straight segments keep
  // a shot from swinging towards the next.
  auto shot = [&](int b, float u) {
    const float f = (b + u) * bar;
    const float offsets[4] = {0, 35, -20, -35};
    float a = (-30 + f * 0.22f + offsets[b % 4]) * kPi / 180;
    switch (b % 4) {
      case 0:
        return Vec3{230 * std::sin(a), 60 - 20 * u, -230 * std::cos(a)};
      case 1:
        return Vec3{150 * std::sin(a), -70 + 10 * u, -150 * std::cos(a)};
      case 2:
        return Vec3{70 * std::sin(a), 210 - 30 * u, -70 * std::cos(a)};
      default:
        return Vec3{(110 - 20 * u) * std::sin(a), 28, -(110 - 20 * u) * std::cos(a)};
    }
  };
  const float zooms[4] = {2.0f, 2.4f, 2.2f, 3.0f};
  std::vector<EnvelopeKey> zoomKeys;
  for (int b = 0; b < bars; ++b)
    for (float u : {0.0f, 0.5f, 1.0f}) {
      MotionKey k;
      k.frame = b * bar + u * (bar - 0.5f);
      k.position = shot(b, u);
      k.linear = true;
      s.camera.keys.push_back(k);
      if (u != 0.5f) zoomKeys.push_back({k.frame, zooms[b % 4] * (1 + 0.12f * u), true});
    }
  s.cameraTarget = centre;
  s.zoom = Animated(zoomKeys);
  out.Scene("scenes\\500.lws", s);
}

// Chrome and coloured balls bouncing on a checkerboard, squashing as they land.
void BallsScene(ContentWriter& out) {
  const float last = Frames(14);
  Mesh floor;
  SurfaceDesc checker = Chrome("Checker", 0xFFFFFF, 0.25f);
  checker.layers.insert(checker.layers.begin(), Layer(LayerKind::Colour, Projection::Planar,
                                                      "textures\\checker.jpg", 1, {40, 1, 40}));
  AddHeightField(
      floor, -300, 300, -300, 300, 8, 8, [](float, float) { return 0.0f; }, floor.Surface(checker));
  Mesh sky = SkySphere("BallSky", "textures\\sky_dusk.jpg", 700, 0x302040);

  SceneDesc s;
  s.lastFrame = int(last);
  AddObject(s, Object(SaveObject(out, "ball_sky", sky), Still({0, 0, 0})));
  AddObject(s, Object(SaveObject(out, "checker_floor", floor), Still({0, 0, 0})));
  struct BallKind {
    const char* name;
    uint32_t rgb;
    float reflection;
  };
  const BallKind kinds[] = {{"BallChrome", 0x202020, 0.9f},
                            {"BallRed", 0xE02030, 0.4f},
                            {"BallBlue", 0x2050F0, 0.4f},
                            {"BallGold", 0xF0B020, 0.6f}};
  std::vector<std::string> paths;
  for (const BallKind& k : kinds) {
    Mesh ball;
    AddSphere(ball, {0, 0, 0}, 6, 24, 12, ball.Surface(Chrome(k.name, k.rgb, k.reflection)));
    paths.push_back(SaveObject(out, std::string("ball_") + k.name, ball));
  }
  int centre = AddObject(s, Null("Centre", Still({0, 10, 0})));
  for (int i = 0; i < 9; ++i) {
    // Every ball lands on a beat: a bounce lasts two or four beats.
    float period = (i % 3 == 0 ? 4 : 2) * kBeatFrames, phase = (i % 2) * 0.5f;
    float height = (i % 3 == 0 ? 45.0f : 22.0f) + 8 * Hash01(i, 3, 801);
    float orbit = 18 + 22 * Hash01(i, 4, 801), a0 = i * 2 * kPi / 9;
    AddObject(
        s, Object(paths[i % 4], Sampled(0, last, int(last / 2), [=](float f) {
                    float cycle = f / period + phase;
                    float u = cycle - std::floor(cycle);
                    float y = 6 + height * 4 * u * (1 - u);
                    // Squash for the frames around the landing.
                    float squash = 1 - 0.35f * std::exp(-std::pow(std::min(u, 1 - u) * 14, 2.0f));
                    float a = a0 + f * 0.01f;
                    return Pose{
                        {orbit * std::sin(a), y * squash + 6 * (1 - squash), orbit * std::cos(a)},
                        {f * 2, 0, 0},
                        {1 / std::sqrt(squash), squash, 1 / std::sqrt(squash)}};
                  })));
  }
  s.camera = Sampled(0, last, 20, [](float f) {
    float a = (200 - f * 0.35f) * kPi / 180;  // against the balls' own circling
    return Pose{{95 * std::sin(a), 22 + 14 * std::sin(f / 50), 95 * std::cos(a)}};
  });
  s.cameraTarget = centre;
  s.zoom = 2.6f;
  s.lights.push_back(Distant("Sun", {90, 12, 0}, 0xFFD0A0, 1.0f));
  s.lights.push_back(Distant("Fill", {-120, 40, 0}, 0x6080FF, 0.4f));
  s.lights.push_back(PointLight("Bounce", Still({0, 60, 0}), 0xFFFFFF, BeatPulse(0.8f, 0.2f, 2)));
  s.ambientIntensity = 0.25f;
  out.Scene("scenes\\balls.lws", s);
}

}  // namespace

void WriteMiddleScenes(ContentWriter& out) {
  PictureScene(out);
  CubeWorldScene(out);
  FiveHundredScene(out);
  BallsScene(out);
}
