// The end of the sprite drawing by display mode: nothing, black bands, or
// the screen copy spread over the display (counted in the device's calls).
#include "base/sprite_stretch.h"

#include "gfx_fixture.h"

namespace {

class Stretch : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    boot({}, true);
    start_quads();
  }
  void TearDown() override {
    // The call log is global, so it is switched off and emptied here to keep these calls out of
    // later tests.
    gfx_call_log_enable(false);
    gfx_call_log().clear();
    GfxTest::TearDown();
  }
};

}  // namespace

TEST_F(Stretch, ByDisplayMode) {
  struct Case {
    const char* what;
    // Display size, then render size. For 1280x800 showing 1280x720 the 80 spare rows become two
    // bands, hence two quads; scaling adds a third for the copy.
    int32_t kind, dw, dh, rw, rh, scaled, lowres, bicubic;
    size_t quads, effect_quads;
    bool copy;
  } cases[] = {
      {"1280x720", 1, 1280, 720, 1280, 720, 0, 0, 0, 0, 0, false},
      {"1280x800 with bands", 1, 1280, 800, 1280, 720, 0, 0, 0, 2, 0, false},
      {"1600x900 scaled, no bands", 2, 1600, 900, 1600, 900, 1, 0, 0, 1, 0, true},
      {"1280x1024 scaled with bands", 2, 1280, 1024, 1280, 720, 1, 0, 0, 3, 0, true},
      {"1920x1080 bicubic and its last row", 2, 1920, 1080, 1920, 1080, 1, 0, 1, 1, 1, true},
      {"small window drawn scaled", 3, 1280, 720, 640, 360, 1, 0, 0, 0, 0, false},
      {"small window in low quality", 3, 1280, 720, 640, 360, 1, 1, 0, 1, 0, true},
  };
  for (const Case& c : cases) {
    sys_save_set_i32(SYS_SAVE_DISP_KIND, c.kind);
    sys_save_set_i32(SYS_SAVE_RENDER_W, c.rw);
    sys_save_set_i32(SYS_SAVE_RENDER_H, c.rh);
    sys_save_set_i32(SYS_SAVE_SCALED, c.scaled);
    sys_save_set_i32(SYS_SAVE_LOWRES_QUALITY, c.lowres);
    sys_save_set_i32(SYS_SAVE_BICUBIC, c.bicubic);
    disp_conf.width = c.dw, disp_conf.height = c.dh;
    // Freed and then forgotten, so that each case starts without a copy and the texture count
    // taken next is a true baseline.
    tex_free(spr_screen_copy());
    spr_screen_copy_forget();
    int32_t count = tex_count;
    gfx_call_log().clear();
    gfx_call_log_enable(true);
    ASSERT_TRUE(scene_begin());
    spr_draw_all();
    scene_end();
    gfx_call_log_enable(false);
    // The space after the name matters: without it the DrawPrimitiveUP calls would be counted here
    // too.
    EXPECT_EQ(gfx_call_log_matching("DrawPrimitive ").size(), c.quads) << c.what;
    EXPECT_EQ(gfx_call_log_matching("DrawPrimitiveUP ").size(), c.effect_quads) << c.what;
    EXPECT_EQ(spr_screen_copy() != nullptr, c.copy) << c.what;
    EXPECT_EQ(tex_count, count + (c.copy ? 1 : 0)) << c.what;
    // With a copy the scene is drawn 1280 wide and stretched afterwards; otherwise it is drawn at
    // the display's own width.
    EXPECT_EQ(g_present_view.draw_width, c.copy ? 1280 : c.dw) << c.what;
  }
  // The copy of the previous frame is replaced, not kept beside the new one.
  int32_t count = tex_count;
  // The settings of the last case still hold, and it left a copy alive, so this second frame has
  // one to replace.
  ASSERT_TRUE(scene_begin());
  spr_draw_all();
  scene_end();
  EXPECT_EQ(tex_count, count);
}
