// One frame of sprites from the game's own pictures: the title as the
// background, tiles of the tile sheet placed, turned, tilted, scaled,
// clipped, flipped, tinted and blended, in draw order, and a render layer
// of tiles shown through a sprite.
#include <cstring>

#include "base/game_main.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "framework/AppState.h"
#include "framework/Game3D.h"
#include "framework/render/frame.h"
#include "base/render/screen_frame.h"

namespace {

constexpr int kTileW = 48, kTileH = 64, kTileCols = 9;

class SpriteFrame : public ScreenFrame {
 protected:
};

// A sprite showing tile kind k (1..34) of the sheet.
sprite_rec* tile(tex_rec* sheet, int k, int32_t x, int32_t y, int32_t priority = 10) {
  sprite_rec* s = spr_entry();
  spr_tex_set(s, sheet, x, y, (k - 1) % kTileCols * kTileW, (k - 1) / kTileCols * kTileH, kTileW, kTileH, priority);
  s->group = 1;
  s->visible = 1;
  return s;
}

tex_rec* g_sheet;

// The layer's content: a meld of three tiles, drawn with records off the pool.
void draw_meld(layer_rec*) {
  for (int i = 0; i < 3; ++i) {
    sprite_rec s;
    spr_local(&s);
    spr_tex_set(&s, g_sheet, 8 + i * kTileW, 8, (27 + i) % kTileCols * kTileW, (27 + i) / kTileCols * kTileH, kTileW,
                kTileH, 0);
    spr_draw(&s);
  }
}

}  // namespace

TEST_F(SpriteFrame, TitleTilesAndALayer) {
  open(1280, 720);
  tex_rec* title = tex_load("CID_TITLE");
  g_sheet = tex_load("CID_MA_PAI");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(g_sheet, nullptr);
  ASSERT_NE(title->texture, nullptr);
  ASSERT_NE(g_sheet->texture, nullptr);

  sprite_rec* bg = spr_entry();
  spr_tex_set(bg, title, 0, 0, 0, 0, 1280, 720, 0);
  bg->visible = 1;

  for (int k = 1; k <= 9; ++k) tile(g_sheet, k, 40 + (k - 1) * kTileW, 560);
  tile(g_sheet, 28, 520, 560)->angle = 0x4000;                    // a quarter turn
  tile(g_sheet, 29, 600, 560)->x_angle = 0x0800;                  // tilted back
  tile(g_sheet, 30, 680, 560)->flip = 3;                          // upside down
  sprite_rec* big = tile(g_sheet, 31, 760, 560);
  big->scale_x = big->scale_y = 150;
  static const int32_t kClip[4] = {860, 560, 884, 600};
  tile(g_sheet, 32, 860, 560)->clip = kClip;                      // the top-left quarter
  sprite_rec* fogged = tile(g_sheet, 33, 920, 560);
  fogged->fog = 1;
  fogged->fog_color[0] = 255, fogged->fog_color[3] = 255;
  sprite_rec* faint = tile(g_sheet, 34, 980, 560);
  faint->color[3] = 96;
  tile(g_sheet, 5, 1040, 560)->blend = 2;

  // Overlapping tiles: the priority decides, whatever the pool order.
  tile(g_sheet, 19, 1100, 420, 30);
  tile(g_sheet, 20, 1120, 440, 20);
  tile(g_sheet, 21, 1140, 460, 40);

  sprite_rec* quad = tile(g_sheet, 10, 0, 0);
  quad->kind = SPR_FREE_QUAD;
  const int32_t corners[4][2] = {{1100, 560}, {1160, 570}, {1150, 650}, {1090, 640}};
  for (int i = 0; i < 4; ++i) quad->corner[i][0] = corners[i][0], quad->corner[i][1] = corners[i][1];

  layer_rec* meld = layer_entry(160, 80, "r_meld");
  ASSERT_NE(meld, nullptr);
  meld->draw = draw_meld;
  meld->redraw = 1;
  sprite_rec* shown = spr_entry();
  spr_tex_set(shown, meld->target, 40, 420, 0, 0, 160, 80, 0);
  shown->group = 2;
  shown->visible = 1;

  game_draw_frame();
  compare("sprites");
}
