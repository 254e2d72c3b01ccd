#pragma once
// Where a capture goes, as the options chose: numbered PNG frames, the video
// (libavcodec, VideoEncoder), the WAV track, any sensible mix of them, or
// nothing (--discard). Frames arrive in order, each followed by the audio up
// to the next frame's time. Every file is whole or absent: each frame and the
// WAV go through a temporary renamed when complete, and a failed file is
// removed.
//
// The files are written on a thread of their own (a StageThread), in the
// order given, so the caller goes on drawing the next frame meanwhile. What
// is handed over is copied into a few buffers (BufferPool); when all of them
// are in use, the caller waits for the writer to finish one: memory stays
// bounded, and every frame and sample is written, in order. Once a write
// fails nothing more is written; the caller learns of it at its next call,
// or from Finish. (The frames and the video never go together, so one
// writer keeps the one busy file going; the encoder has threads of its own.)
//
// Threads: every call from one thread, the caller's.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "tools/media/wav_writer.h"
#include "tools/zorvenia-capture/buffer_pool.h"
#include "tools/zorvenia-capture/capture_options.h"
#include "tools/zorvenia-capture/stage_thread.h"
#include "tools/zorvenia-capture/video_encoder.h"

// A path as messages name it: 'PATH' in quotes, "-" as standard output.
std::string Named(const std::string& path);

// The name of frame `index` inside a --frames folder: frame000000.png, ...
std::string FrameFileName(uint64_t index);

class CaptureOutput {
 public:
  CaptureOutput();
  ~CaptureOutput();  // stops the writer; files not finished are removed
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;

  // Makes the frames folder and starts the WAV (the --wav path, else
  // DIR/audio.wav with --frames). The video starts with its first frame,
  // when the size is known. False with the reason.
  bool Open(const CaptureOptions& options, std::string* error);

  // Frame `index` (0, 1, 2, ... in order), width x height RGBA, top row
  // first; copied, so `rgba` is free again on return. False with the reason
  // when the video cannot start, or when a write has failed since the last
  // call (its reason, once).
  bool WriteFrame(uint64_t index, const uint8_t* rgba, uint32_t width, uint32_t height,
                  std::string* error);

  // The next `frames` stereo frames of the audio track; copied. False as
  // WriteFrame.
  bool WriteAudio(const int16_t* samples, uint32_t frames, std::string* error);

  // Lets the writer write what it was given, then completes every file that
  // can be completed: the WAV's header, the video's last packets and index.
  // With no frame written, no video is made and the WAV goes. False with the
  // first reason not yet given (a write that failed on the last frames, a
  // file that cannot be completed); later steps still run.
  bool Finish(std::string* error);

  // A write has failed (its file will not be made).
  bool failed() const;

  // A write to standard output failed because its reader went away.
  bool readerGone() const { return readerGone_; }

  // What was written, for the closing message ("build/zorvenia.mp4", ...).
  std::string Describe() const;

  // Processor time of the writer's thread so far, in seconds.
  double writerSeconds() const;

 private:
  // What the writer is given: a frame (its number) or audio (its frame
  // count), in one of the pools' slots.
  struct Job {
    bool audio = false;
    bool video = false;  // for the video too (it had started when the job was given)
    size_t slot = 0;
    uint64_t index = 0;
    uint32_t width = 0, height = 0, frames = 0;
  };
  // On the writer's thread.
  void Write(const Job& job);
  bool WriteFrameFiles(const Job& job, std::string* error);
  bool WriteAudioFiles(const Job& job, std::string* error);
  // The first failure, kept to be given once.
  bool TakeFailure(std::string* error);
  void StopWriter();

  CaptureOptions options_;
  std::string wavPath_;
  WavWriter wav_;
  VideoEncoder video_;
  std::string videoCodec_;  // the encoder used, once the video is made
  BufferPool<uint8_t> pictures_;
  BufferPool<int16_t> sound_;
  std::unique_ptr<StageThread<Job>> writer_;
  double writerSeconds_ = 0;            // once the writer has stopped
  uint64_t framesGiven_ = 0;            // frames handed over
  std::atomic<uint64_t> pngFrames_{0};  // whole PNG files written
  std::atomic<bool> readerGone_{false};
  mutable std::mutex failureMutex_;
  std::string failure_;  // the first failed write's reason
  bool failureKept_ = false, failureGiven_ = false;
  bool wavStarted_ = false, videoStarted_ = false;  // the caller's view: opened by it
  bool videoMade_ = false;
  bool wavMade_ = false;
};
