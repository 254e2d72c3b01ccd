// av-click-flash: calibrates a recording of the screen and a sink's monitor.
// Plays a click every 1.5 s to the PulseAudio server and whitens the whole
// window at the moment the server says the click is heard (its own latency
// report), black again 0.1 s later. In a recording of both, the time from a
// click's onset to its first white frame is the recording's own skew (plus
// this program's present, a few milliseconds), which av-offsets takes off the
// show's figures.
//   av-click-flash [CLICKS]    (default 10; a 640 x 480 window at 0,0)
#include <SDL2/SDL.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlockFrames = kRate / 400;   // 2.5 ms written at a time
constexpr int kClickEvery = kRate * 3 / 2;  // wider than any skew a recording has shown
constexpr int kClickFrames = kRate / 100;   // a 10 ms full-scale square burst
constexpr int kWhiteFrames = kRate / 10;

void Fill(SDL_Renderer* renderer, Uint8 level) {
  SDL_SetRenderDrawColor(renderer, level, level, level, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 10;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "av-click-flash: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("av-click-flash", 0, 0, 640, 480, SDL_WINDOW_BORDERLESS);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "av-click-flash: %s\n", SDL_GetError());
    return 1;
  }
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(
      pa_usec_to_bytes(100000, &spec));  // roomy: a loaded machine must not make it underrun
  attr.prebuf = attr.minreq = attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  pa_simple* out = pa_simple_new(nullptr, "av-click-flash", PA_STREAM_PLAYBACK, nullptr, "clicks",
                                 &spec, nullptr, &attr, &error);
  if (!out) {
    std::fprintf(stderr, "av-click-flash: %s\n", pa_strerror(error));
    return 1;
  }
  Fill(renderer, 0);
  std::vector<int16_t> block(2 * kBlockFrames);
  const long long total = static_cast<long long>(clicks + 1) * kClickEvery;
  long long written = 0;
  long long whiteUntil = -1;
  int shown = 0;  // clicks whitened so far
  while (written < total) {
    for (int i = 0; i < kBlockFrames; ++i) {
      const long long frame = written + i;
      const long long into = frame % kClickEvery;
      const bool click = frame >= kClickEvery && into < kClickFrames;
      const int16_t v = click ? ((into / 20) % 2 ? 30000 : -30000) : 0;
      block[2 * i] = block[2 * i + 1] = v;
    }
    if (pa_simple_write(out, block.data(), block.size() * sizeof(int16_t), &error) < 0) break;
    written += kBlockFrames;
    const pa_usec_t latency = pa_simple_get_latency(out, &error);
    const long long heard = written - static_cast<long long>(latency * kRate / 1000000);
    const long long nextClick = static_cast<long long>(shown + 1) * kClickEvery;
    if (shown < clicks && heard >= nextClick) {
      Fill(renderer, 255);
      whiteUntil = nextClick + kWhiteFrames;
      ++shown;
    } else if (whiteUntil >= 0 && heard >= whiteUntil) {
      Fill(renderer, 0);
      whiteUntil = -1;
    }
    SDL_PumpEvents();
  }
  pa_simple_drain(out, &error);
  pa_simple_free(out);
  SDL_Quit();
  return 0;
}
