// LightWave object reader: chunks, surfaces, triangles, normals, groups, and
// the refusal of malformed files.

#include <cmath>
#include <string>
#include <vector>

#include "engine/textures/texture_table.h"
#include "tests/scene/loader_fixture.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/lwob_builder.h"

namespace {

// Adds a helper that loads a fixed box with one replaceable surface description, so each case in a
// table differs only in its SURF chunk.
class ObjectReaderTest : public LoaderTest {
 protected:
  // Loads a box whose one surface, "S", the given SURF chunk describes.
  int LoadBoxWith(const LwobSurface& surface) {
    // Every call starts from a fresh one-object scene, so table loops must free the scene between
    // cases.
    PrepareScene(1);
    LwobBuilder object = LwobBox("S");
    // The added SURF chunk describes the box's surface "S", so the values read from it land in
    // scene_.surfaces[0].
    object.Surface(surface);
    return LoadObject("s.lwo", object.Build());
  }
};

// Point k of the group as a position.
std::array<float, 3> Position(const SurfaceGroup& group, int k) {
  // Reads the group's base vertices, the ones the object file produced.
  const MeshVertex& v = group.baseVertices[k];
  return {v.x, v.y, v.z};
}

TEST_F(ObjectReaderTest, BoxBuildsOneGroupWithSmoothNormalsAndBounds) {
  ASSERT_EQ(LoadObject("objects\\box.lwo", LwobBox("Grey").Build()), 0);
  const SceneObject& box = Object(0);
  ASSERT_EQ(box.groupCount, 1);
  const SurfaceGroup& group = box.groups[0];
  EXPECT_EQ(group.vertexCount, 8);
  EXPECT_EQ(group.triangleCount, 12);
  // For a plain object the test expects the working vertices to be the same array as the base
  // vertices.
  EXPECT_EQ(group.workingVertices, group.baseVertices);
  EXPECT_STREQ(group.surface->name, "Grey");
  for (int k = 0; k < 8; ++k) {
    const MeshVertex& v = group.baseVertices[k];
    // Smoothed normals must come out with unit length.
    EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-5f) << k;
    // A corner's smooth normal points away from the centre, along the corner.
    EXPECT_GT(v.nx * v.x + v.ny * v.y + v.nz * v.z, 0.0f) << k;
  }
  // Corner i takes its x from bit 0, y from bit 1 and z from bit 2: i = 5 gives (1, -1, 1).
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(box.corners[i].x, (i & 1) ? 1.0f : -1.0f);
    EXPECT_EQ(box.corners[i].y, (i & 2) ? 1.0f : -1.0f);
    EXPECT_EQ(box.corners[i].z, (i & 4) ? 1.0f : -1.0f);
  }
  EXPECT_EQ(reports_.count, 0);
}

TEST_F(ObjectReaderTest, GroupsFollowSurfaceListAndNumberPointsInOrder) {
  // Points 0..4; point 2 is shared by both surfaces, point 4 is used by none,
  // a single-point and a two-point polygon are skipped without a message.
  LwobBuilder object;
  // Each polygon pairs point indices with a 1-based surface number, so 3 2 0 belongs to B and 0 1
  // 2 to A.
  object.Surfaces({"A", "B"})
      .Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}})
      .Polygons({{{3, 2, 0}, 2}, {{0}, 1}, {{0, 1}, 1}, {{0, 1, 2}, 1}});
  ASSERT_EQ(LoadObject("split.lwo", object.Build()), 0);
  const SceneObject& split = Object(0);
  ASSERT_EQ(split.groupCount, 2);
  const SurfaceGroup& a = split.groups[0];
  const SurfaceGroup& b = split.groups[1];
  ASSERT_EQ(a.vertexCount, 3);
  ASSERT_EQ(b.vertexCount, 3);
  ASSERT_EQ(a.triangleCount, 1);
  ASSERT_EQ(b.triangleCount, 1);
  // B uses points 0, 2, 3: numbered 0, 1, 2 in point order; its triangle 3 2 0 becomes 2 1 0.
  EXPECT_EQ(Position(b, 0), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(Position(b, 1), (std::array<float, 3>{1, 1, 0}));
  EXPECT_EQ(Position(b, 2), (std::array<float, 3>{0, 1, 0}));
  // Renumbering maps point 3 to 2, point 2 to 1 and point 0 to 0, so 3 2 0 becomes 2 1 0.
  EXPECT_EQ(b.indices[0], 2);
  EXPECT_EQ(b.indices[1], 1);
  EXPECT_EQ(b.indices[2], 0);
  // The shared point 2 has the same smooth normal in both groups.
  EXPECT_EQ(a.baseVertices[2].nx, b.baseVertices[1].nx);
  EXPECT_EQ(a.baseVertices[2].ny, b.baseVertices[1].ny);
  EXPECT_EQ(a.baseVertices[2].nz, b.baseVertices[1].nz);
  // The unused point 5, 5, 5 is in no group and so not in the box.
  EXPECT_EQ(split.corners[7].x, 1.0f);
  EXPECT_EQ(reports_.count, 0);
}

