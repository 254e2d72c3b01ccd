// Reads one motion or envelope block of a LightWave scene file.

#include <cstdint>
#include <cstdio>

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/core/report.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_lines.h"

namespace {

constexpr int kLineSize = 256;

// Every number of a block takes at least one character and all but the last
// a separator, so a block of `numbers` values needs 2·numbers − 1 bytes. A
// count beyond that is a damaged file, not something to allocate for.
bool BlockFits(ArchiveFile* file, uint64_t channels, uint64_t keys) {
  const uint64_t stride = channels + kKeyHeaderFloats;
  if (stride > INT32_MAX || keys > INT32_MAX) return false;
  const int64_t left = static_cast<int64_t>(file->size) - ArchiveTell(file);
  const uint64_t remaining = left > 0 ? static_cast<uint64_t>(left) : 0;
  return keys * stride <= (remaining + 1) / 2;
}

}  // namespace

void ReadMotion(ArchiveFile* file, Motion* motion) {
  FILE* stream = file->stream;
  unsigned channels = 0, keyCount = 0;
  if (std::fscanf(stream, "%u %u", &channels, &keyCount) != 2) {
    // Whatever was not read counts as 0: an empty motion.
  }

  motion->keyStride = kKeyHeaderFloats;
  motion->keyCount = 0;
  motion->endBehavior = kEndBehaviorReset;
  motion->keys = nullptr;

  if (!BlockFits(file, channels, keyCount)) {
    SetReportDetailsText("Motion block of %u keys with %u channels does not fit in the file!",
                         keyCount, channels);
    EngineError(nullptr, nullptr, IncorrectFile);
  } else {
    const int stride = static_cast<int>(channels) + kKeyHeaderFloats;
    const int count = static_cast<int>(keyCount);
    motion->keyStride = stride;
    motion->keyCount = count;
    if (count > 0) {
      motion->keys =
          static_cast<float*>(EngineAlloc(static_cast<uint32_t>(count) * stride * sizeof(float)));
    }
    if (motion->keys != nullptr) {
      // The file gives a key's channel values first and its five parameters
      // last; in memory the parameters come first.
      for (int i = 0; i < count; ++i) {
        float* key = motion->keys + i * stride;
        for (int c = kKeyHeaderFloats; c < stride; ++c) std::fscanf(stream, "%f", &key[c]);
        for (int c = 0; c < kKeyHeaderFloats; ++c) std::fscanf(stream, "%f", &key[c]);
      }
    } else {
      motion->keyCount = 0;  // allocation refused and reported
    }
  }

  char line[kLineSize];
  if (FindSceneLine("EndBehavior", line, kLineSize, stream) > 0) {
    std::sscanf(line, "%*s %u", &motion->endBehavior);
  }
}
