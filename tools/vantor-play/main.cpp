// vantor-play: plays a tracker module through the sound layer and prints each
// row and every sync as it fires, so a musician can check that the show's
// syncs land where they should.
//
//   vantor-play [--no-audio] [--quiet] [--from ORDER] [--wav OUT.wav] FILE
//
// FILE is a module on disk or an archive member, ARCHIVE.alf:MEMBER. The module
// plays as the show plays it (position scaler 10, amplify 65, volume 100).
// --no-audio decodes on the clock without sound; --wav renders offline, as
// fast as it can, into a 16-bit stereo WAV file.
#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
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
#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/cli/member_name.h"
#include "tools/media/wav_writer.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kScaler = 10;
constexpr uint32_t kAmplify = 65;
constexpr uint32_t kRenderFrames = 4096;
constexpr uint64_t kLongestRender = uint64_t{kRate} * 60 * 60;  // a module that never ends

struct Options {
  std::string source;
  bool noAudio = false;
  bool quiet = false;
  long fromOrder = -1;
  const char* wavPath = nullptr;
};

// The options as the manual page vantor-play(1) lists them.
constexpr const char* kHelp =
    "usage: vantor-play [--no-audio] [--quiet] [--from ORDER] [--wav OUT.wav] FILE\n"
    "       vantor-play -h | --help | -V | --version\n"
    "  FILE            a module file, or ARCHIVE.alf:MEMBER ('/' may stand for '\\')\n"
    "  -n, --no-audio  play without sound output, on the clock\n"
    "  -q, --quiet     print nothing but errors (no rows, syncs or end line)\n"
    "  -f, --from ORDER\n"
    "                  start at that order, row 0 (0 to 65534)\n"
    "  -w, --wav OUT.wav\n"
    "                  render offline to a WAV file, written whole or not at all;\n"
    "                  '-' is standard output, not a terminal (the printed lines\n"
    "                  then go to standard error)\n"
    "  -h, --help      print this help and exit\n"
    "  -V, --version   print the version and exit\n"
    "Exit status: 0 done, 1 a file could not be read or written or the module not played,\n"
    "2 a wrong command line (--wav - to a terminal too), 130 or 143 interrupted\n"
    "(SIGINT or SIGTERM).\n";

CommandLine Line("vantor-play", kHelp);

// Reads the command line; -1 to go on, else the status to end with.
int ParseOptions(int argc, char** argv, Options& options) {
  const int status = Line.Parse(
      argc, argv,
      {{"no-audio", 'n', false}, {"quiet", 'q', false}, {"from", 'f', true}, {"wav", 'w', true}},
      [&](const CliOption& option, const char* value) -> std::string {
        if (option.letter == 'n') options.noAudio = true;
        if (option.letter == 'q') options.quiet = true;
        if (option.letter == 'f')
          return ParseWholeOption("--from", value, 0, 0xFFFE, &options.fromOrder);
        if (option.letter == 'w') options.wavPath = value;
        return {};
      });
  if (status >= 0) return status;
  const std::vector<std::string>& files = Line.operands();
  if (files.size() != 1)
    return Line.UsageError(files.empty() ? "no module given" : "one module at a time");
  if (files[0] == "-")
    return Line.UsageError("a module is read from a file, not standard input ('-')");
  options.source = files[0];
  if (options.wavPath && std::strcmp(options.wavPath, "-") == 0)
    return Line.RefuseTerminalOutput("the WAV");
  return -1;
}

// The bytes of the loose file `path`; false with the system's reason
// ("Is a directory" for a folder) in `error`.
bool ReadLooseFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  struct stat info;
  int reason = file == nullptr                   ? errno
               : fstat(fileno(file), &info) != 0 ? errno
               : S_ISDIR(info.st_mode)           ? EISDIR
                                                 : 0;
  if (reason == 0) {
    char buffer[1 << 16];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      bytes->insert(bytes->end(), buffer, buffer + count);
    if (std::ferror(file)) reason = errno ? errno : EIO;
  }
  if (file) std::fclose(file);
  if (reason) *error = "cannot read '" + path + "': " + std::strerror(reason);
  return reason == 0;
}

// The module's bytes, from "ARCHIVE.alf:MEMBER" through the engine's archive
// or from a plain file, checked to be a module the library plays; an empty
// vector after a message when it is not.
std::vector<uint8_t> ReadModule(const std::string& source) {
  std::vector<uint8_t> bytes;
  std::string error;
  const size_t split = source.find(".alf:");
  if (split != std::string::npos) {
    const std::string archive = source.substr(0, split + 4);
    const std::string member = ArchiveMemberName(source.substr(split + 5));
    if (!ArchiveMount(archive.c_str())) error = ArchiveFaultText(archive.c_str());
    ArchiveFile* file = error.empty() ? ArchiveOpen(member.c_str(), "rb") : nullptr;
    if (error.empty() && !file) error = "no member '" + member + "' in '" + archive + "'";
    if (file) {
      bytes.resize(file->size > 0 ? static_cast<size_t>(file->size) : 0);
      if (!bytes.empty() && std::fread(bytes.data(), bytes.size(), 1, file->stream) != 1)
        error = "member '" + member + "' of '" + archive + "' ends early";
      ArchiveClose(file);
    }
  } else {
    ReadLooseFile(source, &bytes, &error);
  }
  // Said before any sound is started: a file that is no module needs no output.
  if (error.empty()) {
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (module) openmpt_module_destroy(module);
    if (!module) error = "'" + source + "' is not a module the library can play";
  }
  if (!error.empty()) {
    Line.Fail(kStatusFailed, error);
    bytes.clear();
  }
  return bytes;
}

