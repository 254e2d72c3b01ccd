// The command line: what each option sets, and a clear reason naming the
// option for every line that cannot work.
#include "tools/zorvenia-capture/capture_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The parser's status: -1 to go on, else the status to end with.
int ParseStatus(const std::vector<const char*>& args, CaptureOptions* options, std::string* error) {
  // getopt permutes argv: it gets copies.
  std::vector<std::string> copies = {"zorvenia-capture"};
  // The program name goes first as argv[0], since option scanning starts after it.
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  // A null entry ends argv as it does for main, while argc counts only the strings.
  argv.push_back(nullptr);
  return ParseCaptureOptions(static_cast<int>(copies.size()), argv.data(), options, error);
}

bool Parse(const std::vector<const char*>& args, CaptureOptions* options, std::string* error) {
  // True only for -1: help and version give 0 and a refused line gives 2, so both read as false.
  return ParseStatus(args, options, error) == -1;
}

TEST(CaptureOptions, EveryOptionLandsInItsField) {
  CaptureOptions o;
  std::string error;
  // --out is absent because it cannot be given together with --frames, as a refused case below
  // shows.
  ASSERT_TRUE(Parse({"--fps", "25", "--size", "640x480", "--bpp", "16", "--from", "8", "--to", "12",
                     "--frames", "out/f", "--wav", "a.wav", "--log", "run.log"},
                    &o, &error))
      << error;
  EXPECT_EQ(o.fps, 25u);
  // --size splits at the 'x' into width and height.
  EXPECT_EQ(o.width, 640u);
  EXPECT_EQ(o.height, 480u);
  EXPECT_EQ(o.bpp, 16u);
  // Numeric --from and --to give orders directly, and --to must still come after --from.
  EXPECT_EQ(o.fromOrder, 8);
  EXPECT_EQ(o.toOrder, 12);
  EXPECT_EQ(o.framesDir, "out/f");
  EXPECT_EQ(o.wav, "a.wav");
  EXPECT_EQ(o.log, "run.log");
  // o.out stays empty when --out is not given.
  EXPECT_TRUE(o.out.empty());
}

TEST(CaptureOptions, DefaultsKeepTheStoredModeAndTheWholeShow) {
  CaptureOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--out", "show.mp4"}, &o, &error)) << error;
  // Without --fps the rate is 60; width and bpp stay 0, and both orders stay -1 when neither
  // --from nor --to is given.
  EXPECT_EQ(o.fps, 60u);
  EXPECT_EQ(o.width, 0u);
  EXPECT_EQ(o.bpp, 0u);
  EXPECT_EQ(o.fromOrder, -1);
  EXPECT_EQ(o.toOrder, -1);
  EXPECT_EQ(o.out, "show.mp4");
}

