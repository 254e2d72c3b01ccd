// The work counters: what draws, uploads and state changes hand GL, and
// the fragments a frame writes.

#include <cstring>

#include "platform/gfx/gfx_counters.h"
#include "tests/gfx/gfx_pixel_fixture.h"

using namespace gfxtest;

namespace {

// What happened between two readings.
GfxWorkCounters Since(const GfxWorkCounters& before) {
  // Each field is the current reading minus `before`, so a test can read the counters, do one
  // thing and see only that thing's work; fields not listed here keep their default value.
  const GfxWorkCounters now = GfxGetWorkCounters();
  GfxWorkCounters d;
  d.draws = now.draws - before.draws;
  d.vertices = now.vertices - before.vertices;
  d.triangles = now.triangles - before.triangles;
  d.programBinds = now.programBinds - before.programBinds;
  d.textureBinds = now.textureBinds - before.textureBinds;
  d.stateChanges = now.stateChanges - before.stateChanges;
  d.uploads = now.uploads - before.uploads;
  d.uploadBytes = now.uploadBytes - before.uploadBytes;
  d.programs = now.programs - before.programs;
  d.glslBytes = now.glslBytes - before.glslBytes;
  return d;
}

// The fragment counts handed back, by tag.
struct Fragments {
  // Sums of fragments for tags 0 to 3; `handed` counts every callback, including any with a tag of
  // 4 or more, which adds to no sum.
  uint64_t byTag[4] = {};
  int handed = 0;
  // Used as the callback for GfxMarkFragmentCount and GfxFinishFragmentCount; `user` is the
  // Fragments object passed alongside it.
  static void Take(void* user, uint32_t tag, uint64_t fragments) {
    auto* self = static_cast<Fragments*>(user);
    if (tag < 4) self->byTag[tag] += fragments;
    ++self->handed;
  }
};

}  // namespace

TEST_F(GfxPixels, CountersFollowTheDrawsVerticesAndTriangles) {
  VertexColor v[6] = {};
  const WORD indices[6] = {0, 1, 2, 2, 1, 3};
  struct Case {
    D3DPRIMITIVETYPE type;
    DWORD vertices;
    DWORD indices;  // 0: not indexed
    uint64_t triangles;
  };
  // Expected triangles: a list of 6 gives 2, a strip of 5 and a fan of 4 give n - 2 (3 and 2), and
  // lines and points give none. In the indexed case the 4 vertices passed are what is counted,
  // while its 6 indices make 2 triangles.
  const Case cases[] = {
      {D3DPT_TRIANGLELIST, 6, 0, 2}, {D3DPT_TRIANGLESTRIP, 5, 0, 3}, {D3DPT_TRIANGLEFAN, 4, 0, 2},
      {D3DPT_LINELIST, 6, 0, 0},     {D3DPT_POINTLIST, 3, 0, 0},     {D3DPT_TRIANGLELIST, 4, 6, 2},
  };
  Begin();
  for (const Case& c : cases) {
    const GfxWorkCounters before = GfxGetWorkCounters();
    // DrawIndexedPrimitive takes a non-const index pointer, hence the const_cast.
    const HRESULT hr = c.indices
                           ? dev_->DrawIndexedPrimitive(c.type, kFvfColor, v, c.vertices,
                                                        const_cast<WORD*>(indices), c.indices, 0)
                           : dev_->DrawPrimitive(c.type, kFvfColor, v, c.vertices, 0);
    ASSERT_EQ(hr, D3D_OK) << "type " << c.type;
    const GfxWorkCounters d = Since(before);
    EXPECT_EQ(d.draws, 1u) << "type " << c.type;
    EXPECT_EQ(d.vertices, c.vertices) << "type " << c.type;
    EXPECT_EQ(d.triangles, c.triangles) << "type " << c.type;
  }
  // Refused draws reach no counter.
  const GfxWorkCounters before = GfxGetWorkCounters();
  // This draw is expected to be refused, and its `draws` delta must stay 0.
  EXPECT_NE(dev_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW, v, 3, 0), D3D_OK);
  EXPECT_EQ(Since(before).draws, 0u);
  End();
}

