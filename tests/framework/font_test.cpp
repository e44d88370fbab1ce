// Text drawing into memory targets: pixel writers, clipping, pen advance and
// the manager's stack.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/CFont.h"

namespace {

// A font drawing into pixels of its own in a chosen format.
class MemFont : public CFont {
 public:
  MemFont(CBaseMgr* mgr, DWORD format, uint32_t w, uint32_t h)
      : CFont(mgr), format_(format), w_(w), h_(h), px_(size_t(w) * h * bytes(), 0) {}
  bool LockTarget(uint8_t** bits, int32_t* pitch, DWORD* format, uint32_t* w, uint32_t* h) override {
    ++locks;
    *bits = px_.data();
    *pitch = int32_t(w_ * bytes());
    *format = format_;
    *w = w_;
    *h = h_;
    return true;
  }
  bool UnlockTarget() override { return true; }
  DWORD TargetFormat() override { return format_; }
  uint32_t bytes() const { return format_ == kFontA8R8G8B8 || format_ == kFontX8R8G8B8 ? 4 : 2; }
  uint32_t at(uint32_t x, uint32_t y) const {
    const uint8_t* p = px_.data() + (size_t(y) * w_ + x) * bytes();
    return bytes() == 4 ? uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24) : uint32_t(p[0] | p[1] << 8);
  }
  bool blank() const {
    for (uint8_t b : px_)
      if (b) return false;
    return true;
  }
  int locks = 0;
  DWORD format_;
  uint32_t w_, h_;
  std::vector<uint8_t> px_;
};

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override { mgr_ = new CFontMgr(nullptr); }
  void TearDown() override { delete mgr_; }
  MemFont* make(DWORD format, uint32_t w = 96, uint32_t h = 72, uint32_t size = 24) {
    auto* f = new MemFont(mgr_, format, w, h);
    EXPECT_TRUE(f->Create("ＭＳ ゴシック", size, false, false));
    f->SetTarget(nullptr);
    return f;
  }
  CFontMgr* mgr_ = nullptr;
};

// A 2x1 glyph box: source pixels {a, b} written at (1, 0) of a 4x1 target.
template <class T>
std::vector<T> put(void (CFont::*writer)(const GlyphPlacement&, uint32_t), CFont& f, std::vector<uint8_t> src,
                   int pitch, uint32_t colour) {
  std::vector<T> dst(4, T(0x1111));
  GlyphPlacement p{{1, 0, 3, 1}, int32_t(sizeof(T) * 4), reinterpret_cast<uint8_t*>(dst.data()),
                   {0, 0, 2, 1}, pitch, src.data()};
  (f.*writer)(p, colour);
  return dst;
}

}  // namespace

TEST_F(FontTest, PixelWritersPerFormat) {
  MemFont f(mgr_, kFontA8R8G8B8, 4, 4);
  EXPECT_EQ(font_grey_alpha(0), 0u);
  EXPECT_EQ(font_grey_alpha(1), 3u);
  EXPECT_EQ(font_grey_alpha(64), 255u);
  const uint32_t c = 0x12FF8040;  // the alpha byte is never used
  // Grey: level 64 and 0 replace both pixels; 1-bit: only set bits are written.
  auto g32 = put<uint32_t>(&CFont::PutGray8888, f, {64, 0, 0, 0}, 4, c);
  EXPECT_EQ(g32, (std::vector<uint32_t>{0x1111, 0xFFFF8040, 0x00FF8040, 0x1111}));
  auto g16 = put<uint16_t>(&CFont::PutGray4444, f, {64, 32, 0, 0}, 4, c);
  EXPECT_EQ(g16, (std::vector<uint16_t>{0x1111, 0xFF84, 0x7F84, 0x1111}));
  struct Mono {
    void (CFont::*writer)(const GlyphPlacement&, uint32_t);
    uint16_t value;
  } mono[] = {{&CFont::PutMono565, 0xFC08}, {&CFont::PutMono1555, 0xFE08}, {&CFont::PutMono4444, 0xFF84}};
  for (const Mono& m : mono) {
    auto d = put<uint16_t>(m.writer, f, {0x80, 0, 0, 0}, 4, c);  // first bit set, second clear
    EXPECT_EQ(d, (std::vector<uint16_t>{0x1111, m.value, 0x1111, 0x1111}));
  }
  auto m32 = put<uint32_t>(&CFont::PutMono8888, f, {0x40, 0, 0, 0}, 4, c);
  EXPECT_EQ(m32, (std::vector<uint32_t>{0x1111, 0x1111, 0xFFFF8040, 0x1111}));
}

TEST_F(FontTest, GlyphsClipAtTheLeftAndTopEdges) {
  MemFont f(mgr_, kFontA8R8G8B8, 8, 8);
  GlyphPlacement p{{-2, -3, 4, 2}, 32, nullptr, {0, 0, 6, 5}, 8, nullptr};
  ASSERT_TRUE(f.ClipGlyph(&p, 8, 8));
  EXPECT_EQ(p.dst.left, 0);
  EXPECT_EQ(p.dst.top, 0);
  EXPECT_EQ(p.src.left, 2);
  EXPECT_EQ(p.src.top, 3);
  GlyphPlacement out{{-9, 0, -1, 4}, 32, nullptr, {0, 0, 8, 4}, 8, nullptr};
  EXPECT_FALSE(f.ClipGlyph(&out, 8, 8));

  // The part of a glyph drawn 5 pixels left and 4 above the target is the
  // same pixels as the whole glyph drawn inside it, shifted.
  MemFont* whole = make(kFontA8R8G8B8);
  MemFont* cut = make(kFontA8R8G8B8);
  whole->Begin(false);
  cut->Begin(false);
  whole->DrawCharGray(10, 10, 0xFFFFFF, 0x938C);  // 東
  cut->DrawCharGray(5, 6, 0xFFFFFF, 0x938C);
  for (uint32_t y = 0; y < 40; ++y)
    for (uint32_t x = 0; x < 40; ++x) ASSERT_EQ(cut->at(x, y), whole->at(x + 5, y + 4)) << x << "," << y;
  EXPECT_EQ(cut->DrawText(-100, -100, 0xFFFFFF, "東東"), 48);  // wholly outside: nothing drawn, pen advances
  whole->End();
  cut->End();
}

