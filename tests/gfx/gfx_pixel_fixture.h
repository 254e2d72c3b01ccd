#pragma once
// A 64 x 64 offscreen target with a z-buffer, identity transforms, one scene
// per draw-and-read. Skips the test when no device exists.

#include "tests/gfx/gfx_test_helpers.h"

namespace gfxtest {

class GfxPixels : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    if (!MakeOffscreenDevice(&t_, kSize, kSize)) GTEST_SKIP() << "no OpenGL device here";
    dev_ = t_.device;
  }

  void Begin(D3DCOLOR clear = 0x00000000) {
    ASSERT_EQ(dev_->BeginScene(), D3D_OK);
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0), D3D_OK);
  }
  void Draw(const Vertex112 quad[4]) {
    ASSERT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, kFvf112, const_cast<Vertex112*>(quad), 4, 0),
              D3D_OK);
  }
  Frame End() {
    dev_->EndScene();
    return ReadBack(t_.target);
  }
  void Material(const D3DMATERIAL7& m) {
    D3DMATERIAL7 copy = m;
    ASSERT_EQ(dev_->SetMaterial(&copy), D3D_OK);
  }
  void Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE s, DWORD v) {
    ASSERT_EQ(dev_->SetTextureStageState(stage, s, v), D3D_OK);
  }
  void State(D3DRENDERSTATETYPE s, DWORD v) { ASSERT_EQ(dev_->SetRenderState(s, v), D3D_OK); }
  // Stage 0 shows `texture` as it is: white emissive material, SELECTARG1.
  void ShowTexture(IDirectDrawSurface7* texture) {
    dev_->SetTexture(0, texture);
    Material(EmissiveMaterial(1, 1, 1));
    Stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  }

  TestDevice t_;
  IDirect3DDevice7* dev_ = nullptr;
};

}  // namespace gfxtest
