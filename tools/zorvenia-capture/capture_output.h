#pragma once
// Where a capture goes, as the options chose: numbered PNG frames, the video
// through ffmpeg, the WAV track, any sensible mix of them, or nothing
// (--discard). Frames arrive in order, each followed by the audio up to the
// next frame's time; nothing is buffered here beyond one file's writing.
#include <cstdint>
#include <string>

#include "tools/media/wav_writer.h"
#include "tools/zorvenia-capture/capture_options.h"
#include "tools/zorvenia-capture/ffmpeg_video.h"

// A path as messages name it: 'PATH' in quotes, "-" as standard output.
std::string Named(const std::string& path);

// The name of frame `index` inside a --frames folder: frame000000.png, ...
std::string FrameFileName(uint64_t index);

class CaptureOutput {
 public:
  // Makes the frames folder and opens the WAV (the --wav path, else
  // DIR/audio.wav with --frames, else a temporary beside --out, or in the
  // temporary folder when --out is standard output). `ffmpeg` is
  // the program's path, needed with --out only. False with the reason.
  bool Open(const CaptureOptions& options, const std::string& ffmpeg, std::string* error);

  // Frame `index` (0, 1, 2, ... in order), width x height RGBA, top row first.
  bool WriteFrame(uint64_t index, const uint8_t* rgba, uint32_t width, uint32_t height,
                  std::string* error);

  // The next `frames` stereo frames of the audio track.
  bool WriteAudio(const int16_t* samples, uint32_t frames, std::string* error);

  // Completes every file: the WAV header, the encoder, then the MP4 from the
  // video and the WAV; removes the temporaries. With no frame written, no MP4
  // is made and the WAV goes. False with the reason; later steps still run.
  bool Finish(std::string* error);

  // What was written, for the closing message ("build/zorvenia.mp4", ...).
  std::string Describe() const;

 private:
  // "cannot write PATH: REASON" for the WAV, from errno.
  std::string WavError() const;

  CaptureOptions options_;
  std::string ffmpeg_;
  std::string wavPath_;
  bool wavIsTemporary_ = false;
  std::string videoPath_;  // the encoder's video-only temporary
  std::string privateDir_;  // the temporaries' own folder with --out -, or empty
  WavWriter wav_;
  bool wavOpen_ = false;
  FfmpegVideo video_;
  uint64_t frames_ = 0;
};
