/*
 * Estimates the music a capture plays by opening each module with libopenmpt and subtracting the
 * seek times of order starts. The stretch before the handover comes from the first module, the
 * rest from the second.
 */
#include "demo/show_length.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

double ModuleSecondsBetween(const std::vector<uint8_t>& image, int32_t from, int32_t to) {
  if (to <= from) return 0;
  openmpt_module* module = openmpt_module_create_from_memory2(
      image.data(), image.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  if (!module) return -1;
  const int32_t orders = openmpt_module_get_num_orders(module);
  // A seek answers the new position in seconds, so two seeks give the span. An order at or past
  // the count stands for the whole duration.
  auto startOf = [&](int32_t order) {
    return order >= orders ? openmpt_module_get_duration_seconds(module)
                           : openmpt_module_set_position_order_row(module, order, 0);
  };
  const double seconds = startOf(to) - startOf(std::max(from, 0));
  openmpt_module_destroy(module);
  // Clamped at 0 so a later order that seeks to an earlier time adds nothing.
  return std::max(seconds, 0.0);
}

double CaptureMusicSeconds(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second,
                           int32_t from, int32_t to, int32_t handover, int32_t end) {
  // From the handover on, the show starts the last part, which plays the
  // second module from its own start.
  from = std::clamp(from, 0, handover);
  // A negative `to` means no cut. Example: from 3, to 12, handover 10, end 14 gives orders 3 to 10
  // on the first module plus 10 to 12 on the second.
  const int32_t stop = to >= 0 ? std::min(to, end) : end;
  double total = 0;
  if (from < handover) {
    const double part = ModuleSecondsBetween(first, from, std::min(stop, handover));
    if (part < 0) return -1;
    total += part;
  }
  if (stop > handover) {
    const double part = ModuleSecondsBetween(second, std::max(from, handover), stop);
    if (part < 0) return -1;
    total += part;
  }
  return total;
}
