// Texture table, image lookup along the search path, and JPEG decoding.

#include "engine/textures/texture_table.h"

#include <string>

#include "engine/core/memory.h"
#include "engine/core/report_presenter.h"
#include "engine/engine_init.h"
#include "engine/scene/scene_textures.h"
#include "engine/textures/jpeg_loader.h"
#include "tests/scene/loader_fixture.h"
#include "tests/support/jpeg_builder.h"

namespace {

using TextureTableTest = LoaderTest;

// InitEngineOnce leaves both search paths as semicolon-separated directory lists, tried in order,
// and puts the JPEG loader in slot 0. The test asks for at least one loader, so more may follow
// it.
TEST(EngineInitTest, SearchPathsAndTheJpegLoader) {
  InitEngineOnce();
  EXPECT_STREQ(TextureSearchPath, "textures\\;.\\");
  EXPECT_STREQ(ObjectSearchPath, "objects\\;.\\");
  ASSERT_GE(ImageLoaders.count, 1);
  EXPECT_EQ(ImageLoaders.slots[0].loader, LoadJpegImage);
  EXPECT_STREQ(ImageLoaders.slots[0].extension, ".jpg");

  // AddSearchPath appends to this buffer, putting ';' between entries. A directory that does not
  // fit is cut so that the text and its terminator fill the buffer exactly, which gives a length
  // of kSearchPathSize - 1.
  char list[kSearchPathSize] = "";
  const std::string longDirectory(600, 'd');
  AddSearchPath(list, "a\\");
  AddSearchPath(list, longDirectory.c_str());  // cut at the list's capacity
  EXPECT_EQ(std::string(list).size(), static_cast<size_t>(kSearchPathSize - 1));
  // rfind at position 0 only tests for a prefix: the first entry and its separator stay whole, and
  // the cut-down directory follows them.
  EXPECT_EQ(std::string(list).rfind("a\\;dd", 0), 0u);
}

// RegisterTexture matches names without regard to case. A repeated name returns the entry already
// made, keeps the first spelling and adds no entry.
TEST_F(TextureTableTest, NamesAreFoundWithoutRegardToCase) {
  PrepareScene(1);
  TextureEntry* wood = RegisterTexture(&scene_, "Wood");
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(RegisterTexture(&scene_, "WOOD"), wood);
  EXPECT_EQ(RegisterTexture(&scene_, "wood"), wood);
  EXPECT_EQ(scene_.textureCount, 1);
  EXPECT_STREQ(wood->name, "Wood");
}

TEST_F(TextureTableTest, FullTableAndLongNamesAreRefused) {
  PrepareScene(1);
  // The name limit lies between 255 and 256 characters. A refused name is reported as
  // InvalidStructure and returns null.
  EXPECT_EQ(RegisterTexture(&scene_, std::string(256, 'n').c_str()), nullptr);
  EXPECT_EQ(reports_.code, InvalidStructure);
  EXPECT_NE(RegisterTexture(&scene_, std::string(255, 'n').c_str()), nullptr);
  // The 255-character name took the first slot, so these capacity - 1 names fill the table
  // exactly.
  for (int i = 1; i < kSceneTextureCapacity; ++i)
    ASSERT_NE(RegisterTexture(&scene_, std::to_string(i).c_str()), nullptr);
  // A new name in a full table is refused with StructuresOverflow. "7" is still found afterwards,
  // so a known name is looked up before capacity is checked.
  EXPECT_EQ(RegisterTexture(&scene_, "one more"), nullptr);
  EXPECT_EQ(reports_.code, StructuresOverflow);
  EXPECT_NE(RegisterTexture(&scene_, "7"), nullptr);  // known names are still found
}

TEST_F(TextureTableTest, SeventeenthLoaderOverflows) {
  InitEngineOnce();
  // The loader table is a global that later tests share, so it is copied by value here and
  // restored at the end.
  const ImageLoaderTable saved = ImageLoaders;
  while (ImageLoaders.count < kImageLoaderCapacity)
    ASSERT_EQ(RegisterImageLoader(LoadJpegImage, ".jpe"), 0);
  EXPECT_NE(RegisterImageLoader(LoadJpegImage, ".jpeg"), 0);
  EXPECT_EQ(reports_.code, StructuresOverflow);
  ImageLoaders = saved;
}

TEST_F(TextureTableTest, ImagesAreFoundInTheArchiveThenAlongTheTexturePath) {
  struct Case {
    const char* name;
    const char* file;  // where the image lies
    uint16_t width;
  };
  const Case cases[] = {
      {"exact name", "objects\\maps\\wood.jpg", 4},
      {"textures directory", "textures\\wood.jpg", 8},
      {"current directory", "wood.jpg", 16},
      {"upper-case extension", "textures\\WOOD.JPG", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own LooseFiles root, so a wood.jpg written by an earlier case cannot be
    // found first.
    LooseFiles files;
    files.Write(c.file, EncodeSolidJpeg(c.width, 2, 0x123456));
    TextureEntry entry = {};
    const std::string name = std::string("objects\\maps\\")
                                 .append(LooseFiles::HostPath(c.file).substr(
                                     LooseFiles::HostPath(c.file).rfind('/') + 1));
    EXPECT_EQ(LoadTextureImage(name.c_str(), &entry), 0);
    EXPECT_EQ(entry.width, c.width);
    vantor::ReleaseTextureImage(&entry);
  }
  // None of the four lookups may raise a report, not even the ones that had to fall back to the
  // search path.
  EXPECT_EQ(reports_.count, 0);
}

TEST_F(TextureTableTest, UnknownImagesAndExtensionsAreReported) {
  // These files exist under textures\, but only ".jpg" has a loader. So "wood.jpeg" and "wood.tga"
  // are found and then refused as FeatureNotSupported, while the first two cases never find a
  // file.
  files_.Write("textures\\wood.jpeg", EncodeSolidJpeg(2, 2, 0));
  files_.Write("textures\\wood.tga", std::string("not an image"));
  struct Case {
    const char* name;
    int32_t code;
    const char* details;
  };
  const Case cases[] = {
      {"maps\\gone.jpg", FileNotFound, "Can't find image: 'maps\\gone.jpg'!"},
      {"(none)", FileNotFound, "Texture is used, but image map is not specified!"},
      {"wood.jpeg", FeatureNotSupported, "Can't recognize image 'wood.jpeg'!\n"},
      {"wood.tga", FeatureNotSupported, "Can't recognize image 'wood.tga'!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case records into its own ReportRecorder, so its code and details come from that case
    // alone. Only the two refused-format texts end in a newline.
    ReportRecorder reports;
    SetReportDebugText("Loading object file 'x.lwo'");
    TextureEntry entry = {};
    EXPECT_NE(LoadTextureImage(c.name, &entry), 0);
    EXPECT_EQ(reports.code, c.code);
    EXPECT_STREQ(reports.details, c.details);
    EXPECT_STREQ(reports.debug, "Loading object file 'x.lwo'");  // the current activity stays
    // On failure the entry gets no image, so nothing needs releasing.
    EXPECT_EQ(entry.image, nullptr);
  }
}

TEST_F(TextureTableTest, ColourJpegDecodesTopRowFirst) {
  // Left half red, right half blue; the top row is green.
  files_.Write("quads.jpg", EncodeJpeg(256, 128, [](int x, int y) -> uint32_t {
                 if (y < 16) return 0x00FF00;
                 return x < 128 ? 0xFF0000 : 0x0000FF;
               }));
  TextureEntry entry = {};
  // The decoded image needs 256 × 128 texels × 4 bytes = 131072 bytes, so the engine's byte count
  // must grow by at least that much.
  const uint32_t before = EngineBytesInUse;
  ASSERT_EQ(LoadJpegImage("quads.jpg", &entry), 0);
  EXPECT_EQ(entry.width, 256);
  EXPECT_EQ(entry.height, 128);
  EXPECT_EQ(entry.bitsPerTexel, 32);
  EXPECT_GE(EngineBytesInUse - before, 131072u);
  // The check compares the low three bytes one by one, each within 12 to allow for JPEG loss, and
  // requires a zero top byte. A texel therefore holds 0x00RRGGBB in the same layout as the colour.
  auto near = [](uint32_t texel, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
      const int a = (texel >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
      if (std::abs(a - b) > 12) return false;
    }
    return (texel >> 24) == 0;
  };
  // Index 0 is row 0, which must be the green top band. Index 64*256+10 is row 64, column 10,
  // which is red. Index 127*256+250 is the last row, column 250, which is blue.
  EXPECT_PRED2(near, entry.image[0], 0x00FF00u);
  EXPECT_PRED2(near, entry.image[64 * 256 + 10], 0xFF0000u);
  EXPECT_PRED2(near, entry.image[127 * 256 + 250], 0x0000FFu);
  vantor::ReleaseTextureImage(&entry);
}

TEST_F(TextureTableTest, GreyscaleJpegComesOutGreyInAllChannels) {
  files_.Write("grey.jpg", EncodeJpeg(
                               16, 8, [](int, int) { return 0x808080u; }, 1));
  TextureEntry entry = {};
  ASSERT_EQ(LoadJpegImage("grey.jpg", &entry), 0);
  ASSERT_EQ(entry.width, 16);
  // Index 16*8-1 is the last texel, bottom right. Its three colour bytes must be equal and near
  // 0x80, which is 128.
  const uint32_t texel = entry.image[16 * 8 - 1];
  EXPECT_EQ(texel & 0xFF, (texel >> 8) & 0xFF);
  EXPECT_EQ(texel & 0xFF, (texel >> 16) & 0xFF);
  EXPECT_NEAR(static_cast<int>(texel & 0xFF), 128, 4);
  vantor::ReleaseTextureImage(&entry);
}

TEST_F(TextureTableTest, UnopenableJpegIsFileNotFound) {
  TextureEntry entry = {};
  // An unopenable file returns non-zero with a report; unlike a corrupt stream, it does not end
  // the process.
  EXPECT_NE(LoadJpegImage("nothing.jpg", &entry), 0);
  EXPECT_EQ(reports_.code, FileNotFound);
}

TEST_F(TextureTableTest, CorruptJpegEndsTheProcessNamingTheFile) {
  files_.Write("broken.jpg", std::string("\xFF\xD8\xFF\xE0 this is not a JPEG stream at all"));
  TextureEntry entry = {};
  // EXPECT_EXIT runs the call in a child process. The decoder must end it with status 1 and name
  // the file on its output. The dot is escaped because the pattern is a regular expression.
  EXPECT_EXIT(LoadJpegImage("broken.jpg", &entry), ::testing::ExitedWithCode(1), "broken\\.jpg");
}

// A baseline JPEG whose frame header declares width x height, whatever its data holds.
std::vector<uint8_t> DeclaringSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  // The scan stops before the last 9 bytes, so bytes i+5..i+8 always exist. Only the first frame
  // marker found is patched, and data without one is returned unchanged.
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      // Height and then width are written high byte first. 30000 is 0x7530, which becomes 0x75,
      // 0x30.
      jpeg[i + 5] = height >> 8, jpeg[i + 6] = height & 0xFF;
      jpeg[i + 7] = width >> 8, jpeg[i + 8] = width & 0xFF;
      break;
    }
  }
  return jpeg;
}

