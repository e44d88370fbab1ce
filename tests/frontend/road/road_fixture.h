// The scene machine driven the way a player drives it: the platform's
// scripted mouse, one frame of the run function at a time, every frame
// drawn and checked for blank blocks (QM_ROAD_SHOTS names a folder to keep
// the frames in).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/mes_dat.h"
#include "base/save.h"
#include "base/waku.h"
#include "frontend/evt.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameInput.h"
#include "platform/dinput.h"
#include "match_game/match_player.h"
#include "frontend/scene_fixture.h"
#include "techniques/progress.h"

// A picture's texels, read once through its texture.
struct texels {
  std::vector<uint32_t> argb;
  int32_t w = 0, h = 0;
  explicit texels(const char* label) {
    tex_rec* t = tex_load(label);
    if (!t || !t->texture) return;
    void* bits = nullptr;
    int32_t pitch = 0;
    uint32_t tw = 0, th = 0;
    D3DFORMAT fmt{};
    if (t->texture->Lock(nullptr, &bits, &pitch, &tw, &th, &fmt) && bits) {
      w = t->width, h = t->height;
      argb.resize(size_t(w) * size_t(h));
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(&argb[size_t(y) * size_t(w)], static_cast<const uint8_t*>(bits) + size_t(y) * size_t(pitch),
                    size_t(w) * 4);
      t->texture->Unlock();
    }
    tex_free(t);
  }
  uint32_t at(int32_t x, int32_t y) const { return argb[size_t(y) * size_t(w) + size_t(x)]; }
  // Opaque, with its 3 x 3 neighbourhood of the same colour, so that the
  // scaling on the way to the screen keeps it.
  // Lines of text keep only their opaque cores: the colour is left free.
  bool flat(int32_t x, int32_t y, int tolerance) const {
    if (x < 1 || y < 1 || x + 1 >= w || y + 1 >= h) return false;
    const uint32_t c = at(x, y);
    if (c >> 24 != 0xFF) return false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint32_t o = at(x + dx, y + dy);
        if (o >> 24 != 0xFF) return false;
        for (int s = 0; s < 24; s += 8)
          if (std::abs(int(o >> s & 0xFF) - int(c >> s & 0xFF)) > tolerance) return false;
      }
    return true;
  }
};

class RoadTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    start_quads();
    fade_init();
    g_frame_clock.frames_per_second = 60;
    input_script_begin();
    ASSERT_TRUE(GameInput::Initialize());
    input_init();
  }
  void TearDown() override {
    GameInput::Release();
    input_script_end();
    GameInput::mouse_state = MouseState{};
    SceneTest::TearDown();
  }
  // One frame of the run function with the scripted devices, drawn as the
  // run function draws every frame; the match's own frames, which this test
  // does not look at, only step the fade.
  void step() {
    GameInput::Update();
    GameInput::UpdatePadHistory();
    input_ctrl();
    scene_main();
    hit_ctrl();
    if (scene_no == SCENE_MATCH) fade_ctrl();
    else game_draw_frame();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void move(int x, int y) {
    input_script_mouse(x, y);
    steps(2);
  }
  void click(int x, int y) {
    move(x, y);
    input_script_button(VK_LBUTTON, true);
    step();
    input_script_button(VK_LBUTTON, false);
    step();
  }
  void click_right() {
    input_script_button(VK_RBUTTON, true);
    step();
    input_script_button(VK_RBUTTON, false);
    step();
  }
  template <class Cond>
  bool until(Cond c, int frames = 600) {
    for (int i = 0; i < frames && !c(); ++i) step();
    return c();
  }
  // The frame as drawn, checked for a blank block of 32 x 32 pure white.
  void look(const char* name) {
    step();
    look_drawn(name);
  }
  // The same check on the frame last drawn.
  void look_drawn(const char* name) {
    const GfxPixels px = read_back();
    const uint32_t w = px.width, h = px.height;
    ASSERT_GT(w, 0u);
    if (const char* dir = std::getenv("QM_ROAD_SHOTS")) gfx_save_png(px, (std::string(dir) + "/" + name + ".png").c_str());
    // Columns of white runs at least 32 tall, then 32 such columns side by side.
    std::vector<uint32_t> run(w, 0);
    for (uint32_t y = 0; y < h; ++y) {
      uint32_t wide = 0;
      for (uint32_t x = 0; x < w; ++x) {
        run[x] = (px.get(x, y) & 0xFFFFFF) == 0xFFFFFF ? run[x] + 1 : 0;
        wide = run[x] >= 32 ? wide + 1 : 0;
        ASSERT_LT(wide, 32u) << name << ": a blank block ending at " << x << "," << y;
      }
    }
  }
  // The shown sprites that draw part (sx, sy, w, h) of picture t.
  static std::vector<const sprite_rec*> showing(const tex_rec* t, int32_t sx, int32_t sy, int32_t w, int32_t h) {
    std::vector<const sprite_rec*> v;
    for (const sprite_rec& s : spr_pool)
      if (t && s.used && s.visible && s.tex == t && s.src_x == sx && s.src_y == sy && s.src_w == w && s.src_h == h)
        v.push_back(&s);
    return v;
  }
  // Whether the frame last drawn shows these white, unscaled sprites on top
  // of whatever shares their place: nine in ten of the opaque texels of the
  // parts they draw are on the screen, where the sprites `above` leave them
  // in view.
  ::testing::AssertionResult on_top(const std::vector<const sprite_rec*>& sprites,
                                    const std::vector<const sprite_rec*>& above = {}) {
    const GfxPixels px = read_back();
    int checked = 0, same = 0;
    for (const sprite_rec* s : sprites) {
      if (!s || !s->visible || !s->tex) return ::testing::AssertionFailure() << "a sprite is not shown";
      const texels pic(s->tex->name);
      for (int32_t y = 0; y < s->src_h; ++y)
        for (int32_t x = 0; x < s->src_w; ++x) {
          if (pic.at(s->src_x + x, s->src_y + y) >> 24 != 0xFF) continue;
          bool hidden = false;
          for (const sprite_rec* a : above)
            hidden = hidden || (s->x + x >= a->x && s->x + x < a->x + a->width && s->y + y >= a->y && s->y + y < a->y + a->height);
          if (hidden) continue;
          const uint32_t want = pic.at(s->src_x + x, s->src_y + y), got = px.get(uint32_t(s->x + x), uint32_t(s->y + y));
          bool ok = true;
          for (int b = 0; b < 24; b += 8) ok = ok && std::abs(int(want >> b & 0xFF) - int(got >> b & 0xFF)) <= 12;
          ++checked;
          same += ok;
        }
    }
    if (checked < 20) return ::testing::AssertionFailure() << "too few texels to tell: " << checked;
    if (same * 10 < checked * 9) return ::testing::AssertionFailure() << same << " of " << checked << " texels on top";
    return ::testing::AssertionSuccess();
  }
  // Moves the sprite pool's search on to its last `left` free records, so
  // that the next screen's sprites are handed out round the pool's end;
  // the first index of those records.
  static int32_t pool_near_end(int left) {
    int32_t from = kSprites;
    for (int free = 0; from > 0 && free < left;) free += spr_pool[--from].used ? 0 : 1;
    std::vector<sprite_rec*> taken;
    while (sprite_rec* s = spr_entry()) {
      taken.push_back(s);
      if (s->index >= from) break;
    }
    for (sprite_rec* s : taken) spr_free(s);
    return from;
  }
  static int32_t save_word(const std::vector<uint8_t>& save, size_t off) {
    int32_t v = 0;
    std::memcpy(&v, save.data() + off, 4);
    return v;
  }
  // The title menu, then a slot on the save or load screen by its panel.
  void title_to_slot(int32_t button_y, int32_t slot, bool notice) {
    ASSERT_TRUE(until([] { return scene_no == SCENE_TITLE && title.step == 1010; }));
    look(notice ? "title" : "title_again");
    click(1050, button_y);
    ASSERT_TRUE(until([] { return saveload_work != nullptr; }, 10));
    if (notice) {
      look("save_notice");
      click(640, 340);
      EXPECT_EQ(saveload_state, 0) << "decide closes the notice";
    }
    move((slot - 1) % 2 * 640 + 320, (slot - 1) / 2 * 320 + 200);
    look(notice ? "save_slots" : "load_slots");
    click((slot - 1) % 2 * 640 + 320, (slot - 1) / 2 * 320 + 200);
  }
  // A new game in `slot` with the i-th first hero, back to the title, the
  // slot file changed by `edit` and written as the game writes a slot (with
  // its check, which an edit by hand would break), then loaded again from
  // the title.
  template <class Edit>
  void load_edited(int32_t slot, int hero, Edit edit) {
    title_to_slot(430, slot, true);
    first_hero(hero);
    ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
    title_return();
    char name[16];
    std::snprintf(name, sizeof name, "QM_%03d.SAV", slot);
    std::vector<uint8_t> save = read(name);
    ASSERT_EQ(save.size(), size_t(kGameflagSize));
    edit(save);
    ASSERT_TRUE(save_slot_file_write(name, save.data()));
    title_to_slot(490, slot, false);
  }
  // The first hero, the i-th of the list.
  void first_hero(int i = 0) {
    ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 12 && newchr_step == 111; }));
    look("first_hero_help");
    click(640, 360);
    EXPECT_EQ(newchr_step, 0) << "decide closes the help";
    move(37 + 128, 87 + 42 * i + 21);
    ASSERT_GT(newchr_hovered(), 0);
    if (i == 0) {
      ASSERT_EQ(newchr_hovered(), 1);
    }
    look("first_hero");
    click(37 + 128, 87 + 42 * i + 21);
    // The explanation screen follows; its last subject, listed on this first
    // visit only, leads on to the versus list.
    ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 5 && setu_subject_count() == 14; }));
    ASSERT_EQ(setu_subject(13), 14);
    click(640, 32 + 32 * 13 + 16);
  }
  // The pre-match conversation skipped with Ctrl into the match, a choice on
  // the way taken at its first row; the click takes over the key repeat, so
  // Ctrl is pressed anew after it.
  bool skip_to_match() {
    input_script_key(DIK_LCONTROL, true);
    for (int i = 0; i < 8 && scene_no != SCENE_MATCH; ++i) {
      until([] { return scene_no == SCENE_MATCH || evt_sel_win; }, 2000);
      if (!evt_sel_win) continue;
      int32_t x = 0, y = 0, w = 0, h = 0;
      evt_sel_rect(0, &x, &y, &w, &h);
      click(x + w / 2, y + h / 2);
      input_script_key(DIK_LCONTROL, false);
      step();
      input_script_key(DIK_LCONTROL, true);
    }
    input_script_key(DIK_LCONTROL, false);
    return scene_no == SCENE_MATCH;
  }
  // A match played on: the human seat at the mouse, and outside the match
  // the button going on and off to take every screen on the way, until
  // `done` holds; the announcement looked at on the way when asked.
  template <class Done>
  bool play_until(Done done, bool look_announcement = false) {
    match_player player;
    bool shown = !look_announcement;
    bool ended = false;
    for (int i = 0; i < 200000 && !ended; ++i) {
      if (scene_no == SCENE_MATCH) {
        const match_player::hand_state h = player.step();
        input_script_mouse(h.x, h.y);
        input_script_button(VK_LBUTTON, h.left);
        input_script_button(VK_RBUTTON, h.right);
      } else {
        input_script_button(VK_RBUTTON, false);
        input_script_button(VK_LBUTTON, i % 2 == 0);
      }
      step();
      if (!shown && scene_no == SCENE_CHRSEL && chrsel_no == 14 && info_step > 10 && i % 2 == 1) {
        input_script_button(VK_LBUTTON, false);
        look("announcement");
        shown = true;
      }
      ended = done();
    }
    input_script_button(VK_LBUTTON, false);
    return ended;
  }
  // A match started from the versus list, played back into the versus list.
  bool match_to_list(bool look_announcement) {
    return play_until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }, look_announcement);
  }
};
