// The module loader of the sound stand-in: the input is a tracker module,
// loaded from memory as the show loads its two modules (which runs the
// completeness check and the sync-effect scan), given the show's syncs and
// settings, and rendered offline for a moment from its start and from
// order 1, as a jump back in the show would.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sound/sound.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFirstFrames = 8192;  // about a fifth of a second
constexpr uint32_t kLaterFrames = 2048;

// A sync-effect sync with parameter 1 hands over the command's value, x of E8x or S2x.
void CheckSyncEffect(HSYNC, uint32_t, uint32_t data, void*) {
  FuzzCheck(data <= 0xF, "a sync-effect value is one hex digit");
}

void AnyPosition(HSYNC, uint32_t, uint32_t, void*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SoundUseOffline(1);
  FuzzCheck(BASS_Init(BASS_DEVICE_NOSOUND, kRate, 0, nullptr) != 0, "the offline mixer opens");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const HMUSIC music = BASS_MusicLoad(1, data, 0, static_cast<uint32_t>(size), BASS_MUSIC_RAMP);
  if (music == 0) return 0;
  BASS_MusicSetPositionScaler(music, 10);
  BASS_MusicSetPanSep(music, 25);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 1, CheckSyncEffect, nullptr);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, 0xFFFFFFFFu, AnyPosition, nullptr);
  BASS_MusicSetAmplify(music, 65);
  BASS_MusicPlay(music);
  std::vector<int16_t> out(2 * kFirstFrames);
  SoundRender(out.data(), kFirstFrames);
  BASS_ChannelGetPosition(music);
  if (BASS_MusicPlayEx(music, 1, BASS_MUSIC_RAMP, 1)) SoundRender(out.data(), kLaterFrames);
  BASS_ChannelGetPosition(music);
  FuzzCheck(BASS_MusicFree(music) != 0, "a loaded module is freed");
  return 0;
}
