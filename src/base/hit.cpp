/*
 * Runs menus of rectangular buttons from a fixed pool: creates them, links their buttons for the
 * keys and moves the selection. A screen takes a menu with hit_entry, declares a grid with
 * hit_grid_set if it needs one, adds the buttons and finishes with hit_menu_done. Each frame
 * hit_ctrl turns the cursor or the repeated direction input into a change of selection and reports
 * it through the menu's callback. It follows key_mode, so the input step has to come earlier in
 * the frame.
 */
#include "base/hit.h"

#include <cstdio>
#include <cstring>

#include "base/input.h"
#include "base/mem.h"
#include "base/sound.h"
#include "base/sprite.h"

hit_mas* hit_pool;

namespace {

void name_copy(char* dst, const char* src) { std::snprintf(dst, kHitNameMax, "%s", src ? src : ""); }

bool has_buttons(const hit_mas* m) { return m && m->buttons && m->count > 0; }

// The last of the grid's buttons at (c, r), or null.
hit_data* grid_at(hit_mas* m, int32_t c, int32_t r) {
  hit_data* found = nullptr;
  // Buttons from hit_add sit at column 0, row 0 by default; searching only the grid's range keeps
  // those added before the grid out of its first cell.
  for (int32_t i = m->grid_first; i < m->grid_first + m->grid_count && i < m->count; ++i)
    if (m->buttons[i].column == c && m->buttons[i].row == r) found = &m->buttons[i];
  return found;
}

// Without a neighbour the old link stays, so a name set beforehand, such as one in another menu,
// survives hit_link_make.
void link_set(char* side, const hit_data* neighbour) {
  if (neighbour) name_copy(side, neighbour->name);
}

int32_t find_shown(const hit_mas* m, const char* name) {
  for (int32_t i = 0; i < m->count; ++i)
    if (m->buttons[i].shown && std::strcmp(m->buttons[i].name, name) == 0) return i;
  return -1;
}

bool live(const hit_mas& m) { return m.used && m.active; }

// The two buttons can belong to different menus, as when the cursor goes straight from one menu to
// another. If several menus change in one frame, the last in pool order is reported.
struct hit_change {
  hit_data* left = nullptr;
  hit_data* entered = nullptr;
};

void mouse_step(hit_change& ch) {
  for (int32_t k = 0; k < kHitMenus; ++k) {
    hit_mas& m = hit_pool[k];
    if (!live(m)) continue;
    int32_t now = hit_mouse_chk(&m), old = m.selected;
    if (now == old) continue;
    m.selected = now;
    if (now >= 0) ch.entered = &m.buttons[now];
    if (old >= 0 && old < m.count) ch.left = &m.buttons[old];
  }
}

// Picks the menu the keys act on: the last live one with a selection, else the first live one,
// which lets the first key step start a selection where there was none.
hit_mas* key_menu() {
  hit_mas* pick = nullptr;
  for (int32_t k = 0; k < kHitMenus; ++k)
    if (live(hit_pool[k]) && hit_pool[k].selected >= 0) pick = &hit_pool[k];
  if (pick) return pick;
  for (int32_t k = 0; k < kHitMenus; ++k)
    if (live(hit_pool[k])) return &hit_pool[k];
  return nullptr;
}

// A link that names no shown button of its own menu: the first button of
// any live menu with that name, shown or not.
void cross_menu(const char* link, hit_change& ch) {
  if (!link || !*link) return;
  for (int32_t k = 0; k < kHitMenus; ++k) {
    hit_mas& m = hit_pool[k];
    if (!live(m) || !m.buttons) continue;
    for (int32_t i = 0; i < m.count; ++i)
      if (std::strcmp(m.buttons[i].name, link) == 0) {
        m.selected = i;
        ch.entered = &m.buttons[i];
        return;
      }
  }
}

void key_step(hit_change& ch) {
  hit_mas* m = key_menu();
  if (!m) return;
  // hit_key_move also stores the link it followed in the button's chosen field, which the jump to
  // another menu below reads.
  int32_t old = m->selected, now = hit_key_move(m);
  hit_data* from = old >= 0 && old < m->count ? &m->buttons[old] : nullptr;
  if (now >= 0) {
    if (now == old) return;
    m->selected = now;
    ch.entered = &m->buttons[now];
    ch.left = from;
    return;
  }
  ch.left = from;
  // Cleared before the jump, because cross_menu may select a button in this same menu, and because
  // key_menu would otherwise still see a selection here next frame.
  m->selected = -1;
  cross_menu(from ? from->chosen : nullptr, ch);
}

// Finds the owner by address, as a button holds no pointer to its menu. A freed menu has null
// buttons and is passed over.
hit_mas* menu_of(const hit_data* b) {
  for (int32_t k = 0; k < kHitMenus; ++k) {
    const hit_mas& m = hit_pool[k];
    if (m.buttons && b >= m.buttons && b < m.buttons + m.capacity) return &hit_pool[k];
  }
  return nullptr;
}

void notify(hit_data* b, int32_t entered) {
  hit_mas* m = menu_of(b);
  if (m && m->callback) m->callback(b, entered);
}

void spr_show(hit_mas* m, uint8_t visible) {
  if (!has_buttons(m)) return;
  for (int32_t i = 0; i < m->count; ++i)
    if (m->buttons[i].sprite) m->buttons[i].sprite->visible = visible;
}

}  // namespace

