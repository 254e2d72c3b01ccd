/*
 * Formats a SceneDesc as LightWave scene text: header and frame range, each object with its motion
 * and options, ambient light, each light, then the camera, backdrop, fog and fixed render and view
 * settings. Objects, lights and the camera share MotionBlock for keyframes and ValueLine for
 * values that may be enveloped. Object numbers used for parents and targets count from 1, in the
 * order added.
 */
#include "tools/contentgen/lws_writer.h"

#include <cstdio>
#include <stdexcept>

namespace {

std::string Format(const char* fmt, double a = 0, double b = 0, double c = 0) {
  char buf[160];
  // Every argument is passed as a double, so a format may hold up to three %g conversions and no
  // integer ones.
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

std::string Colour(const char* keyword, const uint8_t* c) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%s %u %u %u\n", keyword, c[0], c[1], c[2]);
  return buf;
}

std::string KeyParams(float frame, bool linear, float t, float c, float b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "  %g %d %g %g %g\n", frame, linear ? 1 : 0, t, c, b);
  return buf;
}

std::string MotionBlock(const char* header, const Motion& m) {
  if (m.keys.empty()) throw std::runtime_error(std::string(header) + ": a motion needs a key");
  // The 9 matches the nine values written on each key's first line: position, angles and scale.
  std::string s =
      std::string(header) + " (unnamed)\n  9\n  " + std::to_string(m.keys.size()) + "\n";
  for (const MotionKey& k : m.keys) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "  %g %g %g %g %g %g %g %g %g\n", k.position.x, k.position.y,
                  k.position.z, k.angles.x, k.angles.y, k.angles.z, k.scale.x, k.scale.y,
                  k.scale.z);
    s += buf;
    // Each key takes two lines: its nine values, then frame, linear flag, tension, continuity and
    // bias.
    s += KeyParams(k.frame, k.linear, k.tension, k.continuity, k.bias);
  }
  s += "EndBehavior " + std::to_string(m.endBehavior) + "\n";
  return s;
}

// "Keyword value" or "Keyword (envelope)" followed by the envelope block.
std::string ValueLine(const char* keyword, const Animated& v) {
  // With no keys the value goes on the keyword's own line; otherwise the envelope lists one value
  // per key.
  if (v.keys.empty()) return std::string(keyword) + Format(" %g\n", v.value);
  std::string s =
      std::string(keyword) + " (envelope)\n  1\n  " + std::to_string(v.keys.size()) + "\n";
  for (const EnvelopeKey& k : v.keys) {
    s += Format("  %g\n", k.value);
    s += KeyParams(k.frame, k.linear, k.tension, k.continuity, k.bias);
  }
  s += "EndBehavior " + std::to_string(v.endBehavior) + "\n";
  return s;
}

}  // namespace

int AddObject(SceneDesc& scene, SceneObjectDesc object) {
  scene.objects.push_back(std::move(object));
  // Returns the count after adding, which is the new object's number from 1, as ParentObject and
  // TargetObject lines use it.
  return int(scene.objects.size());
}

std::string FormatScene(const SceneDesc& scene) {
  // An empty object or light list throws before any text is built.
  if (scene.objects.empty() || scene.lights.empty())
    throw std::runtime_error("a scene needs objects and lights");
  std::string s = "LWSC\n1\n\n";
  s += "FirstFrame 1\nLastFrame " + std::to_string(scene.lastFrame) + "\nFrameStep 1\n";
  s += Format("FramesPerSecond %g\n\n", scene.framesPerSecond);

  for (const SceneObjectDesc& o : scene.objects) {
    // An object with no path becomes a null object, named Null when it has no name.
    if (o.path.empty())
      s += "AddNullObject " + (o.name.empty() ? std::string("Null") : o.name) + "\n";
    else
      s += "LoadObject " + o.path + "\n";
    s += "ShowObject 6 7\n";
    s += MotionBlock("ObjectMotion", o.motion);
    // A zero parent means none; any other number is written as given.
    if (o.parent) s += "ParentObject " + std::to_string(o.parent) + "\n";
    if (o.pivot.x != 0 || o.pivot.y != 0 || o.pivot.z != 0)
      s += Format("PivotPoint %g %g %g\n", o.pivot.x, o.pivot.y, o.pivot.z);
    if (o.morph) {
      s += ValueLine("Metamorph", *o.morph);
      s += "MorphTarget " + std::to_string(o.morphTarget) + "\nMorphSurfaces 0\n";
      if (o.multiTargetMorph) s += "MTSEMorphing 1\n";
    }
    if (o.dissolve) s += ValueLine("ObjDissolve", *o.dissolve);
    if (o.unaffectedByFog) s += "UnaffectedByFog 1\n";
    s += "ShadowOptions 7\n\n";
  }

  s += Colour("AmbientColor", scene.ambient);
  s += ValueLine("AmbIntensity", scene.ambientIntensity);
  s += "\n";

  for (const SceneLightDesc& l : scene.lights) {
    s += "AddLight\nLightName " + l.name + "\nShowLight 0 7\n";
    s += MotionBlock("LightMotion", l.motion);
    if (l.parent) s += "ParentObject " + std::to_string(l.parent) + "\n";
    if (l.target) s += "TargetObject " + std::to_string(l.target) + "\n";
    uint8_t c[3] = {l.red, l.green, l.blue};
    s += Colour("LightColor", c);
    s += ValueLine("LgtIntensity", l.intensity);
    s += "LightType " + std::to_string(l.type) + "\n";
    if (l.range) {
      s += "LightFalloff 1\n";
      s += ValueLine("LightRange", *l.range);
    }
    s += "ShadowCasting 0\n\n";
  }

  s += "ShowCamera 1 7\n";
  s += MotionBlock("CameraMotion", scene.camera);
  if (scene.cameraParent) s += "ParentObject " + std::to_string(scene.cameraParent) + "\n";
  if (scene.cameraTarget) s += "TargetObject " + std::to_string(scene.cameraTarget) + "\n";
  s += ValueLine("ZoomFactor", scene.zoom);
  // zNear and zFar are optional, and their lines are left out when unset.
  if (scene.zNear) s += Format("ZClipNear %g\n", *scene.zNear);
  if (scene.zFar) s += Format("ZClipFar %g\n", *scene.zFar);
  s += "SolidBackdrop 1\n";
  s += Colour("BackdropColor", scene.backdrop);
  s += "FogType " + std::to_string(scene.fogType) + "\n";
  // Fog distances, colour and backdrop fog are written only when fogType is nonzero.
  if (scene.fogType) {
    s += ValueLine("FogMinDist", scene.fogMin);
    s += ValueLine("FogMaxDist", scene.fogMax);
    s += Colour("FogColor", scene.fogColour);
    s += std::string("BackdropFog ") + (scene.backdropFog ? "1" : "0") + "\n";
  }
  s +=
      "RenderMode 2\nRayTraceEffects 0\nResolution 1\nAntialiasing 0\nFilmSize 2\nMotionBlur 0\n\n";
  s += "ViewMode 5\nViewAimpoint 0 0 0\nViewDirection 0 -0.1745 0\nViewZoomFactor 4\n";
  s += "LayoutGrid 3\nGridSize 1\nShowMotionPath 1\n";
  return s;
}
