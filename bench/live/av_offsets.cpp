// av-offsets: reads a recording of the screen and a sink's monitor, made by
// one ffmpeg with one clock and unpacked by av_sync.sh into a folder:
//   frames.gray  the screen, 64 x 48 grey bytes per frame
//   frames.pts   each frame's time in seconds, one a line
//   audio.raw    the monitor, 44.1 kHz stereo 16-bit
//   audio.start  the time of the monitor's first sample
//   av-offsets calibrate DIR
//     per click of av-click-flash: its first white frame after the click's
//     onset; prints each offset and "skew MS", their mean.
//   av-offsets show DIR CAPTURE.wav CAPTURE.log SKEW_MS
//     aligns the monitor with the capture's WAV of the same orders, and prints
//     for every flash sync (code 2) of the capture's log the offset of the
//     first white frame from its hit less the skew, then the frame rate and
//     the dropouts (runs of digital silence where the capture has sound).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100;
constexpr size_t kFrameBytes = 64 * 48;
constexpr double kWhite = 200;  // a frame's mean grey at or above this is a flash
constexpr int kSoundFloor = 64;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Recording {
  std::vector<double> frameTime, frameMean;
  std::vector<uint64_t> frameChange;  // summed difference to the frame before
  std::vector<int16_t> audio;         // interleaved stereo
  double audioStart = 0;
};

Recording Load(const std::string& dir) {
  Recording r;
  const std::string grey = ReadAll(dir + "/frames.gray");
  std::istringstream pts(ReadAll(dir + "/frames.pts"));
  for (double t; pts >> t;) r.frameTime.push_back(t);
  const size_t frames = std::min(r.frameTime.size(), grey.size() / kFrameBytes);
  r.frameTime.resize(frames);
  for (size_t k = 0; k < frames; ++k) {
    const auto* p = reinterpret_cast<const uint8_t*>(grey.data()) + k * kFrameBytes;
    uint64_t sum = 0, change = 0;
    for (size_t i = 0; i < kFrameBytes; ++i) {
      sum += p[i];
      if (k) change += static_cast<uint64_t>(std::abs(p[i] - p[i - kFrameBytes]));
    }
    r.frameMean.push_back(static_cast<double>(sum) / kFrameBytes);
    r.frameChange.push_back(change);
  }
  const std::string audio = ReadAll(dir + "/audio.raw");
  r.audio.resize(audio.size() / 2);
  std::memcpy(r.audio.data(), audio.data(), r.audio.size() * 2);
  r.audioStart = std::atof(ReadAll(dir + "/audio.start").c_str());
  return r;
}

// The first frame at or after `from` seconds that is white while the one
// before is not; -1 when none comes before `until`.
double FirstWhite(const Recording& r, double from, double until) {
  for (size_t k = 1; k < r.frameTime.size(); ++k) {
    if (r.frameTime[k] < from) continue;
    if (r.frameTime[k] > until) break;
    if (r.frameMean[k] >= kWhite && r.frameMean[k - 1] < kWhite) return r.frameTime[k];
  }
  return -1;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? NAN : sum / v.size();
}

int Calibrate(const Recording& r) {
  std::vector<double> offsets;
  // Click onsets: a loud sample after at least 0.3 s of silence.
  size_t quietSince = 0;
  for (size_t i = 0; i < r.audio.size() / 2; ++i) {
    if (std::abs(r.audio[2 * i]) < 10000) continue;
    if (i - quietSince > kRate * 0.3) {
      const double onset = r.audioStart + i / kRate;
      const double white = FirstWhite(r, onset - 0.2, onset + 0.5);
      if (white >= 0) {
        offsets.push_back((white - onset) * 1000);
        std::printf("click at %.3f s: first white frame %+.1f ms\n", onset, offsets.back());
      } else {
        std::printf("click at %.3f s: no white frame\n", onset);
      }
    }
    quietSince = i;
  }
  if (offsets.empty()) {
    std::printf("no clicks found\n");
    return 1;
  }
  std::printf("skew %.1f\n", Mean(offsets));
  return 0;
}

struct Wav {
  std::vector<int16_t> samples;
};

Wav ReadWav(const std::string& path) {
  Wav wav;
  const std::string bytes = ReadAll(path);
  if (bytes.size() < 44) return wav;
  wav.samples.resize((bytes.size() - 44) / 2);
  std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
  return wav;
}

size_t FirstSound(const std::vector<int16_t>& s) {
  size_t i = 0;
  while (i < s.size() && std::abs(s[i]) < kSoundFloor) ++i;
  return i / 2;
}

