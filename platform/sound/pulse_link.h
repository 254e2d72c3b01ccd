#pragma once
// Internal: one playback stream on a PulseAudio server (or PipeWire's PulseAudio
// service) through libpulse. Unlike SDL's audio, libpulse tells how far the
// server has played what was written, the sink's own latency included, so the
// library can answer the position that is leaving the speaker.
//
// Threads: libpulse runs the stream on a thread of its own (a threaded main
// loop) and calls `fill` there with the loop's lock held. Every other member is
// called from one thread at a time and takes the loop's lock itself, so the
// caller must not hold a lock that `fill` takes.
#include <chrono>
#include <cstdint>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace sound {

class PulseLink {
 public:
  // Writes `frames` interleaved 16-bit stereo frames to `out`; `written` is
  // what this stream was given before (0 on the first call).
  using Fill = void (*)(int16_t* out, uint32_t frames, uint64_t written);

  PulseLink(uint32_t rate, Fill fill) : rate_(rate), fill_(fill) {}
  ~PulseLink() { Disconnect(); }
  PulseLink(const PulseLink&) = delete;
  PulseLink& operator=(const PulseLink&) = delete;

  // Connects to the server the environment names (never starts one) and opens
  // a stream on its default sink with `bufferMs` of buffer, waiting up to
  // `wait`. False, with Reason(), when no server or no sink answers in time.
  bool Connect(uint32_t bufferMs, std::chrono::milliseconds wait);
  void Disconnect();

  struct Timing {
    bool known = false;    // the server has reported timing yet
    bool lost = false;     // the stream or the connection failed since Connect
    uint64_t heard = 0;    // frames of this stream that have left the sink
    uint64_t written = 0;  // frames handed to the stream
  };
  Timing Sample();

  // Why Connect failed or the stream was lost, in the server's words.
  std::string Reason();

 private:
  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWrite(pa_stream* stream, size_t bytes, void* self);
  // The first failure of the context or the stream, with the loop's lock held.
  void NoteFailure();

  uint32_t rate_;
  Fill fill_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  static constexpr unsigned kSamplesPerUpdate = 5;  // a timing report asked for every fifth Sample
  unsigned samples_ = 0;
  uint64_t written_ = 0;  // guarded by the loop's lock
  bool failed_ = false;   // guarded by the loop's lock
  std::string reason_;    // guarded by the loop's lock
};

}  // namespace sound
