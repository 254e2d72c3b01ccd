#pragma once
// The video through Debian's ffmpeg program, in two steps that need no
// second pipe: while the show runs, raw RGBA frames go down a pipe to an
// ffmpeg that encodes H.264 into a video-only file; at the end a second
// ffmpeg copies that video and encodes the finished WAV track as AAC into the
// MP4. A pipe per stream would have to be fed in the order ffmpeg reads them,
// which it does not promise; the WAV is small and its file is needed anyway.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/zorvenia-capture/child_process.h"

// The ffmpeg arguments of each step, for the encoder and for tests.
std::vector<std::string> VideoEncodeArguments(const std::string& ffmpeg, const std::string& videoPath,
                                              uint32_t width, uint32_t height, uint32_t fps);
std::vector<std::string> MuxArguments(const std::string& ffmpeg, const std::string& videoPath,
                                      const std::string& wavPath, const std::string& outPath);

class FfmpegVideo {
 public:
  // Starts the encoder for frames of width x height (even numbers, as
  // H.264's 4:2:0 wants) at `fps`, writing `videoPath`.
  bool Start(const std::string& ffmpeg, const std::string& videoPath, uint32_t width,
             uint32_t height, uint32_t fps, std::string* error);
  bool started() const { return started_; }

  // One frame: width x height x 4 bytes, top row first.
  bool WriteFrame(const uint8_t* rgba, size_t bytes, std::string* error);

  // Ends the input and waits for the encoder; false when it failed.
  bool Finish(std::string* error);

 private:
  ChildProcess encoder_;
  bool started_ = false;
};

// Writes `outPath` (MP4) from the encoded video and the WAV track.
bool MuxVideoAndAudio(const std::string& ffmpeg, const std::string& videoPath,
                      const std::string& wavPath, const std::string& outPath, std::string* error);
