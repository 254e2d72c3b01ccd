/*
 * Opens libopenmpt decoders from a module image, collects the image's sync-effect commands before
 * they are cleared from the copy that is actually played, and drives playback of one module.
 * decode reads in large blocks until a few frames before the predicted end of a row, then one
 * frame at a time, so startRow sees each row change at its exact frame. startRow records that
 * frame in a ring of row starts and appends the syncs the row fires. positionAt reads that ring
 * back to turn a heard frame into order, row and part of a row. playFrom resets the run state that
 * decode and positionAt depend on.
 */
#include "platform/sound/music_channel.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/sound/module_image.h"

namespace sound {

namespace {

// Frames before and after a predicted row start that are decoded one at a
// time. libopenmpt rounds a tick to whole frames, so a prediction made from the
// tempo is off by less than a frame per tick of the row.
constexpr int64_t kStepMargin = 3;

// A row's ticks last 2.5 / tempo seconds each (the trackers' classic tempo).
double TickFrames(uint32_t rate, int32_t tempo) {
  // Example: 48000 Hz at tempo 125 gives 48000 × 2.5 / 125 = 960 frames per tick. A tempo of zero
  // or below counts as 1, so the result is never infinite.
  return rate * 2.5 / std::max<int32_t>(tempo, 1);
}

// libopenmpt's metadata text as a std::string (its copy is freed here).
std::string Metadata(openmpt_module* module, const char* key) {
  const char* text = openmpt_module_get_metadata(module, key);
  std::string result = text ? text : "";
  openmpt_free_string(text);
  return result;
}

}  // namespace

void OpenMptDeleter::operator()(openmpt_module* module) const {
  openmpt_module_destroy(module);
}

// The decoder has to exist before the completeness check, because the format name the check needs
// comes from libopenmpt's metadata.
OpenMptModule CreateOpenMptModule(const ModuleImage& image) {
  if (!image || image->empty()) return nullptr;
  int error = 0;
  const char* message = nullptr;
  OpenMptModule module(openmpt_module_create_from_memory2(
      image->data(), image->size(), openmpt_log_func_silent, nullptr, openmpt_error_func_store,
      nullptr, &error, &message, nullptr));
  openmpt_free_string(message);
  if (!module) return nullptr;
  // Returning here destroys the decoder through OpenMptDeleter. A truncated MOD or IT image
  // therefore yields null, just like an image libopenmpt refuses.
  if (!ModuleImageComplete(Metadata(module.get(), "type").c_str(), image->data(), image->size()))
    return nullptr;
  // Play once and stop: at the end a read answers fewer frames than asked
  // (after that the decoder's order and row mean nothing).
  openmpt_module_set_repeat_count(module.get(), 0);
  openmpt_module_ctl_set_text(module.get(), "play.at_end", "stop");
  return module;
}

MusicChannel::MusicChannel(HMUSIC handle, ModuleData data, uint32_t rate, bool ramp)
    : handle_(handle),
      image_(std::move(data.image)),
      module_(std::move(data.decoder)),
      rate_(rate),
      ramp_(ramp),
      syncEffects_(std::move(data.syncEffects)) {
  setRamp(ramp);
  // Speed is clamped to at least 1, because positionAt divides by it and subtracts 1 from it.
  runStart_ = {0, 0, 0,
               static_cast<uint16_t>(std::max(1, openmpt_module_get_current_speed(module_.get()))),
               TickFrames(rate_, openmpt_module_get_current_tempo(module_.get()))};
}

int32_t MusicChannel::orderCount() const {
  return openmpt_module_get_num_orders(module_.get());
}

int32_t MusicChannel::rowCount(int32_t order) const {
  if (order < 0 || order >= orderCount()) return 0;
  const int32_t pattern = openmpt_module_get_order_pattern(module_.get(), order);
  // An order entry whose pattern index lies outside the module's patterns has no rows, so it
  // answers 0 rather than querying libopenmpt.
  if (pattern < 0 || pattern >= openmpt_module_get_num_patterns(module_.get())) return 0;
  return openmpt_module_get_pattern_num_rows(module_.get(), pattern);
}

void MusicChannel::setPanSeparation(uint32_t pan) {
  // Example: 50 becomes 100, 0 becomes 0, 100 becomes 200. The setting is stored because playFrom
  // reapplies it to a fresh decoder.
  panSeparation_ = pan;
  // Our 50 is libopenmpt's 100 percent: the module's own stereo width.
  openmpt_module_set_render_param(module_.get(), OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                  static_cast<int32_t>(pan * 2));
}

void MusicChannel::setRamp(bool ramp) {
  ramp_ = ramp;
  openmpt_module_set_render_param(module_.get(), OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                  ramp ? -1 : 0);  // -1: libopenmpt's default ramping
}

namespace {

// Finds every sync-effect command once, so that a row start is a table lookup.
// libopenmpt answers effects as internal numbers; the letter the format shows
// for a number comes from its formatted pattern text.
SyncEffectTable ScanSyncEffects(openmpt_module* mod, const std::string& type) {
  SyncEffectTable table;
  char letter = 0;
  uint8_t high = 0;
  // The sync command is E8x in MOD and XM, and S2x in IT, S3M and MPTM: the letter must match and
  // the parameter's high nibble must equal `high`.
  if (type == "mod" || type == "xm") {
    letter = 'E', high = 0x8;
  } else if (type == "it" || type == "s3m" || type == "mptm") {
    letter = 'S', high = 0x2;
  } else {
    return table;
  }
  enum : int8_t { kUnknown, kSyncLetter, kOther };
  // Caches, per internal effect number, whether its formatted letter is the sync letter. Each
  // distinct number is then formatted only once over the whole scan.
  std::array<int8_t, 256> kind{};
  const int32_t channels = openmpt_module_get_num_channels(mod);
  const int32_t patterns = openmpt_module_get_num_patterns(mod);
  for (int32_t p = 0; p < patterns; ++p) {
    const int32_t rows = openmpt_module_get_pattern_num_rows(mod, p);
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < channels; ++c) {
        const uint8_t effect = openmpt_module_get_pattern_row_channel_command(
            mod, p, r, c, OPENMPT_MODULE_COMMAND_EFFECT);
        if (!effect) continue;
        if (kind[effect] == kUnknown) {
          const char* text = openmpt_module_format_pattern_row_channel_command(
              mod, p, r, c, OPENMPT_MODULE_COMMAND_EFFECT);
          kind[effect] = (text && text[0] == letter) ? kSyncLetter : kOther;
          openmpt_free_string(text);
        }
        if (kind[effect] != kSyncLetter) continue;
        const uint8_t param = openmpt_module_get_pattern_row_channel_command(
            mod, p, r, c, OPENMPT_MODULE_COMMAND_PARAMETER);
        if ((param >> 4) == high)
          table[static_cast<uint32_t>(p) << 16 | static_cast<uint32_t>(r)].push_back(param & 0x0F);
      }
    }
  }
  return table;
}

}  // namespace

