/*
 * Checks a Module against a FormatLimits table before either writer emits bytes, and throws
 * FormatError at the first thing that does not fit. checkModule works in a fixed order:
 * module-wide counts, speed and tempo, orders that name existing patterns, each pattern's shape
 * and then its cells (row by row, channel by channel), and last each sample's fields. The formats
 * differ only in the limits passed in and in commandNumber, which uses IT letters when the format
 * name is "IT" and MOD hex digits for any other name.
 */
#include "tools/modwriter/validate.h"

#include <string>

namespace modwriter::detail {

void fail(const FormatLimits& limits, const std::string& what) {
  // The format name leads the message, e.g. "IT: tempo out of range".
  throw FormatError(std::string(limits.format) + ": " + what);
}

int commandNumber(const FormatLimits& limits, char command) {
  // This compares the text, not a flag, so any format not named exactly "IT" gets MOD numbering:
  // 'C' is 3 in IT but 12 in MOD, and a lowercase letter is -1 in both.
  if (std::string(limits.format) == "IT") {
    if (command >= 'A' && command <= 'Z') return command - 'A' + 1;
    return -1;
  }
  if (command >= '0' && command <= '9') return command - '0';
  if (command >= 'A' && command <= 'F') return command - 'A' + 10;
  return -1;
}

namespace {

std::string where(size_t pattern, int row, int channel) {
  return "pattern " + std::to_string(pattern) + " row " + std::to_string(row) + " channel " +
         std::to_string(channel);
}

void checkCell(const Module& m, const FormatLimits& lim, const Cell& c, const std::string& at) {
  bool off = c.note == noteOff || c.note == noteCut;
  // noteOff and noteCut pass only where allow_note_off is set; elsewhere they face the range check
  // and fail it (254 > 84 in MOD).
  if (c.note != noNote && !(off && lim.allow_note_off) &&
      (c.note < lim.min_note || c.note > lim.max_note))
    fail(lim, at + ": note " + std::to_string(c.note) + " out of range");
  // Instruments are 1-based, so with 3 samples the values 1..3 pass and 0 (none) always passes.
  if (c.instrument > m.samples.size())
    fail(lim, at + ": sample " + std::to_string(c.instrument) + " does not exist");
  if (c.command != 0 && commandNumber(lim, c.command) < 0)
    fail(lim, at + ": no effect command '" + std::string(1, c.command) + "'");
  if (c.volume != noVolume) {
    // With a volume column any raw byte up to 212 is allowed; without one only 0..64, because the
    // volume becomes an effect parameter.
    if (lim.volume_column ? c.volume > 212 : c.volume > 64)
      fail(lim, at + ": volume " + std::to_string(c.volume) + " out of range");
    // Without a volume column the volume is written as an effect, so it cannot share a cell with
    // another command.
    if (!lim.volume_column && c.command != 0)
      fail(lim, at + ": volume and effect in one cell (the format has no volume column)");
  }
}

}  // namespace

void checkModule(const Module& m, const FormatLimits& lim) {
  if (m.channels < lim.min_channels || m.channels > lim.max_channels)
    fail(lim, "channel count " + std::to_string(m.channels) + " not supported");
  // An empty order list is rejected, so the writers can read orders[0].
  if (m.orders.empty() || m.orders.size() > lim.max_orders)
    fail(lim, "order count " + std::to_string(m.orders.size()) + " not supported");
  if (m.patterns.empty() || m.patterns.size() > lim.max_patterns)
    fail(lim, "pattern count " + std::to_string(m.patterns.size()) + " not supported");
  if (m.samples.size() > lim.max_samples)
    fail(lim, "too many samples (" + std::to_string(m.samples.size()) + ")");
  if (m.speed < 1 || m.speed > lim.max_speed) fail(lim, "speed out of range");
  if (m.tempo < lim.min_tempo || m.tempo > lim.max_tempo) fail(lim, "tempo out of range");
  for (size_t i = 0; i < m.orders.size(); ++i)
    if (m.orders[i] >= m.patterns.size())
      fail(lim,
           "order " + std::to_string(i) + " names missing pattern " + std::to_string(m.orders[i]));
  for (size_t p = 0; p < m.patterns.size(); ++p) {
    const Pattern& pat = m.patterns[p];
    // The cells size is compared as well, because the writers walk rows x channels and must cover
    // exactly the vector.
    if (pat.channels != m.channels || pat.rows < lim.min_rows || pat.rows > lim.max_rows ||
        pat.cells.size() != static_cast<size_t>(pat.rows * pat.channels))
      fail(lim, "pattern " + std::to_string(p) + " has a shape the format cannot hold");
    for (int r = 0; r < pat.rows; ++r)
      for (int ch = 0; ch < pat.channels; ++ch) checkCell(m, lim, pat.at(r, ch), where(p, r, ch));
  }
  for (size_t s = 0; s < m.samples.size(); ++s) {
    const Sample& smp = m.samples[s];
    std::string at = "sample " + std::to_string(s + 1);
    if (smp.bits != 8 && smp.bits != 16) fail(lim, at + ": bits must be 8 or 16");
    // A loop is checked only when it exists; loop_end is exclusive, so loop_end equal to the frame
    // count passes.
    if (smp.loop_end > smp.loop_start && smp.loop_end > smp.pcm.size())
      fail(lim, at + ": loop ends after the sample");
    // These sample checks run for both formats, so an IT sample also has its finetune checked and
    // a MOD sample its c5_speed and global volume.
    if (smp.volume < 0 || smp.volume > 64) fail(lim, at + ": volume out of range");
    if (smp.global_volume < 0 || smp.global_volume > 64)
      fail(lim, at + ": global volume out of range");
    if (smp.finetune < -8 || smp.finetune > 7) fail(lim, at + ": finetune out of range");
    if (smp.c5_speed < 1 || smp.c5_speed > 9999999) fail(lim, at + ": C-5 speed out of range");
  }
}

}  // namespace modwriter::detail
