#pragma once
// A scratch directory of loose files that the engine opens by archive-style
// names: while a LooseFiles lives, the process works inside it, and a file
// written as "objects\box.lwo" lands in objects/box.lwo. The directory and
// the previous working directory are restored when it goes.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class LooseFiles {
 public:
  LooseFiles() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::current_path(root_);
  }
  ~LooseFiles() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  LooseFiles(const LooseFiles&) = delete;
  LooseFiles& operator=(const LooseFiles&) = delete;

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path path = root_ / HostPath(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void Write(const std::string& name, const std::string& text) const {
    Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

  const std::filesystem::path& Root() const { return root_; }

  // "objects\box.lwo" → "objects/box.lwo"; a leading ".\" is the directory itself.
  static std::string HostPath(std::string name) {
    if (name.rfind(".\\", 0) == 0) name.erase(0, 2);
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    return name;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};