TEST_F(ObjectReaderTest, ChunkOrderAndOddChunkPaddingDoNotMatter) {
  const LwobSurface surface = LwobSurface("S").Color(10, 20, 30);
  LwobBuilder surfaceFirst;
  // The SURF chunk comes before the SRFS name list and the polygons come before their points, so
  // the reader has to gather all chunks before resolving them.
  surfaceFirst
      .Chunk("ABCD", {1, 2, 3})  // unknown chunk of odd size: skipped with its pad byte
      .Surface(surface)
      .Surfaces({"S"})
      .Polygons({{{0, 1, 2}, 1}})
      .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ASSERT_EQ(LoadObject("first.lwo", surfaceFirst.Build()), 0);
  EXPECT_EQ(Object(0).groups[0].triangleCount, 1);
  // Colour packs as 0x00RRGGBB: 10, 20, 30 gives 0x000A141E.
  EXPECT_EQ(scene_.surfaces[0].color, 0x000A141Eu);
}

// Three collinear points give a zero-length face normal, so the reader has to fall back on (0, 0,
// 1) rather than normalising a zero vector.
TEST_F(ObjectReaderTest, ZeroAreaTriangleGivesItsPointsTheDefaultNormal) {
  LwobBuilder object;
  object.Surfaces({"S"}).Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).Polygons({{{0, 1, 2}, 1}});
  ASSERT_EQ(LoadObject("flat.lwo", object.Build()), 0);
  for (int k = 0; k < 3; ++k) {
    const MeshVertex& v = Object(0).groups[0].baseVertices[k];
    EXPECT_EQ(v.nx, 0.0f);
    EXPECT_EQ(v.ny, 0.0f);
    EXPECT_EQ(v.nz, 1.0f);
  }
}

// One row of the surface table: a SURF description and the flags, packed colour and material
// values the loaded Surface must show.
struct SurfaceCase {
  const char* name;
  LwobSurface surface;
  uint32_t flags;
  uint32_t color;
  float luminosity, diffuse, specular, reflection, transparency;
  int32_t glossiness;
};

