#pragma once
// A scene's texture table: the scene holds the entries (Scene::textures,
// Scene::textureCount); the table's rules are engine/textures'
// (vantor::FindOrAddTexture).
//
// Threads: the engine's one thread only.

struct Scene;
struct TextureEntry;

// The entry named `name` (compared case-insensitively) in the scene's texture
// table, added all zero apart from its name when it is not there yet. Needs
// the table allocated (LoadScene does that). Reports and answers none for a
// name of 256 characters or more (InvalidStructure) and for a 129th distinct
// name (StructuresOverflow).
TextureEntry* RegisterTexture(Scene* scene, const char* name);
