// fuzz_seeds OUT_DIR [CONTENT_DIR]: writes the seed corpora of the fuzz
// targets, one folder per target under OUT_DIR. Seeds come from the tests'
// byte builders and, when CONTENT_DIR (the show's archive extracted with
// `alf extract`) is given, from the show's own small members. Scenes and
// objects travel with the files they name, in the container of
// fuzz_support.h; their images are replaced by an 8 x 8 picture to keep
// the seeds small.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/registry_text.h"
#include "tests/archive/alf_bytes.h"
#include "tests/sound/test_modules.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/lws_builder.h"

namespace fs = std::filesystem;

namespace {

// Write skips any seed larger than this without a message, so a large content file leaves neither
// a file nor a count.
constexpr size_t kLargestSeed = 48 * 1024;  // the targets run with -max_len 65536

// Copies the bytes one char each, so zero bytes are kept inside the string.
std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Writes each seed to OUT_DIR/target/name and creates the target folder on first use. A second
// Write with the same target and name replaces the file but still adds to the count.
class SeedWriter {
 public:
  explicit SeedWriter(fs::path root) : root_(std::move(root)) {}
  void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    if (bytes.size() > kLargestSeed) return;
    const fs::path dir = root_ / target;
    fs::create_directories(dir);
    // The file is opened in binary mode and truncated, so the bytes pass through unchanged and
    // replace any earlier seed of the same name.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    // Only seeds that were written are counted, not those the size limit skipped.
    ++count_[target];
  }
  // std::map keeps its keys sorted, so targets print in name order.
  void Summary() const {
    for (const auto& [target, count] : count_)
      printf("fuzz_seeds: %-8s %d seeds\n", target.c_str(), count);
  }

 private:
  fs::path root_;
  std::map<std::string, int> count_;
};

// A container: the first file, then "\n@@NAME\n" and the bytes of each further one.
std::string Container(const std::string& first,
                      const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out = first;
  // Nothing follows a file's bytes; the next file's "\n@@" begins its header. For example, first
  // "A" and {{"x", "B"}} give "A\n@@x\nB". Bytes that themselves contain "\n@@" would be split
  // there when SplitFiles reads the container.
  for (const auto& [name, bytes] : files) out += "\n@@" + name + "\n" + bytes;
  return out;
}

const std::string& TinyJpeg() {
  // A function-local static, so the picture is encoded once, on the first call, and then shared by
  // every seed that uses it.
  static const std::string jpeg = Text(EncodeSolidJpeg(8, 8, 0x8040C0));
  return jpeg;
}

// Names in "TIMG" sub-chunks of an object file.
std::vector<std::string> ImageNames(const std::string& object) {
  std::vector<std::string> names;
  // Each name starts 6 bytes after its tag, past the four tag bytes and the two bytes that follow.
  // It runs to the next zero byte, and c_str() guarantees one at the end of the string. The search
  // resumes just past the tag, and the same name may be collected twice.
  for (size_t at = object.find("TIMG"); at != std::string::npos; at = object.find("TIMG", at + 4)) {
    // Stops once the name would start at or past the end. For example, a tag found at 10 in a
    // 16-byte string stops the loop, since 16 >= 16.
    if (at + 6 >= object.size()) break;
    names.emplace_back(object.c_str() + at + 6);
  }
  return names;
}

