#pragma once
// Motion: one keyframe track of a scene, as ReadMotion takes it from a
// LightWave scene file. A node motion has nine channels (x, y, z; heading,
// pitch, bank in degrees; scale x, y, z); an envelope is a Motion with one
// channel. Evaluation is in engine/render/motion_eval.h.
//
// Threads: the engine's one thread only.

#include <cstdint>

struct ArchiveFile;

// End behaviours: what a time past the last key means.
constexpr uint32_t kEndBehaviorReset = 0;   // back to the first key
constexpr uint32_t kEndBehaviorStop = 1;    // hold the last key
constexpr uint32_t kEndBehaviorRepeat = 2;  // loop over frames 0 .. last

// Floats of a key before its channel values: frame, linear flag, tension,
// continuity, bias.
constexpr int kKeyHeaderFloats = 5;
constexpr int kKeyFrame = 0;
constexpr int kKeyLinear = 1;  // the segment ending at this key is linear when exactly 1.0
constexpr int kKeyTension = 2;
constexpr int kKeyContinuity = 3;
constexpr int kKeyBias = 4;

struct Motion {
  int32_t keyStride;  // floats per key: channel count + 5
  int32_t keyCount;
  uint32_t endBehavior;  // kEndBehavior*
  float* keys;           // keyCount × keyStride floats, owned by the scene; none when absent
};

// Reads one motion or envelope block from the file's stream, starting right
// after the block's header line: "c n", then per key c channel values and
// the five key parameters, then the "EndBehavior" line. Fills every field of
// `motion` (its old keys, if any, are not released) and leaves the stream
// after the "EndBehavior" line. A key count that cannot fit in what is left
// of the file is refused with IncorrectFile through EngineError: the motion
// is then left without keys and the block is skipped up to its end line.
void ReadMotion(ArchiveFile* file, Motion* motion);
