#pragma once
// How long a capture will be, estimated before it starts, for the progress
// line: the time between two orders of a module as libopenmpt's seek
// answers it (exact for modules without pattern loops or jumps back).
#include <cstdint>
#include <vector>

// Seconds from the start of order `from` to the start of order `to` in the
// module `image`; 0 when `to` is not after `from`, -1 when the module cannot
// be read. An order past the module's end counts as its end.
double ModuleSecondsBetween(const std::vector<uint8_t>& image, int32_t from, int32_t to);

// The music a whole capture plays: the first module from `from` up to the
// order `handover`, where the last part takes over on the second module,
// which plays to `end` (a `from` at or past `handover` starts it there, as the
// show does); `to` (-1: none) cuts either short. Orders are those of
// the timeline (the second module's continue the first's). -1 when either
// module needed cannot be read.
double CaptureMusicSeconds(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second,
                           int32_t from, int32_t to, int32_t handover, int32_t end);
