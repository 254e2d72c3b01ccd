// The real start-up sequence against the built archive, headless, on a fixed
// frame clock, up to the first frames of the show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/gfx/gfx.h"
#include "tests/demo/demo_test_support.h"
#include "tests/support/headless_demo.h"

namespace {

// An empty settings folder: the built-in defaults, whatever this machine saved.
class EmptySettings {
 public:
  EmptySettings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "demo-settings-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) saved_ = old, hadOld_ = true;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  ~EmptySettings() {
    if (hadOld_)
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::string dir_, saved_;
  bool hadOld_ = false;
};

struct FrameStats {
  double meanLuma = 0;
  double lumaSpread = 0;  // standard deviation
};

FrameStats ShownFrameStats(std::vector<uint8_t>* pixels) {
  DWORD width = 0, height = 0;
  EXPECT_EQ(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, nullptr, 0), DD_OK);
  pixels->resize(size_t{width} * height * 4);
  EXPECT_EQ(GfxReadSurfaceRGBA(PrimarySurface, &width, &height, pixels->data(), pixels->size()), DD_OK);
  double sum = 0, sumSquares = 0;
  const size_t count = size_t{width} * height;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &(*pixels)[i * 4];
    const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    sum += luma;
    sumSquares += luma * luma;
  }
  FrameStats stats;
  stats.meanLuma = sum / count;
  stats.lumaSpread = std::sqrt(std::max(0.0, sumSquares / count - stats.meanLuma * stats.meanLuma));
  return stats;
}

TEST(RealStartUp, LoadsTheShowFadesTheLoadingPictureAndPlaysTheTunnel) {
  seams::Reset();
  EmptySettings settings;
  ProcessEndCatcher ending;  // any end of the process fails the test below instead of exiting
  HeadlessDemo demo(40);
  try {
    demo.Start(HeadlessDemo::Options(320, 240));
  } catch (const ProcessEnded& ended) {
    FAIL() << "the start-up ended the process with status " << ended.status << ": "
           << ending.fields.description << " / " << ending.fields.debugText;
  }
  DemoApp* app = demo.app();
  // The first loading frame, then one second of fade at 40 ms a frame.
  EXPECT_EQ(demo.presentedFrames(), 1u + 25u);
  EXPECT_EQ(app->fadeOutActive, 0u);
  ASSERT_NE(app->firstEvent, nullptr);

  // Play into the tunnel (event 2, order 1), three seconds in.
  int frames = 0;
  while (!(CurrentEventIndex(app) == 1 && demo.now() - app->currentEvent->startTime >= 3000)) {
    ASSERT_LT(++frames, 2000) << "the tunnel never came; position 0x" << std::hex
                              << CurrentTimelinePosition(app);
    demo.Frame();
  }
  std::vector<uint8_t> pixels;
  const FrameStats stats = ShownFrameStats(&pixels);
  EXPECT_GT(stats.meanLuma, 20.0) << "the tunnel frame is (nearly) black";
  EXPECT_GT(stats.lumaSpread, 10.0) << "the tunnel frame is flat";
}

}  // namespace
