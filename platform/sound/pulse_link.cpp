#include "platform/sound/pulse_link.h"

#include <errno.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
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

bool PulseLink::Connect(uint32_t bufferMs, std::chrono::milliseconds wait) {
  Disconnect();
  reason_.clear();
  failed_ = false;
  written_ = 0;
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
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(bufferMs * PA_USEC_PER_MSEC, &spec));
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        pa_stream_set_state_callback(stream_, &OnStreamState, this);
        pa_stream_set_write_callback(stream_, &OnWrite, this);
        // PULSE_LATENCY_MSEC, when set, replaces the buffer asked for here (libpulse reads it).
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
          NoteFailure();
          break;
        }
      }
      if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) return true;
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
  timing.lost = failed_;
  timing.written = written_;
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
