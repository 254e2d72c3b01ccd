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
  std::snprintf(name, sizeof name, "frame%06" PRIu64 ".png", index);
  return name;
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
    readerGone_ = wavPath_ == "-" && errno == EPIPE;
    return false;
  }
  return true;
}

bool CaptureOutput::WriteFrame(uint64_t index, const uint8_t* rgba, uint32_t width, uint32_t height,
                               std::string* error) {
  if (!options_.framesDir.empty()) {
    const std::string path = (fs::path(options_.framesDir) / FrameFileName(index)).string();
    if (!WritePngRgb(path.c_str(), rgba, width, height, error, PngCompression::Fast)) return false;
  }
  if (!options_.out.empty()) {
    if (!video_.isOpen() && !video_.Open(options_.out, width, height, options_.fps,
                                         kCaptureSampleRate, options_.encoder, error))
      return false;
    videoCodec_ = video_.Describe();
    if (!video_.WriteFrame(rgba, error)) {
      video_.Abandon();
      return false;
    }
  }
  frames_ = index + 1;
  return true;
}

bool CaptureOutput::WriteAudio(const int16_t* samples, uint32_t frames, std::string* error) {
  if (wav_.isOpen() && !wav_.Write(samples, frames, error)) {
    readerGone_ = wavPath_ == "-" && errno == EPIPE;
    wav_.Discard();
    return false;
  }
  if (video_.isOpen() && !video_.WriteAudio(samples, frames, error)) {
    video_.Abandon();
    return false;
  }
  return true;
}

bool CaptureOutput::Finish(std::string* error) {
  bool ok = true;
  auto failed = [&](const std::string& why) {
    if (ok) *error = why;
    ok = false;
  };
  std::string why;
  // A run that ended before its first frame leaves no empty track behind.
  if (frames_ == 0) wav_.Discard();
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
  return ok;
}

std::string CaptureOutput::Describe() const {
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (videoMade_) add(Named(options_.out) + " (" + videoCodec_ + ")");
  if (!options_.framesDir.empty() && frames_)
    add(std::to_string(frames_) + " frames in " + options_.framesDir);
  if (wavMade_) add(Named(wavPath_));
  return text.empty() ? "nothing written" : text;
}