// An image may be up to kMaxImageSide on a side; a larger one is refused
// from its header, before it is decoded or anything is allocated for it.
TEST_F(TextureTableTest, ImagesLargerThanTheLimitAreRefusedFromTheirHeader) {
  const auto grey = [](int, int) { return 0x404040u; };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
  };
  const std::vector<Case> cases = {
      {"as wide as the limit", EncodeJpeg(kMaxImageSide, 8, grey, 1, 10), true},
      {"one texel wider", EncodeJpeg(kMaxImageSide + 1, 8, grey, 1, 10), false},
      {"one texel higher", EncodeJpeg(8, kMaxImageSide + 1, grey, 1, 10), false},
      {"a few bytes declaring 30000 x 30000",
       DeclaringSize(EncodeSolidJpeg(8, 8, 0x102030), 30000, 30000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files_.Write("large.jpg", c.bytes);
    const uint32_t before = EngineBytesInUse;
    // The fixture's recorder lasts across the loop, so its count is cleared before each case, and
    // the loading case can then check that nothing was reported.
    reports_.count = 0;
    TextureEntry entry = {};
    const int result = LoadJpegImage("large.jpg", &entry);
    if (c.loads) {
      EXPECT_EQ(result, 0);
      EXPECT_NE(entry.image, nullptr);
      EXPECT_EQ(reports_.count, 0);
    } else {
      EXPECT_NE(result, 0);
      EXPECT_EQ(entry.image, nullptr);
      EXPECT_EQ(reports_.code, NotEnoughMemory);
      EXPECT_NE(std::string(reports_.details).find("'large.jpg' is too large"), std::string::npos)
          << reports_.details;
    }
    vantor::ReleaseTextureImage(&entry);
    // The byte count must be back where it started in both cases. A refused image must hold
    // nothing, and a decoded one must be given back by ReleaseTextureImage.
    EXPECT_EQ(EngineBytesInUse, before);
  }
}

// With an EndProcess that returns (as the fuzz targets install), a fatal
// decoding error gives the decode up: a failure is answered, and nothing but
// the rows already decoded (owned by the entry) is held.
TEST_F(TextureTableTest, DamagedJpegsAreGivenUpWhenTheProcessGoesOn) {
  // The replacement EndProcess is a lambda with no capture, so the counter is a static that the
  // lambda can reach without one.
  static int ends;
  ends = 0;
  const vantor::ProcessEnder saved = EndProcess;
  // Each end with status 1 adds 1 and any other status adds 100, so ends == 1 means exactly one
  // end, with status 1.
  EndProcess = [](int status) { ends += status == 1 ? 1 : 100; };
  // This image is only a source for a stream cut off after 40 bytes.
  const std::vector<uint8_t> good =
      EncodeJpeg(16, 16, [](int x, int y) { return x * 0x100000u + y * 0x10u; });
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"not a JPEG stream", std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 'n', 'o', 't'}},
      {"cut inside its header", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files_.Write("damaged.jpg", c.bytes);
    const uint32_t before = EngineBytesInUse;
    TextureEntry entry = {};
    ends = 0;
    EXPECT_NE(LoadJpegImage("damaged.jpg", &entry), 0);
    EXPECT_EQ(ends, 1);
    vantor::ReleaseTextureImage(&entry);
    // After the decode is given up, the entry still owns what was allocated, and releasing it must
    // bring the byte count back.
    EXPECT_EQ(EngineBytesInUse, before);
  }
  // EndProcess is global, so the saved one is put back for later tests.
  EndProcess = saved;
}

}  // namespace