TEST_F(GfxPixels, ARepeatedDrawSendsOnlyItsVertices) {
  Vertex112 q[4];
  FullQuad(q);
  Begin();
  // The first draw sets up program, textures and state, so the measured second draw of the same
  // quad uploads only its vertices: one upload of sizeof(q) bytes and no binds or state changes.
  Draw(q);
  GfxWorkCounters before = GfxGetWorkCounters();
  Draw(q);
  GfxWorkCounters d = Since(before);
  EXPECT_EQ(d.uploads, 1u);
  EXPECT_EQ(d.uploadBytes, sizeof(q));
  EXPECT_EQ(d.programBinds, 0u);
  EXPECT_EQ(d.textureBinds, 0u);
  EXPECT_EQ(d.stateChanges, 0u);

  // Blending on: its enable and factors reach GL, and nothing else new.
  State(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  State(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  State(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  // Three State calls but only two GL changes are expected, because both blend factors go out in
  // one glBlendFunc.
  before = GfxGetWorkCounters();
  Draw(q);
  d = Since(before);
  EXPECT_EQ(d.stateChanges, 2u) << "glEnable(GL_BLEND) and glBlendFunc";
  EXPECT_EQ(d.textureBinds, 0u);

  // A new pipeline shape links one program, once.
  State(D3DRENDERSTATE_FOGENABLE, TRUE);
  State(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_EXP);
  // Of the two fogged draws, only the first links the new program, so there is one link and one
  // bind.
  before = GfxGetWorkCounters();
  Draw(q);
  Draw(q);
  d = Since(before);
  EXPECT_EQ(d.programs, 1u);
  EXPECT_GT(d.glslBytes, 200u);
  EXPECT_EQ(d.programBinds, 1u);
  End();
}

TEST_F(GfxPixels, TextureUploadsCountTheirBytes) {
  const GfxWorkCounters before = GfxGetWorkCounters();
  IDirectDrawSurface7* tex = MakeTexture(t_.dd, 8, 4, R5G6B5(), std::vector<D3DCOLOR>(32, 0));
  ASSERT_NE(tex, nullptr);
  const GfxWorkCounters d = Since(before);
  EXPECT_EQ(d.uploads, 1u);
  // 8 x 4 texels in R5G6B5 at 2 bytes each makes 64 bytes.
  EXPECT_EQ(d.uploadBytes, 8u * 4u * 2u);
  tex->Release();
}

TEST_F(GfxPixels, FragmentsWrittenAreCountedFrameByFrame) {
  Fragments counted;
  // On OpenGL ES, starting the count fails, and marking or finishing hands nothing back.
  if (std::strstr(GfxGlVersion(), "OpenGL ES")) {
    EXPECT_FALSE(GfxStartFragmentCount()) << "ES 3.0 has no sample counting";
    GfxMarkFragmentCount(0, &Fragments::Take, &counted);
    GfxFinishFragmentCount(&Fragments::Take, &counted);
    EXPECT_EQ(counted.handed, 0);
    return;
  }
  ASSERT_TRUE(GfxStartFragmentCount());
  Vertex112 full[4], left[4], behind[4];
  FullQuad(full, 0.5f);
  RectQuad(left, -1.0f, -1.0f, 0.0f, 1.0f, 0.5f);
  FullQuad(behind, 0.9f);  // fails the depth test behind `full`
  Begin();
  Draw(full);
  End();
  // Mark 0 closes the first frame: the full quad wrote kSize x kSize fragments.
  GfxMarkFragmentCount(0, &Fragments::Take, &counted);
  Begin();
  Draw(left);
  State(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);  // blended fragments are written too
  Draw(full);
  Draw(behind);
  End();
  // Mark 1: the left half (kSize² / 2) plus the blended full quad (kSize²) make 3/2 kSize², and
  // `behind` adds none.
  GfxMarkFragmentCount(1, &Fragments::Take, &counted);
  Begin();
  Draw(full);  // dropped: no mark after it
  // Finishing without a mark after this draw hands nothing back for it, so tag 2 stays 0 and
  // `handed` stays 2.
  GfxFinishFragmentCount(&Fragments::Take, &counted);
  End();
  EXPECT_EQ(counted.handed, 2);
  EXPECT_EQ(counted.byTag[0], uint64_t{kSize} * kSize);
  EXPECT_EQ(counted.byTag[1], uint64_t{kSize} * kSize * 3 / 2);
  EXPECT_EQ(counted.byTag[2], 0u);
}
