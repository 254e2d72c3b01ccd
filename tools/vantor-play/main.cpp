// vantor-play: plays a tracker module through the sound layer and prints each
// row and every sync as it fires, so a musician can check that the show's
// syncs land where they should.
//
//   vantor-play FILE [--no-audio] [--from ORDER] [--wav OUT.wav]
//
// FILE is a module on disk or an archive member, ARCHIVE.alf:MEMBER. The module
// plays as the show plays it (position scaler 10, amplify 65, volume 100).
// --no-audio decodes on the clock without sound; --wav renders offline, as
// fast as it can, into a 16-bit stereo WAV file.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/archive/archive.h"
#include "platform/sound/sound.h"
#include "tools/media/wav_writer.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kScaler = 10;
constexpr uint32_t kAmplify = 65;
constexpr uint32_t kRenderFrames = 4096;
constexpr uint64_t kLongestRender = uint64_t{kRate} * 60 * 60;  // a module that never ends

struct Options {
  const char* source = nullptr;
  bool noAudio = false;
  long fromOrder = -1;
  const char* wavPath = nullptr;
};

// The options as the manual page vantor-play(1) lists them.
constexpr const char* kHelp =
    "usage: vantor-play FILE [--no-audio] [--from ORDER] [--wav OUT.wav]\n"
    "       vantor-play --help | --version\n"
    "  FILE          a module file, or ARCHIVE.alf:MEMBER\n"
    "  --no-audio    play without sound output, on the clock\n"
    "  --from ORDER  start at that order, row 0\n"
    "  --wav OUT.wav render offline to a WAV file\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n";

int Usage() {
  std::fputs(kHelp, stderr);
  return 2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-audio") {
      options.noAudio = true;
    } else if (arg == "--from" && i + 1 < argc) {
      char* end = nullptr;
      options.fromOrder = std::strtol(argv[++i], &end, 10);
      if (*end || options.fromOrder < 0 || options.fromOrder > 0xFFFE) return false;
    } else if (arg == "--wav" && i + 1 < argc) {
      options.wavPath = argv[++i];
    } else if (arg.starts_with("--") || options.source) {
      return false;
    } else {
      options.source = argv[i];
    }
  }
  return options.source != nullptr;
}

// The module's bytes, from "ARCHIVE.alf:MEMBER" or a plain file, through the
// engine's archive; an empty vector with a message when it cannot be read.
std::vector<uint8_t> ReadModule(const std::string& source) {
  std::string member = source;
  const size_t split = source.find(".alf:");
  if (split != std::string::npos) {
    const std::string archive = source.substr(0, split + 4);
    member = source.substr(split + 5);
    if (!ArchiveMount(archive.c_str())) {
      std::fprintf(stderr, "vantor-play: cannot read the archive '%s'\n", archive.c_str());
      return {};
    }
  }
  ArchiveFile* file = ArchiveOpen(member.c_str(), "rb");
  if (!file) {
    std::fprintf(stderr, "vantor-play: cannot open '%s'\n", member.c_str());
    return {};
  }
  std::vector<uint8_t> bytes(file->size > 0 ? static_cast<size_t>(file->size) : 0);
  if (!bytes.empty() && std::fread(bytes.data(), bytes.size(), 1, file->stream) != 1) bytes.clear();
  ArchiveClose(file);
  if (bytes.empty()) std::fprintf(stderr, "vantor-play: cannot read '%s'\n", member.c_str());
  return bytes;
}

// Sync callbacks run on the library's audio thread; the main thread prints too.
std::mutex PrintLock;
std::atomic<unsigned> SyncCount{0};
uint64_t PlayStartFrame = 0;  // times are printed from the start of playback

void PrintLine(const char* format, uint32_t a, uint32_t b, uint32_t c) {
  std::lock_guard<std::mutex> guard(PrintLock);
  const uint64_t frame = SoundOutputFrame();
  const double seconds = frame > PlayStartFrame ? static_cast<double>(frame - PlayStartFrame) / kRate : 0.0;
  std::printf("%9.3f s  ", seconds);
  std::printf(format, a, b, c);
  std::printf("\n");
  std::fflush(stdout);
}

void OnRow(HSYNC, uint32_t, uint32_t position, void*) {
  PrintLine("order %3u row %3u", position & 0xFFFF, position >> 16, 0);
}

