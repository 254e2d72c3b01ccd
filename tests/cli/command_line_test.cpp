// The pieces every tool's command line is read with: whole numbers, decimal
// numbers and sizes taken whole and range-checked with the option named,
// and the status an engine report ends a tool with.
#include "tools/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/cli/exit_status.h"

namespace {

TEST(ParseWholeOption, TakesOnlyWholeNumbersInRange) {
  struct Case {
    const char* text;
    bool accepted;
    long value;
  };
  const Case cases[] = {
      {"0", true, 0},       {"60", true, 60},
      {"1000", true, 1000}, {"-5", true, -5},
      {"1001", false, 0},   {"-6", false, 0},
      {"", false, 0},       {"abc", false, 0},
      {"12abc", false, 0},  {"1.5", false, 0},
      {" 5", false, 0},     {"+5", false, 0},
      {"5 ", false, 0},     {"0x10", false, 0},
      {"-", false, 0},      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    long value = 12345;
    const std::string fault = ParseWholeOption("--fps", c.text, -5, 1000, &value);
    EXPECT_EQ(fault.empty(), c.accepted) << "'" << c.text << "': " << fault;
    if (c.accepted) EXPECT_EQ(value, c.value) << c.text;
    if (!c.accepted) {
      EXPECT_EQ(value, 12345) << "untouched on a fault: " << c.text;
      EXPECT_EQ(fault,
                std::string("--fps takes a whole number from -5 to 1000, not '") + c.text + "'");
    }
  }
}

TEST(ParseRealOption, TakesFiniteDecimalNumbers) {
  float value = 0;
  EXPECT_EQ(ParseRealOption("--frame", "12.5", &value), "");
  EXPECT_EQ(value, 12.5f);
  EXPECT_EQ(ParseRealOption("--frame", "-3", &value), "");
  EXPECT_EQ(value, -3.0f);
  for (const char* bad : {"", "x", "1.5x", " 1", "inf", "nan", "1e99"})
    EXPECT_EQ(ParseRealOption("--frame", bad, &value),
              std::string("--frame takes a number such as 12 or 12.5, not '") + bad + "'")
        << bad;
}

TEST(ParseSizeOption, TakesWidthTimesHeight) {
  uint32_t width = 0, height = 0;
  EXPECT_EQ(ParseSizeOption("--size", "640x480", &width, &height), "");
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 480u);
  for (const char* bad :
       {"640", "640x", "x480", "0x480", "640x-1", "640X480", "640x480x", "20000x10"})
    EXPECT_EQ(ParseSizeOption("--size", bad, &width, &height),
              std::string("--size takes WIDTHxHEIGHT, such as 640x480, not '") + bad + "'")
        << bad;
}

// An abbreviation is taken when it fits one option, named ambiguous with
// its candidates when it fits several, unknown when it fits none.
TEST(CommandLine, AbbreviationsAndAmbiguousOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* fault;
  };
  const Case cases[] = {
      {{"--fra", "x"}, 2, "ambiguous option '--fra' (--frame or --frames)"},
      {{"--fr=1"}, 2, "ambiguous option '--fr' (--frame, --frames or --from)"},
      {{"--fro", "1"}, -1, ""},
      {{"--frame", "1"}, -1, ""},  // exact, though --frames begins with it
      {{"--zzz"}, 2, "unknown option '--zzz'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> copies = {"tool"};
    copies.insert(copies.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    CommandLine line("tool", "usage: tool\n");
    const int status = line.Parse(static_cast<int>(copies.size()), argv.data(),
                                  {{"frame", 0, true}, {"frames", 0, true}, {"from", 0, true}});
    EXPECT_EQ(status, c.status) << c.args[0];
    EXPECT_EQ(line.lastError(), c.fault) << c.args[0];
  }
}

TEST(EngineReportStatus, ReportsLandAboveTheUsageStatus) {
  EXPECT_EQ(EngineReportStatus(-1), 11);  // file not found
  EXPECT_EQ(EngineReportStatus(-2), 12);  // incorrect file: not 2, the usage status
  EXPECT_EQ(EngineReportStatus(-7), 17);
  EXPECT_EQ(EngineReportStatus(-255), 18);  // internal failure
  EXPECT_EQ(kStatusUsage, 2);
  EXPECT_EQ(kStatusInterrupted, 130);
  EXPECT_EQ(kStatusTerminated, 143);
}

}  // namespace