ModuleData OpenModuleData(ModuleImage image) {
  ModuleData data{std::move(image), nullptr, {}};
  data.decoder = CreateOpenMptModule(data.image);
  // Without a decoder nothing is scanned, and the original image is kept.
  if (!data.decoder) return data;
  const std::string type = Metadata(data.decoder.get(), "type");
  data.syncEffects = ScanSyncEffects(data.decoder.get(), type);
  // The sync commands are cleared in a copy, so the shared original image stays as loaded.
  auto played = std::make_shared<std::vector<uint8_t>>(*data.image);
  // When nothing is cleared, the original image and its first decoder are kept. Otherwise a second
  // decoder is built from the cleared copy, and it is null if libopenmpt refuses that copy.
  if (!ClearSyncCommands(type.c_str(), *played)) return data;
  data.image = std::move(played);
  data.decoder = CreateOpenMptModule(data.image);
  return data;
}

void MusicChannel::playFrom(int32_t order, int32_t row, OpenMptModule fresh) {
  if (fresh) {
    module_ = std::move(fresh);
    // A new decoder starts with libopenmpt's default render settings, so ramping and stereo
    // separation are set again.
    setRamp(ramp_);
    setPanSeparation(panSeparation_);
  }
  openmpt_module_set_position_order_row(module_.get(), order, row);
  frames_ = 0;
  // The -1 values make the first read count as a row change, so the starting row fires its syncs.
  // With predictedEnd_ at 0, that first read is a single frame, which puts the start at frame 0
  // exactly.
  order_ = row_ = -1;
  predictedEnd_ = 0;
  historyCount_ = 0;
  // This entry answers positionAt until the first row start enters the history.
  runStart_ = {0, static_cast<uint16_t>(order), static_cast<uint16_t>(row),
               static_cast<uint16_t>(std::max(1, openmpt_module_get_current_speed(module_.get()))),
               TickFrames(rate_, openmpt_module_get_current_tempo(module_.get()))};
  playing_ = true;
  ended_ = false;
  held_ = false;
}

