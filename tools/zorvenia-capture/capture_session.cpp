#include "tools/zorvenia-capture/capture_session.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demo/runtime/runtime.h"
#include "demo/show/show_script.h"
#include "demo/show_length.h"
#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/core/report.h"
#include "engine/core/report_presenter.h"
#include "engine/device/display.h"
#include "platform/gfx/gfx.h"
#include "platform/os/message_box.h"
#include "platform/os/timer.h"
#include "platform/sound/sound.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/interrupts.h"
#include "tools/cli/output_file.h"
#include "tools/zorvenia-capture/capture_output.h"
#include "tools/zorvenia-capture/frame_step.h"
#include "tools/zorvenia-capture/progress_line.h"
#include "tools/zorvenia-capture/sound_stepper.h"

namespace {

// Frame 0's clock, a minute as a machine's uptime would read: the show takes
// a start time of 0 for "not playing", and its overlay clocks start at 0, so
// a clock near 0 would draw a flash over the first frames.
constexpr DWORD kClockBase = 60000;

// The show ended early by itself, its message (a "Demo Exit Message", a
// JPEG that cannot be decoded) already on standard error.
constexpr int kStatusShowEnded = 3;

// Frames on their way from the display at once: the one just drawn is
// queued, the one before it is taken.
constexpr int kReadsInFlight = 2;

constexpr const char* kCannotRead = "cannot read the frame back from the display";

using WallClock = std::chrono::steady_clock;

double SecondsBetween(WallClock::time_point from, WallClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Processor time of this process so far, every thread (llvmpipe's too), in seconds.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Where the wall time of the frames went on the application's thread, for
// the closing line. The files are written on the output's own threads.
struct Timings {
  double startUp = 0;   // RunDemo's start to the fade's first frame (loading)
  double render = 0;    // the demo's own frame work, between two hooks
  double readBack = 0;  // queueing the frame's read, taking the last one
  double audio = 0;     // mixing the sound library
  double writing = 0;   // handing frames and audio to the output (waits when it is behind)
};

// The most memory the process has held at once, in MiB.
double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

class Capture {
 public:
  explicit Capture(const CaptureOptions& options)
      : options_(options),
        step_{options.fps},
        stepper_([](int16_t* out, uint32_t frames) { return SoundRender(out, frames); },
                 [this](const int16_t* samples, uint32_t frames) { HoldAudio(samples, frames); }),
        progress_(stderr, isatty(STDERR_FILENO)) {}

  bool Open() {
    engineBytesAtStart_ = EngineBytesInUse;
    std::string error;
    if (!output_.Open(options_, &error) ||
        (!options_.log.empty() && !log_.Open(options_.log, &error))) {
      std::fprintf(stderr, "zorvenia-capture: %s\n", error.c_str());
      output_.Finish(&error);
      return false;
    }
    lastHookEnd_ = WallClock::now();
    return true;
  }

  DWORD Now() const { return kClockBase + static_cast<DWORD>(step_.Millis(frames_)); }

  // After each presented frame: keep it, move the clock and the music on to
  // the next frame, and end the capture where it should end.
  void OnFrame(DemoApp* app) {
    const auto hookStart = WallClock::now();
    // The loading picture's first frame comes before the content loads:
    // everything up to the fade's first frame is start-up.
    (frames_ <= 1 ? timings_.startUp : timings_.render) += SecondsBetween(lastHookEnd_, hookStart);
    if (frames_ == 1) {
      fadeStart_ = hookStart;
      fadeStartProcessor_ = ProcessorSeconds();
    }
    const uint64_t k = frames_;

    DWORD width = 0, height = 0;
    GfxReadSurfaceRGBA(PrimarySurface, &width, &height, nullptr, 0);
    if (k == 0 && options_.width && (width != options_.width || height != options_.height))
      Fail(
          "--size " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
              " is not a display mode of this device (4:3 sizes from 320x240 to 1600x1200, such as "
              "640x480 or 1280x960); the show came up at " +
              std::to_string(width) + "x" + std::to_string(height) +
              "\nTry 'zorvenia-capture --help'.",
          kStatusUsage);
    if (k == 0) WriteLog("capture %u %ux%u %u\n", options_.fps, width, height, kCaptureSampleRate);
    width_ = width;
    height_ = height;
    handingOver_ = 0;
    ReadBack();
    Note(app, k, true);
    const auto readDone = WallClock::now();
    timings_.readBack += SecondsBetween(hookStart, readDone) - handingOver_;
    timings_.writing += handingOver_;

    ++frames_;  // the clock now reads the next frame's time
    ObserveModules(app);
    if (!stepper_.AdvanceTo(step_.Samples(frames_))) Fail("the sound library is not offline");
    const auto mixed = WallClock::now();
    timings_.audio += SecondsBetween(readDone, mixed);

    progress_.Update(Snapshot(app));
    CheckEnd(app);
    // Interrupted: the frame and its audio are out, so the files end here whole.
    if (const int signal = InterruptSignal()) {
      interruptedBy_ = signal;
      std::exit(Finish(InterruptStatus(signal)));
    }
    lastHookEnd_ = WallClock::now();
  }

  // ExitDemo's first step: an exit with no message while the show's exit
  // event is current is the show's own end.
  void OnExit(DemoApp* app, const char* message) {
    exitNotified_ = true;
    if (!message && app->currentEvent && app->currentEvent->next == app->lastEvent) {
      Note(app, frames_, false);
      endReached_ = true;
    }
  }

  // The process ends here, whichever way the demo ended: its end (0), an
  // engine report (10 + its number, as the other tools), or the show's own
  // early end with its message (3).
  [[noreturn]] void End(int status) {
    // ExitDemo says so first (OnExit); the engine's error handler ends the
    // process right after its report, whose code it keeps.
    if (endReached_)
      status = kStatusDone;
    else if (!exitNotified_ && Report.lastCode != 0)
      status = EngineReportStatus(Report.lastCode);
    else if (status != kStatusDone)
      status = kStatusShowEnded;
    std::exit(Finish(status));
  }

  // Completes the files, logs the end and says what was made; answers the
  // status to end with (1 when a file could not be completed). After the
  // show's own end, the show is freed first and the log says how many bytes
  // of engine memory outlived it.
  int Finish(int status) {
    if (finished_) return status;
    finished_ = true;
    DrainReads(&status);
    // TheDemo: the show while it exists (RunDemo deletes it when its loop ends).
    // At the end the total is what was captured, whatever the estimate said.
    if (endReached_) expected_ = frames_;
    // A reader that went away ends the capture quietly: no closing lines.
    if (TheDemo && frames_ && !output_.readerGone()) progress_.Finish(Snapshot(TheDemo));
    if (interruptedBy_)
      std::fprintf(
          stderr, "zorvenia-capture: %s after %" PRIu64 " frames; what was captured is kept\n",
          interruptedBy_ == SIGINT ? "interrupted (SIGINT)" : "terminated (SIGTERM)", frames_);
    if (endReached_) FreeShow();
    std::string error;
    if (!output_.Finish(&error)) {
      if (!output_.readerGone()) std::fprintf(stderr, "zorvenia-capture: %s\n", error.c_str());
      if (status == kStatusDone) status = kStatusFailed;
    }
    WriteLog("end frames %" PRIu64 " samples %" PRIu64 " status %d", frames_,
             stepper_.trackFrames(), status);
    if (showFreed_) WriteLog(" engine-bytes-held %" PRId64, engineBytesHeld_);
    WriteLog("%s", "\n");
    if (log_.stream()) {
      // The log is one of the outputs: a log that could not be written whole
      // fails the capture as a frame would, and is not left cut short.
      if (logFailure_ != 0) {
        error = log_.WriteError(logFailure_);
        log_.Discard();
      }
      if (logFailure_ != 0 || !log_.Commit(&error)) {
        if (log_.toStandardOutput() && (logFailure_ == EPIPE || errno == EPIPE))
          logReaderGone_ = true;
        if (!logReaderGone_) std::fprintf(stderr, "zorvenia-capture: %s\n", error.c_str());
        if (status == kStatusDone) status = kStatusFailed;
      } else {
        logMade_ = true;
      }
    }
    if (output_.readerGone() || logReaderGone_) EndIfReaderGone(EPIPE);
    Summarize();
    return status;
  }

 private:
  // Puts the frame just presented on its way: queued for reading while the
  // next one is drawn, and the one queued before it handed to the output.
  // Where the driver cannot queue reads, the frame is read at once.
  void ReadBack() {
    std::string error;
    const HRESULT queued = GfxQueueSurfaceRead(PrimarySurface);
    if (queued == DDERR_UNSUPPORTED) {
      DWORD width = 0, height = 0;
      GfxReadSurfaceRGBA(PrimarySurface, &width, &height, nullptr, 0);
      rgba_.resize(size_t{width} * height * 4);
      if (FAILED(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, rgba_.data(), rgba_.size())))
        Fail(kCannotRead);
      if (!HandOver(width, height, &error)) Fail(error);
      return;
    }
    if (FAILED(queued)) Fail(kCannotRead);
    while (GfxQueuedSurfaceReads() >= kReadsInFlight)
      if (!TakeFrame(true, &error)) Fail(error);
  }

  // Takes the oldest frame queued for reading and, when `handOver`, gives it
  // to the output. False with the reason.
  bool TakeFrame(bool handOver, std::string* error) {
    DWORD width = 0, height = 0;
    GfxTakeSurfaceRead(&width, &height, nullptr, 0);
    rgba_.resize(size_t{width} * height * 4);
    if (FAILED(GfxTakeSurfaceRead(&width, &height, rgba_.data(), rgba_.size()))) {
      readFailed_ = true;
      *error = kCannotRead;
      return false;
    }
    return !handOver || HandOver(width, height, error);
  }

  // The frame in rgba_, then the audio up to the next frame's time.
  bool HandOver(uint32_t width, uint32_t height, std::string* error) {
    const auto start = WallClock::now();
    const uint64_t k = framesOut_++;
    const bool ok = output_.WriteFrame(k, rgba_.data(), width, height, error) &&
                    HandAudioUpTo(step_.Samples(k + 1), error);
    handingOver_ += SecondsBetween(start, WallClock::now());
    return ok;
  }

  // The frames still queued for reading when the capture ends, drawn and
  // counted already, and the audio after them: handed to the output, unless
  // it or a read has failed.
  void DrainReads(int* status) {
    bool handing = !output_.failed() && !readFailed_;
    std::string error;
    auto failed = [&] {
      handing = false;
      if (!output_.readerGone()) std::fprintf(stderr, "zorvenia-capture: %s\n", error.c_str());
      if (*status == kStatusDone) *status = kStatusFailed;
    };
    while (GfxQueuedSurfaceReads() > 0)
      if (!TakeFrame(handing, &error) && handing) failed();
    if (handing && !HandAudioUpTo(UINT64_MAX, &error)) failed();
  }

  // Ends the capture with `why` on standard error; `status` 1 for an output
  // that failed, kStatusUsage for an option the show cannot follow.
  [[noreturn]] void Fail(const std::string& why, int status = kStatusFailed) {
    // A reader that went away is no failure to report: the end is quiet.
    if (!output_.readerGone())
      std::fprintf(stderr, "%szorvenia-capture: %s\n", isatty(STDERR_FILENO) ? "\n" : "",
                   why.c_str());
    std::exit(Finish(status));
  }

  // The timeline with every event and scene, the common scene and both
  // modules (ExitDemo, which ended the show, never returns to them).
  void FreeShow() {
    if (!TheDemo) return;
    delete TheDemo;
    TheDemo = nullptr;
    showFreed_ = true;
    engineBytesHeld_ = static_cast<int64_t>(EngineBytesInUse) - engineBytesAtStart_;
  }

  // The track's next samples, kept until the frame they follow has been
  // read back: the output takes each frame and then its audio, in order.
  void HoldAudio(const int16_t* samples, uint32_t frames) {
    heldAudio_.insert(heldAudio_.end(), samples, samples + 2 * size_t{frames});
  }

  // Hands the audio held up to track sample `end` (or as far as it is
  // mixed) to the output.
  bool HandAudioUpTo(uint64_t end, std::string* error) {
    end = std::min<uint64_t>(end, heldFrom_ + heldAudio_.size() / 2);
    if (end <= heldFrom_) return true;
    const uint64_t frames = end - heldFrom_;
    const bool ok = output_.WriteAudio(heldAudio_.data(), static_cast<uint32_t>(frames), error);
    heldAudio_.erase(heldAudio_.begin(),
                     heldAudio_.begin() + static_cast<std::ptrdiff_t>(2 * frames));
    heldFrom_ = end;
    return ok;
  }

  // The event when it changed, and the position frame k shows when it is
  // drawn (the exit event's frame never is).
  void Note(DemoApp* app, uint64_t k, bool drawn) {
    const int index = CurrentEventIndex(app);
    const uint32_t position = CurrentTimelinePosition(app);
    const uint32_t order = position >> 16, row = (position & 0xFFFF) / 10;
    if (index != lastEvent_) {
      part_ = index >= 0 ? ShowPartName(index) : "loading";
      if (index >= 0)
        WriteLog("event %d %s frame %" PRIu64 " order %u row %u\n", index + 1,
                 EventClassName(*app->currentEvent).c_str(), k, order, row);
    }
    lastEvent_ = index;
    if (drawn) WriteLog("frame %" PRIu64 " event %d order %u row %u\n", k, index + 1, order, row);
  }

  // Once both modules are loaded (before the music starts): watch their
  // sync-effect codes for the log, and estimate the capture's length.
  void ObserveModules(DemoApp* app) {
    if (observed_ || !app->music || !app->secondMusic) return;
    observed_ = true;
    BASS_ChannelSetSync(app->music, BASS_SYNC_MUSICFX, 1, LogSyncCode, reinterpret_cast<void*>(1));
    BASS_ChannelSetSync(app->secondMusic, BASS_SYNC_MUSICFX, 1, LogSyncCode,
                        reinterpret_cast<void*>(2));
    EstimateFrames(app);
  }

  static void LogSyncCode(HSYNC, uint32_t channel, uint32_t code, void* module);

  // The loading picture (one frame) and its fade (fps frames), then the
  // music from the start order to the end: the last part (the event before
  // the exit event) plays on the second module from its own start order.
  void EstimateFrames(DemoApp* app) {
    std::vector<uint32_t> orders;
    for (const TimelineEvent* e = app->firstEvent; e; e = e->next) orders.push_back(e->start >> 16);
    if (orders.size() < 3) return;
    const int32_t end = static_cast<int32_t>(orders[orders.size() - 2]);
    const int32_t handover = static_cast<int32_t>(orders[orders.size() - 3]);
    const double seconds =
        CaptureMusicSeconds(ArchiveReadWhole(kFirstMusic), ArchiveReadWhole(kSecondMusic),
                            app->options.startOrder, options_.toOrder, handover, end);
    if (seconds >= 0) expected_ = 1 + options_.fps + step_.FramesIn(seconds);
  }

  void CheckEnd(DemoApp* app) {
    if (!app->playStart) return;
    const uint32_t position = CurrentTimelinePosition(app);
    if (options_.toOrder >= 0 && (position >> 16) >= static_cast<uint32_t>(options_.toOrder)) {
      endReached_ = true;
      app->ExitDemo(nullptr);
    }
    // A stopped module never moves again: the show would wait forever.
    stalled_ = BASS_ChannelIsActive(app->music) == BASS_ACTIVE_STOPPED ? stalled_ + 1 : 0;
    if (stalled_ > options_.fps)
      Fail("the music stopped at order " + std::to_string(position >> 16) + " row " +
           std::to_string((position & 0xFFFF) / 10) + " before the show's end");
  }

  ProgressSnapshot Snapshot(DemoApp* app) const {
    ProgressSnapshot s;
    const uint32_t position = CurrentTimelinePosition(app);
    s.part = part_;
    s.order = position >> 16;
    s.row = (position & 0xFFFF) / 10;
    s.frames = frames_;
    s.expected = expected_;
    s.showSeconds = TimedSeconds();
    s.wallSeconds = frames_ > 1 ? SecondsBetween(fadeStart_, WallClock::now()) : 0;
    return s;
  }

  // Show time from the fade's first frame on, against which speed is measured.
  double TimedSeconds() const {
    return frames_ > 1 ? static_cast<double>(frames_ - 1) / options_.fps : 0;
  }

  void Summarize() const {
    if (!frames_) return;  // the show ended before its first frame; its message says why
    const double wall = frames_ > 1 ? SecondsBetween(fadeStart_, WallClock::now()) : 0;
    const double processor = frames_ > 1 ? ProcessorSeconds() - fadeStartProcessor_ : 0;
    const double spent = timings_.render + timings_.readBack + timings_.audio + timings_.writing;
    auto share = [&](double t) { return spent > 0 ? 100 * t / spent : 0; };
    // The writer's own thread, as processor time per frame.
    char writer[48] = "";
    if (output_.writerSeconds() > 0)
      std::snprintf(writer, sizeof writer, "; writer %.1f ms a frame",
                    1000 * output_.writerSeconds() / static_cast<double>(frames_));
    const double timed = static_cast<double>(frames_ > 1 ? frames_ - 1 : 1);
    std::fprintf(stderr,
                 "zorvenia-capture: %" PRIu64
                 " frames (%.2f s at %u fps, %ux%u); start-up %.2f s, then "
                 "%.2f s (processor %.2f s, %.1f ms a frame): %.2fx real time; frames: rendering "
                 "%.0f%%, read-back %.0f%%, audio %.0f%%, handing over %.0f%%%s; peak memory "
                 "%.0f MiB; %s\n",
                 frames_, static_cast<double>(frames_) / options_.fps, options_.fps, width_,
                 height_, timings_.startUp, wall, processor, 1000 * processor / timed,
                 wall > 0 ? TimedSeconds() / wall : 0.0, share(timings_.render),
                 share(timings_.readBack), share(timings_.audio), share(timings_.writing), writer,
                 PeakResidentMiB(), Describe().c_str());
  }

  // What was written, the log included.
  std::string Describe() const {
    std::string text = output_.Describe();
    if (!logMade_ || options_.log == "-") return text;
    return (text == "nothing written" ? "" : text + ", ") + "the log in " + Named(options_.log);
  }

  // A line of the log; the first failed write is kept, and fails the capture
  // at its end.
  template <typename... Args>
  void WriteLog(const char* format, Args... args) {
    if (!log_.stream() || logFailure_ != 0) return;
    if (std::fprintf(log_.stream(), format, args...) < 0) logFailure_ = errno ? errno : EIO;
  }

  CaptureOptions options_;
  FrameStep step_;
  CaptureOutput output_;
  SoundStepper stepper_;
  ProgressReporter progress_;
  OutputFile log_;
  int logFailure_ = 0;  // errno of the log's first failed write
  bool logMade_ = false, logReaderGone_ = false;
  bool exitNotified_ = false;  // ExitDemo ended the show (its end, or its message)
  std::vector<uint8_t> rgba_;  // the frame being handed to the output
  uint64_t framesOut_ = 0;     // frames handed to the output
  bool readFailed_ = false;
  double handingOver_ = 0;          // this frame's time in handing over to the output
  std::vector<int16_t> heldAudio_;  // mixed, not yet handed over: from track sample heldFrom_
  uint64_t heldFrom_ = 0;
  uint32_t width_ = 0, height_ = 0;
  uint64_t frames_ = 0;    // presented so far: the clock stands at this frame's time
  uint64_t expected_ = 0;  // estimate; 0 until the modules are known
  int lastEvent_ = -1;
  std::string part_ =
      "loading";  // the current part's name in the show's script, for the progress line
  uint32_t stalled_ = 0;
  bool observed_ = false;
  bool endReached_ = false;
  int interruptedBy_ = 0;  // the signal that stopped the capture, or 0
  bool finished_ = false;
  bool showFreed_ = false;
  int64_t engineBytesAtStart_ = 0, engineBytesHeld_ = 0;
  Timings timings_;
  WallClock::time_point fadeStart_, lastHookEnd_;
  double fadeStartProcessor_ = 0;
};

Capture* gCapture = nullptr;

void Capture::LogSyncCode(HSYNC, uint32_t channel, uint32_t code, void* module) {
  // Inside a sync callback the library answers the row that fired it.
  const uint32_t position = BASS_ChannelGetPosition(channel);
  gCapture->WriteLog("sync %u module %d sample %" PRIu64 " order %u row %u\n", code,
                     static_cast<int>(reinterpret_cast<intptr_t>(module)), SoundOutputFrame(),
                     position & 0xFFFF, (position >> 16) / 10);
}

}  // namespace

int RunCapture(const CaptureOptions& options, const std::string& archive) {
  static Capture capture(options);
  gCapture = &capture;
  if (!capture.Open()) return kStatusFailed;
  OsSetClock([]() -> DWORD { return gCapture->Now(); });
  SetDemoFrameHook([](DemoApp* app) { gCapture->OnFrame(app); });
  SetDemoExitObserver([](DemoApp* app, const char* message) { gCapture->OnExit(app, message); });
  EndProcess = [](int status) { gCapture->End(status); };
  // The show's own message boxes ("Can't load music!") as one line of ours.
  SetMessageBoxResponder([](HWND, LPCSTR text, LPCSTR, DWORD) {
    std::fprintf(stderr, "zorvenia-capture: the show stopped: %s\n", text);
    return IDOK;
  });

  DemoOptions demo;
  demo.runSetupDialog = false;
  demo.modeWidth = options.width;
  demo.modeHeight = options.height;
  demo.modeBpp = options.bpp;
  demo.offlineSound = true;
  demo.buildTimeline = &BuildShowTimeline;
  demo.archivePath = archive.c_str();
  if (options.fromOrder >= 0) demo.startOrder = options.fromOrder;  // else ZORVENIA_START_ORDER
  const int status = RunDemo(demo);
  return capture.Finish(status);
}
