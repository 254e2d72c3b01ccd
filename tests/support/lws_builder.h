#pragma once
// Builds LightWave 5 scene files ("LWSC") line by line for tests.
//
//   LwsBuilder scene;
//   scene.Header(30)
//       .Object("objects\\box.lwo").EndObject()
//       .Ambient(255, 255, 255, 0.25f)
//       .Light()
//       .Camera(0, 0, -10)
//       .End();
//   std::string text = scene.Text();
//
// Line() adds any line, so tests can put keywords anywhere. Items come in the
// order of a LightWave 5 file: objects, ambient light, lights, camera, then
// "RenderMode" and "ViewMode".

#include <array>
#include <cstdio>
#include <string>
#include <vector>

struct LwsKey {
  float frame;
  std::array<float, 9> values;  // x, y, z, heading, pitch, bank, scale x, y, z
  float linear = 0, tension = 0, continuity = 0, bias = 0;
};

class LwsBuilder {
 public:
  LwsBuilder& Line(const std::string& line) {
    text_ += line;
    text_ += newline_;
    return *this;
  }
  // Ends lines with CR LF from now on.
  LwsBuilder& WindowsLineEnds() {
    newline_ = "\r\n";
    return *this;
  }

  LwsBuilder& Header(float framesPerSecond = 30) {
    Line("LWSC").Line("1").Line("").Line("FirstFrame 1").Line("LastFrame 60").Line("FrameStep 1");
    return Line("FramesPerSecond " + Number(framesPerSecond)).Line("");
  }

  // A motion block after its header line (nine channels per key).
  LwsBuilder& Motion(const std::string& header, const std::vector<LwsKey>& keys,
                     unsigned endBehavior = 1) {
    Line(header).Line("  9").Line(Indented({static_cast<float>(keys.size())}));
    for (const LwsKey& key : keys) {
      Line(Indented({key.values.begin(), key.values.end()}));
      Line(Indented({key.frame, key.linear, key.tension, key.continuity, key.bias}));
    }
    return Line("EndBehavior " + std::to_string(endBehavior));
  }
  LwsBuilder& StaticMotion(const std::string& header, float x = 0, float y = 0, float z = 0) {
    return Motion(header, {{0, {x, y, z, 0, 0, 0, 1, 1, 1}}});
  }

  // An envelope: "KEYWORD (envelope)", one channel, (frame, value) keys.
  LwsBuilder& Envelope(const std::string& keyword, const std::vector<std::array<float, 2>>& keys,
                       unsigned endBehavior = 1) {
    Line(keyword + " (envelope)").Line("  1").Line(Indented({static_cast<float>(keys.size())}));
    for (const auto& key : keys) Line(Indented({key[1]})).Line(Indented({key[0], 0, 0, 0, 0}));
    return Line("EndBehavior " + std::to_string(endBehavior));
  }

  // "LoadObject PATH" and a still motion at (x, y, z); add keywords, then EndObject.
  LwsBuilder& Object(const std::string& path, float x = 0, float y = 0, float z = 0) {
    return Line("LoadObject " + path).StaticMotion("ObjectMotion (unnamed)", x, y, z);
  }
  LwsBuilder& NullObject(const std::string& name, float x = 0, float y = 0, float z = 0) {
    return Line("AddNullObject " + name).StaticMotion("ObjectMotion (unnamed)", x, y, z);
  }
  LwsBuilder& EndObject() { return Line("ShadowOptions 7").Line(""); }

  LwsBuilder& Ambient(int r, int g, int b, float intensity) {
    Line("AmbientColor " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    return Line("AmbIntensity " + Number(intensity)).Line("");
  }

  // "AddLight" with a still motion; add keywords after it.
  LwsBuilder& Light(float x = 0, float y = 0, float z = 0) {
    return Line("AddLight")
        .Line("LightName Light")
        .Line("ShowLight 1 7")
        .StaticMotion("LightMotion (unnamed)", x, y, z);
  }

  // "ShowCamera" with a still motion; add camera, fog and clipping keywords after it.
  LwsBuilder& Camera(float x = 0, float y = 0, float z = -10) {
    return Line("").Line("ShowCamera 1 7").StaticMotion("CameraMotion (unnamed)", x, y, z);
  }

  LwsBuilder& End() {
    return Line("").Line("RenderMode 2").Line("").Line("ViewMode 5").Line("GridSize 1.0");
  }

  const std::string& Text() const { return text_; }

  // "  1 2 3": numbers as a motion block writes them.
  static std::string Indented(const std::vector<float>& values) {
    std::string line = " ";
    for (float v : values) line.append(" ").append(Number(v));
    return line;
  }

  static std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }

 private:
  std::string text_;
  std::string newline_ = "\n";
};