TEST_F(ObjectReaderTest, SurfaceSubChunksSetMaterialValues) {
  // The cases show that a FLAG value with bit 4 sets Smooth and one without it sets Flat; U16
  // values are divided by 256 (64 gives 0.25); a real given after its U16 counterpart replaces it;
  // glossiness matches the whole part of the base-2 log, so 16 gives 4, 1000 gives 9 and 0 stays
  // 0.
  const SurfaceCase cases[] = {
      {"colour and smoothing", LwobSurface("S").Color(255, 128, 1).Flags(4), kSurfaceSmooth,
       0x00FF8001u, 0, 0, 0, 0, 0, 0},
      {"flat, double sided, outline, sharp, additive", LwobSurface("S").Flags(256 | 2 | 128 | 512),
       kSurfaceFlat | kSurfaceDoubleSided | kSurfaceOutline | kSurfaceKeepColor | kSurfaceAdditive,
       0, 0, 0, 0, 0, 0, 0},
      {"flags only add", LwobSurface("S").Flags(4).Flags(256),
       kSurfaceSmooth | kSurfaceFlat | kSurfaceDoubleSided, 0, 0, 0, 0, 0, 0, 0},
      {"value/256",
       LwobSurface("S")
           .U16("LUMI", 64)
           .U16("DIFF", 128)
           .U16("SPEC", 256)
           .U16("REFL", 32)
           .U16("TRAN", 16),
       0, 0, 0.25f, 0.5f, 1.0f, 0.125f, 0.0625f, 0},
      {"reals override",
       LwobSurface("S")
           .U16("DIFF", 128)
           .Real("VDIF", 0.3f)
           .Real("VLUM", 0.1f)
           .Real("VSPC", 0.2f)
           .Real("VRFL", 0.4f)
           .Real("VTRN", 0.7f),
       0, 0, 0.1f, 0.3f, 0.2f, 0.4f, 0.7f, 0},
      {"glossiness 16", LwobSurface("S").U16("GLOS", 16), 0, 0, 0, 0, 0, 0, 0, 4},
      {"glossiness 1024", LwobSurface("S").U16("GLOS", 1024), 0, 0, 0, 0, 0, 0, 0, 10},
      {"glossiness 1000", LwobSurface("S").U16("GLOS", 1000), 0, 0, 0, 0, 0, 0, 0, 9},
      {"glossiness 0", LwobSurface("S").U16("GLOS", 0), 0, 0, 0, 0, 0, 0, 0, 0},
      {"unknown sub-chunks skipped", LwobSurface("S").Sub("XYZW", {1, 2, 3}).Color(1, 2, 3), 0,
       0x00010203u, 0, 0, 0, 0, 0, 0},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LoadBoxWith(c.surface), 0);
    const Surface& s = scene_.surfaces[0];
    EXPECT_EQ(s.flags, c.flags);
    EXPECT_EQ(s.color, c.color);
    EXPECT_FLOAT_EQ(s.luminosity, c.luminosity);
    EXPECT_FLOAT_EQ(s.diffuse, c.diffuse);
    EXPECT_FLOAT_EQ(s.specular, c.specular);
    EXPECT_FLOAT_EQ(s.reflection, c.reflection);
    EXPECT_FLOAT_EQ(s.transparency, c.transparency);
    EXPECT_EQ(s.glossiness, c.glossiness);
    // Freeing here lets the next LoadBoxWith start from empty surface and texture tables.
    FreeScene(&scene_);
  }
}

// Loading both objects into one scene makes the second SURF chunk update the surface the first
// object created, instead of adding a new one.
TEST_F(ObjectReaderTest, TwoObjectsShareASurfaceByName) {
  PrepareScene(2);
  LwobBuilder first = LwobBox("Shared");
  first.Surface(LwobSurface("Shared").Color(255, 0, 0).Flags(4));
  LwobBuilder second = LwobBox("Shared");
  second.Surface(LwobSurface("Shared").Color(0, 255, 0).Flags(256));
  ASSERT_EQ(LoadObject("a.lwo", first.Build(), 0), 0);
  ASSERT_EQ(LoadObject("b.lwo", second.Build(), 1), 0);
  EXPECT_EQ(scene_.surfaceCount, 1);
  EXPECT_EQ(Object(0).groups[0].surface, Object(1).groups[0].surface);
  // The later colour wins while flag bits accumulate: Smooth from the first FLAG and Flat plus
  // DoubleSided from the second.
  EXPECT_EQ(scene_.surfaces[0].color, 0x0000FF00u);
  EXPECT_EQ(scene_.surfaces[0].flags,
            kSurfaceSmooth | kSurfaceFlat | kSurfaceDoubleSided);  // FLAG bits only add
}