// The object's bytes with a small picture for every image it names.
std::string ObjectContainer(const std::string& object) {
  std::vector<std::pair<std::string, std::string>> images;
  // Every collected name gets the same picture, including repeats and placeholder names such as
  // "(none)".
  for (const std::string& name : ImageNames(object)) images.push_back({name, TinyJpeg()});
  return Container(object, images);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A path that cannot be opened streams no bytes, and the result is an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

// ---- seeds from the tests' builders ----

std::string TexturedBox() {
  // A box whose one surface names three images: textures\wood.jpg, glow.jpg and "(none)".
  // ObjectContainer therefore adds three pictures.
  LwobBuilder box = LwobBox("Wood");
  box.Surface(LwobSurface("Wood")
                  .Color(200, 120, 40)
                  .Flags(4 | 256)
                  .U16("DIFF", 200)
                  .U16("SPEC", 64)
                  .U16("GLOS", 64)
                  .Real("VLUM", 0.25f)
                  .Text("CTEX", "Planar Image Map")
                  .Text("TIMG", "textures\\wood.jpg")
                  .U16("TFLG", 2 | 32)
                  .Vec("TSIZ", 2, 2, 2)
                  .Vec("TCTR", 0, 0, 0)
                  .Wrap(1, 2)
                  .Real("TAAS", 1.5f)
                  .Text("LTEX", "Spherical Image Map")
                  .Text("TIMG", "glow.jpg")
                  .Sub("RTEX", {})
                  .Text("TIMG", "(none)"));
  return Text(box.Build());
}

void BuilderSeeds(SeedWriter& seeds) {
  // The untextured box is written as it is, with no container, because it names no image.
  const std::string box = Text(LwobBox("Box").Build());
  const std::string textured = TexturedBox();
  seeds.Write("object", "box", box);
  seeds.Write("object", "textured-box", ObjectContainer(textured));
  seeds.Write(
      "object", "points-lines-triangle",
      Text(LwobBuilder()
               .Surfaces({"A", "B"})
               .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}})
               .Polygons({{{0}, 1}, {{0, 1}, 2}, {{0, 1, 2}, 1}, {{1, 2, 3}, 2}, {{1, 1, 1}, 1}})
               .Chunk("BBOX", {1, 2, 3})
               .Build()));

  // Both loaded objects name objects\box.lwo, and the container holds that file once, so both
  // loads read the textured box and its two images.
  LwsBuilder scene;
  scene.Header(25)
      .Object("objects\\box.lwo", 1, 2, 3)
      .Line("ObjDissolve (envelope)")
      .Line("  1")
      .Line("  2")
      .Line("  0")
      .Line("  0 0 0 0 0")
      .Line("  1")
      .Line("  30 1 0 0 0")
      .Line("EndBehavior 2")
      .Line("PivotPoint 0 1 0")
      .Line("UnaffectedByFog 1")
      .EndObject()
      .NullObject("Pivot", 0, 0, 5)
      .Line("ParentObject 1")
      .EndObject()
      .Object("objects\\box.lwo")
      .Line("Metamorph 0.5")
      .Line("MorphTarget 1")
      .Line("MorphSurfaces 0")
      .Line("MTSEMorphing 1")
      .EndObject()
      .Ambient(255, 200, 100, 0.5f)
      .Light(0, 5, -5)
      .Line("LightColor 255 255 200")
      .Line("LgtIntensity 0.8")
      .Line("LightType 1")
      .Line("LightFalloff 1")
      .Line("LightRange 100")
      .Line("TargetObject 2")
      .Light()
      .Envelope("LgtIntensity", {{0, 0.5f}, {10, 1}})
      .Line("LightType 2")
      .Camera(0, 0, -10)
      .Line("TargetObject 2")
      .Envelope("ZoomFactor", {{0, 3.2f}, {60, 2}})
      .Line("FogType 1")
      .Line("FogMinDist 5")
      .Line("FogMaxDist 200")
      .Line("FogColor 10 20 30")
      .Line("BackdropColor 0 0 64")
      .Line("BackdropFog 1")
      .Line("ZClipNear 0.5")
      .Line("ZClipFar 900")
      .End();
  const std::string text = scene.Text();
  seeds.Write("scene", "builder-scene",
              Container(text, {{"objects\\box.lwo", textured},
                               {"textures\\wood.jpg", TinyJpeg()},
                               {"glow.jpg", TinyJpeg()}}));
  // The same kind of scene, written with CRLF line ends, and with the untextured box as its one
  // further file.
  LwsBuilder plain;
  plain.WindowsLineEnds()
      .Header()
      .Object("objects\\box.lwo")
      .EndObject()
      .Ambient(255, 255, 255, 1)
      .Light()
      .Camera()
      .End();
  seeds.Write("scene", "builder-crlf", Container(plain.Text(), {{"objects\\box.lwo", box}}));

  // Raw motion text, in the form that follows a motion header line in a scene, so these need no
  // container.
  seeds.Write("motion", "one-key", " 9\n 1\n 0 0 0 0 0 0 1 1 1\n 0 0 0 0 0\nEndBehavior 1\n");
  seeds.Write("motion", "envelope",
              " 1\n 2\n 0.5\n 0 0 0 0 0\n 1\n 10 1 0.5 -0.5 0.25\nEndBehavior 2\n");
  seeds.Write("motion", "no-keys", " 9\n 0\nEndBehavior 0\n");
  seeds.Write("motion", "one-line",
              "9 2 1 2 3 4 5 6 1 1 1 0 0 0 0 0 4 5 6 7 8 9 2 2 2 30 1 0 0 0\nEndBehavior 1\n");

  // Holds two records named objects\box.lwo, a third name that differs from them only in case, and
  // a member with no bytes.
  AlfBytes archive;
  archive.Add("scenes\\common.lws", plain.Text());
  archive.Add("objects\\box.lwo", box);
  archive.Add("Objects\\box.lwo", textured);
  archive.Add("objects\\box.lwo", "second record of the same name");
  archive.Add("empty", "");
  archive.Add("textures\\wood.jpg", TinyJpeg());
  seeds.Write("archive", "builder", archive.Bytes());
  seeds.Write("archive", "no-members", AlfBytes().Bytes());

  // Each lambda gives the colour of pixel (x, y).
  seeds.Write("jpeg", "colour-16x16",
              Text(EncodeJpeg(16, 16, [](int x, int y) { return x * 0x100F00u + y * 0x0F0010u; })));
  seeds.Write("jpeg", "grey-16x8",
              Text(EncodeJpeg(
                  16, 8, [](int x, int) { return x * 0x101010u; }, 1)));
  seeds.Write("jpeg", "solid-8x8", TinyJpeg());
  seeds.Write("jpeg", "low-quality-64x32",
              Text(EncodeJpeg(
                  64, 32, [](int x, int y) { return (x ^ y) * 0x030507u; }, 3, 20)));

  // The settings file as the store writes it, and one a person edited.
  std::vector<os::RegistryValue> values;
  for (const char* name : {"VSync", "VDontClear", "UseMipMaps", "BlendMipMaps", "FilterMethod",
                           "Anisotropy", "NoLights", "NoSpecular", "BackbuffersCnt"})
    values.push_back({name, 4, {1, 0, 0, 0}});
  values.push_back(
      {"VersionStr", 1, {'V', 'a', 'n', 't', 'o', 'r', 'I', 'I', ' ', '0', '.', '5', '6', 0}});
  for (const char* name :
       {"ModeWidth", "ModeHeight", "ModeBpp", "ZFormat", "TxtrR", "TxtrG", "TxtrB", "Windowed"})
    values.push_back({name, 4, {0x80, 0x02, 0, 0}});
  // The name holds a quote and a tab, and the data holds a zero byte, a high byte, a newline and a
  // quote, so FormatRegistryText has to escape each of them.
  values.push_back({"Foreign \"quoted\"\tname", 3, {0, 0xFF, 0x3C, '\n', '"'}});
  seeds.Write("settings", "as-saved",
              FormatRegistryText(values, "HKEY_LOCAL_MACHINE\\Software\\VantorII"));
  // Comment lines starting with # and ;, mixed CRLF and LF ends, a blank line, a lower-case name,
  // a type given by number, hex data and an escaped string.
  seeds.Write("settings", "hand-edited",
              "# settings\r\n; by hand\r\n\"vsync\" = dword 0\r\n\n\"ModeWidth\" = 4 0x400\n"
              "\"ModeHeight\" = binary hex 00 03\n\"TxtrR\" = sz \"\\x08\\\\\"\n\"FilterMethod\" = "
              "3 hex 02 00 00 00 ff\n");

  using soundtest::BuildModule;
  using soundtest::Format;
  // For each of the two formats, one plain module and one with syncs and commands.
  for (const Format format : {Format::Mod, Format::It}) {
    const std::string name = format == Format::Mod ? "mod" : "it";
    seeds.Write("module", name + "-plain", Text(BuildModule({.format = format})));
    seeds.Write(
        "module", name + "-syncs",
        Text(BuildModule({.format = format,
                          .patterns = 3,
                          .speed = 3,
                          .tempo = 150,
                          .syncs = {{0, 0, 1, 1}, {0, 4, 2, 15}, {1, 8, 1, 3}, {2, 63, 3, 0}},
                          .commands = {{1, 2, 0, 'F', 2}, {2, 5, 0, 'B', 0}}})));
  }
}

