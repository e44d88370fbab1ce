/*
 * Places Shift-JIS text in the 3D world as quads, with one 3D sprite batch for each glyph sheet.
 * Loading or rebuilding the sheets comes before making the sprites, which take their textures from
 * them. Begin clears the batches, the two text calls push quads through draw, End flushes and
 * Render draws. Lines start left of the style's position by an offset taken from the longest line,
 * and the given height sets the scale from sheet pixels to world units.
 */
#include "framework/CFontSprite3D.h"

#include <new>

#include "engine3d/CSprite3D.h"
#include "framework/CCriticalSection.h"
#include "framework/CreateLogged.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"

CFontSprite3D::CFontSprite3D(CBaseMgr* manager) : CBaseFontSheet(manager) {}

CFontSprite3D::~CFontSprite3D() {
  GameLog::PrintRed("CFontSprite3D Destruct [%s]", Name());
  GameLog::NewLine();
  release_sprites();
}

void CFontSprite3D::release_sprites() {
  for (CSprite3D*& s : sprites_)
    if (s) {
      s->Release();
      s = nullptr;
    }
}

bool CFontSprite3D::make_sprites(uint32_t capacity) {
  // Old sprites go first, so a failure below leaves only the newly made ones and null entries,
  // which the frame loops skip.
  release_sprites();
  for (int i = 0; i < sheet_count_; ++i) {
    {
      ScopedLock lock(&Sprite3DLock);
      sprites_[i] = g_sprite3d_mgr ? g_sprite3d_mgr->Create(capacity, 1) : nullptr;
    }
    if (!sprites_[i]) return false;
    sprites_[i]->AttachTexture(0, textures_[i]);
  }
  return true;
}

bool CFontSprite3D::finish(bool loaded, uint32_t capacity) {
  // The order matters: make_sprites reads the sheet count and textures that loading has set.
  if (!loaded || !make_sprites(capacity)) return false;
  GameLog::Print(" : SHEET COUNT [ %u ] : ", unsigned(sheet_count_));
  return true;
}

bool CFontSprite3D::Create(const char* text, uint32_t capacity, CFont* font, bool grey) {
  return finish(CreateFromText(text, font, grey), capacity);
}

bool CFontSprite3D::CreateFromFile(const char* file_name, const char* source, uint32_t capacity, uint32_t parameter) {
  return finish(CBaseFontSheet::CreateFromFile(file_name, source, parameter), capacity);
}

bool CFontSprite3D::Rebuild(const char* text, uint32_t capacity) {
  return CBaseFontSheet::Rebuild(text) && make_sprites(capacity);
}

void CFontSprite3D::Begin() {
  for (CSprite3D* s : sprites_)
    if (s) s->Clear();
}

void CFontSprite3D::End() {
  for (CSprite3D* s : sprites_)
    if (s) s->Flush();
}

void CFontSprite3D::Render() {
  for (CSprite3D* s : sprites_)
    if (s) s->Draw();
}

// Counts bytes, so a two-byte character counts 2 and a tab 4: "ab\tc" gives 7. Only '\n' starts a
// new line.
int32_t CFontSprite3D::MaxLineLength(const char* text) {
  int32_t longest = 0, line = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      line = 0;
      continue;
    }
    line += *p == '\t' ? 4 : 1;
    if (line > longest) longest = line;
  }
  return longest;
}

