/*
 * Routes captured frames and audio to the outputs the options chose: numbered PNG files, the video
 * encoder and the WAV writer. On the caller's thread, WriteFrame and WriteAudio copy their data
 * into a pool slot and push a Job. A StageThread runs Write on each job in order, sends it to the
 * PNG and video writers or to the WAV and video writers, and then frees the slot. The first
 * failure on that thread is kept under failureMutex_ and given out once, at the next call or by
 * Finish. Open must come first, and Finish stops the writer before it completes the files.
 */
#include "tools/zorvenia-capture/capture_output.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tools/media/png_writer.h"
#include "tools/zorvenia-capture/frame_step.h"

namespace fs = std::filesystem;

std::string Named(const std::string& path) {
  return path == "-" ? "standard output" : "'" + path + "'";
}

std::string FrameFileName(uint64_t index) {
  char name[40];
  // Six digits, zero-padded: index 42 gives frame000042.png; indices above 999999 take more
  // digits.
  std::snprintf(name, sizeof name, "frame%06" PRIu64 ".png", index);
  return name;
}

namespace {

// Frames the writer may hold at once, about 1.2 MB each at 640x480: one
// being written, the rest waiting for it.
constexpr size_t kPictureSlots = 4;
// Stretches of audio (a frame's worth each).
constexpr size_t kSoundSlots = 4;

}  // namespace

// Acquire waits while all slots of a pool are in use, which bounds memory to a few frames.
CaptureOutput::CaptureOutput() : pictures_(kPictureSlots), sound_(kSoundSlots) {}

CaptureOutput::~CaptureOutput() {
  StopWriter();
}

bool CaptureOutput::Open(const CaptureOptions& options, std::string* error) {
  options_ = options;
  std::error_code failure;
  if (!options.framesDir.empty()) {
    fs::create_directories(options.framesDir, failure);
    if (failure) {
      *error = "cannot make the folder '" + options.framesDir + "': " + failure.message();
      return false;
    }
  }
  if (!options.wav.empty())
    wavPath_ = options.wav;
  else if (!options.framesDir.empty())
    wavPath_ = (fs::path(options.framesDir) / "audio.wav").string();
  if (!wavPath_.empty() && !wav_.Open(wavPath_, kCaptureSampleRate, error)) {
    // Only a WAV sent to standard output counts a broken pipe as its reader going away.
    readerGone_ = wavPath_ == "-" && errno == EPIPE;
    return false;
  }
  wavStarted_ = wav_.isOpen();
  // With no frames folder, no video and no WAV, writer_ stays null; WriteFrame and WriteAudio
  // return before Push in exactly those cases.
  if (!options.framesDir.empty() || !options.out.empty() || wavStarted_)
    writer_ = std::make_unique<StageThread<Job>>(kPictureSlots + kSoundSlots,
                                                 [this](const Job& job) { Write(job); });
  return true;
}

bool CaptureOutput::WriteFrame(uint64_t index, const uint8_t* rgba, uint32_t width, uint32_t height,
                               std::string* error) {
  if (TakeFailure(error)) return false;
  // The video opens on the first frame, because only then are width and height known.
  if (!options_.out.empty() && !video_.isOpen()) {
    // Started here, so that its settings are refused before any frame is kept.
    if (!video_.Open(options_.out, width, height, options_.fps, kCaptureSampleRate,
                     options_.encoder, error))
      return false;
    videoCodec_ = video_.Describe();
    videoStarted_ = true;
  }
  // Counted even when nothing is kept; Finish uses it to drop a WAV that got no frame.
  framesGiven_ = index + 1;
  if (options_.framesDir.empty() && !videoStarted_) return true;
  Job job;
  // Fixed when the job is pushed, so the writer thread never reads videoStarted_.
  job.video = videoStarted_;
  job.index = index;
  job.width = width;
  job.height = height;
  // 640x480 RGBA is 640 * 480 * 4 = 1,228,800 bytes.
  const size_t bytes = size_t{width} * height * 4;
  job.slot = pictures_.Acquire(bytes);
  std::memcpy(pictures_.data(job.slot), rgba, bytes);
  writer_->Push(job);
  return true;
}

bool CaptureOutput::WriteAudio(const int16_t* samples, uint32_t frames, std::string* error) {
  if (TakeFailure(error)) return false;
  if (frames == 0 || !(wavStarted_ || videoStarted_)) return true;
  Job job;
  job.audio = true;
  job.video = videoStarted_;
  job.frames = frames;
  // Stereo needs two values per frame: 800 frames make 1600 values, or 3200 bytes.
  const size_t values = 2 * size_t{frames};
  job.slot = sound_.Acquire(values);
  std::memcpy(sound_.data(job.slot), samples, values * sizeof(int16_t));
  writer_->Push(job);
  return true;
}

