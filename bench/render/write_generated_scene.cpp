// Writes the renderer benchmark's generated scene into a directory, for
// whole-process runs of `vantor-scene render` (render_tool_bench.sh).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/render/generated_scene.h"

namespace {

struct DirectoryFiles {
  std::filesystem::path root;
  // Joins the scene's backslashed name, passed through LooseFiles::HostPath, to root and creates
  // its parent directories, such as objects and scenes, before writing.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path path = root / LooseFiles::HostPath(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Text such as scene.Text() goes through the byte overload unchanged.
  void Write(const std::string& name, const std::string& text) const {
    Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_generated_scene DIR\n");
    return 2;
  }
  // WriteGeneratedScene takes any type with these two Write overloads, so the directory in argv[1]
  // receives the same files the renderer benchmark writes.
  generated_scene::WriteGeneratedScene(DirectoryFiles{argv[1]});
  return 0;
}
