// av-offsets: reads a recording of the screen and a sink's monitor, made by
// one ffmpeg with one clock and unpacked by av_sync.sh into a folder:
//   frames.gray  the screen, 64 x 48 grey bytes per frame
//   frames.pts   each frame's time in seconds, one a line
//   audio.raw    the monitor, 44.1 kHz stereo 16-bit
//   audio.start  the time of the monitor's first sample
//   clicks.end   the time av-click-flash ended and the show began
//   av-offsets calibrate DIR
//     per click of av-click-flash: its first white frame after the click's
//     onset; prints each offset and "skew MS", their median.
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
// A flash starts with a frame this bright (mean grey) and this much brighter than the one before.
constexpr double kFlashLevel = 200, kFlashStep = 50;
constexpr int kSoundFloor = 64;
constexpr int kClickLevel = 29000;  // av-click-flash's clicks are +-30000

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

// The first frame at or after `from` seconds that is bright and much brighter
// than the one before (a flash, a calibration white); -1 when none comes
// before `until`.
double FirstWhite(const Recording& r, double from, double until) {
  for (size_t k = 1; k < r.frameTime.size(); ++k) {
    if (r.frameTime[k] < from) continue;
    if (r.frameTime[k] > until) break;
    if (r.frameMean[k] >= kFlashLevel && r.frameMean[k] >= r.frameMean[k - 1] + kFlashStep)
      return r.frameTime[k];
  }
  return -1;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? NAN : sum / v.size();
}