void CaptureOutput::Write(const Job& job) {
  std::string error;
  bool failedBefore = false;
  {
    std::lock_guard<std::mutex> lock(failureMutex_);
    // Jobs that come after a failure still reach the Release below, so a caller waiting in Acquire
    // is never stuck.
    failedBefore = failureKept_;
  }
  // After a failure nothing more is written: what is whole stays whole.
  if (!failedBefore && !(job.audio ? WriteAudioFiles(job, &error) : WriteFrameFiles(job, &error))) {
    std::lock_guard<std::mutex> lock(failureMutex_);
    failure_ = error;
    failureKept_ = true;
  }
  if (job.audio)
    sound_.Release(job.slot);
  else
    pictures_.Release(job.slot);
}

bool CaptureOutput::WriteFrameFiles(const Job& job, std::string* error) {
  const uint8_t* rgba = pictures_.data(job.slot);
  if (!options_.framesDir.empty()) {
    const std::string path = (fs::path(options_.framesDir) / FrameFileName(job.index)).string();
    if (!WritePngRgb(path.c_str(), rgba, job.width, job.height, error, PngCompression::Fast))
      return false;
    pngFrames_ = job.index + 1;
  }
  if (job.video && !video_.WriteFrame(rgba, error)) {
    // readerGone_ is atomic because it is set here, on the writer thread.
    if (video_.readerGone()) readerGone_ = true;
    video_.Abandon();
    return false;
  }
  return true;
}

bool CaptureOutput::WriteAudioFiles(const Job& job, std::string* error) {
  const int16_t* samples = sound_.data(job.slot);
  if (wavStarted_ && !wav_.Write(samples, job.frames, error)) {
    // errno is this thread's own: the failed write's.
    if (wavPath_ == "-" && errno == EPIPE) readerGone_ = true;
    // A WAV cut short is discarded, so no partial file is left behind.
    wav_.Discard();
    return false;
  }
  if (job.video && !video_.WriteAudio(samples, job.frames, error)) {
    if (video_.readerGone()) readerGone_ = true;
    video_.Abandon();
    return false;
  }
  return true;
}

bool CaptureOutput::TakeFailure(std::string* error) {
  std::lock_guard<std::mutex> lock(failureMutex_);
  // Once the reason has been given, this still answers true but leaves `error` as it is, so every
  // later call fails without repeating the message.
  if (!failureKept_ || failureGiven_) return failureKept_;
  *error = failure_;
  failureGiven_ = true;
  return true;
}

bool CaptureOutput::failed() const {
  std::lock_guard<std::mutex> lock(failureMutex_);
  return failureKept_;
}

void CaptureOutput::StopWriter() {
  if (!writer_) return;
  writer_->Drain();  // everything handed over is written (or passed over after a failure)
  // Kept before the thread is destroyed, so writerSeconds can still answer after the stop.
  writerSeconds_ = writer_->processorSeconds();
  writer_.reset();
}

double CaptureOutput::writerSeconds() const {
  return writer_ ? writer_->processorSeconds() : writerSeconds_;
}

bool CaptureOutput::Finish(std::string* error) {
  StopWriter();
  bool ok = true;
  // Only the first reason reaches `error`, while the later closing steps still run.
  auto failed = [&](const std::string& why) {
    if (ok) *error = why;
    ok = false;
  };
  std::string why;
  // A write that failed after the caller's last call has not been told yet.
  {
    std::lock_guard<std::mutex> lock(failureMutex_);
    if (failureKept_ && !failureGiven_) {
      failureGiven_ = true;
      failed(failure_);
    }
  }
  // A run that ended before its first frame leaves no empty track behind.
  if (framesGiven_ == 0) wav_.Discard();
  if (wav_.isOpen()) {
    if (wav_.Close(&why))
      wavMade_ = true;
    else
      failed(why);
  }
  if (video_.isOpen()) {
    if (video_.Finish(&why))
      videoMade_ = true;
    else
      failed(why);
  }
  // The encoder may only notice the broken pipe while it writes its last packets.
  if (video_.readerGone()) readerGone_ = true;
  return ok;
}

std::string CaptureOutput::Describe() const {
  std::string text;
  // Parts are joined with ", ", for example "'out.mp4' (codec), 'audio.wav'".
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (videoMade_) add(Named(options_.out) + " (" + videoCodec_ + ")");
  if (!options_.framesDir.empty() && pngFrames_)
    add(std::to_string(pngFrames_) + " frames in " + options_.framesDir);
  if (wavMade_) add(Named(wavPath_));
  return text.empty() ? "nothing written" : text;
}