TEST_F(FontTest, PenAdvanceFixedAndProportional) {
  MemFont* f = make(kFontA8R8G8B8, 400, 100);
  f->Begin(false);
  const int h = f->Metrics().tmHeight;
  ASSERT_EQ(h, 24);
  EXPECT_EQ(f->DrawText(0, 0, 0xFFFFFF, "AB"), h);          // one-byte codes H/2
  EXPECT_EQ(f->DrawText(0, 0, 0xFFFFFF, "東京"), 2 * h);    // two-byte codes H
  ABC abc;
  f->GetGlyphMetrics(0x8140, &abc);
  EXPECT_EQ(f->DrawText(0, 0, 0xFFFFFF, "　"), abc.abcA + h);
  EXPECT_EQ(f->DrawTextProp(0, 0, 0xFFFFFF, "　 "), h + h / 2);
  UINT w = f->GetGlyphMetrics('i', &abc);
  EXPECT_EQ(f->DrawTextProp(0, 0, 0xFFFFFF, "i"), int(std::max<UINT>(abc.abcB, w)));
  EXPECT_LT(f->DrawTextProp(0, 0, 0xFFFFFF, "i"), h / 2);
  EXPECT_EQ(f->DrawText(0, 0, 0xFFFFFF, "AB\nC"), h / 2);   // last line only
  EXPECT_EQ(f->DrawText(0, 0, 0xFFFFFF, ""), 0);
  EXPECT_GT(f->MeasureText("%s", "東京"), 0);
  f->End();
}

TEST_F(FontTest, CrLfMovesDownTwoLines) {
  MemFont* two = make(kFontA8R8G8B8, 60, 80);
  MemFont* one = make(kFontA8R8G8B8, 60, 80);
  two->Begin(false);
  one->Begin(false);
  int h = two->Metrics().tmHeight;
  two->DrawText(2, 0, 0xFFFFFF, "\r\nA");
  one->DrawText(2, 2 * h, 0xFFFFFF, "A");
  EXPECT_FALSE(one->blank());
  EXPECT_EQ(two->px_, one->px_);
  two->End();
  one->End();
}

TEST_F(FontTest, EmptyGlyphsAndGreyFallbacksDrawAsTheyShould) {
  MemFont* f = make(kFontR5G6B5);
  f->Begin(false);
  EXPECT_FALSE(f->GreyAllowed());
  f->DrawCharGray(0, 0, 0xFFFFFF, ' ');  // no ink: no stale pixel either
  EXPECT_TRUE(f->blank());
  MemFont* g = make(kFontR5G6B5);
  g->Begin(false);
  f->DrawTextGray(0, 0, 0xFFFFFF, "東A");
  g->DrawText(0, 0, 0xFFFFFF, "東A");
  EXPECT_FALSE(f->blank());
  EXPECT_EQ(f->px_, g->px_);  // grey into 565 is the 1-bit glyph
  int locks = f->locks;
  f->DrawText(0, 0, 0xFFFFFF, "ABC");
  EXPECT_EQ(f->locks, locks + 1);  // one lock per string
  f->End();
  g->End();
  MemFont* other = make(kFontA8R8G8B8 + 100);  // a format no writer knows
  other->Begin(false);
  other->DrawText(0, 0, 0xFFFFFF, "東");
  EXPECT_TRUE(other->blank());
  other->End();
}

TEST_F(FontTest, TheStackHoldsSixteenFonts) {
  std::vector<MemFont*> fonts;
  for (int i = 0; i < 17; ++i) fonts.push_back(make(kFontA8R8G8B8, 40, 40));
  for (MemFont* f : fonts) mgr_->Begin(f, false);
  EXPECT_EQ(mgr_->Top(), 15);
  EXPECT_FALSE(fonts[16]->Began());  // the 17th is ignored
  for (int i = 0; i < 16; ++i) EXPECT_EQ(mgr_->At(i), fonts[size_t(i)]);
  EXPECT_EQ(fonts[15]->RefCount(), 2);
  EXPECT_GT(mgr_->DrawText(0, 0, 0xFFFFFF, "A"), 0);
  EXPECT_TRUE(fonts[16]->blank());
  EXPECT_FALSE(fonts[15]->blank());  // drawing goes to the top font
  for (int i = 0; i < 17; ++i) mgr_->End();
  EXPECT_EQ(mgr_->Top(), -1);
  EXPECT_EQ(mgr_->DrawText(0, 0, 0xFFFFFF, "A"), 0);
  mgr_->Begin(nullptr, false);
  EXPECT_EQ(mgr_->Top(), -1);
  EXPECT_EQ(fonts[0]->RefCount(), 1);
}