TEST(CaptureOptions, BadLinesAreRefusedWithTheOptionNamed) {
  struct Case {
    std::vector<const char*> args;
    const char* reason;
  };
  // Each reason is found as a substring, so a case may give only part of the message. Most lines
  // also carry --wav or --out so that there is something to write and the fault tested is the one
  // reported rather than 'nothing to write'.
  const Case cases[] = {
      {{"--wav", "a.wav", "--speed", "2"}, "unknown option '--speed'"},
      {{"--wav", "a.wav", "--fps"}, "--fps needs a value"},
      {{"--wav", "a.wav", "--fps", "0"}, "--fps takes a whole number from 1 to 1000, not '0'"},
      {{"--wav", "a.wav", "--fps", "29.97"}, "not '29.97'"},
      {{"--wav", "a.wav", "--fps", "1001"}, "--fps"},
      {{"--wav", "a.wav", "--size", "640"}, "--size takes WIDTHxHEIGHT"},
      {{"--wav", "a.wav", "--size", "640x"}, "--size"},
      {{"--wav", "a.wav", "--size", "x480"}, "--size"},
      {{"--wav", "a.wav", "--bpp", "24"}, "--bpp takes 16 or 32"},
      {{"--wav", "a.wav", "--fps", "12abc"}, "not '12abc'"},
      {{"--wav", "a.wav", "--fps=x"}, "--fps takes a whole number"},
      {{"--wav", "a.wav", "--from", "-3"}, "--from takes a part (tunnel, landscape, "},
      {{"--wav", "a.wav", "--from", "bogus"}, "credits) or an order from 0 to 65535, not 'bogus'"},
      {{"--wav", "a.wav", "--to", "0"}, "--to takes a part (tunnel"},
      {{"--wav", "a.wav", "--fr", "8"}, "ambiguous option '--fr' (--from or --frames)"},
      {{"--out", "a.mp4", "--crf", "64"}, "--crf takes a whole number from 0 to 63, not '64'"},
      {{"--out", "a.mp4", "--audio-bitrate", "5"},
       "--audio-bitrate takes bits per second from 8k to 1000k"},
      {{"--out", "a.mp4", "--audio-bitrate", "12x"}, "not '12x'"},
      {{"--wav", "a.wav", "--crf", "20"},
       "--crf, --preset, --audio-bitrate and --encoder-options set the video's"},
      {{"--out", "a.mp4", "--preset="}, "--preset needs a value"},
      {{"--wav", "a.wav", "--discard=yes"}, "--discard takes no value"},
      {{"--wav", "a.wav", "extra"}, "unexpected argument 'extra'"},
      {{"--frames", "-"}, "--frames writes a folder of files, not standard output ('-')"},
      {{"--out", "-", "--wav", "-"},
       "only one of --out, --wav and --log can go to standard output"},
      {{"--wav", "-", "--log", "-"}, "only one of --out, --wav and --log"},
      {{"--wav", "a.wav", "--from", "12", "--to", "12"}, "--to must be an order after --from (12)"},
      {{"--out", "a.mp4", "--frames", "dir"}, "--out and --frames cannot go together"},
      {{"--discard", "--wav", "a.wav"}, "--discard writes nothing"},
      {{"--fps", "30"}, "nothing to write: give --out FILE.mp4, --frames DIR or --wav FILE.wav"},
      {{"--out", ""}, "--out needs a file name"},
  };
  for (const Case& c : cases) {
    CaptureOptions o;
    std::string error;
    // Every refused line ends with status 2, whatever the fault.
    EXPECT_EQ(ParseStatus(c.args, &o, &error), 2) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos)
        << "expected '" << c.reason << "', got '" << error << "'";
  }
}

TEST(CaptureOptions, PartsByNameAndEncoderSettings) {
  CaptureOptions o;
  std::string error;
  ASSERT_TRUE(
      Parse({"--from", "balls", "--to=Hidden-World", "--out", "a.mp4", "--crf", "23", "--preset",
             "slow", "--audio-bitrate", "128k", "--encoder-options", "tune=animation"},
            &o, &error))
      << error;
  // Part names give orders: here balls is 26 and Hidden-World 38, and a name may come with
  // capitals, a hyphen or, as 'cube world' shows, a space.
  EXPECT_EQ(o.fromOrder, 26);
  EXPECT_EQ(o.toOrder, 38);
  EXPECT_EQ(o.encoder.crf, 23);
  EXPECT_EQ(o.encoder.preset, "slow");
  // A 'k' suffix multiplies by 1000, so 128k is 128000.
  EXPECT_EQ(o.encoder.audioBitrate, 128000);
  EXPECT_EQ(o.encoder.options, "tune=animation");
  // The same options object is parsed into again, and only fromOrder is checked after the second
  // line.
  ASSERT_TRUE(Parse({"--from", "cube world", "--wav", "a.wav"}, &o, &error)) << error;
  EXPECT_EQ(o.fromOrder, 19);
  // --list-parts needs nothing to write.
  ASSERT_TRUE(Parse({"--list-parts"}, &o, &error)) << error;
  EXPECT_TRUE(o.listParts);
}

TEST(CaptureOptions, EqualsFormsShortFormsAndStandardOutput) {
  CaptureOptions o;
  std::string error;
  // Values joined with '=', the short forms -s for --size and -w for --wav, and '-' for standard
  // output, which only one of --out, --wav and --log may take at a time.
  ASSERT_TRUE(
      Parse({"--fps=25", "-s", "320x240", "--from=8", "-w", "-", "--log", "run.log"}, &o, &error))
      << error;
  EXPECT_EQ(o.fps, 25u);
  EXPECT_EQ(o.width, 320u);
  EXPECT_EQ(o.fromOrder, 8);
  // The '-' is stored as the file name itself.
  EXPECT_EQ(o.wav, "-");
  EXPECT_EQ(o.log, "run.log");
}

TEST(CaptureOptions, HelpAndVersionEndAtOnceWithStatusZero) {
  for (const char* option : {"--help", "-h", "--version", "-V"}) {
    CaptureOptions o;
    std::string error;
    // Nothing else is needed, and nothing else is checked.
    EXPECT_EQ(ParseStatus({option, "--fps", "0"}, &o, &error), 0) << option;
    // A help or version line leaves the error text empty, as nothing was refused.
    EXPECT_EQ(error, "") << option;
  }
}

}  // namespace
