// vantor-scene info, run as a program on a loose directory and on an archive.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/archive/alf_bytes.h"
#include "tests/support/command_line_cases.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/loose_files.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/lws_builder.h"

namespace {

// The status is -1 when the pipe could not be opened or the tool did not exit normally.
struct ToolRun {
  int status;
  std::string output;  // standard output and error
};

// Runs `vantor-scene info ARGUMENTS`.
ToolRun RunTool(const std::string& arguments) {
  // The tool is taken from ZORVENIA_BUILD_DIR, or from the current directory when that is unset.
  // Adding 2>&1 merges the error stream into the captured output.
  const char* build = std::getenv("ZORVENIA_BUILD_DIR");
  const std::string command = std::string(build != nullptr ? build : ".")
                                  .append("/vantor-scene info ")
                                  .append(arguments)
                                  .append(" 2>&1");
  ToolRun run = {-1, ""};
  // popen runs the command through the shell, so single-quoted arguments reach the tool with their
  // backslashes intact.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, count);
  const int status = pclose(pipe);
  // pclose returns a wait status. An exit code is taken only from a normal exit, and a death by
  // signal becomes -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The files of a small scene: a textured box under a null object, a light, an aimed camera.
std::vector<std::pair<std::string, std::string>> SceneFiles(const std::string& objectName) {
  // The texture names an absolute path, C:\maps\wood.jpg, but the image is stored only as
  // textures\wood.jpg. So the expected "8 x 4" size shows the tool found it by base name along the
  // texture search path.
  LwobBuilder box = LwobBox("Wood");
  box.Surface(LwobSurface("Wood")
                  .Flags(4)
                  .Text("CTEX", "Planar Image Map")
                  .Text("TIMG", "C:\\maps\\wood.jpg")
                  .Vec("TSIZ", 2, 2, 2));
  const std::vector<uint8_t> object = box.Build();
  const std::vector<uint8_t> image = EncodeSolidJpeg(8, 4, 0x996633);
  LwsBuilder scene;
  scene.Header(25)
      .Object(objectName, 0, 0, 10)
      .EndObject()
      .NullObject("Pivot")
      .Line("ParentObject 1")
      .EndObject();
  scene.Ambient(255, 255, 255, 0.25f)
      .Light()
      .Line("LightType 1")
      .Camera()
      .Line("TargetObject 1")
      .End();
  // Member names use backslashes, both in the loose directory and in the archive.
  return {{"objects\\box.lwo", std::string(object.begin(), object.end())},
          {"textures\\wood.jpg", std::string(image.begin(), image.end())},
          {"scenes\\test.lws", scene.Text()}};
}

// Each line is looked for anywhere in the output, so their order is not checked. A failure prints
// the whole output.
void ExpectSceneListed(const ToolRun& run) {
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* line :
       {"frames per second 25", "object 1  objects\\box.lwo",
        "groups 1  vertices 8  triangles 12  surfaces [Wood]", "object 2  null Pivot",
        "parent object 1", "light 1  point", "camera  near 1  far 5000", "surface 1  Wood",
        "colour texture  image C:\\maps\\wood.jpg  mapping planar",
        "texture 1  C:\\maps\\wood.jpg  8 x 4", "frame 5", "object 1 world  visible"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << "missing: " << line << "\n"
                                                        << run.output;
  }
}

TEST(VantorSceneToolTest, InfoOnALooseDirectory) {
  LooseFiles files;
  for (const auto& [name, bytes] : SceneFiles("objects\\box.lwo")) files.Write(name, bytes);
  ExpectSceneListed(RunTool(files.Root().string() + " 'scenes\\test.lws' --frame 5"));
}

// The same three files are packed into an ALF archive, and the listing must match the
// loose-directory run line for line.
TEST(VantorSceneToolTest, InfoOnAnArchive) {
  LooseFiles files;
  AlfBytes archive;
  for (const auto& [name, bytes] : SceneFiles("objects\\box.lwo")) archive.Add(name, bytes);
  files.Write("show.alf", archive.Bytes());
  ExpectSceneListed(
      RunTool((files.Root() / "show.alf").string() + " 'scenes\\test.lws' --frame 5"));
}

TEST(VantorSceneToolTest, FailuresPrintTheReportAndExitWithTheCodesStatus) {
  LooseFiles files;
  // The scene now names objects\gone.lwo, which was never written, so loading stops at the object.
  // header.lws holds only a header line.
  for (const auto& [name, bytes] : SceneFiles("objects\\gone.lwo")) files.Write(name, bytes);
  files.Write("scenes\\header.lws", std::string("LWSD\n"));
  // The engine's report N ends with 10 + N, never with a usage status.
  const ToolRun missing = RunTool(files.Root().string() + " 'scenes\\test.lws'");
  // "File not found" is report 1, so the status is 10 + 1. Below, "Incorrect file" is report 2,
  // which gives 12.
  EXPECT_EQ(missing.status, 11);
  EXPECT_NE(missing.output.find("[1] File not found"), std::string::npos) << missing.output;
  EXPECT_NE(missing.output.find("Loading object file 'objects\\gone.lwo'"), std::string::npos)
      << missing.output;
  const ToolRun header = RunTool(files.Root().string() + " 'scenes\\header.lws'");
  EXPECT_EQ(header.status, 12);
  EXPECT_NE(header.output.find("[2] Incorrect file"), std::string::npos) << header.output;
  EXPECT_NE(header.output.find("Loading scene file 'scenes\\header.lws'"), std::string::npos)
      << header.output;
  // SCENE is missing, so this is the usage status, 2.
  EXPECT_EQ(RunTool(files.Root().string()).status, 2);  // usage
  const ToolRun none = RunTool((files.Root() / "none.alf").string() + " x.lws");
  // An archive that cannot be opened exits with 1 and passes on the system's error text.
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.output.find("none.alf': No such file or directory"), std::string::npos)
      << none.output;
}

// The command line as every tool reads it, on a scene in an archive whose
// members are named with backslashes.
TEST(VantorSceneToolTest, CommandLineFollowsTheToolsRules) {
  LooseFiles files;
  AlfBytes archive;
  for (const auto& [name, bytes] : SceneFiles("objects\\box.lwo")) archive.Add(name, bytes);
  files.Write("show.alf", archive.Bytes());
  const char* build = std::getenv("ZORVENIA_BUILD_DIR");
  const std::string tool = std::string(build != nullptr ? build : ".") + "/vantor-scene";
  // The helper is given files.Root() along with the cases, and the relative name show.alf is given
  // against it. The cases show that forward slashes in SCENE match members stored with
  // backslashes. They also show that --frame=5, "-f 5" and "--frame 5" are the same, that "--"
  // ends the options, and that usage errors exit with 2 while engine reports exit with 10 + N.
  ExpectCommandLineCases(
      tool,
      {
          {"--help", 0, "usage: vantor-scene info SOURCE SCENE", ""},
          {"-h", 0, "vantor-scene play", ""},
          {"info --help", 0, "usage: vantor-scene info", ""},
          {"--version", 0, "vantor-scene (Zorvenia) ", ""},
          {"render -V", 0, "vantor-scene (Zorvenia) ", ""},
          {"info show.alf scenes/test.lws", 0, "object 1  objects\\box.lwo", ""},
          {"info show.alf 'scenes\\test.lws' --frame=5", 0, "frame 5\n", ""},
          {"info -f 5 show.alf scenes/test.lws", 0, "frame 5\n", ""},
          {"info -- show.alf scenes/test.lws", 0, "frames per second 25", ""},
          {"info show.alf scenes/test.lws --frame five", 2, "",
           "--frame takes a number such as 12 or 12.5, not 'five'"},
          {"info show.alf scenes/test.lws --frame", 2, "", "--frame needs a value"},
          {"render show.alf scenes/test.lws --frame 0 --size=640 --out x.png", 2, "",
           "--size takes WIDTHxHEIGHT"},
          {"render show.alf scenes/test.lws --frame 0 --bpp 24 --out x.png", 2, "",
           "--bpp takes 16 or 32, not '24'"},
          {"render show.alf scenes/test.lws --frame 0 --out x.jpg", 2, "", "name it FILE.png"},
          {"render show.alf scenes/test.lws --frames 0:2:1 --out -", 2, "",
           "'-' (standard output) takes one --frame"},
          {"render show.alf scenes/test.lws --frame 0 --size 320x240 --out -", 0, "\x89PNG\r\n",
           ""},
          {"info show.alf scenes/test.lws --fast", 2, "", "unknown option '--fast'"},
          {"info - scenes/test.lws", 2, "", "not standard input ('-')"},
          {"info show.alf", 2, "", "give SOURCE and SCENE"},
          {"show show.alf scenes/test.lws", 2, "", "unknown command 'show'"},
          {"info show.alf textures/wood.jpg", 12, "", "[2] Incorrect file"},
          {"info show.alf scenes/none.lws", 11, "", "[1] File not found"},
      },
      files.Root());
}

}  // namespace
