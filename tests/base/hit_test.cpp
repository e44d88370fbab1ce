// Hit menus: grid links, hit tests, and the selection hit_ctrl moves with
// scripted key and mouse input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/hit.h"
#include "base/input.h"
#include "base/sys_save.h"

namespace {

struct Call {
  hit_data* button;
  int32_t entered;
};
std::vector<Call> g_calls_a, g_calls_b;
void record_a(hit_data* b, int32_t e) { g_calls_a.push_back({b, e}); }
void record_b(hit_data* b, int32_t e) { g_calls_b.push_back({b, e}); }

class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(sys_save, 0, sizeof sys_save);  // sound effects off
    hit_init();
    g_calls_a.clear();
    g_calls_b.clear();
    key_mode = 1;
    input_rep = 0;
    mouse_x = mouse_y = -100;
  }
  void TearDown() override {
    for (int k = 0; k < kHitMenus; ++k) hit_free(&hit_pool[k]);
  }
  // A columns x rows grid of 100 x 50 buttons named "g_c_r".
  static hit_mas* grid(int columns, int rows, uint8_t wrap_across, uint8_t wrap_down, hit_callback cb = record_a,
                       const char* prefix = "g") {
    hit_mas* m = hit_entry(columns * rows, cb);
    hit_grid_set(m, 0, columns, rows, wrap_across, wrap_down, prefix);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        std::string name = std::string(prefix) + "_" + std::to_string(c) + "_" + std::to_string(r);
        hit_data* b = hit_add(m, nullptr, 0, c * 100, r * 50, 100, 50, name.c_str(), 0, 0);
        b->column = c, b->row = r;
        ++m->grid_count;
      }
    hit_link_make(m);
    return m;
  }
  static void press(uint32_t dir) {
    input_rep = dir;
    hit_ctrl();
    input_rep = 0;
  }
};

}  // namespace

TEST_F(HitTest, KeyModeSelectsTheFirstButtonOfTheOnlyMenu) {
  hit_mas* m = grid(3, 2, 0, 0);
  hit_ctrl();  // no key at all
  EXPECT_EQ(m->selected, 0);
  ASSERT_EQ(g_calls_a.size(), 1u);
  EXPECT_EQ(g_calls_a[0].button, &m->buttons[0]);
  EXPECT_EQ(g_calls_a[0].entered, 1);
  hit_ctrl();
  EXPECT_EQ(g_calls_a.size(), 1u) << "no key, no move";
}

TEST_F(HitTest, KeyMovesAlongTheGrid) {
  struct Case {
    uint8_t wrap_across, wrap_down;
    int from_c, from_r;
    uint32_t key;
    int to_c, to_r;
  } cases[] = {
      {1, 0, 2, 0, INPUT_RIGHT, 0, 0},  // wraps to the row's start
      {0, 0, 2, 0, INPUT_RIGHT, 2, 0},  // stays
      {1, 0, 0, 1, INPUT_LEFT, 2, 1},
      {0, 0, 1, 1, INPUT_DOWN, 1, 1},   // bottom row, no wrap down
      {0, 1, 1, 1, INPUT_DOWN, 1, 0},
      {0, 1, 1, 0, INPUT_UP, 1, 1},
      {0, 0, 1, 0, INPUT_DOWN, 1, 1},
      {0, 0, 0, 0, INPUT_UP | INPUT_RIGHT, 1, 0},  // the last bit in up, down, left, right order wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from_c << "," << c.from_r << " key " << c.key);
    for (int k = 0; k < kHitMenus; ++k) hit_free(&hit_pool[k]);
    hit_mas* m = grid(3, 2, c.wrap_across, c.wrap_down);
    m->selected = hit_grid_find(m, c.from_c, c.from_r)->index;
    g_calls_a.clear();
    press(c.key);
    hit_data* to = hit_grid_find(m, c.to_c, c.to_r);
    EXPECT_EQ(m->selected, to->index);
    bool moved = c.from_c != c.to_c || c.from_r != c.to_r;
    EXPECT_EQ(g_calls_a.size(), moved ? 2u : 0u);
    if (moved) {
      EXPECT_EQ(g_calls_a[0].entered, 0);
      EXPECT_EQ(g_calls_a[1].button, to);
    }
  }
}

TEST_F(HitTest, ALinkIntoAnotherMenuMovesTheSelectionThere) {
  hit_mas* a = grid(2, 1, 0, 0, record_a, "a");
  hit_mas* b = grid(2, 1, 0, 0, record_b, "b");
  std::snprintf(a->buttons[1].right, kHitNameMax, "b_0_0");
  a->selected = 1;
  press(INPUT_RIGHT);
  EXPECT_EQ(a->selected, -1);
  EXPECT_EQ(b->selected, 0);
  ASSERT_EQ(g_calls_a.size(), 1u);
  EXPECT_EQ(g_calls_a[0].button, &a->buttons[1]);
  EXPECT_EQ(g_calls_a[0].entered, 0);
  ASSERT_EQ(g_calls_b.size(), 1u);
  EXPECT_EQ(g_calls_b[0].entered, 1);

  // Key moves now act on the later menu that has a selection.
  press(INPUT_RIGHT);
  EXPECT_EQ(b->selected, 1);

  // A link that names no button anywhere clears the selection.
  std::snprintf(b->buttons[1].right, kHitNameMax, "nowhere");
  press(INPUT_RIGHT);
  EXPECT_EQ(b->selected, -1);
  EXPECT_EQ(a->selected, -1);
}

