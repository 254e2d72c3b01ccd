// The library's calls as the demo makes them. Every call takes the library's
// lock; module decoders are created outside it so that loading never stalls
// the audio thread.
#include <cstdio>
#include <cstring>

#include "platform/sound/sound.h"
#include "platform/sound/sound_state.h"

using namespace sound;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Upper bound for device volume, pan separation, amplify and channel volume, and the device volume
// BASS_Init starts from.
constexpr uint32_t kMaxPercent = 100;

// The whole file, or `length` bytes of it from `offset` (0: to the end).
ModuleImage ReadModuleFile(const char* path, uint32_t offset, uint32_t length) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    // An empty file, a failed seek, or an offset at or past the end yields an empty non-null
    // image. Example: size 1000, offset 200: length 0 or 5000 gives 800 bytes, length 300 gives
    // 300.
    if (size > 0 && static_cast<unsigned long>(size) > offset &&
        std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
      const unsigned long available = static_cast<unsigned long>(size) - offset;
      bytes->resize(length && length < available ? length : available);
      // Trims to what fread actually delivered, so a short read leaves no zero tail.
      bytes->resize(std::fread(bytes->data(), 1, bytes->size(), file));
    }
  }
  std::fclose(file);
  return bytes;
}

// The handle a new channel or sync gets, or 0 before BASS_Init. Lock held.
uint32_t NewHandle() {
  SoundState& s = Sound();
  // Channels and syncs draw on the same counter; 0 stays the failure answer.
  return s.output == OutputKind::None ? 0 : s.nextHandle++;
}

// Frame of the channel's current run that the caller aims at (the heard one
// plus the look-ahead). Lock held.
uint64_t HeardRunFrame(const MusicChannel& channel) {
  // Counts back from the end of what is decoded. Example: 10000 frames decoded, output frame after
  // decode 50000, aimed frame 48000: 2000 behind, run frame 8000; if more frames are behind than
  // decoded, 0.
  if (channel.held()) return channel.heldFrame();
  const uint64_t heard = AimedFrame();
  const uint64_t end = channel.outputFrameAfterDecode();
  const uint64_t behind = end > heard ? end - heard : 0;
  return channel.decodedFrames() > behind ? channel.decodedFrames() - behind : 0;
}

// Applies `change` to the channel under the lock when the arguments are
// `valid`; 1 when it was applied.
template <typename Change>
int ChangeChannel(uint32_t handle, bool valid, Change change) {
  Guard guard(Sound().lock);
  MusicChannel* channel = FindChannel(handle);
  // An unknown handle and invalid arguments both answer 0 and leave the channel as it was.
  if (!channel || !valid) return 0;
  change(*channel);
  return 1;
}

// Starts the channel at order/row, with a new decoder when `fresh` (or when the
// old one has ended and can no longer move).
int PlayAt(HMUSIC handle, int32_t order, int32_t row, int flags, bool fresh) {
  ModuleImage image;
  {
    Guard guard(Sound().lock);
    MusicChannel* channel = FindChannel(handle);
    if (!channel || order >= channel->orderCount() || row >= channel->rowCount(order)) return 0;
    // An ended channel always gets a new decoder, whatever `reset` asked.
    fresh = fresh || channel->ended();
    image = channel->image();
  }
  // The decoder is built without the lock; the channel is looked up again afterwards because
  // BASS_MusicFree or BASS_Free may have removed it meanwhile, and then the call answers 0.
  OpenMptModule decoder = fresh ? CreateOpenMptModule(image) : nullptr;
  if (fresh && !decoder) return 0;
  Guard guard(Sound().lock);
  MusicChannel* channel = FindChannel(handle);
  if (!channel) return 0;
  // -1 (from BASS_MusicPlay) keeps the channel's ramp setting.
  if (flags != -1) channel->setRamp(flags & BASS_MUSIC_RAMP);
  // Every restart drops the channel's syncs; the caller sets them again after playing.
  DropSyncs(handle);
  channel->playFrom(order, row, std::move(decoder));
  return 1;
}

}  // namespace

int BASS_Init(int device, uint32_t freq, uint32_t, void*) {
  SoundState& s = Sound();
  {
    Guard guard(s.lock);
    // A second BASS_Init before BASS_Free fails, as does a rate outside 8000..192000.
    if (s.output != OutputKind::None || freq < 8000 || freq > 192000) return 0;
    s.rate = freq;
    s.running = true;
    s.volume = kMaxPercent;
    s.mixedFrames = 0;
    s.pending.clear();
    s.deviceCalled = false;
    s.heardFloor = 0;
    s.heardSample = 0;
    s.heardAdvancing = false;
    s.serverLost = false;
    s.streamBase = 0;
  }
  // The state is reset under the lock; the device is opened outside it, and its result is the
  // answer.
  return OpenOutput(device) ? 1 : 0;
}

int BASS_Free(void) {
  SoundState& s = Sound();
  {
    Guard guard(s.lock);
    if (s.output == OutputKind::None) return 0;
  }
  // The output is closed outside the lock, and only then are channels and pending work dropped.
  CloseOutput();
  Guard guard(s.lock);
  s.channels.clear();
  s.pending.clear();
  s.running = false;
  return 1;
}

int BASS_Start(void) {
  Guard guard(Sound().lock);
  if (Sound().output == OutputKind::None) return 0;
  // Only sets `running`; channels stopped by BASS_Stop stay stopped.
  Sound().running = true;
  return 1;
}