TEST_F(ObjectReaderTest, ColourTextureLayerLoadsItsImageAndMapping) {
  // The image is written under a relative directory while TIMG names an absolute path elsewhere;
  // the test expects it to load anyway and to keep the name exactly as given in the chunk.
  files_.Write("textures\\wood.jpg", EncodeSolidJpeg(8, 4, 0x804020));
  LwobBuilder object = LwobBox("Wood");
  object.Surface(
      LwobSurface("Wood")
          .Color(10, 10, 10)
          .Text("CTEX", "Planar Image Map")
          .Text("TIMG", "C:\\Images\\wood.jpg")
          .U16("TFLG", 2 | 32)
          .Vec("TSIZ", 2, 2, 2)
          .Vec("TCTR", 0, 0, 0)
          .Vec("TVEL", 0.5f, 0, 0)
          .Real("TAAS", 1.5f)
          .Wrap(0x101, 1)
          .Text("DTEX",
                "Planar Image Map")  // unknown kind: the next parameter goes to the colour layer
          .Real("TFP0", 3.0f));
  ASSERT_EQ(LoadObject("wood.lwo", object.Build()), 0);
  const Surface& wood = scene_.surfaces[0];
  EXPECT_EQ(wood.flags & kSurfaceColorTexture, kSurfaceColorTexture);
  // With a colour texture and no KeepColor flag the base colour is expected to become white,
  // replacing 10, 10, 10.
  EXPECT_EQ(wood.color, 0x00FFFFFFu);
  ASSERT_NE(wood.colorTexture.image, nullptr);
  EXPECT_STREQ(wood.colorTexture.image->name, "C:\\Images\\wood.jpg");
  EXPECT_EQ(wood.colorTexture.image->width, 8);
  EXPECT_EQ(wood.colorTexture.image->height, 4);
  const TextureMapping& m = wood.colorTexture.mapping;
  EXPECT_EQ(m.mappingType, kMappingPlanar);
  // TFLG bit 2 selects the y axis for the planar projection.
  EXPECT_EQ(m.axis, kAxisY);
  EXPECT_EQ(m.flags, 0u);  // pixel blending given
  EXPECT_EQ(m.wrapU, 1);
  EXPECT_EQ(m.wrapV, 1);
  EXPECT_FLOAT_EQ(m.lodBias, 0.5f);
  EXPECT_FLOAT_EQ(m.velocity.x, 0.5f);
  EXPECT_FLOAT_EQ(m.widthWraps, 3.0f);
  EXPECT_FLOAT_EQ(m.heightWraps, 1.0f);
  // Planar y: +x to the right, +z at the top.
  const SurfaceGroup& group = Object(0).groups[0];
  for (int k = 0; k < group.vertexCount; ++k) {
    const MeshVertex& v = group.baseVertices[k];
    // TSIZ 2 centred on the origin spans x from -1 to 1, so x = -1 maps to u = 0 and x = 1 to u =
    // 1; z = 1 maps to v = 0, the top of the image.
    EXPECT_FLOAT_EQ(v.u, v.x / 2 + 0.5f);
    EXPECT_FLOAT_EQ(v.v, 0.5f - v.z / 2);
  }
}

