#pragma once
// Internal: one loaded module and its playback. Decodes through libopenmpt,
// notes the exact frame where each row starts, keeps a short history of those
// row starts to answer the heard position, and reports the syncs a row start
// fires. No locking here: the library's lock (sound_library.cpp) guards it.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/sound/sound.h"

struct openmpt_module;

namespace sound {

struct SyncRecord {
  HSYNC handle;
  uint32_t type;  // BASS_SYNC_MUSICPOS or BASS_SYNC_MUSICFX
  uint32_t param;
  SYNCPROC* proc;
  void* user;
};

// A sync found while decoding, waiting for its frame to be heard.
struct FiredSync {
  uint64_t frame;  // output frame where its row starts
  HMUSIC channel;
  HSYNC sync;
  SYNCPROC* proc;
  void* user;
  uint32_t data;
};

struct OpenMptDeleter {
  void operator()(openmpt_module* module) const;
};
using OpenMptModule = std::unique_ptr<openmpt_module, OpenMptDeleter>;

using ModuleImage = std::shared_ptr<const std::vector<uint8_t>>;

// Sync-effect values per row, keyed by pattern << 16 | row, in channel order.
using SyncEffectTable = std::unordered_map<uint32_t, std::vector<uint8_t>>;

// Creates a libopenmpt module from an image with the playback settings the
// library relies on (play once, stop at the end). Null when libopenmpt refuses
// the image or it is truncated. May run without the library's lock.
OpenMptModule CreateOpenMptModule(const ModuleImage& image);

// A module ready to play: the image its decoder plays (without the sync-effect
// commands, which libopenmpt would play as panning or finetune), the decoder,
// and the sync-effect commands found in the image as loaded.
struct ModuleData {
  ModuleImage image;
  OpenMptModule decoder;  // null when the image was refused
  SyncEffectTable syncEffects;
};
ModuleData OpenModuleData(ModuleImage image);

class MusicChannel {
 public:
  MusicChannel(HMUSIC handle, ModuleData data, uint32_t rate, bool ramp);

  HMUSIC handle() const { return handle_; }
  const ModuleImage& image() const { return image_; }
  bool playing() const { return playing_; }
  bool ended() const { return ended_; }
  int32_t orderCount() const;
  int32_t rowCount(int32_t order) const;  // 0 for an order that does not exist

  void setScaler(uint32_t scaler) { scaler_ = scaler; }
  void setVolume(uint32_t volume) { volume_ = volume; }
  void setAmplify(uint32_t amplify) { amplify_ = amplify; }
  void setPanSeparation(uint32_t pan);
  void setRamp(bool ramp);
  bool ramp() const { return ramp_; }
  // Linear gain of this module in the mix: volume / 100 x amplify / 50.
  float gain() const { return volume_ / 100.0f * (amplify_ / 50.0f); }

  void addSync(const SyncRecord& sync) { syncs_.push_back(sync); }

  // Starts a new run at order/row. With `fresh` the module is replaced by a new
  // decoder (every note stopped), else the current decoder seeks there.
  void playFrom(int32_t order, int32_t row, OpenMptModule fresh);
  // Resumes decoding where it stopped.
  void resume() {
    playing_ = true;
    held_ = false;
  }
  // Stops decoding; the position stays at `heardRunFrame`, the frame being
  // heard when it stopped, while frames already mixed drain from the output.
  void stop(uint64_t heardRunFrame) {
    playing_ = false;
    held_ = true;
    heldFrame_ = heardRunFrame;
  }
  // True while stopped by stop(); heldFrame() is then the frame it stopped at.
  bool held() const { return held_; }
  uint64_t heldFrame() const { return heldFrame_; }

  // Decodes up to `frames` stereo float frames into `out` (2 x frames values)
  // and appends the syncs of every row that starts in them, with output frames
  // counted from `outputFrame` (the output frame of this call's first frame).
  // Answers the frames produced: fewer than asked at the module's end, after
  // which the module is ended and no longer playing.
  uint32_t decode(float* out, uint32_t frames, uint64_t outputFrame, std::vector<FiredSync>& fired);

  // Frames decoded in this run, and the output frame just past the last of them.
  uint64_t decodedFrames() const { return frames_; }
  uint64_t outputFrameAfterDecode() const { return outputEnd_; }

  // Position (order low 16, row x scaler + part high 16) at a frame of this run.
  uint32_t positionAt(uint64_t runFrame) const;

 private:
  struct RowStart {
    uint64_t frame;  // frame of this run where the row's first tick starts
    uint16_t order;
    uint16_t row;
    uint16_t speed;  // ticks per row
    double tickFrames;
  };

  void startRow(int32_t order, int32_t row, uint64_t frame, uint64_t outputFrame,
                std::vector<FiredSync>& fired);

  HMUSIC handle_;
  ModuleImage image_;
  OpenMptModule module_;
  uint32_t rate_;
  bool ramp_;
  uint32_t panSeparation_ = 50;

  uint32_t scaler_ = 1;
  uint32_t volume_ = 100;
  uint32_t amplify_ = 50;
  bool playing_ = false;
  bool ended_ = false;
  bool held_ = false;
  uint64_t heldFrame_ = 0;

  // Row tracking of the current run. Decoding goes in large reads up to a few
  // frames before the predicted end of the row, then frame by frame until the
  // next row shows, so each row start is seen at its exact frame.
  uint64_t frames_ = 0;
  uint64_t outputEnd_ = 0;
  int32_t order_ = -1, row_ = -1;  // the row being decoded; -1 before the first
  double predictedEnd_ = 0;        // run frame where the next row should start
  double tickFrames_ = 0;
  static constexpr size_t kHistory = 64;
  std::array<RowStart, kHistory> history_{};
  size_t historyCount_ = 0;  // entries used, newest at (historyCount_ - 1) % kHistory
  RowStart runStart_{};      // answered before the run's first row is decoded

  std::vector<SyncRecord> syncs_;
  SyncEffectTable syncEffects_;
};

}  // namespace sound
