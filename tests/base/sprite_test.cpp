// The sprite pool and its draw order, without a device: sprites with their
// own draw function record the order in which spr_draw_all reaches them.
#include "base/sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/tex.h"

namespace {

// Holds the pool index of each sprite the draw pass reaches, in order. It is a global because
// record is a plain function stored in the sprite's draw field and has no other place to report
// to.
std::vector<int32_t> g_drawn;
void record(sprite_rec* s) { g_drawn.push_back(s->index); }

class SpritePool : public ::testing::Test {
 protected:
  void SetUp() override {
    spr_init();
    tex_init();
    // The skip counter is global and one test sets it to 2, so it is cleared here; a count left
    // over would swallow the first draws of the next test.
    spr_skip_draw = 0;
    g_drawn.clear();
  }
  void TearDown() override {
    spr_free_all();
    tex_free_all();
  }
  // Takes the next free record and makes it drawable without a texture by giving it its own draw
  // function. The result of spr_entry is not checked, so the pool must have room.
  static sprite_rec* shown(int32_t group, int32_t priority) {
    sprite_rec* s = spr_entry();
    s->group = group;
    s->priority = priority;
    s->visible = 1;
    s->draw = record;
    return s;
  }
};

}  // namespace

TEST_F(SpritePool, EntryDefaultsExhaustionAndWrap) {
  sprite_rec* first = spr_entry();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(first->used, 1);
  EXPECT_EQ(first->visible, 0);
  EXPECT_EQ(first->scale_x, 100);
  EXPECT_EQ(first->scale_y, 100);
  EXPECT_EQ(first->blend, 1);
  for (uint8_t c : first->color) EXPECT_EQ(c, 255);
  // Starts at 1 because the record taken above is already the first of kSprites.
  for (int i = 1; i < kSprites; ++i) ASSERT_NE(spr_entry(), nullptr) << i;
  EXPECT_EQ(spr_count, kSprites);
  EXPECT_EQ(spr_entry(), nullptr) << "a full pool hands out nothing";
  EXPECT_EQ(spr_count, kSprites);

  // Index 2,047 was the last taken: the search starts again at 0.
  spr_free(&spr_pool[5]);
  // Released as 5 then 2 but handed out as 2 then 5: the search walks the pool by index and does
  // not follow the order of release.
  spr_free(&spr_pool[2]);
  EXPECT_EQ(spr_count, kSprites - 2);
  EXPECT_EQ(spr_entry(), &spr_pool[2]);
  EXPECT_EQ(spr_entry(), &spr_pool[5]);
  EXPECT_EQ(spr_entry(), nullptr);

  spr_free(nullptr);
  spr_free(&spr_pool[7]);
  spr_free(&spr_pool[7]);  // a second release changes nothing
  EXPECT_EQ(spr_count, kSprites - 1);
}

TEST_F(SpritePool, ResetKeepsIndexAndCount) {
  spr_entry();
  sprite_rec* s = spr_entry();
  s->x = 40;
  s->visible = 1;
  s->color[0] = 3;
  // The record stays taken through a reset, so its index 1 and the count of 2 survive while
  // position, visibility and colour return to their defaults.
  spr_reset(s);
  EXPECT_EQ(s->index, 1);
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->visible, 0);
  EXPECT_EQ(s->color[0], 255);
  EXPECT_EQ(spr_count, 2);
}

TEST_F(SpritePool, DrawOrderIsGroupThenPriorityThenPool) {
  // Taken in one order, placed so that pool order and creation order differ.
  sprite_rec* a = shown(1, 0);    // 0
  sprite_rec* b = shown(0, 200);  // 1
  sprite_rec* c = shown(0, 5);    // 2
  sprite_rec* d = shown(0, 5);    // 3
  shown(7, 255);                  // 4
  sprite_rec* hidden = shown(0, 0);
  hidden->visible = 0;
  // Slot 2 is free again, but the search continues after the last record taken, 5, so the next
  // sprite gets 6 and not 2.
  spr_free(c);
  sprite_rec* e = shown(0, 5);  // index 6, after d in the pool
  spr_free(a);
  sprite_rec* f = spr_entry();  // the search goes on after 6: index 7
  f->group = 1, f->priority = 0, f->visible = 1, f->draw = record;
  (void)b, (void)d, (void)e;
  spr_draw_all();
  // Group 0 comes first with priority 5 (3, then 6 in pool order) and priority 200 (1), then group
  // 1 (7) and group 7 (4). The hidden sprite 5 and the released 0 and 2 are missing.
  EXPECT_EQ(g_drawn, (std::vector<int32_t>{3, 6, 1, 7, 4}));

  int32_t lo, hi;
  spr_group_range(0, &lo, &hi);
  // The hidden sprite has priority 0 in this group, so a lower bound of 5 also shows that it was
  // not counted.
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 200);
  spr_group_range(3, &lo, &hi);
  EXPECT_GT(lo, hi) << "an empty group";
  EXPECT_EQ(spr_bucket(0, 5), d);
  EXPECT_EQ(d->next, e);
  EXPECT_EQ(e->prev, d);
}

TEST_F(SpritePool, SkippedSpritesAndFrames) {
  sprite_rec* s = shown(0, 0);
  tex_rec* t = tex_entry(0);
  spr_tex_bind(s, t);
  sprite_rec* out_of_range = shown(8, 0);
  out_of_range->priority = 300;
  tex_free(t);  // the sprite's texture record is released meanwhile
  // Neither sprite is reached: the first is bound to a released texture record although it has its
  // own draw function, the second has group 8 and priority 300.
  spr_draw_all();
  EXPECT_TRUE(g_drawn.empty());

  spr_tex_bind(s, nullptr);
  // Two frames are skipped and the third is drawn. Only sprite 0 appears then, since the other one
  // still has its group 8 and priority 300.
  spr_skip_draw = 2;
  spr_draw_all();
  spr_draw_all();
  EXPECT_TRUE(g_drawn.empty());
  spr_draw_all();
  EXPECT_EQ(g_drawn, (std::vector<int32_t>{0}));
}