// The recording's skew: per click of av-click-flash before `until` seconds,
// its white frame within 0.7 s before and 0.8 s after the click's onset (the
// clicks come 1.5 s apart, so that is its own); the median, NAN without clicks.
double Calibrate(const Recording& r, double until) {
  std::vector<double> offsets;
  // Click onsets: sound after at least 0.3 s of silence that reaches full
  // scale within 2 ms (a server that resamples, as PipeWire's 48 kHz graph
  // does, rounds the square's first edge off).
  size_t quietSince = 0;
  const size_t frames = r.audio.size() / 2;
  for (size_t i = 0; i < frames; ++i) {
    const double onset = r.audioStart + i / kRate;
    if (onset > until) break;
    if (std::abs(r.audio[2 * i]) < kSoundFloor) continue;
    bool click = false;
    for (size_t j = i; j < std::min(frames, i + static_cast<size_t>(kRate / 500)) && !click; ++j)
      click = std::abs(r.audio[2 * j]) >= kClickLevel;
    if (click && i - quietSince > kRate * 0.3) {
      const double white = FirstWhite(r, onset - 0.7, onset + 0.8);
      if (white >= 0) {
        offsets.push_back((white - onset) * 1000);
        std::printf("click at %.3f s: first white frame %+.1f ms\n", onset, offsets.back());
      } else {
        std::printf("click at %.3f s: no white frame\n", onset);
      }
    }
    quietSince = i;
  }
  if (offsets.empty()) return NAN;
  // The median: a click the loaded machine drew late does not move it.
  std::sort(offsets.begin(), offsets.end());
  return offsets[offsets.size() / 2];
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

// Left-channel level per 10 ms block, for a coarse search.
constexpr size_t kBlock = 441;
std::vector<double> Envelope(const std::vector<int16_t>& stereo, size_t from, size_t frames) {
  std::vector<double> env;
  for (size_t b = from; b + kBlock <= from + frames && 2 * (b + kBlock) <= stereo.size();
       b += kBlock) {
    double sum = 0;
    for (size_t i = b; i < b + kBlock; ++i) sum += std::abs(stereo[2 * i]);
    env.push_back(sum / kBlock);
  }
  return env;
}

// Where `frames` frames of `cap` from `capFrom` lie in `rec` (frames from
// `recFrom` on): the best normalised match of their envelopes, refined on the
// samples within a block. -1 when the recording is too short.
long long Locate(const std::vector<int16_t>& rec, size_t recFrom, const std::vector<int16_t>& cap,
                 size_t capFrom, size_t frames) {
  const std::vector<double> want = Envelope(cap, capFrom, frames);
  const std::vector<double> have = Envelope(rec, recFrom, rec.size() / 2 - recFrom);
  if (want.empty() || have.size() < want.size()) return -1;
  double best = -INFINITY;
  size_t at = 0;
  for (size_t lag = 0; lag + want.size() <= have.size(); ++lag) {
    double dot = 0, norm = 0;
    for (size_t i = 0; i < want.size(); ++i)
      dot += want[i] * have[lag + i], norm += have[lag + i] * have[lag + i];
    const double score = norm > 0 ? dot / std::sqrt(norm) : 0;
    if (score > best) best = score, at = lag;
  }
  const long long coarse = static_cast<long long>(recFrom + at * kBlock);
  long long fine = coarse;
  double bestDot = -INFINITY;
  for (long long d = coarse - static_cast<long long>(kBlock);
       d <= coarse + static_cast<long long>(kBlock); ++d) {
    if (d < 0 || 2 * (static_cast<size_t>(d) + frames) > rec.size()) continue;
    double dot = 0;
    for (size_t i = 0; i < frames; i += 2)
      dot += static_cast<double>(cap[2 * (capFrom + i)]) * rec[2 * (d + i)];
    if (dot > bestDot) bestDot = dot, fine = d;
  }
  return fine;
}

// Runs of at least 1 ms of exact zeros on both channels between two frames.
int SilentRuns(const std::vector<int16_t>& stereo, size_t from, size_t to) {
  int runs = 0;
  size_t zeros = 0;
  for (size_t i = from; i < to && 2 * i + 1 < stereo.size(); ++i) {
    if (stereo[2 * i] == 0 && stereo[2 * i + 1] == 0) {
      ++zeros;
      continue;
    }
    if (zeros >= kRate / 1000) ++runs;
    zeros = 0;
  }
  return runs;
}

size_t FirstSound(const std::vector<int16_t>& s, size_t from) {
  size_t i = 2 * from;
  while (i < s.size() && std::abs(s[i]) < kSoundFloor) ++i;
  return i / 2;
}

size_t LastSound(const std::vector<int16_t>& s) {
  size_t i = s.size();
  while (i > 0 && std::abs(s[i - 1]) < kSoundFloor) --i;
  return i / 2;
}

int Show(const std::string& dir, const std::string& wavPath, const std::string& logPath) {
  const Recording r = Load(dir);
  const Wav cap = ReadWav(wavPath);
  // The clicks come first; the show starts once av-click-flash has ended.
  const double split = std::atof(ReadAll(dir + "/clicks.end").c_str());
  const size_t musicFrom = static_cast<size_t>(std::max(0.0, (split - r.audioStart) * kRate));
  const double skewMs = Calibrate(r, split);
  if (std::isnan(skewMs)) {
    std::printf("no calibration clicks found\n");
    return 1;
  }
  std::printf("recording skew %+.1f ms\n", skewMs);
  const auto seconds = [&](long long recFrame) {
    return r.audioStart + static_cast<double>(recFrame) / kRate;
  };

  // Each hit is found in the recording by the second of music before it, so
  // that a dropout earlier on does not move it.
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
    const size_t window = static_cast<size_t>(kRate), before = std::min<size_t>(sample, window);
    const long long at =
        Locate(r.audio, musicFrom, cap.samples, sample - before, before + window / 5);
    if (at < 0) {
      std::printf("flash order %u row %u: not in the recording\n", order, row);
      continue;
    }
    const double hit = seconds(at + static_cast<long long>(before));
    const double seen = hit + skewMs / 1000;  // where the recording puts what is seen with the hit
    const double white = FirstWhite(r, seen - 0.3, seen + 0.8);
    if (white < 0) {
      std::printf("flash order %u row %u at %.3f s: no bright frame\n", order, row, hit);
      continue;
    }
    offsets.push_back((white - seen) * 1000);
    std::printf("flash order %u row %u: %+.1f ms\n", order, row, offsets.back());
  }
  if (!offsets.empty()) {
    const auto worst = *std::max_element(offsets.begin(), offsets.end(), [](double a, double b) {
      return std::abs(a) < std::abs(b);
    });
    std::printf("flashes %zu mean %+.1f ms worst %+.1f ms\n", offsets.size(), Mean(offsets), worst);
  }
  // While the music plays: the frames that differ from the one before, and
  // the runs of digital silence beyond those the capture has.
  const size_t playFrom = FirstSound(r.audio, musicFrom), playTo = LastSound(r.audio);
  size_t changed = 0;
  for (size_t k = 1; k < r.frameTime.size(); ++k)
    if (r.frameTime[k] >= seconds(playFrom) && r.frameTime[k] < seconds(playTo) &&
        r.frameChange[k] > 0)
      ++changed;
  std::printf("frame rate %.1f fps over %.1f s\n",
              changed / std::max(seconds(playTo) - seconds(playFrom), 1e-9),
              (playTo - playFrom) / kRate);
  const int capRuns = SilentRuns(cap.samples, FirstSound(cap.samples, 0), LastSound(cap.samples));
  std::printf("dropouts %d\n", std::max(0, SilentRuns(r.audio, playFrom, playTo) - capRuns));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) return Show(argv[1], argv[2], argv[3]);
  std::fprintf(stderr, "usage: av-offsets DIR CAPTURE.wav CAPTURE.log\n");
  return 2;
}
