#pragma once
// Pieces shared by the parts of the show: sync positions in script format,
// the local time a sync callback records, and the pictures a part registers
// in its own scene.
//
// Threads: SyncLocalTime may run on the sound library's callback thread; the
// rest runs on the application's thread during start-up.

#include <cstdint>

#include "demo/runtime/scene_event.h"

struct Scene;
struct TextureEntry;

// A position sync as the script writes it: order in the high 16 bits, the
// plain row (not times 10) in the low 16. AddSync swaps the halves.
constexpr uint32_t SyncAt(uint32_t order, uint32_t row) {
  return order << 16 | row;
}

// The event's local time of the frame in which a sync arrives: the owner's
// frame clock minus the event's start time (unsigned). For sync callbacks.
uint32_t SyncLocalTime(const TimelineEvent* event);

// RegisterTexture of `name` in `scene`, then LoadTextureImage of `imageFile`
// into that entry. Failures are reported by the engine; a name that could not
// be registered (reported) answers none and loads nothing.
TextureEntry* LoadPartTexture(Scene* scene, const char* name, const char* imageFile);
