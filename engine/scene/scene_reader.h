#pragma once
// The LightWave scene reader: one "LWSC" text file into a Scene.
//
// LoadScene reads the keywords the engine can show (objects and null objects
// with motion, parent, target, pivot, dissolve and morphing; lights; the
// camera with zoom, fog, backdrop and clipping; ambient light) in several
// passes from the start of the file, matching keywords by substring, and
// skips every other line. Each "LoadObject " line loads its object file on
// the way (LoadObjectFile), with its surfaces and images.
//
// While it runs, the report's debug text names the file being read
// ("Loading scene file '%s'", "Loading object file '%s'"), so a failure
// reported anywhere inside tells where it happened.
//
// Threads: the engine's one thread only.

struct Scene;

constexpr int kSceneLineSize = 256;  // lines of up to 254 characters, line end apart

// Clears the scene, reads the scene file `path` (archive member or loose
// file) into it and sets kSceneLoaded last. Needs InitEngineFiles (search paths,
// image loaders) and, for archive members, ArchiveMount first. Answers 0, or
// after a report through the error handler its non-zero result; a failed
// load leaves the loaded bit clear and whatever was filled, to be given back
// by FreeScene. The file is read once into engine memory, so no pass runs
// past its end into the next member of an archive.
//
// Refused as IncorrectFile besides the reader's own checks: a line longer
// than 254 characters, "ParentObject", "TargetObject" and "MorphTarget"
// numbers outside 1 .. object count, an object that is its own morph
// target. Refused as InvalidStructure: parents and targets that form a
// cycle, and a morph target chain that comes back to itself.
int LoadScene(const char* path, Scene* scene);