uint32_t MusicChannel::decode(float* out, uint32_t frames, uint64_t outputFrame,
                              std::vector<FiredSync>& fired) {
  const uint64_t firstFrame = frames_;
  uint32_t done = 0;
  while (done < frames && playing_) {
    // Example: with predictedEnd_ at 5760.4, stepFrom is 5757. At frames_ 5000 a read asks for at
    // most 757 frames; from 5757 on, each read asks for one frame.
    const int64_t stepFrom = static_cast<int64_t>(std::floor(predictedEnd_)) - kStepMargin;
    uint32_t want = frames - done;
    if (static_cast<int64_t>(frames_) >= stepFrom)
      want = 1;
    else
      want =
          static_cast<uint32_t>(std::min<int64_t>(want, stepFrom - static_cast<int64_t>(frames_)));
    const size_t got = openmpt_module_read_interleaved_float_stereo(
        module_.get(), static_cast<int32_t>(rate_), want, out + 2 * done);
    frames_ += got;
    done += static_cast<uint32_t>(got);
    if (got < want) {  // the end: the decoder's position is no longer meaningful
      ended_ = true;
      playing_ = false;
      break;
    }
    const int32_t order = openmpt_module_get_current_order(module_.get());
    const int32_t row = openmpt_module_get_current_row(module_.get());
    if (order != order_ || row != row_) {
      // The row's first frame is in this read: exact when the read was one frame.
      const uint64_t first = frames_ - got;
      const uint64_t start =
          got == 1 ? first : std::clamp<uint64_t>(std::llround(predictedEnd_), first, frames_ - 1);
      startRow(order, row, start, outputFrame + (start - firstFrame), fired);
    } else if (static_cast<double>(frames_) > predictedEnd_ + kStepMargin) {
      // The row goes on (a pattern delay, a slower tempo): try the next tick.
      predictedEnd_ += tickFrames_;
    }
  }
  outputEnd_ = outputFrame + done;
  return done;
}

void MusicChannel::startRow(int32_t order, int32_t row, uint64_t frame, uint64_t outputFrame,
                            std::vector<FiredSync>& fired) {
  openmpt_module* mod = module_.get();
  const int32_t speed = std::max(1, openmpt_module_get_current_speed(mod));
  tickFrames_ = TickFrames(rate_, openmpt_module_get_current_tempo(mod));
  order_ = order;
  row_ = row;
  // Example: a row starting at frame 0 with speed 6 and 960 frames per tick should end at frame
  // 5760.
  predictedEnd_ = static_cast<double>(frame) + speed * tickFrames_;
  // The ring holds the newest 64 row starts; each new entry overwrites the oldest.
  history_[historyCount_ % kHistory] = {frame, static_cast<uint16_t>(order),
                                        static_cast<uint16_t>(row), static_cast<uint16_t>(speed),
                                        tickFrames_};
  ++historyCount_;

  // Order in the low 16 bits and row in the high 16 bits. This is the data of position syncs, and
  // of effect syncs whose param is not 1.
  const uint32_t position = static_cast<uint32_t>(order & 0xFFFF) | static_cast<uint32_t>(row)
                                                                        << 16;
  const auto effects =
      syncEffects_.find(static_cast<uint32_t>(openmpt_module_get_current_pattern(mod)) << 16 |
                        static_cast<uint32_t>(row));
  for (const SyncRecord& sync : syncs_) {
    if (sync.type == BASS_SYNC_MUSICPOS) {
      const uint32_t wantOrder = sync.param & 0xFFFF, wantRow = sync.param >> 16;
      // 0xFFFF in either half of the param matches any order or any row.
      if ((wantOrder == 0xFFFF || wantOrder == static_cast<uint32_t>(order)) &&
          (wantRow == 0xFFFF || wantRow == static_cast<uint32_t>(row)))
        fired.push_back({outputFrame, handle_, sync.handle, sync.proc, sync.user, position});
    } else if (sync.type == BASS_SYNC_MUSICFX && effects != syncEffects_.end()) {
      for (uint8_t value : effects->second)
        fired.push_back({outputFrame, handle_, sync.handle, sync.proc, sync.user,
                         sync.param == 1 ? value : position});
    }
  }
}

uint32_t MusicChannel::positionAt(uint64_t runFrame) const {
  // Walks from the newest row start to the oldest and takes the first that begins at or before
  // runFrame. With no history yet, runStart_ answers.
  const RowStart* entry = &runStart_;
  const size_t kept = std::min(historyCount_, kHistory);
  for (size_t i = 0; i < kept; ++i) {
    const RowStart& candidate = history_[(historyCount_ - 1 - i) % kHistory];
    entry = &candidate;  // the oldest kept entry when the frame is older still
    if (candidate.frame <= runFrame) break;
  }
  const uint64_t into = runFrame > entry->frame ? runFrame - entry->frame : 0;
  // The tick is clamped to speed - 1, so the part of a row never reaches the next row.
  const uint64_t tick = std::min<uint64_t>(
      static_cast<uint64_t>(into / std::max(entry->tickFrames, 1.0)), entry->speed - 1u);
  // Example: scaler 4, row 10, speed 6, 960 frames per tick and 2900 frames into the row give tick
  // 3, so the value is 40 + 3 × 4 / 6 = 42.
  const uint64_t scaled =
      entry->row * static_cast<uint64_t>(scaler_) + tick * scaler_ / entry->speed;
  return entry->order | static_cast<uint32_t>(std::min<uint64_t>(scaled, 0xFFFF)) << 16;
}

}  // namespace sound
