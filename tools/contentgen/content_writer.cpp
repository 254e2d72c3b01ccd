/*
 * Writes generated members as files under a staging root, turning the backslashes in member names
 * into folders, and counts the files and bytes written. Picture, Object and Scene encode their
 * input and hand the bytes to Write.
 */
#include "tools/contentgen/content_writer.h"

#include <fstream>
#include <stdexcept>

#include "tools/contentgen/jpeg_writer.h"
#include "tools/contentgen/lwob_writer.h"

namespace fs = std::filesystem;

ContentWriter::ContentWriter(fs::path root) : root_(std::move(root)) {
  fs::create_directories(root_);
  // remove_all on a folder that does not exist removes nothing and does not throw.
  for (const char* dir : {"scenes", "objects", "textures"}) fs::remove_all(root_ / dir);
  for (const fs::directory_entry& e : fs::directory_iterator(root_))
    if (e.is_regular_file() && e.path().extension() == ".jpg") fs::remove(e.path());
}

void ContentWriter::Write(const std::string& member, const std::vector<char>& bytes) {
  fs::path path = root_;
  size_t start = 0;
  // For "objects\x.lwo" the loop appends objects and the rest, x.lwo, is appended after it; a name
  // with no backslash lands directly in the root.
  for (size_t sep; (sep = member.find('\\', start)) != std::string::npos; start = sep + 1)
    path /= member.substr(start, sep - start);
  path /= member.substr(start);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
  files_ += 1;
  bytes_ += bytes.size();
}

void ContentWriter::Picture(const std::string& member, const Image& img, int quality, bool tall) {
  auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
  int limit = tall ? 2048 : 1024;
  // Width is capped at 1024 in both cases; only the height limit rises to 2048 when tall is set.
  if (!powerOfTwo(img.width) || !powerOfTwo(img.height) || img.width > 1024 || img.height > limit)
    throw std::runtime_error(member + ": picture sides must be powers of two within the limits");
  Write(member, EncodeJpeg(img, quality));
}

void ContentWriter::Object(const std::string& member, const Mesh& mesh) {
  Write(member, EncodeLwob(mesh));
}

void ContentWriter::Scene(const std::string& member, const SceneDesc& scene) {
  std::string text = FormatScene(scene);
  Write(member, std::vector<char>(text.begin(), text.end()));
}
