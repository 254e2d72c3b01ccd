/*
 * Carries out the info command. It reads an optional --frame, opens the scene source, and loads
 * the scene with only the engine's file side started, no display. It then prints objects, lights,
 * the camera, ambient light, fog and backdrop, surfaces with their texture slots, and textures,
 * each numbered from 1. With --frame it also evaluates the scene at that frame and prints the
 * camera, object and light matrices. Object names come from reading the scene file a second time,
 * because Scene keeps none; references between objects print as "object N", found by comparing
 * pointers against scene.objects.
 */
#include "tools/vantor-scene/info_command.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive/archive.h"
#include "engine/engine_init.h"
#include "engine/render/scene_graph.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_lines.h"
#include "engine/scene/scene_reader.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/vantor-scene/scene_source.h"
#include "tools/vantor-scene/tool_line.h"

namespace {

// The attribute lets the compiler check each call's arguments against its format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // vsnprintf stops at the buffer's size, so longer text comes back cut to 511 characters.
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string Rgb(uint32_t color) {
  // The colour is read as 0xRRGGBB in its low 24 bits: 0x00FF8000 prints "255 128 0".
  return Format("%u %u %u", (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}
std::string Vec(const Vector3& v) {
  return Format("(%g, %g, %g)", v.x, v.y, v.z);
}

// The object names the scene file gives ("LoadObject" paths, null object
// names), in object order. The scene keeps no names of its own.
std::vector<std::string> ObjectNames(const char* path) {
  std::vector<std::string> names;
  ArchiveFile* file = ArchiveOpen(path, "r");
  // An unreadable file gives an empty list, and PrintObjects then shows "?" for every name.
  if (file == nullptr) return names;
  char line[kSceneLineSize];
  // The loop ends when ReadSceneLine leaves an empty line.
  for (ReadSceneLine(line, sizeof line, file->stream); line[0] != '\0';
       ReadSceneLine(line, sizeof line, file->stream)) {
    const char* space = strchr(line, ' ');
    if (strstr(line, "LoadObject ") != nullptr) {
      // An object's name is the text after the first space; a null object gets "null " followed by
      // that text, or by nothing when the line has no space.
      names.push_back(space + 1);
    } else if (strstr(line, "AddNullObject") != nullptr) {
      names.push_back(std::string("null ").append(space != nullptr ? space + 1 : ""));
    }
    // Reading stops at the first line containing AmbientColor, so only object lines before it are
    // named.
    if (strstr(line, "AmbientColor") != nullptr) break;
  }
  ArchiveClose(file);
  return names;
}

// "object 3", or "-" for none.
std::string NodeName(const Scene& scene, const TransformNode* node) {
  for (int i = 0; i < scene.objectCount; ++i) {
    // Matches by address against each object's own node; any other pointer, null included, gives
    // "-".
    if (&scene.objects[i].node == node) return Format("object %d", i + 1);
  }
  return "-";
}

std::string ObjectName(const Scene& scene, const SceneObject* object) {
  // The index comes from pointer difference, plus 1 for numbering from 1.
  return object == nullptr ? "-"
                           : Format("object %d", static_cast<int>(object - scene.objects) + 1);
}

std::string Flags(uint32_t flags, const std::vector<std::pair<uint32_t, const char*>>& names) {
  std::string text;
  for (const auto& [bit, name] : names) {
    // Only listed bits that are set are named, joined by commas in list order; unlisted bits are
    // ignored, and a value with none of the listed bits prints "none".
    if (!(flags & bit)) continue;
    if (!text.empty()) text += ",";
    text += name;
  }
  return text.empty() ? "none" : text;
}

void PrintObjects(const Scene& scene, const std::vector<std::string>& names) {
  for (int i = 0; i < scene.objectCount; ++i) {
    const SceneObject& o = scene.objects[i];
    int vertices = 0, triangles = 0;
    std::string surfaces;
    // Vertex and triangle counts are summed over all groups, and surface names are listed in group
    // order.
    for (int g = 0; g < o.groupCount; ++g) {
      vertices += o.groups[g].vertexCount;
      triangles += o.groups[g].triangleCount;
      if (g > 0) surfaces += ", ";
      surfaces += o.groups[g].surface->name;
    }
    // When fewer names were read than there are objects, the missing ones print "?".
    printf("object %d  %s\n", i + 1, i < static_cast<int>(names.size()) ? names[i].c_str() : "?");
    printf("  groups %d  vertices %d  triangles %d  surfaces [%s]\n", o.groupCount, vertices,
           triangles, surfaces.c_str());
    printf("  parent %s  target %s  morph target %s  bounds %s .. %s\n",
           NodeName(scene, o.node.parent).c_str(), NodeName(scene, o.node.target).c_str(),
           ObjectName(scene, o.morphTarget).c_str(), Vec(o.corners[0]).c_str(),
           Vec(o.corners[7]).c_str());
    // Each Format temporary lives until the whole printf call ends, so its c_str pointer stays
    // valid while printf reads it.
    printf("  pivot %s  dissolve %s  morph %s  flags %s\n", Vec(o.node.pivot).c_str(),
           (o.flags & kObjectDissolveEnvelope) ? "envelope" : Format("%g", o.dissolve).c_str(),
           !(o.flags & kObjectMorphing)       ? "-"
           : (o.flags & kObjectMorphEnvelope) ? "envelope"
                                              : Format("%g", o.morphAmount).c_str(),
           Flags(o.flags, {{kObjectSingleMorphEnvelope, "single-morph-envelope"},
                           {kObjectUnaffectedByFog, "unaffected-by-fog"}})
               .c_str());
  }
}

void PrintLights(const Scene& scene) {
  static const char* kTypes[] = {"distant", "point", "spot", "type 3"};
  for (int i = 0; i < scene.lightCount; ++i) {
    const SceneLight& l = scene.lights[i];
    // Light types above kLightTypeMax print "?" instead of indexing kTypes.
    printf("light %d  %s  colour %s  intensity %s  range %s  parent %s  target %s  flags %s\n",
           i + 1, l.type <= kLightTypeMax ? kTypes[l.type] : "?", Rgb(l.color).c_str(),
           (l.flags & kLightIntensityEnvelope) ? "envelope" : Format("%g", l.intensity).c_str(),
           (l.flags & kLightRangeEnvelope) ? "envelope" : Format("%g", l.range).c_str(),
           NodeName(scene, l.node.parent).c_str(), NodeName(scene, l.node.target).c_str(),
           Flags(l.flags, {{kLightNoDiffuse, "no-diffuse"},
                           {kLightNoSpecular, "no-specular"},
                           {kLightFalloff, "falloff"}})
               .c_str());
  }
}

void PrintSceneWide(const Scene& scene) {
  const SceneCamera& c = scene.camera;
  printf("camera  near %g  far %g  zoom %s  parent %s  target %s  motion keys %d\n", c.near, c.far,
         (c.flags & kCameraZoomEnvelope) ? "envelope" : Format("%g", c.zoom).c_str(),
         NodeName(scene, c.node.parent).c_str(), NodeName(scene, c.node.target).c_str(),
         c.node.motion.keyCount);
  printf("ambient  colour %s  intensity %s\n", Rgb(scene.ambientColor).c_str(),
         (scene.sceneFlags & kSceneAmbientEnvelope) ? "envelope"
                                                    : Format("%g", scene.ambientIntensity).c_str());
  if (scene.fogFlags & kFogOn) {
    // The fog type is the masked flag bits shifted down by one.
    printf("fog  on  type %u  start %s  end %s  colour %s  clear to %s\n",
           (scene.fogFlags & kFogTypeMask) >> 1,
           (scene.fogFlags & kFogStartEnvelope) ? "envelope" : Format("%g", scene.fogStart).c_str(),
           (scene.fogFlags & kFogEndEnvelope) ? "envelope" : Format("%g", scene.fogEnd).c_str(),
           Rgb(scene.fogColor).c_str(),
           (scene.fogFlags & kFogBackdrop) ? "backdrop" : "fog colour");
  } else {
    printf("fog  off\n");
  }
  printf("backdrop  colour %s\n", Rgb(scene.backdropColor).c_str());
}

void PrintSlot(const char* layer, const TextureSlot& slot) {
  static const char* kMappings[] = {"none", "planar", "spherical", "cylindrical"};
  static const char* kAxes[] = {"none", "x", "y", "z"};
  const TextureMapping& m = slot.mapping;
  // Mapping types and axes of 4 or more print "?".
  printf(
      "  %s texture  image %s  mapping %s  axis %s  centre %s  size %s  wraps %g x %g  wrap modes "
      "%u %u  lod bias %g%s\n",
      layer, slot.image != nullptr ? slot.image->name : "-",
      m.mappingType < 4 ? kMappings[m.mappingType] : "?", m.axis < 4 ? kAxes[m.axis] : "?",
      Vec(m.center).c_str(), Vec(m.size).c_str(), m.widthWraps, m.heightWraps, m.wrapU, m.wrapV,
      m.lodBias, (m.flags & kTextureNoPixelBlending) ? "  no pixel blending" : "");
  // The velocity line appears only when some component is non-zero.
  if (m.velocity.x != 0 || m.velocity.y != 0 || m.velocity.z != 0)
    printf("    velocity %s\n", Vec(m.velocity).c_str());
}

void PrintSurfaces(const Scene& scene) {
  for (int i = 0; i < scene.surfaceCount; ++i) {
    const Surface& s = scene.surfaces[i];
    printf("surface %d  %s\n", i + 1, s.name);
    printf("  flags %s\n", Flags(s.flags, {{kSurfaceFlat, "flat"},
                                           {kSurfaceSmooth, "smooth"},
                                           {kSurfaceColorTexture, "colour-texture"},
                                           {kSurfaceLuminosityTexture, "luminosity-texture"},
                                           {kSurfaceReflectionTexture, "reflection-texture"},
                                           {kSurfaceDoubleSided, "double-sided"},
                                           {kSurfaceOutline, "outline"},
                                           {kSurfaceKeepColor, "keep-colour"},
                                           {kSurfaceAdditive, "additive"}})
                               .c_str());
    printf(
        "  colour %s  luminosity %g  diffuse %g  specular %g  glossiness %d  reflection %g  "
        "transparency %g\n",
        Rgb(s.color).c_str(), s.luminosity, s.diffuse, s.specular, s.glossiness, s.reflection,
        s.transparency);
    // A slot is printed when its flag is set or when it holds an image, so an image present
    // without the flag still shows up.
    if (s.flags & kSurfaceColorTexture || s.colorTexture.image != nullptr)
      PrintSlot("colour", s.colorTexture);
    if (s.flags & kSurfaceLuminosityTexture || s.luminosityTexture.image != nullptr)
      PrintSlot("luminosity", s.luminosityTexture);
    if (s.flags & kSurfaceReflectionTexture || s.reflectionTexture.image != nullptr)
      PrintSlot("reflection", s.reflectionTexture);
  }
}

void PrintTextures(const Scene& scene) {
  for (int i = 0; i < scene.textureCount; ++i) {
    const TextureEntry& t = scene.textures[i];
    printf("texture %d  %s  %u x %u%s\n", i + 1, t.name, t.width, t.height,
           t.image != nullptr ? "" : "  (no image)");
  }
}

void PrintMatrix(const char* label, const Matrix4& m) {
  printf("%s\n", label);
  for (const auto& row : m.m)
    printf("    %12.5g %12.5g %12.5g %12.5g\n", row[0], row[1], row[2], row[3]);
}

void PrintFrame(Scene* scene, float frame) {
  // EvaluateScene runs first, so every matrix and value printed below belongs to this frame.
  EvaluateScene(scene, frame);
  printf("frame %g\n", frame);
  PrintMatrix("camera world", scene->camera.node.world);
  PrintMatrix("camera view", scene->camera.view);
  PrintMatrix("camera projection", scene->camera.projection);
  for (int i = 0; i < scene->objectCount; ++i) {
    SceneObject* object = &scene->objects[i];
    // Visibility is tested only for objects with groups; those without groups are labelled null
    // objects.
    const bool visible = object->groupCount > 0 && IsObjectVisible(scene, object);
    PrintMatrix(Format("object %d world  %s  dissolve %g", i + 1,
                       object->groupCount == 0 ? "null object"
                       : visible               ? "visible"
                                               : "outside the view",
                       object->dissolve)
                    .c_str(),
                object->node.world);
  }
  for (int i = 0; i < scene->lightCount; ++i) {
    PrintMatrix(Format("light %d world  intensity %g  range %g", i + 1, scene->lights[i].intensity,
                       scene->lights[i].range)
                    .c_str(),
                scene->lights[i].node.world);
  }
}

}  // namespace

int RunInfoCommand(int argc, char** argv) {
  bool haveFrame = false;
  float frame = 0;
  CommandLine& line = SceneToolLine();
  const int status =
      line.Parse(argc, argv, {{"frame", 'f', true}}, [&](const CliOption&, const char* value) {
        haveFrame = true;
        return ParseRealOption("--frame", value, &frame);
      });
  if (status >= 0) return status;
  std::string source, sceneName;
  if (const int fault = TakeSourceAndScene(&source, &sceneName); fault >= 0) return fault;
  // Interrupts are set to end the process before the scene is loaded.
  ExitOnInterrupt();

  if (!OpenSceneSource(source.c_str(), sceneName.c_str())) return kStatusFailed;
  InstallToolReportHandlers();
  InitEngineFiles();   // no display: search paths and image loaders only
  static Scene scene;  // large; and it lives until the process ends
  LoadScene(sceneName.c_str(), &scene);

  printf("scene %s\n", sceneName.c_str());
  printf("frames per second %g\n", scene.framesPerSecond);
  printf("objects %d  lights %d  surfaces %d  textures %d\n", scene.objectCount, scene.lightCount,
         scene.surfaceCount, scene.textureCount);
  // The names are read after LoadScene, from the same scene name in the opened source.
  PrintObjects(scene, ObjectNames(sceneName.c_str()));
  PrintLights(scene);
  PrintSceneWide(scene);
  PrintSurfaces(scene);
  PrintTextures(scene);
  if (haveFrame) PrintFrame(&scene, frame);
  FreeScene(&scene);
  // Write errors on buffered standard output, such as a full disk or a closed pipe, show up only
  // at this flush; they end with the failure status and the system's reason.
  return fflush(stdout) == 0
             ? kStatusDone
             : line.Fail(kStatusFailed,
                         std::string("cannot write to standard output: ") + strerror(errno));
}
