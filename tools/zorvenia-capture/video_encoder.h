#pragma once
// The capture's video, encoded in this process by libavcodec and written by
// libavformat as frames and audio arrive: H.264 (libx264) when the library
// has an H.264 encoder, else the first it has of MPEG-4 part 2 and VP9; AAC
// audio. A file goes to a temporary beside it and is renamed when whole;
// "-" streams to standard output as it goes (fragmented MP4, a fragment at
// every keyframe, one every two seconds), so a reader sees the first bytes
// with the first frame.
//
// The interface is the capture's whole contact with libav*: frames in, audio
// in, Finish or Abandon. Not thread-safe: one thread calls it at a time.
#include <cstdint>
#include <memory>
#include <string>

// What the user may change of the encoding (zorvenia-capture --crf, --preset,
// --audio-bitrate, --encoder-options).
struct EncoderSettings {
  int crf = -1;                // quality, lower is better; -1: 18 for H.264
  std::string preset;          // the encoder's speed preset; empty: "veryfast" for H.264
  long audioBitrate = 192000;  // bits per second of the AAC track
  // More options of the video encoder in ffmpeg's syntax, "key=value:key=value"
  // (libx264's "tune=animation:g=120", ...).
  std::string options;
};

class VideoEncoder {
 public:
  VideoEncoder();
  ~VideoEncoder();  // abandons an encoding that was not finished
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Starts `path` ("-": standard output) for RGBA frames of width x height
  // (even, as 4:2:0 wants) at `fps` and 16-bit stereo audio at `sampleRate`.
  // False with the reason in words ("cannot write 'PATH': REASON", "the
  // video encoder libx264 has no option 'x'", ...).
  bool Open(const std::string& path, uint32_t width, uint32_t height, uint32_t fps,
            uint32_t sampleRate, const EncoderSettings& settings, std::string* error);
  bool isOpen() const;

  // The next frame, width x height x 4 bytes, top row first.
  bool WriteFrame(const uint8_t* rgba, std::string* error);

  // The next `frames` stereo frames of the audio track.
  bool WriteAudio(const int16_t* samples, uint32_t frames, std::string* error);

  // Drains the encoders, completes the file and puts it in place. False with
  // the reason; nothing of a file stays then.
  bool Finish(std::string* error);

  // Stops and removes what was written (standard output: stops writing).
  void Abandon();

  // The last failure was standard output's reader going away (EPIPE).
  bool readerGone() const;

  // "h264 by libx264": the video codec and its encoder, for messages.
  std::string Describe() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool readerGone_ = false;
};
