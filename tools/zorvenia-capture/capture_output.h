#pragma once
// Where a capture goes, as the options chose: numbered PNG frames, the video
// (libavcodec, VideoEncoder), the WAV track, any sensible mix of them, or
// nothing (--discard). Frames arrive in order, each followed by the audio up
// to the next frame's time; nothing is buffered here beyond one file's
// writing. Every file is whole or absent: each frame and the WAV go through
// a temporary renamed when complete, and a failed file is removed.
#include <cstdint>
#include <string>

#include "tools/media/wav_writer.h"
#include "tools/zorvenia-capture/capture_options.h"
#include "tools/zorvenia-capture/video_encoder.h"

// A path as messages name it: 'PATH' in quotes, "-" as standard output.
std::string Named(const std::string& path);

// The name of frame `index` inside a --frames folder: frame000000.png, ...
std::string FrameFileName(uint64_t index);

class CaptureOutput {
 public:
  // Makes the frames folder and starts the WAV (the --wav path, else
  // DIR/audio.wav with --frames). The video starts with its first frame,
  // when the size is known. False with the reason.
  bool Open(const CaptureOptions& options, std::string* error);

  // Frame `index` (0, 1, 2, ... in order), width x height RGBA, top row first.
  bool WriteFrame(uint64_t index, const uint8_t* rgba, uint32_t width, uint32_t height,
                  std::string* error);

  // The next `frames` stereo frames of the audio track.
  bool WriteAudio(const int16_t* samples, uint32_t frames, std::string* error);

  // Completes every file that can be completed: the WAV's header, the
  // video's last packets and index. With no frame written, no video is made
  // and the WAV goes. False with the first reason; later steps still run.
  bool Finish(std::string* error);

  // A write to standard output failed because its reader went away.
  bool readerGone() const { return readerGone_ || video_.readerGone(); }

  // What was written, for the closing message ("build/zorvenia.mp4", ...).
  std::string Describe() const;

 private:
  CaptureOptions options_;
  std::string wavPath_;
  WavWriter wav_;
  VideoEncoder video_;
  std::string videoCodec_;  // the encoder used, once the video is made
  uint64_t frames_ = 0;     // whole frames written
  bool videoMade_ = false;
  bool wavMade_ = false;
  bool readerGone_ = false;
};
