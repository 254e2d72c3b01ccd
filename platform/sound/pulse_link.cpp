#include "platform/sound/pulse_link.h"

#include <errno.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace sound {

namespace {

// The loop's lock for one scope.
class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

constexpr size_t kFrameBytes = 2 * sizeof(int16_t);
// The buffer never grows past this, whatever a server reports.
constexpr uint32_t kMaxBufferMs = 500;
// A server whose period grows with the buffer asked for (the servers take a
// share of it) is asked again a few times at most.
constexpr unsigned kFitRounds = 4;
// A stream the server has not played from for this long, while its timing
// reports still come, has no sink.
constexpr auto kStallLimit = std::chrono::milliseconds(1500);
constexpr pa_usec_t kFreshReport = 500 * PA_USEC_PER_MSEC;
// The server asks for more once this much has been played (early requests):
// its period follows it, so PipeWire's quantum stays put however long the
// buffer grows, and the rest of the buffer is all margin. PipeWire runs its
// whole graph at the shortest period a stream asks for; below its default
// quantum (1024 frames at 48 kHz, 21.3 ms) a loaded machine misses the
// graph's deadlines and every stream on it drops out, so never shorter.
constexpr uint32_t kRequestMs = 25;

// A playback buffer of `ms` at `rate` with requests of kRequestMs, or of the
// server's choosing; the rest left to the server.
pa_buffer_attr BufferOf(uint32_t ms, uint32_t rate, bool earlyRequests) {
  const pa_sample_spec spec{PA_SAMPLE_S16NE, rate, 2};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(ms * PA_USEC_PER_MSEC, &spec));
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = earlyRequests
                    ? static_cast<uint32_t>(pa_usec_to_bytes(kRequestMs * PA_USEC_PER_MSEC, &spec))
                    : static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  return attr;
}

}  // namespace

void PulseLink::NoteFailure() {
  if (failed_) return;
  failed_ = true;
  const int error = context_ ? pa_context_errno(context_) : PA_ERR_UNKNOWN;
  reason_ = std::string("PulseAudio: ") + pa_strerror(error);
}

void PulseLink::OnContextState(pa_context* context, void* self) {
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
    static_cast<PulseLink*>(self)->NoteFailure();
}

void PulseLink::OnStreamState(pa_stream* stream, void* self) {
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
    static_cast<PulseLink*>(self)->NoteFailure();
}