void hit_init() {
  // The pool is allocated once; a later call only clears its records.
  if (!hit_pool) hit_pool = static_cast<hit_mas*>(mem_alloc(sizeof(hit_mas) * kHitMenus, "hit_mas"));
  if (hit_pool) std::memset(hit_pool, 0, sizeof(hit_mas) * kHitMenus);
}

hit_mas* hit_entry(int32_t n, hit_callback callback) {
  if (!hit_pool || n < 0) return nullptr;
  for (int32_t k = 0; k < kHitMenus; ++k) {
    hit_mas& m = hit_pool[k];
    if (m.used) continue;
    std::memset(&m, 0, sizeof m);
    // A request for 0 buttons still allocates one record, so buttons is not null, while the
    // capacity of 0 makes hit_add refuse every button.
    m.buttons = static_cast<hit_data*>(mem_alloc(sizeof(hit_data) * size_t(n > 0 ? n : 1), "hit_data"));
    if (!m.buttons) return nullptr;
    std::memset(m.buttons, 0, sizeof(hit_data) * size_t(n > 0 ? n : 1));
    for (int32_t i = 0; i < n; ++i) m.buttons[i].state = -1;
    // Set only after the allocation has succeeded, so a failure leaves the record free.
    m.used = m.active = 1;
    m.capacity = n;
    m.selected = -1;
    m.callback = callback;
    return &m;
  }
  return nullptr;
}

hit_data* hit_add(hit_mas* m, sprite_rec* sprite, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                  const char* name, int32_t user1, int32_t user2) {
  // A full menu takes no more buttons rather than write past its array.
  if (!m || !m->buttons || m->count >= m->capacity) return nullptr;
  hit_data& b = m->buttons[m->count];
  b.x = x, b.y = y, b.width = width, b.height = height;
  b.sprite = sprite;
  b.id = id;
  b.user1 = user1, b.user2 = user2;
  b.enabled = b.shown = 1;
  b.hover_se = -1;
  b.column = b.row = 0;
  b.index = m->count;
  name_copy(b.name, name);
  // An empty link keeps the selection where it is when its direction is pressed.
  b.up[0] = b.down[0] = b.left[0] = b.right[0] = '\0';
  ++m->count;
  return &b;
}

void hit_grid_set(hit_mas* m, int32_t value, int32_t columns, int32_t rows, uint8_t wrap_across, uint8_t wrap_down,
                  const char* group) {
  if (!m) return;
  // The grid starts at the next button added, so this call must come before the hit_add_item calls
  // that fill it.
  m->grid_first = m->count;
  m->grid_count = 0;
  m->grid_value = value;
  m->columns = columns, m->rows = rows;
  m->wrap_across = wrap_across, m->wrap_down = wrap_down;
  std::snprintf(m->group, sizeof m->group, "%s", group ? group : "");
}

hit_data* hit_add_item(hit_mas* m, const char* group, int32_t id, int32_t x, int32_t y, int32_t width,
                       int32_t height) {
  char name[kHitNameMax];
  std::snprintf(name, sizeof name, "%s_%d_%d", group, 0, id);
  hit_data* b = hit_add(m, nullptr, id, x, y, width, height, name, id, 0);
  if (!b) return b;
  // The grid's next place, row by row, so that the keys can move along
  // the list as it is laid out.
  const int32_t k = m->grid_count++, columns = m->columns > 0 ? m->columns : 1;
  // With 3 columns, k = 4 gives column 1, row 1.
  b->column = k % columns, b->row = k / columns;
  return b;
}

