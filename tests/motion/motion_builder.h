/*
 * Packs test keys into one flat float array and points a Motion at it. Each key is five header
 * floats (frame, linear, tension, continuity, bias) followed by one value per channel,
 * zero-padded.
 */
#pragma once
// Builds Motion records in memory, laid out as the motion reader stores them.

#include <vector>

#include "engine/scene/motion.h"

struct TestKey {
  float frame;
  std::vector<float> values;
  float linear = 0, tension = 0, continuity = 0, bias = 0;
};

struct TestMotion {
  std::vector<float> storage;
  Motion motion = {};

  TestMotion(int channels, const std::vector<TestKey>& keys, uint32_t endBehavior) {
    const int stride = channels + kKeyHeaderFloats;
    storage.reserve(keys.size() * stride);
    for (const TestKey& key : keys) {
      for (float header : {key.frame, key.linear, key.tension, key.continuity, key.bias})
        storage.push_back(header);
      for (int c = 0; c < channels; ++c)
        storage.push_back(c < static_cast<int>(key.values.size()) ? key.values[c] : 0.0f);
    }
    // The Motion borrows storage's buffer; with no keys the pointer is null.
    motion = {stride, static_cast<int32_t>(keys.size()), endBehavior,
              storage.empty() ? nullptr : storage.data()};
  }
};
