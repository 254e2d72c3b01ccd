#pragma once
// Writes the generated members into the content staging directory: a member
// "objects\\x.lwo" lands in ROOT/objects/x.lwo, and `alf pack` joins the
// relative path back with backslashes.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/contentgen/geometry.h"
#include "tools/contentgen/image.h"
#include "tools/contentgen/lws_writer.h"

class ContentWriter {
 public:
  // Removes what an earlier run generated (scenes/, objects/, textures/ and
  // the pictures at the top), so renamed members do not linger; other files
  // in ROOT (the music) are left alone.
  explicit ContentWriter(std::filesystem::path root);

  void Write(const std::string& member, const std::vector<char>& bytes);
  // Pictures must have power-of-two sides, at most 1024 unless `tall` (the
  // credits strips, 2048 high); anything else throws std::runtime_error.
  void Picture(const std::string& member, const Image& img, int quality = 88, bool tall = false);
  void Object(const std::string& member, const Mesh& mesh);
  void Scene(const std::string& member, const SceneDesc& scene);

  int files() const { return files_; }
  size_t bytes() const { return bytes_; }

 private:
  std::filesystem::path root_;
  int files_ = 0;
  size_t bytes_ = 0;
};