void hit_link_make(hit_mas* m) {
  if (!has_buttons(m)) return;
  for (int32_t r = 0; r < m->rows; ++r)
    for (int32_t c = 0; c < m->columns; ++c) {
      hit_data* b = grid_at(m, c, r);
      if (!b) continue;
      bool last_c = c == m->columns - 1, last_r = r == m->rows - 1;
      // In a grid of 3 columns, column 2 looks for column 0 when wrapping and otherwise for column
      // 3, where hit_add_item places nothing.
      link_set(b->right, grid_at(m, m->wrap_across && last_c ? 0 : c + 1, r));
      link_set(b->left, grid_at(m, m->wrap_across && c == 0 ? m->columns - 1 : c - 1, r));
      link_set(b->down, grid_at(m, c, m->wrap_down && last_r ? 0 : r + 1));
      link_set(b->up, grid_at(m, c, m->wrap_down && r == 0 ? m->rows - 1 : r - 1));
    }
}

int32_t hit_mouse_chk(const hit_mas* m) {
  if (!has_buttons(m)) return -1;
  for (int32_t i = 0; i < m->count; ++i) {
    const hit_data& b = m->buttons[i];
    // Where shown buttons overlap, the one added first wins.
    if (b.shown && b.x <= mouse_x && mouse_x < b.x + b.width && b.y <= mouse_y && mouse_y < b.y + b.height) return i;
  }
  return -1;
}

int32_t hit_key_move(hit_mas* m) {
  if (!has_buttons(m)) return -1;
  if (m->selected < 0 || m->selected >= m->count) return 0;
  hit_data& b = m->buttons[m->selected];
  // With no direction held the link is the button's own name, which normally leads back to the
  // same button. With several held, the last test that matches wins, so right beats up.
  const char* link = b.name;
  if (input_rep & INPUT_UP) link = b.up;
  if (input_rep & INPUT_DOWN) link = b.down;
  if (input_rep & INPUT_LEFT) link = b.left;
  if (input_rep & INPUT_RIGHT) link = b.right;
  b.chosen = link;
  if (!*link) return m->selected;
  return find_shown(m, link);
}

void hit_ctrl() {
  if (!hit_pool) return;
  hit_change ch;
  if (key_mode == 0)
    mouse_step(ch);
  else
    key_step(ch);
  // The leave callback runs before the enter callback, so what the old button's callback does
  // cannot undo the work of the new one's.
  if (ch.left) notify(ch.left, 0);
  if (ch.entered) {
    notify(ch.entered, 1);
    if (ch.entered->hover_se >= 0) sys_se_play(ch.entered->hover_se);
  }
}

void hit_spr_off(hit_mas* m) { spr_show(m, 0); }

void hit_spr_show(hit_mas* m) {
  // A selection anywhere in the menu shows the sprites of all its buttons, not just the selected
  // one.
  if (m) spr_show(m, m->selected >= 0 ? 1 : 0);
}

void hit_off_all() {
  if (!hit_pool) return;
  // The records stay in use with their buttons and selection; hit_free is what gives a record back
  // to hit_entry.
  for (int32_t k = 0; k < kHitMenus; ++k)
    if (hit_pool[k].used) hit_pool[k].active = 0;
}

hit_data* hit_grid_find(hit_mas* m, int32_t column, int32_t row) {
  if (!has_buttons(m)) return nullptr;
  // Unlike grid_at this searches the whole menu, skips hidden buttons and returns the first match.
  for (int32_t i = 0; i < m->count; ++i)
    if (m->buttons[i].shown && m->buttons[i].column == column && m->buttons[i].row == row) return &m->buttons[i];
  return nullptr;
}

void hit_free(hit_mas* m) {
  if (!m) return;
  // The sprites are reached through the buttons, so they must be hidden before the array is freed.
  hit_spr_off(m);
  mem_free(m->buttons);
  m->buttons = nullptr;
  m->used = m->active = m->count = 0;
  m->selected = -1;
}

void hit_menu_done(hit_mas* m) {
  if (!m) return;
  hit_link_make(m);
  hit_spr_off(m);
  m->active = 1;
  // Played by keys, a new list takes the selection at its first button and
  // the menus behind it lose theirs, so that the keys move in it and a
  // decide is not also read by a menu the player has left.
  if (!key_mode || !has_buttons(m) || !hit_pool) return;
  for (int32_t k = 0; k < kHitMenus; ++k)
    if (&hit_pool[k] != m && hit_pool[k].used) hit_pool[k].selected = -1;
  // The selection is set directly, so no enter callback runs for this first button.
  if (m->selected < 0) m->selected = 0;
}
