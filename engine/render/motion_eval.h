#pragma once
// Keyframe evaluation: Kochanek-Bartels (tension, continuity, bias) Hermite
// splines with per-key linear segments and the track's end behaviour.
// Scalar, allocation-free, nothing cached between calls.
//
// Expects what ReadMotion produces from well-formed scene files: increasing key
// times in whole frames. Time is scene time in frames.
//
// Threads: any, as long as nothing writes the motion meanwhile.

#include "engine/scene/motion.h"

// Applies the end behaviour to *time (only when it lies past the last key)
// and finds the keys k0, k1 that bound it; k0 == k1 == 0 for a single key.
// A motion without keys gives k0 == k1 == -1 and leaves *time alone. An end
// behaviour other than reset, stop or repeat holds the last key.
void FindKeyInterval(const Motion* motion, float* time, int* k0, int* k1);

// Writes the motion's values at `time` to out[0 .. n-1], n = the smaller of
// its channel count and outCount; out[n ..] are left as they were, and so is
// all of out for a motion without keys. For an envelope, out may be the very
// field the envelope drives.
void EvaluateMotion(const Motion* motion, float time, float* out, int outCount);
