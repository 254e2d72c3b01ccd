/*
 * Reads a LightWave scene file into a Scene. LoadScene copies the archive member into engine
 * memory and opens a stream of its own over that copy. ReadSceneParts allocates the surface and
 * texture tables, then runs its passes in a fixed order: header, item counts, objects (which also
 * load each object file and read the ambient light), lights, camera with fog, a cycle check over
 * parents and targets, and the renderer's per-scene data. Each pass rewinds the stream and scans
 * lines between its own start and end keywords. A refused line sets `refused`, which ends every
 * later read.
 */
#include "engine/scene/scene_reader.h"

#include <cstdio>
#include <cstring>

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/core/report.h"
#include "engine/scene/group_cells.h"
#include "engine/scene/object_reader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_lines.h"

namespace {

// State of one LoadScene. The file is read into engine memory once and the
// passes read it through a stream of their own, so no pass can run on into
// the next member of the archive.
struct SceneReader {
  // The scene being filled, cleared by LoadScene before any pass.
  Scene* scene;
  ArchiveFile file;  // size and stream over `text`; what ReadMotion reads from
  // The member's bytes plus one appended newline, read in place by the stream; LoadScene frees it
  // after the last pass.
  char* text;
  // Restored after each pass and after each object block, because loading an object file replaces
  // the report text with that file's name.
  char loadingText[kReportTextSize];
  char line[kSceneLineSize];
  // Set by CountItems and used as the sizes of the objects and lights arrays; later passes refuse
  // more items than were counted.
  int objectLines, nullLines, lightLines;
  int refused;  // non-zero once a line was refused: ends every pass with this result
};

// If the handler answers 0, the code itself is returned, so a reported failure never looks like
// success.
int Fail(int32_t code) {
  int result = EngineError(nullptr, nullptr, code);
  return result != 0 ? result : code;
}

// Matches anywhere in the line, so the order of each else-if chain decides which keyword handles a
// line; a trailing space in a keyword, as in "LoadObject ", is part of the match.
bool Contains(const char* line, const char* keyword) {
  return strstr(line, keyword) != nullptr;
}

// The line's first space is where " (envelope)" begins: an envelope block follows.
bool Enveloped(const char* line) {
  // Only the first space counts: "LgtIntensity (envelope)" is an envelope, "LgtIntensity 0.8" is
  // not.
  const char* space = strchr(line, ' ');
  return space != nullptr && strncmp(space, " (envelope)", 11) == 0;
}

// Only the position is reset; `refused` stays, so a refusal in one pass also ends all the later
// ones.
void Rewind(SceneReader* r) {
  fseek(r->file.stream, 0, SEEK_SET);
}

void RestoreLoadingText(const SceneReader* r) {
  SetReportDebugText("%s", r->loadingText);
}

// The next non-empty line into r->line; false at the end of the input or
// once a line has been refused.
bool NextLine(SceneReader* r) {
  // Checked first, so after a refusal every caller sees the end of the input.
  if (r->refused != 0) return false;
  ReadSceneLine(r->line, kSceneLineSize, r->file.stream);
  if (r->line[0] == '\0') return false;
  // A line that does not fit leaves the buffer full with no newline removed, so its length reaches
  // kSceneLineSize - 1; such a line is refused instead of being read in pieces.
  if (strlen(r->line) >= kSceneLineSize - 1) {
    SetReportDetailsText("Scene line longer than %d characters: '%.60s...'", kSceneLineSize - 2,
                         r->line);
    r->refused = Fail(IncorrectFile);
    return false;
  }
  return true;
}

// Reads on to the next line that begins with `keyword`: the number of lines
// read, or 0 at the end of the input.
int FindLine(SceneReader* r, const char* keyword) {
  const size_t length = strlen(keyword);
  // The matching line is counted. The result is 0 both at the end of input and after a refusal, so
  // callers check r->refused to tell the two apart.
  for (int count = 1; NextLine(r); ++count) {
    if (strncmp(r->line, keyword, length) == 0) return count;
  }
  return 0;
}

// A motion or envelope block following the current line. Keys of an earlier
// block for the same item are given back first.
void ReadBlock(SceneReader* r, Motion* motion) {
  // Freeing the old keys lets a repeated motion keyword replace the earlier block. ReadMotion
  // reads from the same stream, so the pass resumes after the block.
  EngineFree(motion->keys);
  motion->keys = nullptr;
  ReadMotion(&r->file, motion);
}

// Skips the keyword; the value stays 0 when no number follows.
float ReadFloat(const char* line) {
  float value = 0;
  sscanf(line, "%*s %f", &value);
  return value;
}

// A keyword line holds either the value itself or announces an envelope
// block, which is read and flagged. True for an envelope.
bool ReadValueOrEnvelope(SceneReader* r, float* value, Motion* envelope, uint32_t* flags,
                         uint32_t envelopeFlag) {
  // For an envelope, *value is left as it was and only the block and the flag are set.
  if (!Enveloped(r->line)) {
    *value = ReadFloat(r->line);
    return false;
  }
  ReadBlock(r, envelope);
  *flags |= envelopeFlag;
  return true;
}

unsigned ReadUnsigned(const char* line) {
  unsigned value = 0;
  sscanf(line, "%*s %u", &value);
  return value;
}

// Red, green, blue as integers; the low byte of each goes into the colour.
uint32_t ReadColor(const char* line) {
  // "LightColor 255 128 0" gives 0x00FF8000; a component of 300 keeps only its low byte, 44. Alpha
  // stays 0.
  unsigned red = 0, green = 0, blue = 0;
  sscanf(line, "%*s %u %u %u", &red, &green, &blue);
  return (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

// "ParentObject", "TargetObject" and "MorphTarget" name objects from 1.
int ReadObjectNumber(SceneReader* r, const char* keyword, SceneObject** object) {
  // Numbers run from 1: with 3 objects, 0 and 4 are refused. The array is allocated before the
  // object pass, so a link may name an object that is not loaded yet.
  const unsigned n = ReadUnsigned(r->line);
  if (n < 1 || n > static_cast<unsigned>(r->scene->objectCount)) {
    SetReportDetailsText("%s %u is not an object of this scene (1 to %d)", keyword, n,
                         r->scene->objectCount);
    return Fail(IncorrectFile);
  }
  *object = &r->scene->objects[n - 1];
  return 0;
}

// Stores a pointer to the object's node; NodeObject turns it back into an index for the cycle
// check.
int ReadNodeLink(SceneReader* r, const char* keyword, TransformNode** link) {
  SceneObject* object = nullptr;
  if (int result = ReadObjectNumber(r, keyword, &object)) return result;
  *link = &object->node;
  return 0;
}

int RefuseExtraItem(const char* keyword) {
  SetReportDetailsText("More \"%s\" lines than before \"ViewMode \"", keyword);
  return Fail(IncorrectFile);
}

// The first non-empty line must be exactly "LWSC". If it or "FramesPerSecond" is missing and the
// handler answers 0, loading goes on with framesPerSecond 0.
int ReadHeader(SceneReader* r) {
  bool found = NextLine(r) && strcmp(r->line, "LWSC") == 0 && FindLine(r, "FramesPerSecond") > 0;
  if (r->refused != 0) return r->refused;
  if (found) {
    r->scene->framesPerSecond = ReadFloat(r->line);
  } else if (int result = EngineError(nullptr, nullptr, IncorrectFile)) {
    return result;
  }
  return 0;
}

// Counting stops at the first line containing "ViewMode ". "AddLight" must be the whole line,
// while the two object keywords may appear anywhere in a line. The result is 0 unless a line was
// refused.
int CountItems(SceneReader* r) {
  Rewind(r);
  while (NextLine(r)) {
    if (Contains(r->line, "LoadObject ")) {
      ++r->objectLines;
    } else if (Contains(r->line, "AddNullObject ")) {
      ++r->nullLines;
    } else if (strcmp(r->line, "AddLight") == 0) {
      ++r->lightLines;
    }
    if (Contains(r->line, "ViewMode ")) break;
  }
  return r->refused;
}

int ReadMorph(SceneReader* r, SceneObject* object) {
  // After the amount, the search for "MorphTarget" reads forward, and the lines it passes over are
  // not handled as object keywords.
  object->flags |= kObjectMorphing;
  ReadValueOrEnvelope(r, &object->morphAmount, &object->morphEnvelope, &object->flags,
                      kObjectMorphEnvelope);
  const bool found = FindLine(r, "MorphTarget") > 0;
  if (r->refused != 0) return r->refused;
  // A missing "MorphTarget" or the number 0 is refused before the range check in ReadObjectNumber.
  if (!found || ReadUnsigned(r->line) < 1) return Fail(IncorrectFile);
  if (int result = ReadObjectNumber(r, "MorphTarget", &object->morphTarget)) return result;
  // Index plus one, the object's number as the scene file counts it, for the messages.
  const unsigned number = static_cast<unsigned>(object - r->scene->objects) + 1;
  if (object->morphTarget == object) {
    SetReportDetailsText("MorphTarget %u is the object itself", number);
    return Fail(IncorrectFile);
  }
  // A missing "MorphSurfaces" line counts as 0; any non-zero count is refused.
  const unsigned surfaces = FindLine(r, "MorphSurfaces") > 0 ? ReadUnsigned(r->line) : 0;
  if (r->refused != 0) return r->refused;
  if (surfaces != 0) {
    SetReportDetailsText("Surfaces morphing not supported! [see scene file; obj# %u]", number);
    return Fail(FeatureNotSupported);
  }
  return 0;
}

// One line inside the block of the current object.
int ReadObjectKeyword(SceneReader* r, SceneObject** current) {
  // "ShadowOptions" ends the object's block: with *current set to none, the object pass ignores
  // further lines until the next object keyword.
  SceneObject* object = *current;
  const char* line = r->line;
  if (Contains(line, "ObjectMotion")) {
    ReadBlock(r, &object->node.motion);
  } else if (Contains(line, "ParentObject")) {
    return ReadNodeLink(r, "ParentObject", &object->node.parent);
  } else if (Contains(line, "GoalObject")) {
    // A warning only; the line is otherwise ignored and loading continues.
    EngineWarning(nullptr, "Goal object used. Inverse Kinematics are not supported.",
                  FeatureNotSupported);
  } else if (Contains(line, "PivotPoint")) {
    // Numbers missing from the line leave the earlier pivot values in place.
    sscanf(line, "%*s %f %f %f", &object->node.pivot.x, &object->node.pivot.y,
           &object->node.pivot.z);
  } else if (Contains(line, "ObjDissolve")) {
    object->flags |= kObjectDissolve;
    ReadValueOrEnvelope(r, &object->dissolve, &object->dissolveEnvelope, &object->flags,
                        kObjectDissolveEnvelope);
  } else if (Contains(line, "Metamorph")) {
    return ReadMorph(r, object);
  } else if (Contains(line, "MTSEMorphing")) {
    if (ReadUnsigned(line) != 0) object->flags |= kObjectSingleMorphEnvelope;
  } else if (Contains(line, "UnaffectedByFog")) {
    if (ReadUnsigned(line) == 1) object->flags |= kObjectUnaffectedByFog;
  } else if (Contains(line, "ShadowOptions")) {
    *current = nullptr;
    Report.detailsText[0] = '\0';
    RestoreLoadingText(r);
  }
  return 0;
}

// Objects reachable from object i: edge 0 its target, edge 1 its parent
// (node links), or edge 0 its morph target (morph links); -1 for none.
using ObjectLinks = int (*)(const Scene* scene, int i, int edge);

// The byte offset from objects[0].node divided by the record size: the node of objects[2] lies 2 ×
// sizeof(SceneObject) bytes on, giving 2.
int NodeObject(const Scene* scene, const TransformNode* node) {
  if (node == nullptr) return -1;
  const auto offset =
      reinterpret_cast<const char*>(node) - reinterpret_cast<const char*>(&scene->objects[0].node);
  return static_cast<int>(offset / static_cast<long>(sizeof(SceneObject)));
}

int NodeLinks(const Scene* scene, int i, int edge) {
  const TransformNode& node = scene->objects[i].node;
  return NodeObject(scene, edge == 0 ? node.target : node.parent);
}

// A morph link has only edge 0, so edge 1 always answers -1.
int MorphLinks(const Scene* scene, int i, int edge) {
  const SceneObject* target = scene->objects[i].morphTarget;
  return edge == 0 && target != nullptr ? static_cast<int>(target - scene->objects) : -1;
}

// Depth-first search over the objects' links without recursion: an object
// on a cycle (1-based), 0 when there is none, or -1 when memory ran out.
int FindLinkCycle(const Scene* scene, ObjectLinks links) {
  // `path` is the explicit stack of the search; each object enters it at most once, so `count`
  // entries are enough.
  const int count = scene->objectCount;
  auto* state = static_cast<uint8_t*>(EngineAlloc(count));  // 0 new, 1 on the path, 2 done
  auto* edge = static_cast<uint8_t*>(EngineAlloc(count));
  auto* path = static_cast<int*>(EngineAlloc(count * sizeof(int)));
  int cycle = state && edge && path ? 0 : -1;
  for (int start = 0; start < count && cycle == 0; ++start) {
    if (state[start] != 0) continue;
    int depth = 0;
    path[depth++] = start;
    state[start] = 1;
    while (depth > 0 && cycle == 0) {
      const int i = path[depth - 1];
      // Both edges tried, so the object is finished and popped; for MorphLinks the second edge is
      // the -1 one.
      if (edge[i] == 2) {
        state[i] = 2;
        --depth;
        continue;
      }
      // The post-increment means the next visit to i tries its following edge.
      const int next = links(scene, i, edge[i]++);
      if (next < 0) continue;
      // Reaching an object still on the path closes a cycle. If objects[0] has objects[1] as
      // parent and objects[1] has objects[0] as parent, the search from 0 pushes 1, whose parent 0
      // is on the path, giving 1.
      if (state[next] == 1) {
        cycle = next + 1;
      } else if (state[next] == 0) {
        state[next] = 1;
        path[depth++] = next;
      }
    }
  }
  EngineFree(state);
  EngineFree(edge);
  EngineFree(path);
  return cycle;
}

// Running out of memory answers NotEnoughMemory without a report; a cycle is reported with its
// 1-based object number.
int CheckLinkCycles(const Scene* scene, ObjectLinks links, const char* what) {
  const int cycle = FindLinkCycle(scene, links);
  if (cycle < 0) return NotEnoughMemory;
  if (cycle == 0) return 0;
  SetReportDetailsText("%s of object %d lead back to itself", what, cycle);
  return Fail(InvalidStructure);
}

// A morphing object and its target must differ only by vertex positions;
// the morphing object then gets working vertices of its own.
int PrepareMorphing(SceneReader* r) {
  Scene* scene = r->scene;
  // The cycle check comes first. Every morphing object has a target here, because ReadMorph fails
  // without one.
  if (int result = CheckLinkCycles(scene, MorphLinks, "Morph targets")) return result;
  for (int i = 0; i < scene->objectCount; ++i) {
    SceneObject* object = &scene->objects[i];
    if (!(object->flags & kObjectMorphing)) continue;
    const SceneObject* target = object->morphTarget;
    // Group counts must match, and the vertex counts must match group by group in order.
    bool same = target->groupCount == object->groupCount;
    for (int g = 0; same && g < object->groupCount; ++g)
      same = target->groups[g].vertexCount == object->groups[g].vertexCount;
    if (!same) {
      int result = EngineError("Invalid morphing target!",
                               "You must have objects which only differ by vertices location",
                               FeatureNotSupported);
      return result != 0 ? result : FeatureNotSupported;
    }
    for (int g = 0; g < object->groupCount; ++g) {
      SurfaceGroup* group = &object->groups[g];
      // Empty groups and groups that already own a working array are skipped. On failure the
      // working pointer falls back to the base array, so FreeObject does not free it twice.
      if (group->vertexCount == 0 || group->workingVertices != group->baseVertices) continue;
      const uint32_t bytes = static_cast<uint32_t>(group->vertexCount) * sizeof(MeshVertex);
      group->workingVertices = static_cast<MeshVertex*>(EngineAlloc(bytes));
      if (group->workingVertices == nullptr) {
        group->workingVertices = group->baseVertices;
        return NotEnoughMemory;
      }
      memcpy(group->workingVertices, group->baseVertices, bytes);
    }
  }
  return 0;
}

int ObjectPass(SceneReader* r) {
  Scene* scene = r->scene;
  const int total = r->objectLines + r->nullLines;
  if (total == 0) return Fail(IncorrectFile);
  // Sized from CountItems; a later object keyword beyond this count is refused through
  // RefuseExtraItem.
  scene->objects = static_cast<SceneObject*>(EngineAlloc(total * sizeof(SceneObject)));
  if (scene->objects == nullptr) return NotEnoughMemory;
  scene->objectCount = total;

  Rewind(r);
  int next = 0;
  SceneObject* current = nullptr;
  bool ambientColor = false;
  // The pass ends after the first line containing "AmbientColor". That line is first handled like
  // any other line, then read as the ambient colour.
  while (!ambientColor && NextLine(r)) {
    if (Contains(r->line, "LoadObject ")) {
      if (next == total) return RefuseExtraItem("LoadObject");
      // The match on "LoadObject " guarantees a space, and the rest of the line after the first
      // space is the path.
      const char* path = strchr(r->line, ' ') + 1;
      SetReportDebugText("Loading object file '%s'", path);
      if (int result = LoadObjectFile(path, next, scene)) return result;
      current = &scene->objects[next++];
    } else if (Contains(r->line, "AddNullObject")) {
      if (next == total) return RefuseExtraItem("AddNullObject");
      current = &scene->objects[next++];
    } else if (current != nullptr) {
      if (int result = ReadObjectKeyword(r, &current)) return result;
    }
    ambientColor = Contains(r->line, "AmbientColor");
  }
  if (r->refused != 0) return r->refused;
  if (ambientColor) scene->ambientColor = ReadColor(r->line);

  // When the intensity is an envelope, ambientValue is not computed here.
  if (FindLine(r, "AmbIntensity") > 0) {
    if (!ReadValueOrEnvelope(r, &scene->ambientIntensity, &scene->ambientEnvelope,
                             &scene->sceneFlags, kSceneAmbientEnvelope)) {
      ColorToValue(scene->ambientColor, scene->ambientIntensity, scene->ambientValue);
    }
  }
  if (r->refused != 0) return r->refused;
  if (int result = PrepareMorphing(r)) return result;
  RestoreLoadingText(r);
  return 0;
}

// The value is computed from the colour known when "LgtIntensity" is read, so a "LightColor" line
// after it leaves the value unchanged.
int ReadLightKeyword(SceneReader* r, SceneLight* light) {
  const char* line = r->line;
  if (Contains(line, "LightMotion")) {
    ReadBlock(r, &light->node.motion);
  } else if (Contains(line, "LightType")) {
    light->type = ReadUnsigned(line);
    // Types 0 to 3 pass; 4 or more is refused.
    if (light->type > kLightTypeMax) {
      int result = EngineError(nullptr, "Light type not supported", FeatureNotSupported);
      return result != 0 ? result : FeatureNotSupported;
    }
  } else if (Contains(line, "LightColor")) {
    light->color = ReadColor(line);
  } else if (Contains(line, "NoSpecular")) {
    if (ReadUnsigned(line) == 1) light->flags |= kLightNoSpecular;
  } else if (Contains(line, "NoDiffuse")) {
    if (ReadUnsigned(line) == 1) light->flags |= kLightNoDiffuse;
  } else if (Contains(line, "ParentObject")) {
    return ReadNodeLink(r, "ParentObject", &light->node.parent);
  } else if (Contains(line, "TargetObject")) {
    return ReadNodeLink(r, "TargetObject", &light->node.target);
  } else if (Contains(line, "LgtIntensity")) {
    if (!ReadValueOrEnvelope(r, &light->intensity, &light->intensityEnvelope, &light->flags,
                             kLightIntensityEnvelope)) {
      ColorToValue(light->color, light->intensity, light->value);
    }
  } else if (Contains(line, "LightFalloff")) {
    int falloff = 0;
    // "%i" also reads hexadecimal and octal forms; any non-zero value sets the flag.
    sscanf(line, "%*s %i", &falloff);
    if (falloff != 0) light->flags |= kLightFalloff;
  } else if (Contains(line, "LightRange")) {
    ReadValueOrEnvelope(r, &light->range, &light->rangeEnvelope, &light->flags,
                        kLightRangeEnvelope);
  }
  return 0;
}

int LightPass(SceneReader* r) {
  Scene* scene = r->scene;
  // A scene needs at least one "AddLight" line.
  if (r->lightLines == 0) return Fail(IncorrectFile);
  scene->lights = static_cast<SceneLight*>(EngineAlloc(r->lightLines * sizeof(SceneLight)));
  if (scene->lights == nullptr) return NotEnoughMemory;
  scene->lightCount = r->lightLines;

  Rewind(r);
  // Starts after the "AmbIntensity" line, so object and ambient lines are not read as light
  // keywords. The pass ends at "ShowCamera".
  FindLine(r, "AmbIntensity");
  int next = 0;
  SceneLight* current = nullptr;
  while (NextLine(r)) {
    if (strcmp(r->line, "AddLight") == 0) {
      if (next == scene->lightCount) return RefuseExtraItem("AddLight");
      current = &scene->lights[next++];
    } else if (current != nullptr) {
      if (int result = ReadLightKeyword(r, current)) return result;
    }
    if (Contains(r->line, "ShowCamera")) break;
  }
  if (r->refused != 0) return r->refused;
  RestoreLoadingText(r);
  return 0;
}

// Fog, backdrop and clipping keywords of the camera block.
void ReadFogKeyword(SceneReader* r) {
  Scene* scene = r->scene;
  const char* line = r->line;
  // The whole fog word is rewritten, dropping envelope and backdrop flags set earlier. Type 2
  // gives kFogOn | 4 = 5; type 0 or above 3 leaves the word 0.
  if (Contains(line, "FogType")) {
    int type = 0;
    sscanf(line, "%*s %i", &type);
    scene->fogFlags = kFogOn;
    if (type >= 1 && type <= 3) {
      scene->fogFlags |= static_cast<uint32_t>(type) << 1;
    } else {
      scene->fogFlags &= ~kFogOn;
    }
  } else if (Contains(line, "FogMinDist")) {
    ReadValueOrEnvelope(r, &scene->fogStart, &scene->fogStartEnvelope, &scene->fogFlags,
                        kFogStartEnvelope);
  } else if (Contains(line, "FogMaxDist")) {
    ReadValueOrEnvelope(r, &scene->fogEnd, &scene->fogEndEnvelope, &scene->fogFlags,
                        kFogEndEnvelope);
  } else if (Contains(line, "FogColor")) {
    scene->fogColor = ReadColor(line);
  } else if (Contains(line, "BackdropColor")) {
    scene->backdropColor = ReadColor(line);
  } else if (Contains(line, "BackdropFog")) {
    if (ReadUnsigned(line) != 0) scene->fogFlags |= kFogBackdrop;
  } else if (Contains(line, "ZClipNear")) {
    scene->camera.near = ReadFloat(line);
  } else if (Contains(line, "ZClipFar")) {
    scene->camera.far = ReadFloat(line);
  }
}

// Camera keywords are tested first; every other line goes to ReadFogKeyword, so a "TargetObject"
// here belongs to the camera.
int ReadCameraKeyword(SceneReader* r) {
  SceneCamera* camera = &r->scene->camera;
  const char* line = r->line;
  if (Contains(line, "CameraMotion ")) {
    ReadBlock(r, &camera->node.motion);
  } else if (Contains(line, "TargetObject")) {
    return ReadNodeLink(r, "TargetObject", &camera->node.target);
  } else if (Contains(line, "ParentObject")) {
    return ReadNodeLink(r, "ParentObject", &camera->node.parent);
  } else if (Contains(line, "ZoomFactor")) {
    ReadValueOrEnvelope(r, &camera->zoom, &camera->zoomEnvelope, &camera->flags,
                        kCameraZoomEnvelope);
  } else {
    ReadFogKeyword(r);
  }
  return 0;
}

int CameraPass(SceneReader* r) {
  SceneCamera* camera = &r->scene->camera;
  // Defaults are set before the scan so the file's "ZClipNear" and "ZClipFar" lines override them.
  camera->near = 1.0f;
  camera->far = 5000.0f;
  Rewind(r);
  const bool found = FindLine(r, "ShowCamera ") > 0;
  if (r->refused != 0) return r->refused;
  if (!found) {
    SetReportDetailsText("Can't find camera informations!");
    return Fail(IncorrectFile);
  }
  // The block runs from "ShowCamera " to the first line containing "RenderMode", and that line is
  // read as a keyword too.
  while (NextLine(r)) {
    if (int result = ReadCameraKeyword(r)) return result;
    if (Contains(r->line, "RenderMode")) break;
  }
  if (r->refused != 0) return r->refused;
  // A camera without motion keys is refused.
  if (camera->node.motion.keys == nullptr || camera->node.motion.keyCount < 1) {
    SetReportDetailsText("Can't find camera motion!");
    return Fail(IncorrectFile);
  }
  RestoreLoadingText(r);
  return 0;
}

// What the renderer keeps with the scene: the room for its order of the
// objects, and the cells of the large groups.
int PrepareDrawing(Scene* scene) {
  // One key per object, whether or not it is drawn.
  scene->drawOrder =
      static_cast<ObjectDrawKey*>(EngineAlloc(scene->objectCount * sizeof(ObjectDrawKey)));
  if (scene->drawOrder == nullptr) return NotEnoughMemory;
  return BuildSceneCells(scene);
}

int ReadSceneParts(SceneReader* r) {
  Scene* scene = r->scene;
  // Both tables are allocated before any pass, because LoadObjectFile registers surfaces and
  // textures in them.
  scene->surfaces = static_cast<Surface*>(EngineAlloc(kSceneSurfaceCapacity * sizeof(Surface)));
  scene->textures =
      static_cast<TextureEntry*>(EngineAlloc(kSceneTextureCapacity * sizeof(TextureEntry)));
  if (scene->surfaces == nullptr || scene->textures == nullptr) return NotEnoughMemory;
  int result = ReadHeader(r);
  if (result == 0) result = CountItems(r);
  if (result == 0) result = ObjectPass(r);
  if (result == 0) result = LightPass(r);
  if (result == 0) result = CameraPass(r);
  // Evaluating a node evaluates its parent and target first: a cycle would never end.
  if (result == 0) result = CheckLinkCycles(scene, NodeLinks, "Parents and targets");
  if (result == 0) result = PrepareDrawing(scene);
  return result;
}

// The whole member in engine memory, with a newline after it, behind a stream.
int OpenSceneText(ArchiveFile* file, SceneReader* r) {
  // A negative member size is treated as 0.
  const uint32_t size = file->size > 0 ? static_cast<uint32_t>(file->size) : 0;
  r->text = static_cast<char*>(EngineAlloc(size + 1));
  if (r->text == nullptr) return NotEnoughMemory;
  const size_t read = fread(r->text, 1, size, file->stream);
  // The appended newline ends the last line even when the file does not, so ReadSceneLine strips
  // it the same way as the others.
  r->text[read] = '\n';
  r->file.size = static_cast<int32_t>(read + 1);
  r->file.start = 0;
  // The stream covers only the copy, so the archive can be closed at once and no read runs into
  // the next member.
  r->file.stream = fmemopen(r->text, read + 1, "r");
  return r->file.stream != nullptr ? 0 : Fail(FileNotFound);
}

}  // namespace

int LoadScene(const char* path, Scene* scene) {
  // The scene is cleared first. On failure it keeps what the passes allocated, and kSceneLoaded
  // stays clear.
  memset(scene, 0, sizeof *scene);
  SceneReader reader = {};
  SceneReader* r = &reader;
  r->scene = scene;
  snprintf(r->loadingText, sizeof r->loadingText, "Loading scene file '%s'", path);
  RestoreLoadingText(r);

  ArchiveFile* file = ArchiveOpen(path, "r");
  if (file == nullptr) return Fail(FileNotFound);
  int result = OpenSceneText(file, r);
  // Closed before parsing; from here on, everything is read from the copy.
  ArchiveClose(file);
  if (result == 0) result = ReadSceneParts(r);
  if (r->file.stream != nullptr) fclose(r->file.stream);
  EngineFree(r->text);
  if (result != 0) return result;

  // The name is cut to 255 characters.
  snprintf(scene->path, sizeof scene->path, "%s", path);
  // Set last, only after every pass has succeeded.
  scene->flags |= kSceneLoaded;
  Report.debugText[0] = '\0';
  return 0;
}
