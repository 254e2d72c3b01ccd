// State blocks: recording between Begin and End, D3DSBT_ALL, replay.

#include "tests/gfx/gfx_pixel_fixture.h"

using namespace gfxtest;

// Records a material, a render state, a stage state and a texture between BeginStateBlock and
// EndStateBlock, then replays the block over changed values and checks which handles
// ApplyStateBlock accepts.
TEST_F(GfxPixels, RecordedBlockReplaysExactlyWhatWasSet) {
  IDirectDrawSurface7* tex =
      MakeTexture(t_.dd, 2, 2, X8R8G8B8(), std::vector<D3DCOLOR>(4, 0xFF00FF00));
  ASSERT_NE(tex, nullptr);
  ASSERT_EQ(dev_->BeginStateBlock(), D3D_OK);
  // A second BeginStateBlock while one is open is refused, and the first recording stays open.
  EXPECT_EQ(dev_->BeginStateBlock(), D3DERR_INBEGINSTATEBLOCK);
  D3DMATERIAL7 red = EmissiveMaterial(1, 0, 0);
  dev_->SetMaterial(&red);
  dev_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
  dev_->SetTexture(0, tex);
  // Recording leaves the device as it was.
  DWORD cull = 0;
  dev_->GetRenderState(D3DRENDERSTATE_CULLMODE, &cull);
  // While recording, the SetRenderState call above was only stored, so the device still reports
  // CCW rather than NONE.
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
  // Pre-filled with tex so the check proves GetTexture wrote nullptr rather than leaving the
  // pointer untouched.
  IDirectDrawSurface7* bound = tex;
  dev_->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  DWORD block = 0;
  ASSERT_EQ(dev_->EndStateBlock(&block), D3D_OK);
  EXPECT_NE(block, 0u);
  // Once the block is closed, another EndStateBlock has nothing to close.
  EXPECT_EQ(dev_->EndStateBlock(&block), D3DERR_NOTINBEGINSTATEBLOCK);

  // Change what the block holds and what it does not, then replay.
  D3DMATERIAL7 blue = EmissiveMaterial(0, 0, 1);
  dev_->SetMaterial(&blue);
  dev_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
  dev_->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
  // Replay puts back the red material and CULLMODE NONE, overriding the blue material and CW set
  // just above.
  ASSERT_EQ(dev_->ApplyStateBlock(block), D3D_OK);
  dev_->GetRenderState(D3DRENDERSTATE_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
  DWORD fill = 0;
  dev_->GetRenderState(D3DRENDERSTATE_FILLMODE, &fill);
  EXPECT_EQ(fill, static_cast<DWORD>(D3DFILL_WIREFRAME)) << "not in the block: untouched";
  // Fill mode goes back to solid so the pixel check sees a filled quad instead of wireframe edges.
  State(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
  Vertex112 q[4];
  FullQuad(q);
  Begin();
  Draw(q);
  // Red emissive material 0xFF0000 plus green texel 0x00FF00 through D3DTOP_ADD gives 0xFFFF00 at
  // the centre, with tolerance 1.
  EXPECT_TRUE(ColorNear(End(), 32, 32, 0xFFFF00, 1)) << "red material ADD green texture";

  EXPECT_EQ(dev_->ApplyStateBlock(0), D3DERR_INVALIDSTATEBLOCK);
  // block + 1 was never handed out, so it is rejected like the zero handle.
  EXPECT_EQ(dev_->ApplyStateBlock(block + 1), D3DERR_INVALIDSTATEBLOCK);
  EXPECT_EQ(dev_->DeleteStateBlock(block), D3D_OK);
  // After DeleteStateBlock the same handle is invalid.
  EXPECT_EQ(dev_->ApplyStateBlock(block), D3DERR_INVALIDSTATEBLOCK);
}

// D3DSBT_ALL captures every kind of state: the test disturbs render, stage, transform, material,
// light and texture state, then expects one Apply to restore them all.
TEST_F(GfxPixels, AllStateBlockRestoresEverything) {
  DWORD initial = 0;
  ASSERT_EQ(dev_->CreateStateBlock(D3DSBT_ALL, &initial), D3D_OK);
  Vertex112 q[4];
  FullQuad(q);
  Material(EmissiveMaterial(0.2f, 0.4f, 0.6f));
  dev_->ApplyStateBlock(initial);  // the material is part of it too
  // Set again because applying `initial` just reverted it.
  Material(EmissiveMaterial(0.2f, 0.4f, 0.6f));
  DWORD withMaterial = 0;
  ASSERT_EQ(dev_->CreateStateBlock(D3DSBT_ALL, &withMaterial), D3D_OK);
  Begin(0x00808080);
  Draw(q);
  const Frame reference = End();
  // Emissive 0.2, 0.4, 0.6 scales to 0x33, 0x66, 0x99; the grey clear colour differs from it, so a
  // missing draw would fail here.
  ASSERT_TRUE(ColorNear(reference, 32, 32, 0x336699, 1));

  // Disturb every kind of state.
  IDirectDrawSurface7* tex =
      MakeTexture(t_.dd, 2, 2, X8R8G8B8(), std::vector<D3DCOLOR>(4, 0xFFFF0000));
  dev_->SetTexture(0, tex);
  Stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Stage(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  Stage(1, D3DTSS_COLOROP, D3DTOP_ADD);
  State(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
  State(D3DRENDERSTATE_FOGENABLE, TRUE);
  State(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
  State(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  State(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ZERO);
  State(D3DRENDERSTATE_ZFUNC, D3DCMP_NEVER);
  State(D3DRENDERSTATE_LIGHTING, FALSE);
  D3DMATRIX shift = Identity();
  shift._41 = 0.5f;
  dev_->SetTransform(D3DTRANSFORMSTATE_WORLD, &shift);
  dev_->SetTransform(D3DTRANSFORMSTATE_TEXTURE0, &shift);
  Material(EmissiveMaterial(1, 1, 1));
  D3DLIGHT7 light{};
  light.dltType = D3DLIGHT_DIRECTIONAL;
  light.dcvDiffuse = {{1}, {1}, {1}, {1}};
  light.dvDirection = {{0}, {0}, {1}};
  dev_->SetLight(3, &light);
  dev_->LightEnable(3, TRUE);

  ASSERT_EQ(dev_->ApplyStateBlock(withMaterial), D3D_OK);
  Begin(0x00808080);
  Draw(q);
  const Frame restored = End();
  for (int y = 4; y < 64; y += 15)
    for (int x = 4; x < 64; x += 15) EXPECT_TRUE(ColorNear(restored, x, y, reference.At(x, y), 0));
  DWORD v = 0;
  dev_->GetRenderState(D3DRENDERSTATE_CULLMODE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CCW));
  dev_->GetTextureStageState(1, D3DTSS_COLOROP, &v);
  // Stage 1 was never set when the block was taken, so its colour op returns to DISABLE; light 3,
  // texture 0 and world._41 likewise return to what they were.
  EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_DISABLE));
  BOOL on = TRUE;
  dev_->GetLightEnable(3, &on);
  EXPECT_FALSE(on);
  IDirectDrawSurface7* bound = tex;
  dev_->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  D3DMATRIX world;
  dev_->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  EXPECT_EQ(world._41, 0.0f);

  // CaptureStateBlock takes the current values into an existing block.
  State(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  // CaptureStateBlock overwrites the values stored in `withMaterial` with the current ones, here
  // CULLMODE NONE.
  ASSERT_EQ(dev_->CaptureStateBlock(withMaterial), D3D_OK);
  State(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
  dev_->ApplyStateBlock(withMaterial);
  dev_->GetRenderState(D3DRENDERSTATE_CULLMODE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_NONE));
}

TEST_F(GfxPixels, AllStateBlockAppliesOnASmallerRenderTarget) {
  // The block keeps no viewport: applying the screen's initial states while
  // a smaller render texture is the target keeps the target's viewport.
  DWORD initial = 0;
  ASSERT_EQ(dev_->CreateStateBlock(D3DSBT_ALL, &initial), D3D_OK);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = d.dwHeight = 16;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE;
  IDirectDrawSurface7* small = nullptr;
  ASSERT_EQ(t_.dd->CreateSurface(&d, &small, nullptr), DD_OK);
  ASSERT_EQ(dev_->SetRenderTarget(small, 0), D3D_OK);
  D3DVIEWPORT7 vp = {0, 0, 16, 16, 0, 1};
  ASSERT_EQ(dev_->SetViewport(&vp), D3D_OK);
  // The viewport was set to 16 x 16 just before this Apply.
  dev_->ApplyStateBlock(initial);
  D3DVIEWPORT7 after{};
  dev_->GetViewport(&after);
  // The viewport keeps the small target's width of 16 instead of any value from when the block was
  // created.
  EXPECT_EQ(after.dwWidth, 16u);
  Stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Material(EmissiveMaterial(0, 1, 0));
  Vertex112 q[4];
  RectQuad(q, 0, -1, 1, 1);  // the right half
  dev_->BeginScene();
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  Draw(q);
  dev_->EndScene();
  const Frame f = ReadBack(small);
  // Pixel (12, 8) lies in the right half and is green; (3, 8) in the left half keeps the black
  // clear. Both hold only if the 16-wide viewport survived the Apply.
  EXPECT_TRUE(ColorNear(f, 12, 8, 0x00FF00, 0));
  EXPECT_TRUE(ColorNear(f, 3, 8, 0x000000, 0));
}

TEST_F(GfxPixels, DrawsSendOnlyTheStateThatChanged) {
  Vertex112 q[4];
  FullQuad(q);
  WORD indices[6] = {0, 1, 2, 2, 1, 3};
  Material(EmissiveMaterial(1, 0, 0));
  DWORD block = 0;
  // The block holds the values as they stand after the red material was set, so applying it later
  // changes nothing.
  ASSERT_EQ(dev_->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
  Begin();
  // The first draw sends all pending state; the counting starts only after it.
  ASSERT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf112, q, 4, indices, 6, 0), D3D_OK);
  // The same draw again: vertices, indices and the draw itself, nothing more.
  uint64_t before = GfxGetCounters().glCalls;
  dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf112, q, 4, indices, 6, 0);
  EXPECT_EQ(GfxGetCounters().glCalls - before, 3u);
  // Replaying a block of the current values changes nothing either.
  dev_->ApplyStateBlock(block);
  before = GfxGetCounters().glCalls;
  dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf112, q, 4, indices, 6, 0);
  // Applying a block of identical values marks nothing as changed, so the draw still costs 3
  // calls.
  EXPECT_EQ(GfxGetCounters().glCalls - before, 3u);
  // A new world matrix re-sends the transform block only (bind and data).
  D3DMATRIX world = Identity();
  world._41 = 0.1f;
  dev_->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  before = GfxGetCounters().glCalls;
  dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf112, q, 4, indices, 6, 0);
  // 5 = the 3 calls of a plain draw plus 2 for the transform block.
  EXPECT_EQ(GfxGetCounters().glCalls - before, 5u);
  // Programs are built once per pipeline shape.
  const uint64_t programs = GfxGetCounters().programsBuilt;
  State(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
  dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf112, q, 4, indices, 6, 0);
  State(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
  dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf112, q, 4, indices, 6, 0);
  State(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
  dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf112, q, 4, indices, 6, 0);
  // Gouraud is the default and was already built by the earlier draws, so only the flat shape is
  // new, and the second flat draw reuses it: one build.
  EXPECT_EQ(GfxGetCounters().programsBuilt - programs, 1u);
  // Closes the scene opened by Begin() above.
  End();
}
