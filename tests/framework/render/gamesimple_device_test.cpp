// The 2D quads on the device: what a draw leaves in the caller's vertices,
// the stage texture cache, loss of the buffer and a missing effect.
#include <vector>

#include "base/filectrl.h"
#include "frame.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/GameSimple.h"
#include "framework/Managers.h"
#include "framework/VexaShaderFx.h"
#include "platform/gfx_test.h"
#include "platform/msgbox.h"

TEST_F(RenderFrame, QuadsMapTheirVerticesAndCacheTheTexture) {
  open(64, 64);
  CTexture* t = texture(64, 32, [](int, int) { return 0xFFFFFFFFu; });
  SimpleVertex v[4] = {};
  const float xy[4][2] = {{10, 10}, {42, 10}, {42, 26}, {10, 26}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = xy[i][0];
    v[i].y = xy[i][1];
    v[i].rhw = 1;
    v[i].uv[0] = xy[i][0] - 10;  // texels
    v[i].uv[1] = xy[i][1] - 10;
  }
  gfx_call_log().clear();
  gfx_call_log_enable(true);
  begin(0xFF000000);
  uint32_t polys = g_frame_clock.polys2d_this_second;
  GameSimple::DrawQuad(v, &t);
  EXPECT_FLOAT_EQ(v[0].x, 9.5f);  // the caller keeps the mapped positions
  EXPECT_FLOAT_EQ(v[2].uv[0], 0.5f);
  EXPECT_FLOAT_EQ(v[2].uv[1], 0.5f);
  const float r[4] = {0, 0, 8, 8}, src[4] = {0, 0, 8, 8};
  GameSimple::DrawRotatedQuad(r, 0, src, 0xFFFFFFFF, &t, 0, 0, 0);
  EXPECT_EQ(g_frame_clock.polys2d_this_second - polys, 4u);
  // The second draw with the same texture does not bind stage 0 again.
  EXPECT_EQ(gfx_call_log_matching("SetTexture 0 texture").size(), 1u);
  GameSimple::DrawRotatedQuad(r, 0, src, 0xFFFFFFFF, nullptr, 0, 0, 0);  // no holder: every stage cleared
  EXPECT_EQ(g_render_state_cache.bound[0], nullptr);

  GameSimple::ReleaseBuffer();  // as before a device reset
  GameSimple::DrawRotatedQuad(r, 0, src, 0xFFFFFFFF, &t, 0, 0, 0);
  EXPECT_EQ(g_frame_clock.polys2d_this_second - polys, 6u);  // nothing drawn without a buffer
  GameSimple::RestoreBuffer();
  EXPECT_TRUE(GameSimple::HasBuffer());
  GameSimple::DrawRotatedQuad(r, 0, src, 0xFFFFFFFF, &t, 0, 0, 0);
  EXPECT_EQ(g_frame_clock.polys2d_this_second - polys, 8u);
  end();
  gfx_call_log_enable(false);
  t->Release();
}

TEST_F(RenderFrame, AMissingEffectStopsTheStart) {
  open(64, 64);
  GameSimple::Release();
  cls_filectrl_reset();  // no archives: "DID_BIC_FX" is not defined
  msgbox_history_clear();
  EXPECT_FALSE(GameSimple::Initialize());
  ASSERT_EQ(msgbox_history().size(), 1u);
  EXPECT_EQ(msgbox_history()[0].caption, "ERROR");
}

TEST_F(RenderFrame, TheFadeQuadDrawsTwoTriangles) {
  open(64, 64);
  CPrimitive2D* p = g_primitive2d_mgr->Create(16, 0, false);
  ASSERT_NE(p, nullptr);
  const float screen[4] = {0, 0, 64, 64};
  g_fade_primitive = p;
  FillRect2D(screen, 0.0f, 0xFF00FF00u);
  g_fade_primitive = nullptr;
  p->Flush();
  begin(0xFF000000);
  uint32_t polys = g_frame_clock.polys2d_this_second;
  p->Draw();
  EXPECT_EQ(g_frame_clock.polys2d_this_second - polys, 2u);
  p->Clear();
  p->Draw();  // an empty batch draws nothing
  EXPECT_EQ(g_frame_clock.polys2d_this_second - polys, 2u);
  end();
  EXPECT_EQ(grab().get(32, 32), 0xFF00FF00u);
  p->Release();
}
