// Round trips through libopenmpt: modules built with the writer must load
// without complaint and read back with the orders, rows, cells and samples
// they were built with.
#include "tools/modwriter/modwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/modwriter/openmpt_probe.h"

using namespace modwriter;

namespace {

Sample dcSample(const char* name, size_t frames, int bits) {
  Sample s;
  s.name = name;
  s.pcm.assign(frames, 16000);
  s.bits = bits;
  return s;
}

// Three patterns of 64 and 128 rows, a 16-bit one-shot and an 8-bit looped sample.
Module itFixture() {
  Module m;
  m.title = "round trip";
  m.channels = 6;
  m.speed = 3;
  m.tempo = 160;
  m.samples.push_back(dcSample("dc16", 4410, 16));
  Sample looped = dcSample("loop8", 2000, 8);
  looped.loop_start = 500;
  looped.loop_end = 2000;
  m.samples.push_back(looped);
  m.samples[0].c5_speed = 44100;
  m.patterns = {Pattern(64, 6), Pattern(128, 6), Pattern(128, 6)};
  m.patterns[0].at(0, 0) = {.note = noteC5, .instrument = 1};
  m.patterns[1].at(100, 5) = {
      .note = note(3, 7), .instrument = 2, .volume = 40, .command = 'S', .param = 0x21};
  m.patterns[2].at(127, 2) = {.note = noteOff};
  m.orders = {0, 1, 2, 1};
  return m;
}

// Four 64-row patterns with an E8x effect; speed/tempo not the defaults.
Module modFixture() {
  Module m;
  m.title = "round trip mod";
  m.speed = 5;
  m.tempo = 170;
  m.samples.push_back(dcSample("dc", 1000, 8));
  m.patterns.assign(4, Pattern(64, 4));
  m.patterns[0].at(0, 0) = {.note = noteC5, .instrument = 1};
  m.patterns[2].at(32, 3) = {.note = note(4, 0), .instrument = 1, .command = 'E', .param = 0x82};
  m.patterns[3].at(6, 1) = {.note = note(6, 11), .instrument = 1, .volume = 20};
  m.orders = {0, 1, 2, 3, 2};
  return m;
}

// Frames of the render at the level of a constant sample (the mixer's click
// removal lets the level decay after the sample ends; those frames do not count).
size_t plateauFrames(const std::vector<float>& pcm) {
  float top = 0;
  for (float v : pcm) top = std::max(top, v);
  size_t n = 0;
  for (size_t i = 0; i < pcm.size(); i += 2)
    if (top > 0 && std::fabs(pcm[i] - top) < 1e-4f * top) ++n;
  return n;
}

void renderExact(OpenmptProbe& probe) {
  openmpt_module_set_render_param(probe.get(), OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  openmpt_module_set_render_param(probe.get(), OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, 0);
}

}  // namespace

TEST(ModWriter, ItRoundTripsThroughLibopenmpt) {
  Module m = itFixture();
  OpenmptProbe probe(writeIt(m));
  ASSERT_TRUE(probe.loaded()) << probe.loadError();
  EXPECT_EQ(probe.complaints(), "");
  EXPECT_EQ(probe.metadata("type"), "it");
  EXPECT_EQ(probe.metadata("title"), "round trip");
  EXPECT_EQ(openmpt_module_get_num_orders(probe.get()), 4);
  EXPECT_EQ(openmpt_module_get_num_patterns(probe.get()), 3);
  EXPECT_EQ(openmpt_module_get_num_channels(probe.get()), 6);
  EXPECT_EQ(openmpt_module_get_num_samples(probe.get()), 2);
  EXPECT_EQ(probe.rowsOfOrder(0), 64);
  EXPECT_EQ(probe.rowsOfOrder(1), 128);
  EXPECT_EQ(openmpt_module_get_current_speed(probe.get()), 3);
  EXPECT_EQ(openmpt_module_get_current_tempo(probe.get()), 160);
  EXPECT_EQ(probe.cellText(0, 0, 0, OPENMPT_MODULE_COMMAND_NOTE), "C-5");
  EXPECT_EQ(probe.cellText(3, 100, 5, OPENMPT_MODULE_COMMAND_NOTE), "G-3");
  EXPECT_EQ(probe.cellValue(3, 100, 5, OPENMPT_MODULE_COMMAND_INSTRUMENT), 2);
  EXPECT_EQ(probe.cellValue(3, 100, 5, OPENMPT_MODULE_COMMAND_VOLUME), 40);
  EXPECT_EQ(probe.cellText(3, 100, 5, OPENMPT_MODULE_COMMAND_EFFECT), "S");
  EXPECT_EQ(probe.cellValue(3, 100, 5, OPENMPT_MODULE_COMMAND_PARAMETER), 0x21);
  EXPECT_EQ(probe.cellText(2, 127, 2, OPENMPT_MODULE_COMMAND_NOTE), "===");
  // 64 + 3 * 128 rows, 3 ticks of 2.5/160 s each.
  EXPECT_NEAR(openmpt_module_get_duration_seconds(probe.get()), (64 + 3 * 128) * 3 * 2.5 / 160,
              1e-6);
}

TEST(ModWriter, ItSampleKeepsItsLengthAndRate) {
  Module m = itFixture();
  m.orders = {0};
  OpenmptProbe probe(writeIt(m));
  ASSERT_TRUE(probe.loaded());
  renderExact(probe);
  // The 16-bit sample plays C-5 at 44100 Hz: one rendered frame per sample frame.
  EXPECT_EQ(plateauFrames(probe.renderToEnd()), 4410u);
  EXPECT_EQ(probe.sampleName(0), "dc16");
}

TEST(ModWriter, ModRoundTripsThroughLibopenmpt) {
  Module m = modFixture();
  OpenmptProbe probe(writeMod(m));
  ASSERT_TRUE(probe.loaded()) << probe.loadError();
  EXPECT_EQ(probe.complaints(), "");
  EXPECT_EQ(probe.metadata("type"), "mod");
  EXPECT_EQ(openmpt_module_get_num_orders(probe.get()), 5);
  EXPECT_EQ(openmpt_module_get_num_patterns(probe.get()), 4);
  EXPECT_EQ(openmpt_module_get_num_channels(probe.get()), 4);
  EXPECT_EQ(openmpt_module_get_num_samples(probe.get()), 31);  // a MOD always has 31 slots
  EXPECT_EQ(probe.sampleName(0), "dc");
  EXPECT_EQ(probe.rowsOfOrder(4), 64);
  // The initial speed and tempo went into free effect slots of order 0, row 0.
  EXPECT_EQ(probe.cellText(0, 0, 0, OPENMPT_MODULE_COMMAND_EFFECT), "F");
  EXPECT_EQ(probe.cellValue(0, 0, 0, OPENMPT_MODULE_COMMAND_PARAMETER), 5);
  EXPECT_EQ(probe.cellValue(0, 0, 1, OPENMPT_MODULE_COMMAND_PARAMETER), 170);
  EXPECT_EQ(probe.cellText(0, 0, 0, OPENMPT_MODULE_COMMAND_NOTE), "C-5");
  EXPECT_EQ(probe.cellText(2, 32, 3, OPENMPT_MODULE_COMMAND_NOTE), "C-4");
  EXPECT_EQ(probe.cellText(3, 6, 1, OPENMPT_MODULE_COMMAND_NOTE), "B-6");
  EXPECT_EQ(probe.cellText(2, 32, 3, OPENMPT_MODULE_COMMAND_EFFECT), "E");
  EXPECT_EQ(probe.cellValue(2, 32, 3, OPENMPT_MODULE_COMMAND_PARAMETER), 0x82);
  EXPECT_EQ(probe.cellText(3, 6, 1, OPENMPT_MODULE_COMMAND_EFFECT), "C");
  EXPECT_EQ(probe.cellValue(3, 6, 1, OPENMPT_MODULE_COMMAND_PARAMETER), 20);
  // Tick lengths are whole output frames, hence the tolerance.
  EXPECT_NEAR(openmpt_module_get_duration_seconds(probe.get()), 5 * 64 * 5 * 2.5 / 170, 0.05);
}

TEST(ModWriter, ModSampleIsEightBitAtAmigaRate) {
  Module m = modFixture();
  m.orders = {0};
  m.patterns.resize(1);
  OpenmptProbe probe(writeMod(m));
  ASSERT_TRUE(probe.loaded());
  renderExact(probe);
  // 998 sounding frames (the first two are silenced) at 3546895 / 428 Hz.
  const double expected = 998.0 * 44100.0 / (3546895.0 / 428.0);
  EXPECT_NEAR(static_cast<double>(plateauFrames(probe.renderToEnd())), expected, 3.0);
}

// 8-bit samples are rounded, not truncated: values within half a step of zero
// stay zero instead of becoming -1 (a DC offset under every looped note).
TEST(ModWriter, EightBitSamplesKeepNoOffset) {
  Module m = modFixture();
  m.samples[0].pcm.assign(1000, 0);
  for (size_t i = 0; i < 1000; ++i) m.samples[0].pcm[i] = static_cast<int16_t>(i % 2 ? -100 : 100);
  m.samples[0].loop_end = 1000;  // looped: the writer leaves the first frames alone
  const std::vector<uint8_t> bytes = writeMod(m);
  ASSERT_GT(bytes.size(), 1000u);
  for (size_t i = bytes.size() - 1000; i < bytes.size(); ++i)
    ASSERT_EQ(bytes[i], 0) << "frame " << i;
  m.samples[0].pcm.assign(1000, 32767);
  const std::vector<uint8_t> loud = writeMod(m);
  EXPECT_EQ(loud.back(), 127);
}

TEST(ModWriter, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* name;
    std::function<void(Module&)> spoil;
    bool mod;
  };
  const Case cases[] = {
      {"five MOD channels",
       [](Module& m) {
         m.channels = 5;
         for (auto& p : m.patterns) p = Pattern(64, 5);
       },
       true},
      {"128-row MOD pattern", [](Module& m) { m.patterns[1] = Pattern(128, 4); }, true},
      {"MOD note above B-6", [](Module& m) { m.patterns[0].at(1, 0).note = note(7, 0); }, true},
      {"MOD volume beside an effect", [](Module& m) { m.patterns[2].at(32, 3).volume = 10; }, true},
      {"MOD command Z", [](Module& m) { m.patterns[0].at(1, 1).command = 'Z'; }, true},
      {"MOD pattern no order reaches", [](Module& m) { m.patterns.push_back(Pattern(64, 4)); },
       true},
      {"IT order to a missing pattern", [](Module& m) { m.orders.push_back(7); }, false},
      {"IT missing sample", [](Module& m) { m.patterns[0].at(1, 1).instrument = 3; }, false},
      {"IT loop past the end", [](Module& m) { m.samples[1].loop_end = 5000; }, false},
      {"IT no orders", [](Module& m) { m.orders.clear(); }, false},
      {"IT pattern of 20 rows", [](Module& m) { m.patterns[0] = Pattern(20, 6); }, false},
  };
  for (const Case& c : cases) {
    Module m = c.mod ? modFixture() : itFixture();
    c.spoil(m);
    if (c.mod)
      EXPECT_THROW(writeMod(m), FormatError) << c.name;
    else
      EXPECT_THROW(writeIt(m), FormatError) << c.name;
  }
}