// ---- seeds from the show's content ----

// The text after each motion header (or envelope line) up to its "EndBehavior" line.
void MotionBlocks(const std::string& scene, std::set<std::string>* blocks) {
  // A block is the lines after the opening line, which itself is left out, up to and including the
  // first line that starts with "EndBehavior". A block never closed is dropped. getline splits
  // only on '\n', so CR bytes stay in the lines.
  std::istringstream lines(scene);
  std::string line, block;
  bool inBlock = false;
  while (std::getline(lines, line)) {
    if (inBlock) {
      block += line + "\n";
      if (line.rfind("EndBehavior", 0) == 0) {
        // The set drops repeated blocks and keeps the rest in sorted order.
        blocks->insert(block);
        inBlock = false;
      }
    } else if (line.find("Motion") != std::string::npos ||
               line.find(" (envelope)") != std::string::npos) {
      block.clear();
      inBlock = true;
    }
  }
}

// Where an object named by a scene lies in the extracted tree.
fs::path ContentPath(const fs::path& content, std::string name) {
  // Only the separators change; the case of the name stays. On a case-sensitive file system, a
  // name whose case differs from the extracted file reads as empty.
  for (char& c : name)
    if (c == '\\') c = '/';
  return content / name;
}

void ContentSeeds(SeedWriter& seeds, const fs::path& content) {
  std::set<std::string> motions;
  // Every regular file is read in full before its extension is checked. The comparison is
  // case-sensitive, so ".JPG" files are skipped.
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& path = entry.path();
    const std::string stem = path.stem().string();
    const std::string extension = path.extension().string();
    const std::string bytes = ReadAll(path);
    if (extension == ".jpg") {
      seeds.Write("jpeg", "content-" + stem, bytes);
    } else if (extension == ".lwo") {
      seeds.Write("object", "content-" + stem, ObjectContainer(bytes));
    } else if (extension == ".lws") {
      MotionBlocks(bytes, &motions);
      std::vector<std::pair<std::string, std::string>> files;
      std::set<std::string> named;
      std::istringstream lines(bytes);
      std::string line;
      while (std::getline(lines, line)) {
        const size_t at = line.find("LoadObject ");
        if (at == std::string::npos) continue;
        // The name is taken from after the first space of the line, not after the keyword. For
        // example, "LoadObject objects\box.lwo\r" gives "objects\box.lwo" once the CR is removed.
        std::string name = line.substr(line.find(' ') + 1);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        // One set holds both object and image names, so a file named twice is added to the
        // container only once.
        if (!named.insert(name).second) continue;
        // An object missing from the tree is added with empty bytes.
        const std::string object = ReadAll(ContentPath(content, name));
        files.push_back({name, object});
        for (const std::string& image : ImageNames(object))
          if (named.insert(image).second) files.push_back({image, TinyJpeg()});
      }
      seeds.Write("scene", "content-" + stem, Container(bytes, files));
      AlfBytes archive;
      // The same files become an archive seed, with the scene stored under scenes\STEM.lws.
      archive.Add("scenes\\" + stem + ".lws", bytes);
      for (const auto& [name, file] : files) archive.Add(name, file);
      seeds.Write("archive", "content-" + stem, archive.Bytes());
    }
  }
  int n = 0;
  for (const std::string& block : motions) {
    // Only the first 40 distinct blocks, in sorted order, are written, as content-0 to content-39.
    if (n == 40) break;
    seeds.Write("motion", "content-" + std::to_string(n++), block);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Returns 2 when OUT_DIR is missing or there are too many arguments; CONTENT_DIR is optional.
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: fuzz_seeds OUT_DIR [CONTENT_DIR]\n");
    return 2;
  }
  SeedWriter seeds(argv[1]);
  BuilderSeeds(seeds);
  // The std::filesystem calls here are used without error codes, so a file system error throws and
  // ends the program.
  if (argc == 3) ContentSeeds(seeds, argv[2]);
  seeds.Summary();
  return 0;
}