int BASS_Stop(void) {
  SoundState& s = Sound();
  Guard guard(s.lock);
  if (s.output == OutputKind::None) return 0;
  s.running = false;
  // Each channel stops at the frame being heard, and pending work is discarded.
  for (const auto& channel : s.channels) channel->stop(HeardRunFrame(*channel));
  s.pending.clear();
  return 1;
}

int BASS_SetVolume(uint32_t volume) {
  Guard guard(Sound().lock);
  if (Sound().output == OutputKind::None || volume > kMaxPercent) return 0;
  Sound().volume = volume;
  return 1;
}

HMUSIC BASS_MusicLoad(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags) {
  uint32_t rate;
  HMUSIC handle;
  {
    Guard guard(Sound().lock);
    rate = Sound().rate;
    // The handle is taken before reading; a load that then fails leaves that number unused.
    handle = NewHandle();
  }
  if (!handle || !file) return 0;
  ModuleImage image;
  if (mem) {
    if (!length) return 0;  // an image of unknown length cannot be read safely
    const auto* bytes = static_cast<const uint8_t*>(file) + offset;
    // The caller's bytes at `offset` are copied, so the buffer need not outlive the call.
    image = std::make_shared<std::vector<uint8_t>>(bytes, bytes + length);
  } else {
    image = ReadModuleFile(static_cast<const char*>(file), offset, length);
  }
  ModuleData data = OpenModuleData(std::move(image));
  if (!data.decoder) return 0;
  auto channel =
      std::make_unique<MusicChannel>(handle, std::move(data), rate, flags & BASS_MUSIC_RAMP);
  Guard guard(Sound().lock);
  // Checked again because loading ran without the lock.
  if (Sound().output == OutputKind::None) return 0;  // BASS_Free came in between
  Sound().channels.push_back(std::move(channel));
  return handle;
}

int BASS_MusicFree(HMUSIC handle) {
  SoundState& s = Sound();
  Guard guard(s.lock);
  for (auto it = s.channels.begin(); it != s.channels.end(); ++it) {
    if ((*it)->handle() != handle) continue;
    // Syncs are dropped before the channel they belong to is erased.
    DropSyncs(handle);
    s.channels.erase(it);
    return 1;
  }
  return 0;
}

int BASS_MusicSetPositionScaler(HMUSIC handle, uint32_t scale) {
  return ChangeChannel(handle, scale >= 1 && scale <= 256,
                       [&](MusicChannel& c) { c.setScaler(scale); });
}

int BASS_MusicSetPanSep(HMUSIC handle, uint32_t pan) {
  return ChangeChannel(handle, pan <= kMaxPercent,
                       [&](MusicChannel& c) { c.setPanSeparation(pan); });
}

int BASS_MusicSetAmplify(HMUSIC handle, uint32_t amp) {
  return ChangeChannel(handle, amp <= kMaxPercent, [&](MusicChannel& c) { c.setAmplify(amp); });
}

int BASS_MusicPlay(HMUSIC handle) {
  {
    Guard guard(Sound().lock);
    MusicChannel* channel = FindChannel(handle);
    if (!channel) return 0;
    // A channel that has not ended just resumes; an ended one restarts at order 0, row 0 with a
    // new decoder.
    if (!channel->ended()) {
      channel->resume();
      return 1;
    }
  }
  return PlayAt(handle, 0, 0, -1, true);
}

int BASS_MusicPlayEx(HMUSIC handle, uint32_t pos, int flags, int reset) {
  // Low word is the order, high word the row: 0x00050002 means order 2, row 5.
  return PlayAt(handle, static_cast<int32_t>(pos & 0xFFFF), static_cast<int32_t>(pos >> 16), flags,
                reset != 0);
}

HSYNC BASS_ChannelSetSync(uint32_t handle, uint32_t type, uint32_t param, SYNCPROC* proc,
                          void* user) {
  Guard guard(Sound().lock);
  MusicChannel* channel = FindChannel(handle);
  if (!channel || !proc) return 0;
  // Only BASS_SYNC_MUSICPOS, or BASS_SYNC_MUSICFX with param 0 or 1, is accepted.
  if (type != BASS_SYNC_MUSICPOS && !(type == BASS_SYNC_MUSICFX && param <= 1)) return 0;
  const HSYNC sync = NewHandle();
  channel->addSync({sync, type, param, proc, user});
  return sync;
}

uint32_t BASS_ChannelGetPosition(uint32_t handle) {
  Guard guard(Sound().lock);
  const MusicChannel* channel = FindChannel(handle);
  // The position of the frame being heard; an unknown handle gives BASS_POSITION_ERROR.
  return channel ? channel->positionAt(HeardRunFrame(*channel)) : BASS_POSITION_ERROR;
}

int BASS_ChannelStop(uint32_t handle) {
  return ChangeChannel(handle, true, [&](MusicChannel& c) {
    c.stop(HeardRunFrame(c));
    DropSyncs(handle);
  });
}

int BASS_ChannelSetAttributes(uint32_t handle, int, int volume, int) {
  // -1 leaves the volume alone yet still answers 1 for a known channel; the other two arguments
  // are ignored.
  return ChangeChannel(handle, volume >= -1 && volume <= static_cast<int>(kMaxPercent),
                       [&](MusicChannel& c) {
                         if (volume != -1) c.setVolume(static_cast<uint32_t>(volume));
                       });
}

uint32_t BASS_ChannelIsActive(uint32_t handle) {
  Guard guard(Sound().lock);
  const MusicChannel* channel = FindChannel(handle);
  // An unknown handle is reported as stopped.
  return channel && channel->playing() ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}