TEST_F(ObjectReaderTest, TextureLayerVariants) {
  files_.Write("wood.jpg", EncodeSolidJpeg(4, 4, 0x808080));
  struct Case {
    const char* name;
    LwobSurface surface;
    uint32_t flags;
    uint32_t color;
    uint8_t mappingType;
    int warnings;
  };
  // Flag 128 keeps the COLR colour under a texture, front projection is expected to map like a
  // sphere, an unknown type warns and leaves no mapping, texture parameters before any layer are
  // dropped, and luminosity or reflection layers set their own flags while leaving the colour
  // layer's mapping at none.
  const Case cases[] = {
      {"sharp terminator keeps the colour",
       LwobSurface("S")
           .Flags(128)
           .Color(1, 2, 3)
           .Text("CTEX", "Cylindrical Image Map")
           .Text("TIMG", "wood.jpg"),
       kSurfaceFlat | kSurfaceKeepColor | kSurfaceColorTexture, 0x00010203u, kMappingCylindrical,
       0},
      {"front projection maps as spherical",
       LwobSurface("S").Text("CTEX", "Front Projection Image Map").Text("TIMG", "wood.jpg"),
       kSurfaceColorTexture, 0x00FFFFFFu, kMappingSpherical, 0},
      {"unknown type warns and is not drawn",
       LwobSurface("S").Text("CTEX", "Fractal Noise").Text("TIMG", "wood.jpg"), 0, 0x00FFFFFFu,
       kMappingNone, 1},
      {"layer parameters without a layer are ignored",
       LwobSurface("S").U16("TFLG", 1).Text("TIMG", "wood.jpg"), 0, 0, kMappingNone, 0},
      {"luminosity layer",
       LwobSurface("S").Text("LTEX", "Spherical Image Map").Text("TIMG", "wood.jpg"),
       kSurfaceLuminosityTexture, 0, kMappingNone, 0},
      {"reflection layer", LwobSurface("S").Sub("RTEX", {}).Text("TIMG", "wood.jpg"),
       kSurfaceReflectionTexture, 0, kMappingNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A recorder inside the loop means each case's warning count starts at zero.
    ReportRecorder reports;
    ASSERT_EQ(LoadBoxWith(c.surface), 0);
    const Surface& s = scene_.surfaces[0];
    EXPECT_EQ(s.flags, c.flags);
    EXPECT_EQ(s.color, c.color);
    EXPECT_EQ(s.colorTexture.mapping.mappingType, c.mappingType);
    EXPECT_EQ(reports.count, c.warnings);
    if (c.warnings != 0) {
      EXPECT_STREQ(reports.details, "'Fractal Noise' texture type not supported!");
    }
    FreeScene(&scene_);
  }
}

TEST_F(ObjectReaderTest, ImageRegisteredInAnyCaseIsNotDecodedAgain) {
  PrepareScene(2);
  files_.Write("wood.jpg", EncodeSolidJpeg(4, 4, 0x808080));
  LwobBuilder first = LwobBox("A");
  first.Surface(LwobSurface("A").Text("CTEX", "Planar Image Map").Text("TIMG", "wood.jpg"));
  LwobBuilder second = LwobBox("B");
  second.Surface(LwobSurface("B").Text("CTEX", "Planar Image Map").Text("TIMG", "WOOD.JPG"));
  ASSERT_EQ(LoadObject("a.lwo", first.Build(), 0), 0);
  // Keeps the decoded pixel pointer so the test can show the second load reuses it rather than
  // decoding again.
  const uint32_t* image = scene_.textures[0].image;
  files_.Write("wood.jpg", std::vector<uint8_t>{});  // a second decode would fail
  ASSERT_EQ(LoadObject("b.lwo", second.Build(), 1), 0);
  EXPECT_EQ(scene_.textureCount, 1);
  EXPECT_EQ(scene_.textures[0].image, image);
  // The second object's surface is entry 1, and its colour layer points at the single shared
  // texture entry.
  EXPECT_EQ(scene_.surfaces[1].colorTexture.image, &scene_.textures[0]);
}

TEST_F(ObjectReaderTest, ObjectIsFoundAlongTheObjectSearchPath) {
  ASSERT_EQ(LoadObject("objects\\box.lwo", LwobBox("S").Build()), 0);
  FreeScene(&scene_);
  PrepareScene(1);
  // The name asked for here is an absolute path that was never written; the test expects the
  // loader to find the earlier file through the object search path and load it as a one-group box.
  EXPECT_EQ(LoadObjectFile("C:\\NewTek\\Objects\\box.lwo", 0, &scene_), 0);
  EXPECT_EQ(Object(0).groupCount, 1);
}

// Overwrites bytes starting at offset at without any bounds check, so at plus the replacement
// length must fit inside bytes; offset 8 is the IFF form type that follows "FORM" and the 4-byte
// size.
std::vector<uint8_t> Replace(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + at);
  return bytes;
}