TEST_F(SpritePool, NameTextureAndSize) {
  sprite_rec* s = spr_entry();
  // Seven characters are kept, so the eighth of this name is cut off.
  spr_name_set(s, "tehai_01");
  EXPECT_STREQ(s->name, "tehai_0");
  spr_name_set(s, "dora");
  EXPECT_STREQ(s->name, "dora");

  s->width = 7;
  spr_size_set(s);  // without a texture: nothing
  EXPECT_EQ(s->width, 7);
  tex_rec* t = tex_entry(0);
  t->width = 2048;
  t->height = 64;
  // The offset decides tex_ofs when the texture is attached: with 3 it becomes 1, and after the
  // offset is set to 0 spr_tex_set turns it back to 0.
  t->y_ofs = 3;
  spr_tex_bind(s, t);
  EXPECT_EQ(s->tex_ofs, 1);
  spr_size_set(s);
  // A texture 2048 wide gives a sprite and source width of 2046, while the height of 64 is taken
  // over unchanged.
  EXPECT_EQ(s->width, 2046);
  EXPECT_EQ(s->src_w, 2046);
  EXPECT_EQ(s->height, 64);
  t->y_ofs = 0;
  spr_tex_set(s, t, 10, 20, 48, 0, 48, 64, 9);
  EXPECT_EQ(s->tex_ofs, 0);
  EXPECT_EQ(s->x, 10);
  EXPECT_EQ(s->src_x, 48);
  EXPECT_EQ(s->width, 48);
  EXPECT_EQ(s->src_h, 64);
  EXPECT_EQ(s->priority, 9);
  spr_tex_bind(nullptr, t);  // harmless
}

TEST(SpritePlace, ScaleClipAndOffset) {
  // Clip boxes are left, top, right and bottom edges in screen pixels, not a position with a size.
  static const int32_t kRightAt50[4] = {0, 0, 50, 720};
  static const int32_t kLeftAt30[4] = {30, 0, 1280, 720};
  static const int32_t kBox[4] = {10, 10, 20, 20};
  static const int32_t kInverted[4] = {60, 0, 0, 720};  // cuts the width to 0 before the left edge
  // Clipping cuts the source in proportion: 100 px drawn from 200 and cut to 50 leave 100 source
  // pixels. At half size 101 px become 50.5, and the expected left edge is 25.5, not 25.25.
  struct Case {
    const char* what;
    int32_t x, y, w, h, sw, sh, scale;
    const int32_t* clip;
    bool drawn;
    float dst[4], src[4];
  } cases[] = {
      {"plain", 3, 4, 48, 64, 48, 64, 100, nullptr, true, {3, 4, 48, 64}, {0, 0, 48, 64}},
      {"half size about the centre", 0, 0, 101, 101, 101, 101, 50, nullptr, true, {25.5f, 25.5f, 50.5f, 50.5f},
       {0, 0, 101, 101}},
      {"right edge 50 px into it", 0, 0, 100, 40, 200, 40, 100, kRightAt50, true, {0, 0, 50, 40}, {0, 0, 100, 40}},
      {"scale ignored when clipped", 0, 0, 100, 40, 100, 40, 50, kRightAt50, true, {0, 0, 50, 40}, {0, 0, 50, 40}},
      {"left edge", 0, 0, 100, 40, 100, 40, 100, kLeftAt30, true, {30, 0, 70, 40}, {30, 0, 70, 40}},
      {"both sides and rows", 0, 0, 40, 40, 80, 80, 100, kBox, true, {10, 10, 10, 10}, {20, 20, 20, 20}},
      {"wholly outside", 100, 100, 8, 8, 8, 8, 100, kBox, false, {}, {}},
      {"inverted clip", 0, 0, 100, 40, 100, 40, 100, kInverted, false, {}, {}},
  };
  for (const Case& c : cases) {
    sprite_rec s;
    std::memset(&s, 0, sizeof s);
    s.x = c.x, s.y = c.y, s.width = c.w, s.height = c.h, s.src_w = c.sw, s.src_h = c.sh;
    s.scale_x = s.scale_y = c.scale;
    s.clip = c.clip;
    float dst[4], src[4];
    ASSERT_EQ(spr_place(&s, dst, src), c.drawn) << c.what;
    // A sprite that is not drawn has no rectangle to compare; the empty braces in the table are
    // not expected values.
    if (!c.drawn) continue;
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(dst[i], c.dst[i]) << c.what << " dst " << i;
      EXPECT_FLOAT_EQ(src[i], c.src[i]) << c.what << " src " << i;
    }
  }

  tex_rec t{};
  t.used = 1;
  t.x_ofs = 5, t.y_ofs = 6;
  sprite_rec s;
  std::memset(&s, 0, sizeof s);
  s.scale_x = s.scale_y = 100;
  s.x = 1, s.y = 2;
  spr_tex_bind(&s, &t);
  float dst[4], src[4];
  spr_place(&s, dst, src);
  // The texture's offset is added to the sprite's position: 1 + 5 and 2 + 6.
  EXPECT_FLOAT_EQ(dst[0], 6);
  EXPECT_FLOAT_EQ(dst[1], 8);
}
