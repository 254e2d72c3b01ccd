#pragma once
// Internal: one playback stream on a PulseAudio server (or PipeWire's PulseAudio
// service) through libpulse. Unlike SDL's audio, libpulse tells how far the
// server has played what was written, the sink's own latency included, so the
// library can answer the position that is leaving the speaker.
//
// The buffer fits the server: the server asks for more in requests of a
// fixed size and then takes a period of its own at once (PipeWire's graph a
// whole quantum), so once the stream runs the link reads the buffer, request
// and period granted from the stream's buffer and timing information, and
// asks again until the buffer beyond a request and a period holds the margin
// asked for. An underflow the server reports grows the buffer once more.
// PULSE_LATENCY_MSEC, when set, is the user's choice and stays as it is.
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
struct pa_timing_info;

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
  // a stream on its default sink that keeps `marginMs` of buffer beyond a
  // request and the server's period, waiting up to `wait` (the fitting may go on after).
  // False, with Reason(), when no server or no sink answers in time.
  bool Connect(uint32_t marginMs, std::chrono::milliseconds wait);
  void Disconnect();

  struct Timing {
    bool known = false;     // the server has reported timing yet
    bool lost = false;      // the stream or the connection failed since Connect
    uint64_t heard = 0;     // frames of this stream that have left the sink
    uint64_t written = 0;   // frames handed to the stream
    bool ranShort = false;  // the server reported an underflow (once, after the fitting)
    uint32_t bufferMs = 0;  // the buffer asked for now
  };
  Timing Sample();

  // Why Connect failed or the stream was lost, in the server's words.
  std::string Reason();

 private:
  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWrite(pa_stream* stream, size_t bytes, void* self);
  static void OnLatencyUpdate(pa_stream* stream, void* self);
  static void OnUnderflow(pa_stream* stream, void* self);
  static void OnBufferSet(pa_stream* stream, int success, void* self);
  // Asks the server for a buffer of `ms`, with the loop's lock held.
  void AskBuffer(uint32_t ms);
  // Compares the buffer granted with a request and the server's period and asks again when
  // the margin is short, with the loop's lock held.
  void Fit();
  // A server that answers but has not played a frame for a while (PipeWire
  // keeps a stream whose sink has gone, unplayed) counts as lost.
  void NoteStall(const pa_timing_info& info);
  // The first failure of the context or the stream, with the loop's lock held.
  void NoteFailure();

  uint32_t rate_;
  Fill fill_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  static constexpr unsigned kSamplesPerUpdate = 5;  // a timing report asked for every fifth Sample
  unsigned samples_ = 0;
  // The rest is guarded by the loop's lock.
  uint32_t marginMs_ = 0;
  uint32_t askedMs_ = 0;      // the buffer asked for last
  bool userLatency_ = false;  // PULSE_LATENCY_MSEC is set
  unsigned fitRounds_ = 0;
  bool asking_ = false;  // a buffer request is on its way
  bool fitted_ = false;
  bool grown_ = false;       // the underflow's growth is spent
  bool shortToSay_ = false;  // an underflow not yet reported by Sample
  uint64_t lastReadIndex_ = 0;
  std::chrono::steady_clock::time_point lastPlayed_{};
  bool played_ = false;  // the read index has moved
  uint64_t written_ = 0;
  bool failed_ = false;
  std::string reason_;
};

}  // namespace sound