// Distinct names run S0, S1, and so on; otherwise every entry is "Same".
std::vector<std::string> ManyNames(int count, bool distinct) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back(distinct ? std::string("S").append(std::to_string(i)) : "Same");
  return names;
}

struct BadObject {
  const char* name;
  std::vector<uint8_t> bytes;
  int32_t code;
  const char* details;  // substring of the details text, or null
};

// The cases show that a name list of 129 identical entries still overflows, so the 128 limit
// counts SRFS entries rather than distinct names. Point index 3 with three points is out of range.
// The POLS chunk holding 0 3 0 0 0 1 declares three indices but carries only two before it ends.
// TSIZ needs three floats, so four bytes are too short.
TEST_F(ObjectReaderTest, MalformedObjectsAreRefusedWithTheirCode) {
  const std::vector<std::array<float, 3>> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  auto object = [&](std::vector<lwob::Polygon> polygons) {
    return LwobBuilder().Surfaces({"S"}).Points(triangle).Polygons(polygons).Build();
  };
  // 65536 points is one more than 16-bit vertex indices can number.
  std::vector<std::array<float, 3>> tooMany(65536, {0, 0, 0});
  const std::string longName(256, 'n');
  const std::vector<BadObject> cases = {
      {"not an LWOB form", Replace(LwobBox("S").Build(), 8, {'L', 'W', 'O', '2'}), IncorrectFile,
       nullptr},
      {"shorter than its header", {'F', 'O', 'R', 'M'}, IncorrectFile, nullptr},
      {"no SRFS", LwobBuilder().Points(triangle).Polygons({{{0, 1, 2}, 1}}).Build(), IncorrectFile,
       nullptr},
      {"no PNTS", LwobBuilder().Surfaces({"S"}).Polygons({{{0, 1, 2}, 1}}).Build(), IncorrectFile,
       nullptr},
      {"no POLS", LwobBuilder().Surfaces({"S"}).Points(triangle).Build(), IncorrectFile, nullptr},
      {"empty SRFS",
       LwobBuilder().Chunk("SRFS", {}).Points(triangle).Polygons({{{0, 1, 2}, 1}}).Build(),
       InvalidStructure, nullptr},
      {"a quad", object({{{0, 1, 2}, 1}, {{0, 1, 2, 0}, 1}}), FeatureNotSupported,
       "Complex [4-vertices] polygons not supported. You must TRIPLE object!"},
      {"a detail polygon", object({{{0, 1, 2}, -1}}), FeatureNotSupported,
       "Sub-polygons not supported!"},
      {"surface number 0", object({{{0, 1, 2}, 0}}), FeatureNotSupported,
       "Sub-polygons not supported!"},
      {"point index at the point count", object({{{0, 1, 3}, 1}}), IncorrectFile, "out of range"},
      {"a polygon past the end of POLS",
       LwobBuilder().Surfaces({"S"}).Points(triangle).Chunk("POLS", {0, 3, 0, 0, 0, 1}).Build(),
       IncorrectFile, "POLS"},
      {"a chunk past the end of the file",
       LwobBuilder()
           .Surfaces({"S"})
           .Points(triangle)
           .ChunkWithSize("POLS", 100, {0, 3, 0, 0, 0, 1, 0, 2, 0, 1})
           .Build(),
       IncorrectFile, "runs past the end of the file"},
      {"a surface name of 256 characters",
       LwobBuilder().Surfaces({longName}).Points(triangle).Polygons({{{0, 1, 2}, 1}}).Build(),
       IncorrectFile, nullptr},
      {"129 names in one object",
       LwobBuilder()
           .Surfaces(ManyNames(129, false))
           .Points(triangle)
           .Polygons({{{0, 1, 2}, 1}})
           .Build(),
       StructuresOverflow, "128"},
      {"65536 points",
       LwobBuilder().Surfaces({"S"}).Points(tooMany).Polygons({{{0, 1, 2}, 1}}).Build(),
       StructuresOverflow, "65535"},
      {"a sub-chunk past the end of SURF",
       LwobBox("S").Surface(LwobSurface("S").SubWithSize("COLR", 40, {1, 2, 3, 0})).Build(),
       IncorrectFile, "runs past the end of its SURF chunk"},
      {"a sub-chunk shorter than its data",
       LwobBox("S").Surface(LwobSurface("S").Sub("TSIZ", {0, 0, 0, 0})).Build(), IncorrectFile,
       "too short"},
      {"an image that cannot be found",
       LwobBox("S")
           .Surface(LwobSurface("S").Text("CTEX", "Planar Image Map").Text("TIMG", "gone.jpg"))
           .Build(),
       FileNotFound, "Can't find image: 'gone.jpg'!"},
      {"a layer whose image is (none)",
       LwobBox("S")
           .Surface(LwobSurface("S").Text("CTEX", "Planar Image Map").Text("TIMG", "(none)"))
           .Build(),
       FileNotFound, "Texture is used, but image map is not specified!"},
  };
  for (const BadObject& c : cases) {
    SCOPED_TRACE(c.name);
    PrepareScene(1);
    ReportRecorder reports;
    // Every case must fail, report at least once, and carry the expected code; where given, the
    // details text must contain the expected fragment.
    EXPECT_NE(LoadObject("bad.lwo", c.bytes), 0);
    EXPECT_GE(reports.count, 1);
    EXPECT_EQ(reports.code, c.code);
    if (c.details != nullptr) {
      EXPECT_NE(std::string(reports.details).find(c.details), std::string::npos) << reports.details;
    }
    FreeScene(&scene_);
  }
}

