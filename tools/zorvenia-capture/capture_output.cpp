#include "tools/zorvenia-capture/capture_output.h"

#include <unistd.h>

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

bool CaptureOutput::Open(const CaptureOptions& options, const std::string& ffmpeg, std::string* error) {
  options_ = options;
  ffmpeg_ = ffmpeg;
  std::error_code failure;
  if (!options.framesDir.empty()) {
    fs::create_directories(options.framesDir, failure);
    if (failure) {
      *error = "cannot make the folder '" + options.framesDir + "': " + failure.message();
      return false;
    }
  }
  // The encoder's video and, without --wav, the audio track are temporaries
  // beside --out (for standard output in a folder of their own, made
  // private by mkdtemp under the temporary folder), gone once
  // the MP4 is made from them.
  std::string temporary = options.out;
  if (options.out == "-") {
    std::string pattern = (fs::temp_directory_path(failure) / "zorvenia-capture-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      *error = "cannot make a temporary folder in '" + fs::path(pattern).parent_path().string() + "': " + std::strerror(errno);
      return false;
    }
    privateDir_ = pattern;
    temporary = pattern + "/capture";
  }
  if (!options.wav.empty()) {
    wavPath_ = options.wav;
  } else if (!options.framesDir.empty()) {
    wavPath_ = (fs::path(options.framesDir) / "audio.wav").string();
  } else if (!options.out.empty()) {
    wavPath_ = temporary + ".audio.wav";
    wavIsTemporary_ = true;
  }
  if (!options.out.empty()) videoPath_ = temporary + ".video.mp4";
  if (!wavPath_.empty()) {
    if (!wav_.Open(wavPath_.c_str(), kCaptureSampleRate)) {
      *error = WavError();
      return false;
    }
    wavOpen_ = true;
  }
  return true;
}

bool CaptureOutput::WriteFrame(uint64_t index, const uint8_t* rgba, uint32_t width, uint32_t height,
                               std::string* error) {
  frames_ = index + 1;
  if (!options_.framesDir.empty()) {
    const std::string path = (fs::path(options_.framesDir) / FrameFileName(index)).string();
    if (!WritePngRgb(path.c_str(), rgba, width, height, error, PngCompression::Fast)) return false;
  }
  if (!videoPath_.empty()) {
    if (!video_.started() &&
        !video_.Start(ffmpeg_, videoPath_, width, height, options_.fps, error))
      return false;
    return video_.WriteFrame(rgba, size_t{width} * height * 4, error);
  }
  return true;
}

bool CaptureOutput::WriteAudio(const int16_t* samples, uint32_t frames, std::string* error) {
  if (!wavOpen_ || wav_.Write(samples, frames)) return true;
  *error = WavError();
  return false;
}

bool CaptureOutput::Finish(std::string* error) {
  bool ok = true;
  auto failed = [&](const std::string& why) {
    if (ok) *error = why;
    ok = false;
  };
  if (wavOpen_ && !wav_.Close()) failed(WavError());
  wavOpen_ = false;
  std::string why;
  const bool encoded = video_.started();
  if (!video_.Finish(&why)) failed(why);
  if (encoded && ok && !MuxVideoAndAudio(ffmpeg_, videoPath_, wavPath_, options_.out, &why)) failed(why);
  std::error_code ignored;
  if (!videoPath_.empty()) fs::remove(videoPath_, ignored);
  // A run that ended before its first frame leaves no empty track behind.
  if (wavIsTemporary_ || frames_ == 0) fs::remove(wavPath_, ignored);
  if (!privateDir_.empty()) fs::remove(privateDir_, ignored);
  return ok;
}

std::string CaptureOutput::WavError() const {
  // A temporary's failure is the output's: the user named that one.
  return "cannot write " + Named(wavIsTemporary_ ? options_.out : wavPath_) + ": " + std::strerror(errno);
}

std::string CaptureOutput::Describe() const {
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (!options_.out.empty() && frames_) add(Named(options_.out));
  if (!options_.framesDir.empty()) add(std::to_string(frames_) + " frames in " + options_.framesDir);
  if (!wavPath_.empty() && !wavIsTemporary_ && frames_) add(Named(wavPath_));
  return text.empty() ? "nothing written" : text;
}