TEST_F(HitTest, MouseEntersOnceAndLeavesWhenOffEveryButton) {
  key_mode = 0;
  hit_mas* m = grid(2, 1, 0, 0);
  mouse_x = 150, mouse_y = 10;
  hit_ctrl();
  hit_ctrl();
  EXPECT_EQ(m->selected, 1);
  ASSERT_EQ(g_calls_a.size(), 1u) << "entered once, not every frame";
  mouse_x = 500;
  hit_ctrl();
  EXPECT_EQ(m->selected, -1);
  ASSERT_EQ(g_calls_a.size(), 2u);
  EXPECT_EQ(g_calls_a[1].button, &m->buttons[1]);
  EXPECT_EQ(g_calls_a[1].entered, 0);
}

TEST_F(HitTest, HitTestEdgesOverlapAndHiddenButtons) {
  hit_mas* m = hit_entry(3, nullptr);
  hit_add(m, nullptr, 0, 10, 10, 20, 20, "a", 0, 0);
  hit_add(m, nullptr, 0, 20, 20, 20, 20, "b", 0, 0);
  hit_add(m, nullptr, 0, 0, 0, 100, 100, "c", 0, 0);
  struct Case {
    int x, y, index;
  } cases[] = {{10, 10, 0}, {29, 29, 0}, {30, 30, 1}, {25, 25, 0}, {9, 10, 2}, {99, 99, 2}, {100, 50, -1}};
  for (const Case& c : cases) {
    mouse_x = c.x, mouse_y = c.y;
    EXPECT_EQ(hit_mouse_chk(m), c.index) << c.x << "," << c.y;
  }
  m->buttons[0].shown = 0;
  mouse_x = mouse_y = 25;
  EXPECT_EQ(hit_mouse_chk(m), 1);
  EXPECT_EQ(hit_mouse_chk(nullptr), -1);
}

TEST_F(HitTest, PoolCapacityAndInactiveMenus) {
  hit_mas* m = hit_entry(1, record_a);
  EXPECT_NE(hit_add(m, nullptr, 0, 0, 0, 10, 10, "x", 0, 0), nullptr);
  EXPECT_EQ(hit_add(m, nullptr, 0, 0, 0, 10, 10, "y", 0, 0), nullptr) << "a full menu takes no more";
  EXPECT_EQ(m->count, 1);
  for (int k = 1; k < kHitMenus; ++k) EXPECT_NE(hit_entry(1, nullptr), nullptr);
  EXPECT_EQ(hit_entry(1, nullptr), nullptr);
  hit_free(&hit_pool[5]);
  EXPECT_EQ(hit_entry(1, nullptr), &hit_pool[5]);

  hit_off_all();
  hit_ctrl();
  EXPECT_EQ(m->selected, -1);
  EXPECT_TRUE(g_calls_a.empty());
}

// A list built with hit_add_item lies in its grid in the order added,
// whatever its buttons' ids, so the keys walk it; built while the player
// uses the keys, it takes the selection from the menu behind it, whose
// stale selection would otherwise take the keys and the decide.
TEST_F(HitTest, AListTakesTheKeysFromTheMenuBehindIt) {
  hit_mas* behind = grid(3, 1, 1, 0);
  behind->active = 1;
  behind->selected = 0;
  hit_mas* list = hit_entry(3, record_b);
  hit_grid_set(list, 0, 1, 3, 0, 0, "L");
  for (int id : {5, 9, 12}) hit_add_item(list, "L", id, 0, 100 + 20 * id, 100, 20);
  hit_menu_done(list);
  EXPECT_EQ(list->selected, 0);
  EXPECT_EQ(behind->selected, -1);
  press(INPUT_DOWN);
  press(INPUT_DOWN);
  EXPECT_EQ(list->selected, 2);
  EXPECT_EQ(list->buttons[2].user1, 12);
  EXPECT_STREQ(list->buttons[2].name, "L_0_12");
  press(INPUT_DOWN);
  EXPECT_EQ(list->selected, 2) << "the bottom of a list without wrap";
  // With the mouse nothing is selected for the player.
  key_mode = 0;
  hit_mas* other = hit_entry(2, nullptr);
  hit_grid_set(other, 0, 2, 1, 0, 0, "M");
  for (int id : {1, 2}) hit_add_item(other, "M", id, 0, 0, 10, 10);
  hit_menu_done(other);
  EXPECT_EQ(other->selected, -1);
  EXPECT_EQ(list->selected, 2);
}