void PulseLink::OnWrite(pa_stream* stream, size_t bytes, void* self) {
  auto* link = static_cast<PulseLink*>(self);
  while (bytes >= kFrameBytes) {
    void* data = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
    const uint32_t frames = static_cast<uint32_t>(std::min(size, bytes) / kFrameBytes);
    if (frames == 0) {
      pa_stream_cancel_write(stream);
      return;
    }
    link->fill_(static_cast<int16_t*>(data), frames, link->written_);
    if (pa_stream_write(stream, data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
      return;
    link->written_ += frames;
    bytes -= frames * kFrameBytes;
  }
}

void PulseLink::AskBuffer(uint32_t ms) {
  askedMs_ = ms;
  const pa_buffer_attr attr = BufferOf(ms, rate_, !userLatency_);
  if (pa_operation* op = pa_stream_set_buffer_attr(stream_, &attr, &OnBufferSet, this)) {
    asking_ = true;
    pa_operation_unref(op);
  }
}

void PulseLink::OnBufferSet(pa_stream* stream, int, void* self) {
  auto* link = static_cast<PulseLink*>(self);
  link->asking_ = false;
  // The period the server now takes shows in the next timing report.
  if (pa_operation* update = pa_stream_update_timing_info(stream, nullptr, nullptr))
    pa_operation_unref(update);
}

void PulseLink::Fit() {
  if (fitted_ || asking_ || !stream_) return;
  const pa_timing_info* info = pa_stream_get_timing_info(stream_);
  const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
  if (!info || !granted) return;
  if (userLatency_ || fitRounds_ >= kFitRounds || askedMs_ >= kMaxBufferMs) {
    fitted_ = true;
    return;
  }
  const pa_sample_spec spec{PA_SAMPLE_S16NE, rate_, 2};
  const pa_usec_t buffer = pa_bytes_to_usec(granted->tlength, &spec);
  // The configured latency, not the current one: a null sink waking from
  // its sleep reports seconds for a moment.
  const pa_usec_t period = info->configured_sink_usec;
  // Once the server asks for more, the buffer must outlast the reply and
  // the period the server then takes at once.
  const pa_usec_t taken = period + pa_bytes_to_usec(granted->minreq, &spec);
  const pa_usec_t margin = buffer > taken ? buffer - taken : 0;
  const pa_usec_t wanted = marginMs_ * PA_USEC_PER_MSEC;
  if (margin >= wanted) {
    fitted_ = true;
    return;
  }
  const uint64_t more = (wanted - margin + PA_USEC_PER_MSEC - 1) / PA_USEC_PER_MSEC;
  ++fitRounds_;
  AskBuffer(static_cast<uint32_t>(std::min<uint64_t>(askedMs_ + more, kMaxBufferMs)));
}

void PulseLink::OnLatencyUpdate(pa_stream*, void* self) {
  static_cast<PulseLink*>(self)->Fit();
}

void PulseLink::OnUnderflow(pa_stream*, void* self) {
  auto* link = static_cast<PulseLink*>(self);
  // Underflows while the stream starts or the buffer is still being fitted
  // are the fitting's business.
  if (!link->fitted_ || link->grown_) return;
  link->grown_ = true;
  link->shortToSay_ = true;
  if (!link->userLatency_) link->AskBuffer(std::min(2 * link->askedMs_, kMaxBufferMs));
}

void PulseLink::NoteStall(const pa_timing_info& info) {
  const auto now = std::chrono::steady_clock::now();
  if (info.read_index_corrupt) return;
  const auto read = static_cast<uint64_t>(info.read_index);
  if (read != lastReadIndex_ || !played_) {
    played_ = played_ || read != lastReadIndex_;
    lastReadIndex_ = read;
    lastPlayed_ = now;
    return;
  }
  if (now - lastPlayed_ > kStallLimit && pa_timeval_age(&info.timestamp) < kFreshReport &&
      !failed_) {
    failed_ = true;
    reason_ = "PulseAudio: the server stopped playing the stream";
  }
}

bool PulseLink::Connect(uint32_t marginMs, std::chrono::milliseconds wait) {
  Disconnect();
  reason_.clear();
  failed_ = false;
  written_ = 0;
  marginMs_ = marginMs;
  fitRounds_ = 0;
  asking_ = fitted_ = grown_ = shortToSay_ = played_ = false;
  lastReadIndex_ = 0;
  const char* userLatency = std::getenv("PULSE_LATENCY_MSEC");
  userLatency_ = userLatency && std::atoi(userLatency) > 0;
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) {
    reason_ = "PulseAudio: out of memory";
    return false;
  }
  const char* name = program_invocation_short_name;
  {
    LoopLock lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), name);
    if (context_) {
      pa_context_set_state_callback(context_, &OnContextState, this);
      if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) NoteFailure();
    } else {
      NoteFailure();
    }
  }
  if (pa_threaded_mainloop_start(loop_) < 0) {
    reason_ = "PulseAudio: cannot start its thread";
    Disconnect();
    return false;
  }
  // Polled rather than signalled: a server that never answers must not hang the caller.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    {
      LoopLock lock(loop_);
      if (failed_) break;
      if (!stream_ && pa_context_get_state(context_) == PA_CONTEXT_READY) {
        const pa_sample_spec spec{PA_SAMPLE_S16NE, rate_, 2};
        stream_ = pa_stream_new(context_, "music", &spec, nullptr);
        if (!stream_) {
          NoteFailure();
          break;
        }
        pa_stream_set_state_callback(stream_, &OnStreamState, this);
        pa_stream_set_write_callback(stream_, &OnWrite, this);
        pa_stream_set_latency_update_callback(stream_, &OnLatencyUpdate, this);
        pa_stream_set_underflow_callback(stream_, &OnUnderflow, this);
        // The margin, a request and a period of the same length is a first
        // guess at the buffer; Fit corrects it. PULSE_LATENCY_MSEC, when set,
        // replaces it, and the server splits it as it does for other programs
        // (libpulse reads it and asks the server to adjust the latency).
        askedMs_ = marginMs + 2 * kRequestMs;
        const pa_buffer_attr attr = BufferOf(askedMs_, rate_, !userLatency_);
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
            (userLatency_ ? PA_STREAM_ADJUST_LATENCY : PA_STREAM_EARLY_REQUESTS));
        if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
          NoteFailure();
          break;
        }
      }
      const bool ready = stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
      // Ready and fitted; or ready at the deadline, the fitting going on.
      if (ready && (fitted_ || std::chrono::steady_clock::now() > deadline)) return true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      LoopLock lock(loop_);
      if (!failed_) reason_ = "PulseAudio: the server did not answer";
      failed_ = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Disconnect();  // keeps reason_
  return false;
}

void PulseLink::Disconnect() {
  if (!loop_) return;
  pa_threaded_mainloop_stop(loop_);
  if (stream_) {
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
}

PulseLink::Timing PulseLink::Sample() {
  Timing timing;
  if (!loop_) {
    timing.lost = true;
    return timing;
  }
  LoopLock lock(loop_);
  timing.written = written_;
  timing.bufferMs = askedMs_;
  timing.ranShort = shortToSay_;
  shortToSay_ = false;
  if (const pa_timing_info* info = stream_ ? pa_stream_get_timing_info(stream_) : nullptr)
    NoteStall(*info);
  timing.lost = failed_;
  if (failed_ || !stream_) return timing;
  // Fresh reports keep the estimate below close to the server's own count.
  if (++samples_ % kSamplesPerUpdate == 0)
    if (pa_operation* update = pa_stream_update_timing_info(stream_, nullptr, nullptr))
      pa_operation_unref(update);
  // Counted from the report rather than with pa_stream_get_time: that one
  // never goes back, and a sink that starts with a long latency (a null sink
  // waking from its two-second sleep) makes it run ahead for good.
  const pa_timing_info* info = pa_stream_get_timing_info(stream_);
  if (!info || info->read_index_corrupt) return timing;
  double heard = static_cast<double>(info->read_index) / kFrameBytes -
                 static_cast<double>(info->sink_usec) * rate_ / PA_USEC_PER_SEC;
  if (info->playing)
    heard += static_cast<double>(pa_timeval_age(&info->timestamp)) * rate_ / PA_USEC_PER_SEC;
  timing.known = true;
  timing.heard = static_cast<uint64_t>(std::clamp(heard, 0.0, static_cast<double>(written_)));
  return timing;
}

std::string PulseLink::Reason() {
  if (!loop_) return reason_;
  LoopLock lock(loop_);
  return reason_;
}

}  // namespace sound
