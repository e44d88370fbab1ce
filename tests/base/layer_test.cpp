// Render layers: the text walk, the table, redraw marking, text drawn into
// a target and, in direct drawing, onto the screen; and the recovery of
// layers and pictures after a device loss.
#include "base/layer.h"

#include <string>
#include <vector>

#include "base/vg_font.h"
#include "framework/CTexture.h"
#include "gfx_fixture.h"

namespace {

// Packs a two-byte character with its first byte in the low half, the order in which the text walk
// reports codes. The uint8_t casts matter where char is signed: a lead byte above 0x7F would
// otherwise fill the high bits with ones.
uint16_t code_of(const char* two) { return uint16_t(uint8_t(two[0]) | uint8_t(two[1]) << 8); }

struct Cell {
  int32_t x, y;
  uint16_t code;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y && code == o.code; }
};

// Runs the text walk with the origin at 4,2, a step of 10 and a pitch of 20, so the second cell of
// the second line lies at 14,22. The line count comes back separately because an empty line
// reports no cell.
std::vector<Cell> walk(const char* text, int32_t columns, int32_t* lines) {
  layer_text item{};
  item.x = 4, item.y = 2, item.step = 10, item.pitch = 20, item.columns = columns;
  std::snprintf(item.text, sizeof item.text, "%s", text);
  std::vector<Cell> cells;
  *lines = layer_text_walk(
      &item, [](void* c, int32_t x, int32_t y, uint16_t code) { static_cast<std::vector<Cell>*>(c)->push_back({x, y, code}); },
      &cells);
  return cells;
}

}  // namespace

