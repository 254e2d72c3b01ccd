// Keyframe evaluation: Kochanek-Bartels Hermite splines, linear segments and
// end behaviours. Scalar code; nothing is allocated or cached.

#include "engine/render/motion_eval.h"

#include <cmath>

void FindKeyInterval(const Motion* motion, float* time, int* k0, int* k1) {
  const int count = motion->keyCount;
  if (count <= 0 || motion->keys == nullptr) {
    *k0 = *k1 = -1;
    return;
  }
  const int stride = motion->keyStride;
  const float* keys = motion->keys;
  const float last = keys[(count - 1) * stride + kKeyFrame];

  float t = *time;
  if (t > last) {
    switch (motion->endBehavior) {
      case kEndBehaviorRepeat:
        // The period runs from frame 0 to the last key, whatever the first key's time.
        t = last > 0.0f ? t - last * std::trunc(t / last) : last;
        break;
      case kEndBehaviorReset:
        t = keys[kKeyFrame];
        break;
      default:  // stop; an unknown behaviour holds the last key too
        t = last;
        break;
    }
  }
  *time = t;

  if (count == 1) {
    *k0 = *k1 = 0;
    return;
  }
  int i = 0;
  while (i < count && !(keys[i * stride + kKeyFrame] >= t)) ++i;
  // No bounding key (a not-a-number time, or repeat rounding just past the
  // end): stay on the last segment rather than read past the keys.
  if (i == count) i = count - 1;
  if (i == 0) i = 1;
  *k0 = i - 1;
  *k1 = i;
}

void EvaluateMotion(const Motion* motion, float time, float* out, int outCount) {
  int k0, k1;
  FindKeyInterval(motion, &time, &k0, &k1);
  if (k0 < 0) return;

  const int stride = motion->keyStride;
  const int channels = stride - kKeyHeaderFloats < outCount ? stride - kKeyHeaderFloats : outCount;
  const float* keys = motion->keys;
  const float* key0 = keys + k0 * stride;
  const float* key1 = keys + k1 * stride;
  const float* y0 = key0 + kKeyHeaderFloats;
  const float* y1 = key1 + kKeyHeaderFloats;

  const float t0 = key0[kKeyFrame];
  const float t1 = key1[kKeyFrame];
  const float dt = t1 - t0;
  // A single key, or two keys on one frame (not expected from a scene file): the later key's
  // values.
  if (k0 == k1 || dt == 0.0f) {
    for (int c = 0; c < channels; ++c) out[c] = y1[c];
    return;
  }
  float u = (time - t0) / dt;

  const int count = motion->keyCount;
  const float lastFrame = std::trunc(keys[(count - 1) * stride + kKeyFrame]);
  const bool linear = key1[kKeyLinear] == 1.0f;

  // A linear one-frame step holds key0 until the motion's last frame is reached.
  if (linear && dt == 1.0f) u = time < lastFrame ? 0.0f : 1.0f;

  if (linear) {
    for (int c = 0; c < channels; ++c) out[c] = y0[c] + u * (y1[c] - y0[c]);
    return;
  }

  const float u2 = u * u, u3 = u2 * u;
  const float h2 = 3.0f * u2 - 2.0f * u3;
  const float h1 = 1.0f - h2;
  const float h3 = u3 - 2.0f * u2 + u;
  const float h4 = u3 - u2;

  const float tension0 = key0[kKeyTension], continuity0 = key0[kKeyContinuity],
              bias0 = key0[kKeyBias];
  const float tension1 = key1[kKeyTension], continuity1 = key1[kKeyContinuity],
              bias1 = key1[kKeyBias];
  const float a0 = (1.0f - tension0) * (1.0f + continuity0) * (1.0f + bias0);
  const float b0 = (1.0f - tension0) * (1.0f - continuity0) * (1.0f - bias0);
  const float a1 = (1.0f - tension1) * (1.0f - continuity1) * (1.0f + bias1);
  const float b1 = (1.0f - tension1) * (1.0f + continuity1) * (1.0f - bias1);

  const float* prev = (t0 != 0.0f && k0 > 0) ? keys + (k0 - 1) * stride : nullptr;
  const float* next = (t1 != lastFrame && k1 < count - 1) ? keys + (k1 + 1) * stride : nullptr;
  const float s0 = prev ? dt / (t1 - prev[kKeyFrame]) : 0.0f;
  const float s1 = next ? dt / (next[kKeyFrame] - t0) : 0.0f;

  for (int c = 0; c < channels; ++c) {
    const float d = y1[c] - y0[c];
    const float g0 =
        prev ? s0 * (a0 * (y0[c] - prev[kKeyHeaderFloats + c]) + b0 * d) : 0.5f * (a0 + b0) * d;
    const float g1 =
        next ? s1 * (a1 * d + b1 * (next[kKeyHeaderFloats + c] - y1[c])) : 0.5f * (a1 + b1) * d;
    out[c] = h1 * y0[c] + h2 * y1[c] + h3 * g0 + h4 * g1;
  }
}
