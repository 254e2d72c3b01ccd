#pragma once
// Internal: what the loader checks and changes in a module image before
// libopenmpt plays it. Knows the MOD and IT layouts; other formats are left to
// libopenmpt.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// libopenmpt loads a truncated module without complaint (missing patterns and
// sample data become silence), so the loader checks first that everything a
// MOD or IT header declares lies inside the image.

// `type` is libopenmpt's format name ("mod", "it", ...). Answers false when a
// MOD or IT image is shorter than the parts its headers declare.
bool ModuleImageComplete(const char* type, const uint8_t* data, size_t size);

// Sync-effect commands are markers only for the library the show was made
// with, while OpenMPT plays them: E8x in a MOD pans the channel, S2x in an IT
// sets the note's finetune. Clears them in a complete MOD (tagged) or IT image
// of the given libopenmpt type; answers how many were cleared.
size_t ClearSyncCommands(const char* type, std::vector<uint8_t>& image);

}  // namespace sound