// Where the printed lines go: standard output, unless the WAV goes there.
FILE* Text = stdout;

// Sync callbacks run on the library's audio thread; the main thread prints too.
std::mutex PrintLock;
std::atomic<unsigned> SyncCount{0};
uint64_t PlayStartFrame = 0;  // times are printed from the start of playback

void PrintLine(const char* format, uint32_t a, uint32_t b, uint32_t c) {
  std::lock_guard<std::mutex> guard(PrintLock);
  const uint64_t frame = SoundOutputFrame();
  const double seconds =
      frame > PlayStartFrame ? static_cast<double>(frame - PlayStartFrame) / kRate : 0.0;
  std::fprintf(Text, "%9.3f s  ", seconds);
  std::fprintf(Text, format, a, b, c);
  std::fprintf(Text, "\n");
  std::fflush(Text);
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
  PrintLine("  sync effect %u  order %u row %u", value, position & 0xFFFF,
            (position >> 16) / kScaler);
}

// Offline: renders until the module ends, into the WAV file, which is
// there whole or not at all: interrupted or failing, nothing stays.
int RenderToWav(HMUSIC music, const char* path, bool quiet) {
  WavWriter wav;
  std::string error;
  if (!wav.Open(path, kRate, &error)) return Line.Fail(kStatusFailed, error);
  std::vector<int16_t> block(2 * kRenderFrames);
  uint64_t rendered = 0;
  bool written = true;
  while (written && !InterruptSignal() && BASS_ChannelIsActive(music) == BASS_ACTIVE_PLAYING &&
         rendered < kLongestRender) {
    SoundRender(block.data(), kRenderFrames);
    rendered += kRenderFrames;
    written = wav.Write(block.data(), kRenderFrames, &error);
  }
  if (const int signal = InterruptSignal()) {
    wav.Discard();
    return InterruptStatus(signal);
  }
  if (!written || !wav.Close(&error)) return Line.Fail(kStatusFailed, error);
  if (!quiet) std::fprintf(Text, "wrote %s: %.3f s\n", path, static_cast<double>(rendered) / kRate);
  return kStatusDone;
}

// Real time: waits for the module to end, and a little longer for the output
// buffer to drain; or for an interrupt.
int WaitForEnd(HMUSIC music) {
  while (!InterruptSignal() && BASS_ChannelIsActive(music) == BASS_ACTIVE_PLAYING)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (const int signal = InterruptSignal()) return InterruptStatus(signal);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = ParseOptions(argc, argv, options); status >= 0) return status;
  if (options.wavPath && std::strcmp(options.wavPath, "-") == 0) Text = stderr;
  const std::vector<uint8_t> image = ReadModule(options.source);
  if (image.empty()) return kStatusFailed;
  NoteInterrupts();

  SoundUseOffline(options.wavPath != nullptr);
  const int device = options.noAudio ? BASS_DEVICE_NOSOUND : BASS_DEVICE_DEFAULT;
  if (!BASS_Init(device, kRate, 0, nullptr)) {
    if (device == BASS_DEVICE_NOSOUND || !BASS_Init(BASS_DEVICE_NOSOUND, kRate, 0, nullptr))
      return Line.Fail(kStatusFailed, "cannot start the sound library");
    std::fprintf(stderr, "vantor-play: no audio output (%s); playing on the clock\n",
                 SoundOutputError());
  }
  const HMUSIC music =
      BASS_MusicLoad(1, image.data(), 0, static_cast<uint32_t>(image.size()), BASS_MUSIC_RAMP);
  if (!music) {
    BASS_Free();
    return Line.Fail(kStatusFailed,
                     "'" + options.source + "' is not a module the library can play");
  }
  BASS_MusicSetPositionScaler(music, kScaler);
  if (!options.quiet) {
    BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, 0xFFFFFFFFu, OnRow, nullptr);
    BASS_ChannelSetSync(music, BASS_SYNC_MUSICPOS, 0x0000FFFFu, OnPositionSync, nullptr);
    BASS_ChannelSetSync(music, BASS_SYNC_MUSICFX, 1, OnEffectSync, nullptr);
  }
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
    BASS_Free();
    return Line.Fail(kStatusFailed, "the module has no order " + std::to_string(options.fromOrder));
  }

  const int status =
      options.wavPath ? RenderToWav(music, options.wavPath, options.quiet) : WaitForEnd(music);
  const uint32_t end = BASS_ChannelGetPosition(music);
  if (!options.quiet) {
    std::lock_guard<std::mutex> guard(PrintLock);
    std::fprintf(Text, "end at order %u row %u, %u syncs\n", end & 0xFFFF, (end >> 16) / kScaler,
                 SyncCount.load());
    std::fflush(Text);
  }
  BASS_ChannelStop(music);
  BASS_Stop();
  BASS_Free();
  return status;
}
