// musicgen OUTDIR: composes the show's two modules and writes them into OUTDIR
// as "kri#tq.it" and "devils'.mod". Exit status 0 on success, 1 on failure
// (with the reason on standard error).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/modwriter/modwriter.h"
#include "tools/musicgen/songs.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // Write beside the target and rename, so an interrupted build never leaves half a module.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: musicgen OUTDIR\n");
    return 1;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    writeFile(dir / "kri#tq.it", modwriter::writeIt(musicgen::composeKritq()));
    writeFile(dir / "devils'.mod", modwriter::writeMod(musicgen::composeDevils()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "musicgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
