// The pool, its records and the draw order.
#include "base/sprite.h"

#include <cstring>

#include "base/sprite_stretch.h"
#include "base/tex.h"
#include "framework/Game3D.h"

sprite_rec spr_pool[kSprites];
int32_t spr_count;
int32_t spr_skip_draw;

namespace {

int32_t g_cursor;  // where the next search starts: after the last record taken
// Ends of the bucket lists, indexed by group * 256 + priority: group 2, priority 5 is bucket 517.
sprite_rec* g_head[kSprGroups * kSprPriorities];
sprite_rec* g_tail[kSprGroups * kSprPriorities];
int32_t g_low[kSprGroups], g_high[kSprGroups];

// Leaves visible at 0, so a record from the pool is not drawn until its owner shows it. The index
// is passed in because the clear wipes it.
void defaults(sprite_rec* s, int32_t index) {
  std::memset(s, 0, sizeof *s);
  s->used = 1;
  s->index = index;
  s->scale_x = s->scale_y = 100;
  std::memset(s->color, 255, sizeof s->color);
  s->blend = 1;
}

bool tex_gone(const sprite_rec* s) { return s->tex && !s->tex->used; }

void draw_bucket(sprite_rec* s) {
  // next is read after the draw, so an owner's draw function must not free its own record:
  // spr_free clears next and the rest of the bucket would be skipped.
  for (; s; s = s->next) {
    // spr_sort has already filtered on these, but a draw function may free or hide a later record
    // in the meantime.
    if (!s->used || !s->visible) continue;
    if (!s->draw) {
      spr_draw(s);
    } else if (!tex_gone(s)) {
      s->draw(s);
    }
  }
}

void draw_groups() {
  for (int32_t g = 0; g < kSprGroups; ++g) {
    // A group without sprites keeps the 512 and -1 set by spr_sort and is passed over.
    if (g_low[g] > 255 || g_high[g] < 0 || g_low[g] > g_high[g]) continue;
    for (int32_t p = g_low[g]; p <= g_high[g]; ++p) draw_bucket(g_head[g * kSprPriorities + p]);
  }
}

}  // namespace

void spr_local(sprite_rec* s) {
  defaults(s, -1);
  s->visible = 1;
}

void spr_draw_size_set(int32_t w, int32_t h) {
  g_present_view.draw_width = w;
  g_present_view.draw_height = h;
  Game3D::SetRenderTarget(nullptr);
}

void spr_init() {
  std::memset(spr_pool, 0, sizeof spr_pool);
  spr_count = 0;
  g_cursor = 0;
  spr_screen_copy_forget();
}

sprite_rec* spr_entry() {
  for (int32_t k = 0; k < kSprites; ++k) {
    int32_t i = (g_cursor + k) % kSprites;
    if (spr_pool[i].used) continue;
    defaults(&spr_pool[i], i);
    ++spr_count;
    // Moving past the record delays its reuse: after record 5 is taken and freed, the search goes
    // on from 6 and returns to 5 only after wrapping at 2048.
    g_cursor = (i + 1) % kSprites;
    return &spr_pool[i];
  }
  return nullptr;
}

void spr_reset(sprite_rec* s) {
  if (s && s->used) defaults(s, s->index);
}

void spr_free(sprite_rec* s) {
  // The used test keeps a second free from lowering spr_count again.
  if (!s || !s->used) return;
  std::memset(s, 0, sizeof *s);
  --spr_count;
}

void spr_free_all() {
  for (sprite_rec& s : spr_pool) spr_free(&s);
  spr_screen_copy_forget();
}

void spr_name_set(sprite_rec* s, const char* name) {
  if (!s) return;
  std::memset(s->name, 0, sizeof s->name);
  // The field has one byte more than is copied and was cleared, so a cut name still ends in a
  // zero.
  if (name) std::strncpy(s->name, name, kSprNameMax);
}

void spr_tex_bind(sprite_rec* s, tex_rec* t) {
  if (!s) return;
  s->tex = t;
  // Decided at bind time: if both offsets are zero now, later changes to them have no effect until
  // the texture is bound again.
  s->tex_ofs = t && (t->x_ofs || t->y_ofs) ? 1 : 0;
}

void spr_size_set(sprite_rec* s) {
  if (!s || !s->tex) return;
  // Sides of 2,048 and more stop short of the texture's edge.
  auto side = [](int32_t n) { return n >= 2048 ? 2046 : n; };
  s->src_x = s->src_y = 0;
  s->width = s->src_w = side(s->tex->width);
  s->height = s->src_h = side(s->tex->height);
}

void spr_sort() {
  std::memset(g_head, 0, sizeof g_head);
  std::memset(g_tail, 0, sizeof g_tail);
  for (int32_t g = 0; g < kSprGroups; ++g) g_low[g] = 512, g_high[g] = -1;
  for (sprite_rec& s : spr_pool) {
    if (!s.used || !s.visible) continue;
    // A group or priority out of range would index past the buckets.
    if (s.group < 0 || s.group >= kSprGroups || s.priority < 0 || s.priority >= kSprPriorities) continue;
    s.prev = s.next = nullptr;
    if (s.priority < g_low[s.group]) g_low[s.group] = s.priority;
    if (s.priority > g_high[s.group]) g_high[s.group] = s.priority;
    int32_t b = s.group * kSprPriorities + s.priority;
    // Appending at the tail keeps sprites of equal group and priority in pool order.
    if (g_tail[b]) {
      g_tail[b]->next = &s;
      s.prev = g_tail[b];
    } else {
      g_head[b] = &s;
    }
    g_tail[b] = &s;
  }
}

// Takes group and priority unchecked, so both must be in range. The list holds until the next
// spr_sort.
sprite_rec* spr_bucket(int32_t group, int32_t priority) { return g_head[group * kSprPriorities + priority]; }

void spr_group_range(int32_t group, int32_t* lowest, int32_t* highest) {
  *lowest = g_low[group];
  *highest = g_high[group];
}

void spr_draw_all() {
  // A skipped frame does not sort either, so the buckets stay as the last drawn frame left them.
  if (spr_skip_draw > 0) {
    --spr_skip_draw;
    return;
  }
  spr_sort();
  Game3D::SetStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Game3D::SetStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  draw_groups();
  // Must follow the groups, because it works on the finished picture.
  spr_stretch();
}