void CFontSprite3D::draw(const char* text, const CStyle* style, float height, uint32_t colour, bool prop) {
  // Guards the divisions by S below when the font has no size.
  if (font_size_ <= 0) return;
  // The glyphs are placed through the style turned half round about its
  // own position, which is set aside; the quads keep the style as given.
  CStyle turned;
  turned.SetStyle(*style);
  const Vec3 at = turned.position;
  // With the position at zero the matrix only orients the text; the saved position is added back
  // for each glyph.
  turned.position = Vec3{0, 0, 0};
  turned.TurnAround();
  turned.Update();
  // Copied before the second half turn, which brings the style back to its given orientation for
  // PushRect.
  const CMatrix m = turned.world;
  turned.TurnAround();
  turned.Update();
  const int32_t S = font_size_;
  // World units per sheet pixel: height 2 with S = 16 gives 0.125.
  const float k = height / float(S);
  // A counted byte is half a cell wide, so S * length / 4 is half the line: S = 16 and length 8
  // start at -32 for a width of 64.
  const int32_t x0 = -S * MaxLineLength(text) / 4;
  int32_t x = x0, y = S / 2;
  for (const char* p = text; *p;) {
    int bytes = 0;
    const uint32_t code = font_sheet_code(p, &bytes);
    // Looked up before p moves on, since the search needs the character's first byte. Control
    // codes ignore the result.
    const GlyphRecord* g = Glyph(p, nullptr);
    p += bytes;
    switch (code) {
      case '\n': case '\r':
        y += prop ? S : -S;
        x = x0;
        continue;
      case '\t': x += 4 * S; continue;
      case '\b': x += S; continue;
      case ' ': x += S / 2; continue;
      default: break;
    }
    if (!g) {
      // A character missing from the sheets draws nothing but leaves a gap of half a cell in
      // proportional text and a whole cell otherwise.
      x += prop ? S / 2 : S;
      continue;
    }
    const int32_t w = g->right - g->left, h = g->bottom - g->top;
    // The A width is a signed byte: a glyph may start left of the pen.
    const float cx = prop ? float(x + w / 2) * k : float(int8_t(g->a) + x + w / 2) * k;
    const float cy = prop ? float(y) * k : float(h / 2 + y) * k;
    // The width keeps the glyph's proportion to the cell: w = 8 with S = 16 and height 2 gives
    // 1.0.
    const float qw = float(w) * height / float(S), qh = prop ? height + float(h / 2) : height;
    // A glyph whose sheet has no sprite is skipped, but the pen still advances.
    if (g->sheet < sheet_count_ && sprites_[g->sheet]) {
      // Transforms the point (cx, cy, 0) as a row vector; with z at zero the matrix's third row
      // drops out.
      const float px = at.x + cx * m.at(0, 0) + cy * m.at(1, 0) + m.at(3, 0);
      const float py = at.y + cx * m.at(0, 1) + cy * m.at(1, 1) + m.at(3, 1);
      const float pz = at.z + cx * m.at(0, 2) + cy * m.at(1, 2) + m.at(3, 2);
      const float src[1][4] = {{float(g->left), float(g->top), float(w), float(h)}};
      sprites_[g->sheet]->PushRect(&turned, px, py, pz, qw, qh, src, colour, 1);
    }
    // With S = 16 fixed pitch advances 8 for a one-byte character and 16 for a two-byte one;
    // proportional text leaves one pixel after the glyph.
    x += prop ? w + 1 : (bytes == 1 ? S / 2 : S);
  }
}

void CFontSprite3D::DrawText(const char* text, const CStyle* style, float height, uint32_t colour) {
  draw(text, style, height, colour, false);
}

void CFontSprite3D::DrawTextProp(const char* text, const CStyle* style, float height, uint32_t colour) {
  draw(text, style, height, colour, true);
}

CFontSprite3D* CFontSprite3DMgr::Create(const char* text, uint32_t capacity, CFont* font, bool grey) {
  // The nothrow form yields null instead of an exception when memory runs out, so CreateLogged may
  // be handed a null pointer.
  return CreateLogged("CFontSprite3D::Create", new (std::nothrow) CFontSprite3D(this),
                      [&](CFontSprite3D* f) { return f->Create(text, capacity, font, grey); });
}

CFontSprite3D* CFontSprite3DMgr::CreateFromFile(const char* file_name, const char* source, uint32_t capacity,
                                                uint32_t parameter) {
  return CreateLogged("CFontSprite3D::CreateFromFile", new (std::nothrow) CFontSprite3D(this),
                      [&](CFontSprite3D* f) { return f->CreateFromFile(file_name, source, capacity, parameter); });
}