TEST(LayerText, LinesEndAtCrAndAtTheColumnCount) {
  const uint16_t A = code_of("Ａ"), B = code_of("Ｂ"), C = code_of("Ｃ"), D = code_of("Ｄ"), E = code_of("Ｅ");
  // lines is the walk's return value. A CR at the very end opens no further line, so "ＡCR" counts
  // 1, while "CRCRＡ" counts two empty lines and puts its cell at 2 + 2 * 20 = 42.
  struct Case {
    const char* text;
    int32_t columns, lines;
    std::vector<Cell> cells;
  } cases[] = {
      {"ＡＢCRＣ", 10, 2, {{4, 2, A}, {14, 2, B}, {4, 22, C}}},
      {"ＡＢＣＤＥ", 2, 3, {{4, 2, A}, {14, 2, B}, {4, 22, C}, {14, 22, D}, {4, 42, E}}},
      {"ＡCR", 10, 1, {{4, 2, A}}},
      {"CRCRＡ", 10, 3, {{4, 42, A}}},
      {"", 10, 0, {}},
      {"ＡＢ", 0, 0, {}},  // no columns: nothing fits
      // The cut is plain: whatever cell comes after a full line opens the
      // next one, a closing mark too (the data lays its texts out for it).
      {"ＡＢ。Ｃ", 2, 2, {{4, 2, A}, {14, 2, B}, {4, 22, code_of("。")}, {14, 22, C}}},
      {"ＡＢＣ」", 3, 2, {{4, 2, A}, {14, 2, B}, {24, 2, C}, {4, 22, code_of("」")}}},
      // A line end after a full line ends the empty line after it.
      {"ＡＢCRＣ", 2, 3, {{4, 2, A}, {14, 2, B}, {4, 42, C}}},
      // A line ended early by CR keeps its cells.
      {"ＡCR。", 2, 2, {{4, 2, A}, {4, 22, code_of("。")}}},
  };
  for (const Case& c : cases) {
    int32_t lines = -1;
    EXPECT_EQ(walk(c.text, c.columns, &lines), c.cells) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(LayerText, SetCopiesAtMost511Bytes) {
  layer_init();
  layer_rec l{};
  std::string longer(600, 'x');
  layer_text_set(&l, nullptr, 1, 2, 3, 4, 5, longer.c_str());
  EXPECT_EQ(l.item.set, 1);
  // 511 bytes and a terminator: the string constructor stops at the zero, so the cut copy must be
  // terminated.
  EXPECT_EQ(std::string(l.item.text).size(), 511u);
  EXPECT_EQ(l.item.scale_x, 100);
  EXPECT_EQ(l.item.color[3], 255);
  EXPECT_EQ(l.item.columns, 5);
}

class Layers : public GfxTest {
 protected:
  // The list is shared by all tests of the fixture and by callbacks that cannot capture, so a test
  // clears it before it counts.
  static std::vector<int32_t>& calls() {
    static std::vector<int32_t> v;
    return v;
  }
  static void record(layer_rec* l) { calls().push_back(l->id); }
};

// Ids start at 1, so taken[i - 1] holds id i. Once the table is full, layer_entry returns null
// rather than reusing a record.
TEST_F(Layers, TableOf95WithTargetsReleasedOnFree) {
  std::vector<layer_rec*> taken;
  for (int i = 1; i <= kLayers; ++i) {
    layer_rec* l = layer_entry(64, 32, "r_test");
    ASSERT_NE(l, nullptr) << i;
    EXPECT_EQ(l->id, i);
    taken.push_back(l);
  }
  EXPECT_EQ(layer_entry(64, 32, "r_more"), nullptr);
  EXPECT_EQ(taken[0]->target->width, 64);
  EXPECT_STREQ(taken[0]->target->name, "r_test");
  EXPECT_EQ(pixel(taken[0]->target->texture, 3, 3), 0u) << "a new target is transparent black";

  // The count is taken before the extra texture is made. That adds one and layer_free releases
  // two, the target and the extra, which leaves one less than before.
  int32_t before = tex_count;
  taken[4]->extra[2] = tex_entry(0);
  layer_free(taken[4]);
  EXPECT_EQ(tex_count, before - 1);
  // Freeing a record twice or freeing null is allowed; id 5 is still the next one handed out.
  layer_free(taken[4]);
  layer_free(nullptr);
  EXPECT_EQ(layer_entry(8, 8, "r_again")->id, 5) << "the first free id";
}

TEST_F(Layers, OnlyMarkedLayersAreDrawnUnlessAllAreAsked) {
  layer_rec* l[3];
  for (auto& p : l) {
    p = layer_entry(16, 16, "r_mark");
    p->draw = record;
  }
  calls().clear();
  l[1]->redraw = 1;
  layer_render_all();
  // The second pass must draw nothing, since the first one cleared the mark.
  layer_render_all();
  EXPECT_EQ(calls(), (std::vector<int32_t>{2}));
  EXPECT_EQ(l[1]->redraw, 0);

  calls().clear();
  // layer_redraw_all counts passes: each of the next two draws every layer and takes one off. The
  // mark on the first layer is used up along the way, so it causes no extra draw in the third
  // pass.
  layer_redraw_all = 2;
  l[0]->redraw = 1;
  layer_render_all();
  layer_render_all();
  layer_render_all();
  EXPECT_EQ(calls(), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(layer_redraw_all, 0);

  // Neither callback nor text: the target keeps its picture.
  l[2]->draw = nullptr;
  // The fill stands in for an earlier picture; a pass that cleared the target before looking for
  // something to draw would wipe it.
  l[2]->target->texture->Fill(0xFF123456u);
  l[2]->redraw = 1;
  layer_render_all();
  EXPECT_EQ(pixel(l[2]->target->texture, 5, 5), 0xFF123456u);
  EXPECT_EQ(g_app_config.letterbox_x, 0.0f);
}

TEST_F(Layers, DirectDrawingDrawsAtTheShowingSprite) {
  layer_rec* l = layer_entry(64, 64, "r_direct");
  l->draw = [](layer_rec* self) {
    // The callback packs both offsets into one number. The sprite's position is added to the
    // letterbox while the layer draws: x is 0 + 100 and y is 40 + 50, giving 100090. Afterwards
    // the letterbox is back at 40 and showing is null again.
    calls().push_back(int32_t(g_app_config.letterbox_x) * 1000 + int32_t(g_app_config.letterbox_y));
    EXPECT_NE(self->showing, nullptr);
  };
  sprite_rec* s = spr_entry();
  spr_tex_bind(s, l->target);
  s->x = 100, s->y = 50, s->visible = 1;
  calls().clear();
  g_app_config.letterbox_y = 40.0f;
  direct_draw_mode2 = 1;
  layer_redraw_all = 1;
  game_draw_frame();
  EXPECT_EQ(calls(), (std::vector<int32_t>{100090})) << "the render pass is skipped, the sprite draws the layer";
  EXPECT_EQ(l->showing, nullptr);
  EXPECT_EQ(layer_redraw_all, 0);
  EXPECT_EQ(g_app_config.letterbox_y, 40.0f);
}

// The frame starts from a black target; there is no depth buffer to clear.
TEST_F(Layers, TheFrameClearsTheTargetAlone) {
  // The log is global, so it is emptied before the frame and again after the check, and recording
  // covers just the one frame.
  gfx_call_log().clear();
  gfx_call_log_enable(true);
  game_draw_frame();
  gfx_call_log_enable(false);
  EXPECT_EQ(gfx_call_log_matching("Clear"), std::vector<std::string>{"Clear 1 FF000000"});
  gfx_call_log().clear();
}

// A font of one page: a white 16x8 picture whose second cell holds "Ａ".
class LayerFont : public Layers {
 protected:
  void SetUp() override {
    Layers::SetUp();
    archive("F.DAT", {{"CID_GLYPH", picture(16, 8, 5, 0, 0, 0xFFFFFFFFu)}});
    boot({"F.DAT"}, true);
    start_quads();
    // A map entry of 0 means no glyph, so every character but Ａ is blank. The page keeps a bare
    // pointer into map_, which must therefore not be resized once the font is set up.
    map_.assign(kVgMapCells, 0);
    map_[code_of("Ａ")] = 1;  // line 0, column 1
    font_ = vg_font{};
    font_.used = 1;
    font_.glyph_w = font_.glyph_h = font_.cell_w = font_.cell_h = 8;
    font_.page[0].defined = 1;
    font_.page[0].map = map_.data();
    font_.page[0].tex = tex_load("CID_GLYPH");
    ASSERT_NE(font_.page[0].tex, nullptr);
  }
  std::vector<uint16_t> map_;
  vg_font font_;
};

TEST_F(LayerFont, TextIsDrawnIntoTheTargetWithMissingGlyphsBlank) {
  layer_rec* l = layer_entry(64, 32, "r_text");
  layer_text_set(l, &font_, 4, 2, 10, 12, 8, "ＡＢＡ");
  l->redraw = 1;
  layer_render_all();
  // Glyphs are 8 wide with a step of 10: the first covers x 4 to 11 and y 2 to 9, columns 12 and
  // 13 stay empty, Ｂ would start at 14 and the second Ａ starts at 24.
  GfxPixels px = read_back(l->target->texture);
  EXPECT_EQ(px.get(5, 3), 0xFFFFFFFFu);
  EXPECT_EQ(px.get(11, 9), 0xFFFFFFFFu) << "the glyph's last texel";
  EXPECT_EQ(px.get(13, 3), 0u) << "between two cells";
  EXPECT_EQ(px.get(15, 3), 0u) << "no glyph for Ｂ: one blank step";
  EXPECT_EQ(px.get(25, 3), 0xFFFFFFFFu);
  EXPECT_EQ(px.get(5, 11), 0u);
}

TEST_F(LayerFont, DirectDrawingPutsTheFirstGlyphAtTheSpritePosition) {
  layer_rec* l = layer_entry(64, 32, "r_text");
  layer_text_set(l, &font_, 4, 2, 10, 12, 8, "Ａ");
  sprite_rec* s = spr_entry();
  spr_tex_bind(s, l->target);
  s->x = 100, s->y = 50, s->visible = 1;
  direct_draw_mode2 = 1;
  game_draw_frame();
  // Sprite position plus text origin gives 104,52 for the first texel and 111,59 for the last; the
  // other two points lie just outside. The mask drops alpha, so only the colour on screen is
  // compared.
  GfxPixels px = read_back();
  EXPECT_EQ(px.get(104, 52) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px.get(111, 59) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px.get(103, 52) & 0xFFFFFF, 0u);
  EXPECT_EQ(px.get(112, 60) & 0xFFFFFF, 0u);
}

TEST_F(LayerFont, LayersAndPicturesComeBackAfterADeviceLoss) {
  layer_rec* l = layer_entry(64, 32, "r_text");
  layer_text_set(l, &font_, 0, 0, 10, 12, 8, "Ａ");
  l->redraw = 1;
  sprite_rec* shown = spr_entry();
  spr_tex_set(shown, l->target, 200, 100, 0, 0, 64, 32, 0);
  shown->visible = 1;
  // The second sprite shows the glyph's cell straight from the loaded picture. It has no layer to
  // redraw it, so it tests a different way back from the loss than the text does.
  sprite_rec* pic = spr_entry();
  spr_tex_set(pic, font_.page[0].tex, 300, 100, 8, 0, 8, 8, 0);
  pic->visible = 1;
  fade_init();
  game_draw_frame();
  EXPECT_EQ(read_back().get(203, 103) & 0xFFFFFF, 0xFFFFFFu);

  CTexture* before = l->target->texture;
  gfx_lose_device(Game3D::Device(), 0);
  uint32_t resets = Game3D::ResetCount();
  // game_present is where the loss is noticed and the device reset. The reset asks for a redraw of
  // all layers, which the text needs: its own mark was used up by the first frame and the target's
  // contents are gone.
  game_present();
  ASSERT_EQ(Game3D::ResetCount(), resets + 1);
  EXPECT_EQ(l->target->texture, before) << "the record keeps its texture object";
  EXPECT_EQ(layer_redraw_all, 2);
  game_draw_frame();
  GfxPixels px = read_back();
  EXPECT_EQ(px.get(203, 103) & 0xFFFFFF, 0xFFFFFFu) << "the layer drawn again";
  EXPECT_EQ(px.get(303, 103) & 0xFFFFFF, 0xFFFFFFu) << "the managed picture kept its image";

  fade_out();
  // Twenty frames are enough for the fade to reach full black over the picture that was white just
  // before.
  for (int i = 0; i < 20; ++i) game_draw_frame();
  EXPECT_EQ(read_back().get(303, 103) & 0xFFFFFF, 0u) << "the fade quad still covers the screen";
}