// Frames to add to a capture frame to find it in the recording: the first
// sounds matched, then refined by correlation within +-5 ms.
long long Align(const std::vector<int16_t>& rec, const std::vector<int16_t>& cap) {
  const long long coarse = static_cast<long long>(FirstSound(rec)) - static_cast<long long>(FirstSound(cap));
  const size_t from = FirstSound(cap) + static_cast<size_t>(kRate / 2), span = static_cast<size_t>(kRate);
  long long best = coarse;
  double bestScore = -INFINITY;
  for (long long d = coarse - 220; d <= coarse + 220; ++d) {
    double score = 0;
    for (size_t i = from; i < from + span && 2 * i < cap.size(); i += 2) {
      const long long j = static_cast<long long>(i) + d;
      if (j < 0 || 2 * static_cast<size_t>(j) >= rec.size()) continue;
      score += static_cast<double>(cap[2 * i]) * rec[2 * static_cast<size_t>(j)];
    }
    if (score > bestScore) bestScore = score, best = d;
  }
  return best;
}

int Show(const Recording& r, const std::string& wavPath, const std::string& logPath, double skewMs) {
  const Wav cap = ReadWav(wavPath);
  const long long offset = Align(r.audio, cap.samples);
  const auto inRecording = [&](double captureFrame) { return r.audioStart + (captureFrame + offset) / kRate; };
  std::istringstream log(ReadAll(logPath));
  std::vector<double> offsets;
  for (std::string line; std::getline(log, line);) {
    std::istringstream words(line);
    std::string kind, skip;
    unsigned code = 0, order = 0, row = 0;
    int module = 0;
    unsigned long long sample = 0;
    words >> kind;
    if (kind != "sync") continue;
    words >> code >> skip >> module >> skip >> sample >> skip >> order >> skip >> row;
    if (code != 2) continue;
    const double hit = inRecording(static_cast<double>(sample));
    const double white = FirstWhite(r, hit - 0.15, hit + 0.4);
    if (white < 0) {
      std::printf("flash order %u row %u: no white frame\n", order, row);
      continue;
    }
    offsets.push_back((white - hit) * 1000 - skewMs);
    std::printf("flash order %u row %u: %+.1f ms\n", order, row, offsets.back());
  }
  if (!offsets.empty()) {
    const auto worst = *std::max_element(offsets.begin(), offsets.end(),
                                         [](double a, double b) { return std::abs(a) < std::abs(b); });
    std::printf("flashes %zu mean %+.1f ms worst %+.1f ms\n", offsets.size(), Mean(offsets), worst);
  }
  // The frame rate while the music plays: the pictures that differ from the one before.
  const double musicFrom = inRecording(static_cast<double>(FirstSound(cap.samples)));
  const double musicTo = inRecording(static_cast<double>(cap.samples.size() / 2));
  size_t changed = 0;
  for (size_t k = 1; k < r.frameTime.size(); ++k)
    if (r.frameTime[k] >= musicFrom && r.frameTime[k] < musicTo && r.frameChange[k] > 0) ++changed;
  std::printf("frame rate %.1f fps\n", changed / std::max(musicTo - musicFrom, 1e-9));
  // Dropouts: at least 1 ms of exact zeros on both channels where the capture has sound.
  int dropouts = 0;
  size_t zeros = 0;
  bool capSound = false;
  for (size_t i = FirstSound(cap.samples); 2 * i + 1 < cap.samples.size(); ++i) {
    const long long j = static_cast<long long>(i) + offset;
    if (j < 0 || 2 * static_cast<size_t>(j) + 1 >= r.audio.size()) break;
    const bool zero = r.audio[2 * j] == 0 && r.audio[2 * j + 1] == 0;
    if (zero) {
      capSound = capSound || cap.samples[2 * i] != 0 || cap.samples[2 * i + 1] != 0;
      ++zeros;
    } else {
      if (zeros >= kRate / 1000 && capSound) ++dropouts;
      zeros = 0;
      capSound = false;
    }
  }
  std::printf("dropouts %d\n", dropouts);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "calibrate" && argc == 3) return Calibrate(Load(argv[2]));
  if (mode == "show" && argc == 6) return Show(Load(argv[2]), argv[3], argv[4], std::atof(argv[5]));
  std::fprintf(stderr, "usage: av-offsets calibrate DIR | show DIR CAPTURE.wav CAPTURE.log SKEW_MS\n");
  return 2;
}