void OnPositionSync(HSYNC, uint32_t, uint32_t position, void*) {
  ++SyncCount;
  PrintLine("  sync position  order %u row %u", position & 0xFFFF, position >> 16, 0);
}

void OnEffectSync(HSYNC, uint32_t channel, uint32_t value, void*) {
  ++SyncCount;
  const uint32_t position = BASS_ChannelGetPosition(channel);
  PrintLine("  sync effect %u  order %u row %u", value, position & 0xFFFF, (position >> 16) / kScaler);
}

// Offline: renders until the module ends, into the WAV file.
bool RenderToWav(HMUSIC music, const char* path) {
  WavWriter wav;
  if (!wav.Open(path, kRate)) {
    std::fprintf(stderr, "vantor-play: cannot write '%s'\n", path);
    return false;
  }
  std::vector<int16_t> block(2 * kRenderFrames);
  uint64_t rendered = 0;
  while (BASS_ChannelIsActive(music) == BASS_ACTIVE_PLAYING && rendered < kLongestRender) {
    SoundRender(block.data(), kRenderFrames);
    rendered += kRenderFrames;
    if (!wav.Write(block.data(), kRenderFrames)) break;
  }
  if (!wav.Close()) {
    std::fprintf(stderr, "vantor-play: writing '%s' failed\n", path);
    return false;
  }
  std::printf("wrote %s: %.3f s\n", path, static_cast<double>(rendered) / kRate);
  return true;
}

// Real time: waits for the module to end, and a little longer for the output
// buffer to drain.
void WaitForEnd(HMUSIC music) {
  while (BASS_ChannelIsActive(music) == BASS_ACTIVE_PLAYING)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc == 2 ? argv[1] : "";
  if (first == "--help") return std::fputs(kHelp, stdout) < 0;
  if (first == "--version") return std::printf("vantor-play (Zorvenia) %s\n", ZORVENIA_VERSION) < 0;
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();
  const std::vector<uint8_t> image = ReadModule(options.source);
  if (image.empty()) return 1;

  SoundUseOffline(options.wavPath != nullptr);
  const int device = options.noAudio ? BASS_DEVICE_NOSOUND : BASS_DEVICE_DEFAULT;
  if (!BASS_Init(device, kRate, 0, nullptr)) {
    if (device == BASS_DEVICE_NOSOUND || !BASS_Init(BASS_DEVICE_NOSOUND, kRate, 0, nullptr)) {
      std::fprintf(stderr, "vantor-play: cannot start the sound library\n");
      return 1;
    }
    std::fprintf(stderr, "vantor-play: no audio output (%s); playing on the clock\n", SoundOutputError());
  }
  const HMUSIC music =
      BASS_MusicLoad(1, image.data(), 0, static_cast<uint32_t>(image.size()), BASS_MUSIC_RAMP);
  if (!music) {
    std::fprintf(stderr, "vantor-play: '%s' is not a module the library can play\n", options.source);
    BASS_Free();
    return 1;
  }
  BASS_MusicSetPositionScaler(music, kScaler);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, 0xFFFFFFFFu, OnRow, nullptr);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, 0x0000FFFFu, OnPositionSync, nullptr);
  BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 1, OnEffectSync, nullptr);
  BASS_Start();
  BASS_SetVolume(100);
  BASS_MusicSetAmplify(music, kAmplify);
  {
    std::lock_guard<std::mutex> guard(PrintLock);
    PlayStartFrame = options.wavPath ? 0 : SoundOutputFrame();  // offline: nothing rendered yet
  }
  const bool started =
      options.fromOrder < 0
          ? BASS_MusicPlay(music)
          : BASS_MusicPlayEx(music, static_cast<uint32_t>(options.fromOrder), BASS_MUSIC_RAMP, 1);
  if (!started) {
    std::fprintf(stderr, "vantor-play: the module has no order %ld\n", options.fromOrder);
    BASS_Free();
    return 1;
  }

  const bool ok = options.wavPath ? RenderToWav(music, options.wavPath) : (WaitForEnd(music), true);
  const uint32_t end = BASS_ChannelGetPosition(music);
  std::printf("end at order %u row %u, %u syncs\n", end & 0xFFFF, (end >> 16) / kScaler, SyncCount.load());
  BASS_ChannelStop(music);
  BASS_Stop();
  BASS_Free();
  return ok ? 0 : 1;
}
