// The common scene (the loading picture), the tunnel and the landscape.

#include <cmath>

#include "tools/contentgen/scene_builders.h"
#include "tools/contentgen/terrain.h"

namespace {

// The title card: the loading picture on a 4 x 3 panel facing the camera.
void CommonScene(ContentWriter& out) {
  Mesh card;
  SurfaceDesc loading = Plain("Loading", 0xFFFFFF, 0.2f, 0);
  loading.luminosity = 1;
  loading.layers.push_back(
      Layer(LayerKind::Colour, Projection::Planar, "textures\\zorvenia_title.jpg", 2, {4, 3, 1}));
  AddPanel(card, 4, 3, 1, 1, card.Surface(loading));
  SceneDesc s;
  s.lastFrame = 100;
  AddObject(s, Object(SaveObject(out, "title_card", card), Still({0, 0, 0})));
  s.lights.push_back(Distant("Front", {0, 0, 0}, 0xFFFFFF, 1.0f));
  s.camera = Sampled(0, 100, 2, [](float f) { return Pose{{0, 0, -4.8f + f * 0.004f}}; });
  out.Scene("scenes\\common.lws", s);
}

// The tunnel's centre line wanders gently off the z axis.
Vec3 TunnelCentre(float z) {
  return {4 * std::sin(z / 90), 3 * std::sin(z / 130 + 1), z};
}

void TunnelScene(ContentWriter& out) {
  const float length = 2600, speed = 2.1f;  // units per frame
  const float last = Frames(44);
  // The tunnel changes its look once a phrase (6 s, 315 units of flight): a
  // section of its own colour and light speed per order, darker than the
  // banners added over it so that they read. The sections share their end
  // rings, and the cylindrical layers are placed along z, so the walls run
  // on without a seam.
  struct Look {
    uint32_t tint;
    float lightSpeed;
  };
  const Look looks[] = {{0x6858A0, -0.03f}, {0x2050E0, -0.05f}, {0xE06020, -0.02f},
                        {0x20C070, -0.06f}, {0xD01830, -0.04f}, {0xE0B020, -0.07f},
                        {0x60E0F0, -0.05f}, {0x6858A0, -0.03f}};
  const float phrase = 315;
  Mesh tube;
  for (int k = 0; k < 8; ++k) {
    SurfaceDesc wall = Plain(k == 0 ? std::string("TunnelWall") : "TunnelWall" + std::to_string(k),
                             looks[k].tint, 0.55f, 0.6f, 64);
    wall.keepColour = true;
    TextureLayer panels = Layer(LayerKind::Colour, Projection::Cylindrical,
                                "textures\\tunnel_panels.jpg", 2, {1, 1, 24});
    panels.widthWraps = 8;
    TextureLayer lights = Layer(LayerKind::Luminosity, Projection::Cylindrical,
                                "textures\\tunnel_lights.jpg", 2, {1, 1, 48});
    lights.widthWraps = 4;
    lights.velocity = {0, looks[k].lightSpeed, 0};  // light rings racing along the walls
    wall.layers = {panels, lights};
    const float z0 = k == 0 ? -60.0f : k * phrase, z1 = k == 7 ? length : (k + 1) * phrase;
    AddTunnel(
        tube, z0, z1, int(std::round(260 * (z1 - z0) / (length + 60))), 32,
        [](float z, float u) {
          float ribs = std::pow(std::fabs(std::sin(z * kPi / 24)), 12.0f);
          return 10 + 0.7f * std::sin(u * 2 * kPi * 8) - 1.3f * ribs;
        },
        TunnelCentre, tube.Surface(wall));
  }
  // The light at the end of the tunnel.
  Mesh end;
  AddSphere(end, {0, 0, 0}, 14, 16, 8, end.Surface(Glow("TunnelEnd", 0xFFF0E0, false)));

  Mesh ring;
  AddTorus(ring, {}, 7.5f, 0.35f, 40, 8, ring.Surface(Glow("RingGlow", 0x40E0FF)));
  Mesh core;
  AddTorus(core, {}, 7.5f, 0.12f, 40, 6, core.Surface(Glow("RingCore", 0xFFFFFF)));
  Mesh ring2;
  AddTorus(ring2, {}, 6.0f, 0.3f, 6, 4, ring2.Surface(Glow("HexGlow", 0xFF40A0)));

  SceneDesc s;
  s.lastFrame = int(last);
  auto rigAt = [&](float f) { return TunnelCentre(f * speed); };
  int rig =
      AddObject(s, Null("Rig", Sampled(0, last, 45, [&](float f) { return Pose{rigAt(f)}; })));
  int aim = AddObject(s, Null("Aim", Sampled(0, last, 45, [&](float f) {
                                return Pose{TunnelCentre(f * speed + 45)};
                              })));
  AddObject(s, Object(SaveObject(out, "tunnel", tube), Still({0, 0, 0})));
  AddObject(s, Object(SaveObject(out, "tunnel_end", end), Still(TunnelCentre(length - 20))));
  std::string ringPath = SaveObject(out, "tunnel_ring", ring),
              corePath = SaveObject(out, "tunnel_ring_core", core),
              hexPath = SaveObject(out, "tunnel_hex", ring2);
  for (int i = 0; i < 14; ++i) {
    float z = 160 + i * 170;
    float turn = (i % 2 ? 1.5f : -1.2f);
    int r = AddObject(s, Object(ringPath, Spin(TunnelCentre(z), {0, 0, turn})));
    AddObject(s, Object(corePath, Still({0, 0, 0}), r));
    AddObject(s, Object(hexPath, Spin(TunnelCentre(z + 85), {0, 0, -turn * 2}, 300)));
  }
  SceneLightDesc head = PointLight("Headlight", Still({0, 1, -2}), 0xE0F0FF, 1.4f, rig);
  head.range = Animated(140.0f);
  s.lights.push_back(head);
  // A magenta light ahead of the camera, pulsing once a second.
  SceneLightDesc pulse =
      PointLight("Pulse", Still({0, 0, 50}), 0xFF2080, BeatPulse(0.45f, 0.0f, 2), rig);
  pulse.range = Animated(40.0f);
  s.lights.push_back(pulse);
  s.lights.push_back(Distant("Blue", {30, 20, 0}, 0x4060FF, 0.25f));
  s.ambientIntensity = 0.12f;
  s.camera = Sampled(0, last, 23, [](float f) {
    return Pose{{0, 0, 0}, {0, 0, 28 * std::sin(f / 95)}};
  });
  s.cameraParent = rig;
  s.cameraTarget = aim;
  s.zoom = 2.2f;
  s.fogType = 1;
  s.fogMin = 40.0f;
  s.fogMax = 300.0f;
  out.Scene("scenes\\tunnel.lws", s);
}

// Highest ground within four and a half kilometres of (x, z), sampled finer
// than the mesh's cells: the flight passes over the peaks beside it, not
// below them, and no flank beside the route rises into the top of the view.
float Clearance(float x, float z) {
  float h = kWaterLevel;
  for (float dx = -4500; dx <= 4500; dx += 250)
    for (float dz = -4500; dz <= 4500; dz += 250) h = std::max(h, TerrainHeight(x + dx, z + dz));
  return h;
}

void LandscapeScene(ContentWriter& out) {
  const float last = Frames(50);
  Mesh land;
  SurfaceDesc ground = Plain("Terrain", 0xFFFFFF, 1.0f, 0.1f, 8);
  ground.layers.push_back(Layer(LayerKind::Colour, Projection::Planar, "textures\\terrain.jpg", 1,
                                {2 * kTerrainHalf, 1, 2 * kTerrainHalf}));
  TextureLayer grid =
      Layer(LayerKind::Luminosity, Projection::Planar, "textures\\grid_glow.jpg", 1, {900, 1, 900});
  grid.velocity = {0, 0, 9};  // the data grid flows along z
  ground.layers.push_back(grid);
  AddHeightField(land, -kTerrainHalf, kTerrainHalf, -kTerrainHalf, kTerrainHalf, 160, 160,
                 TerrainHeight, land.Surface(ground));

  Mesh water;
  SurfaceDesc wet = Plain("Water", 0x183848, 0.6f, 0.9f, 128);
  wet.transparency = 0.3f;
  wet.reflection = 0.5f;
  wet.layers.push_back(Layer(LayerKind::Reflection, Projection::Spherical,
                             "textures\\env_chrome.jpg", 1, {1, 1, 1}));
  AddHeightField(
      water, -kTerrainHalf, kTerrainHalf, -kTerrainHalf, kTerrainHalf, 8, 8,
      [](float, float) { return kWaterLevel; }, water.Surface(wet));

  Mesh crystal;
  SurfaceDesc glass = Plain("Crystal", 0x40E0FF, 0.6f, 1.0f, 128);
  glass.luminosity = 0.4f;
  glass.transparency = 0.3f;
  glass.smooth = false;
  AddCrystal(crystal, {}, 260, 2200, 6, crystal.Surface(glass));
  Mesh halo;
  AddCrystal(halo, {}, 420, 2800, 6, halo.Surface(Glow("CrystalHalo", 0x104050)));

  Mesh sky = SkySphere("Sky", "textures\\sky_dusk.jpg", 30000, 0xC89078);

  SceneDesc s;
  s.lastFrame = int(last);
  // The flight: control points over the valleys, from the south-west to the north-east.
  std::vector<Vec3> route = {{-13000, 0, -14000}, {-9000, 0, -9000}, {-3000, 0, -7500},
                             {1000, 0, -3000},    {-1500, 0, 2500},  {3000, 0, 6000},
                             {9000, 0, 5000},     {12500, 0, 10000}};
  // The flight keeps 2600 units over the highest ground near the route, a
  // little ahead and behind, so it rises before a ridge instead of into it.
  auto ground_at = [&](float t) {
    Vec3 p = CurvePoint(route, t);
    float h = 0;
    for (float dt = -0.02f; dt <= 0.021f; dt += 0.01f) {
      Vec3 q = CurvePoint(route, t + dt);
      h = std::max(h, Clearance(q.x, q.z));
    }
    p.y = h + 2600;
    return p;
  };
  // The camera covers 88 % of the route; the aim runs ahead over the rest.
  s.camera = Sampled(0, last, 40, [&](float f) {
    float t = f / last * 0.88f;
    Vec3 a = ground_at(t - 0.01f), b = ground_at(t + 0.01f);
    Vec3 d = b - a;
    float turn = std::atan2(d.x, d.z);
    Vec3 c = ground_at(t + 0.03f) - b;
    float bank = std::clamp((std::atan2(c.x, c.z) - turn) * 180 / kPi * 1.5f, -15.0f, 15.0f);
    return Pose{ground_at(t), {0, 0, -bank}};
  });
  // The sky travels with the camera, so it always lies inside the far plane
  // and its sun stays put like a sun at infinity.
  Motion skyMotion = s.camera;
  for (MotionKey& k : skyMotion.keys) k.angles = {0, 0, 0};
  SceneObjectDesc skyObject = Object(SaveObject(out, "sky_dusk", sky), skyMotion);
  skyObject.unaffectedByFog = true;
  AddObject(s, skyObject);
  AddObject(s, Object(SaveObject(out, "landscape", land), Still({0, 0, 0})));
  AddObject(s, Object(SaveObject(out, "water", water), Still({0, 0, 0})));
  std::string crystalPath = SaveObject(out, "crystal", crystal),
              haloPath = SaveObject(out, "crystal_halo", halo);
  for (int i = 0; i < 7; ++i) {
    Vec3 p = CurvePoint(route, (i + 0.6f) / 7.5f);
    p.x += (i % 2 ? 3200.0f : -3200.0f);
    p.y = TerrainHeight(p.x, p.z) + 900;
    int c = AddObject(s, Object(crystalPath, Spin(p, {0.4f, 0, 0})));
    AddObject(s, Object(haloPath, Still({0, 0, 0}), c));
  }
  int aim = AddObject(s, Null("Aim", Sampled(0, last, 40, [&](float f) {
                                // Ahead on the route, towards the ground there, but looking
                                // down no less than 12 and no more than 20 degrees, so that
                                // the horizon and the land below both stay in view.
                                Vec3 p = CurvePoint(route, f / last * 0.88f + 0.08f);
                                Vec3 eye = ground_at(f / last * 0.88f);
                                float ground = std::max(kWaterLevel, TerrainHeight(p.x, p.z)) + 300;
                                float run = std::hypot(p.x - eye.x, p.z - eye.z);
                                p.y =
                                    eye.y - run * std::clamp((eye.y - ground) / run, 0.21f, 0.36f);
                                return Pose{p};
                              })));
  s.cameraTarget = aim;
  s.zoom = 1.8f;  // wide, so the range shows around the valley below
  s.zNear = 25.0f;
  s.zFar = 45000.0f;
  s.lights.push_back(Distant("Sun", {90, 12, 0}, 0xFFC890, 1.1f));
  s.lights.push_back(Distant("SkyFill", {60, 60, 0}, 0x6070C0, 0.35f));
  s.ambientIntensity = 0.3f;
  s.fogType = 1;
  s.fogMin = 6000.0f;   // the far ranges stay in view under the haze, short of the
  s.fogMax = 32000.0f;  // far plane (45000)
  RgbBytes(s.fogColour, 0xC89078);
  RgbBytes(s.backdrop, 0xC89078);
  out.Scene("scenes\\landscape.lws", s);
}

}  // namespace

void WriteOpeningScenes(ContentWriter& out) {
  CommonScene(out);
  TunnelScene(out);
  LandscapeScene(out);
}