// 100 names from the first object plus 28 from the second fill the scene's surface table to
// exactly 128; reloading object 1 with a 29th new name must then overflow.
TEST_F(ObjectReaderTest, SurfaceTableOverflowsAtThe129thNameOfTheScene) {
  PrepareScene(2);
  std::vector<std::string> first = ManyNames(100, true);
  std::vector<std::string> second;
  for (int i = 0; i < 29; ++i) second.push_back(std::string("T").append(std::to_string(i)));
  const std::vector<std::array<float, 3>> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ASSERT_EQ(
      LoadObject("a.lwo",
                 LwobBuilder().Surfaces(first).Points(triangle).Polygons({{{0, 1, 2}, 1}}).Build(),
                 0),
      0);
  // Dropping T28 leaves T0 to T27, 28 names.
  second.pop_back();
  ASSERT_EQ(
      LoadObject("b.lwo",
                 LwobBuilder().Surfaces(second).Points(triangle).Polygons({{{0, 1, 2}, 1}}).Build(),
                 1),
      0);
  EXPECT_EQ(scene_.surfaceCount, 128);
  // Restoring T28 makes it the only name the table does not yet hold, so it becomes the 129th.
  second.push_back("T28");
  EXPECT_NE(
      LoadObject("c.lwo",
                 LwobBuilder().Surfaces(second).Points(triangle).Polygons({{{0, 1, 2}, 1}}).Build(),
                 1),
      0);
  // The fixture's recorder, which lives for the whole test, has to show the overflow code.
  EXPECT_EQ(reports_.code, StructuresOverflow);
}

TEST_F(ObjectReaderTest, MissingFileIsFileNotFound) {
  PrepareScene(1);
  // A name found neither as given nor along the search path must fail with FileNotFound.
  EXPECT_NE(LoadObjectFile("objects\\nothing.lwo", 0, &scene_), 0);
  EXPECT_EQ(reports_.code, FileNotFound);
}

}  // namespace
