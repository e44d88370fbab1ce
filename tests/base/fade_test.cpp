// Fades: the alpha of each frame by frame rate, the end flag, restarts,
// the black hold, and the overlay on the screen.
#include "base/fade.h"

#include <vector>

#include "framework/FrameClock.h"
#include "gfx_fixture.h"

namespace {

class Fade : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    fade_init();
    // A fade without its quad never ends, so run() would report 0 for every case.
    ASSERT_NE(fade_quad, nullptr);
  }
  void TearDown() override {
    // The frame clock is global and SetUp leaves it alone, so a rate left here would change the
    // step in the next test.
    g_frame_clock.frames_per_second = 0;
    GfxTest::TearDown();
  }
  // The alpha of each frame until the end flag is set (0 for a frame whose
  // quad is not drawn), and the frame that set it.
  static std::vector<int> run(int* ended_at, int limit = 40) {
    std::vector<int> alphas;
    *ended_at = 0;
    // If the flag is not set within limit frames, ended_at stays 0, so a fade that hangs fails its
    // test instead of looping forever.
    for (int f = 1; f <= limit && !*ended_at; ++f) {
      fade_ctrl();
      alphas.push_back(fade_active ? fade_alpha() : 0);
      if (fade_ended) *ended_at = f;
    }
    return alphas;
  }
};

}  // namespace

TEST_F(Fade, OutByFrameRate) {
  // The step is 960 / fps rounded down (40 gives 24, 45 gives 21), but 10 gives 80, not 96, and 0
  // and 120 both give 16. A fade ends once its timer passes 240: at 60 fps frame 15 reaches
  // exactly 240 and is black, and frame 16 ends it. At 45 fps frame 12 goes from 231 to 252, so it
  // is black and ends at once.
  struct Case {
    int fps, step, last_alpha_frame, ended_at;
  } cases[] = {
      {60, 16, 15, 16}, {40, 24, 10, 11}, {10, 80, 3, 4}, {45, 21, 12, 12}, {0, 16, 15, 16}, {120, 16, 15, 16},
  };
  for (const Case& c : cases) {
    g_frame_clock.frames_per_second = c.fps;
    fade_out();
    EXPECT_EQ(fade_step, c.step) << c.fps;
    int ended = 0;
    std::vector<int> a = run(&ended);
    EXPECT_EQ(ended, c.ended_at) << c.fps;
    ASSERT_GE(int(a.size()), c.last_alpha_frame);
    EXPECT_EQ(a[size_t(c.last_alpha_frame) - 1], 255) << c.fps;
    if (c.last_alpha_frame > 1) { EXPECT_LT(a[size_t(c.last_alpha_frame) - 2], 255) << c.fps; }
    EXPECT_EQ(a.back(), 255) << c.fps;
    EXPECT_EQ(a[0], c.step * 255 / 240) << c.fps;
  }
  g_frame_clock.frames_per_second = 10;
  fade_out();
  int ended = 0;
  EXPECT_EQ(run(&ended), (std::vector<int>{85, 170, 255, 255}));
  fade_ctrl();
  EXPECT_EQ(fade_alpha(), 255) << "a finished fade-out stays black";
  EXPECT_EQ(fade_active, 1);
}

TEST_F(Fade, InEndsUndrawnAndOutRestartsFromZero) {
  g_frame_clock.frames_per_second = 60;
  fade_in();
  int ended = 0;
  std::vector<int> a = run(&ended);
  ASSERT_EQ(a.size(), 16u);
  // Alpha runs down from 255: timer 16 takes off 17, and timer 224 in frame 14 takes off 238.
  EXPECT_EQ(a[0], 238);
  EXPECT_EQ(a[13], 17);
  EXPECT_EQ(a[14], 0) << "alpha 0 in the last frame: nothing drawn";
  EXPECT_EQ(fade_active, 0);

  fade_in();
  for (int i = 0; i < 5; ++i) fade_ctrl();
  fade_out();
  EXPECT_EQ(fade_ended, 0);
  fade_ctrl();
  EXPECT_EQ(fade_alpha(), 17) << "no jump to the fade-in's darkness";

  // The step is taken when the fade starts.
  g_frame_clock.frames_per_second = 10;
  // With the step still 16 the timer is 32 and alpha 34; a new step of 80 would give 102.
  fade_ctrl();
  EXPECT_EQ(fade_alpha(), 34);

  fade_end();
  EXPECT_EQ(fade_state, FADE_IDLE);
  EXPECT_EQ(fade_active, 0);
  fade_ctrl();
  EXPECT_EQ(fade_active, 0);
}

TEST_F(Fade, BlackHoldAndNoQuad) {
  fade_state = FADE_HOLD;
  fade_timer = 0;
  fade_duration = 1000000;
  fade_ended = 0;
  fade_step = 16;
  for (int i = 0; i < 3; ++i) {
    fade_ctrl();
    EXPECT_EQ(fade_alpha(), 255);
    EXPECT_EQ(fade_active, 1);
  }
  EXPECT_EQ(fade_ended, 0);

  fade_quad = nullptr;
  fade_out();
  // Thirty steps of 16 make 480, twice the length of a fade.
  for (int i = 0; i < 30; ++i) fade_ctrl();
  EXPECT_EQ(fade_ended, 0) << "without a quad the fade never ends";
}

TEST_F(Fade, OverlayDarkensTheWholeScreen) {
  g_frame_clock.frames_per_second = 60;
  fade_out();
  for (int i = 0; i < 8; ++i) fade_ctrl();  // timer 128: alpha 136
  IDirect3DDevice9* d = Game3D::Device();
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  ASSERT_TRUE(scene_begin());
  fade_draw();
  scene_end();
  GfxPixels px = read_back();
  // White under black at alpha 136 keeps 255 - 136 = 119 in each channel.
  for (auto [x, y] : {std::pair{0u, 0u}, {640u, 360u}, {1279u, 719u}})
    EXPECT_NEAR(int(px.get(x, y) & 0xFF), 255 - 136, 2) << x << "," << y;
  EXPECT_EQ(g_present_view.draw_width, 1280);
}
