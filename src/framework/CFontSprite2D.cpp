/*
 * Draws Shift-JIS text as 2D quads, keeping one sprite batch for each glyph sheet. The base class
 * loads the sheets first; finish then makes the sprites and attaches each sheet's texture to its
 * own. For drawing, Begin clears the batches and sets the spacing, the text and character calls
 * push quads, End flushes and Render draws. Drawing and measuring of strings share walk, which
 * moves a pen by the font size and spacing and looks each character up in the sheets.
 */
#include "framework/CFontSprite2D.h"

#include <new>

#include "engine3d/CSprite2D.h"
#include "framework/CCriticalSection.h"
#include "framework/CreateLogged.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"
#include "platform/window.h"

CFontSprite2D::CFontSprite2D(CBaseMgr* manager) : CBaseFontSheet(manager) {}

CFontSprite2D::~CFontSprite2D() {
  GameLog::PrintRed("CFontSprite2D Destruct [%s]", Name());
  GameLog::NewLine();
  release_sprites();
}

void CFontSprite2D::release_sprites() {
  for (CSprite2D*& s : sprites_)
    if (s) {
      s->Release();
      // Cleared so that a later release or a partly failed rebuild finds no stale pointer; the
      // other loops skip null entries.
      s = nullptr;
    }
}

bool CFontSprite2D::make_sprites(uint32_t capacity) {
  release_sprites();
  for (int i = 0; i < sheet_count_; ++i) {
    {
      // The lock covers only the manager's Create; the inner block ends it before the texture is
      // attached.
      ScopedLock lock(&Sprite2DLock);
      sprites_[i] = g_sprite2d_mgr ? g_sprite2d_mgr->Create(capacity, 1, sort_ != 0) : nullptr;
    }
    // Sprites made so far stay in the array until the next make_sprites or the destructor releases
    // them.
    if (!sprites_[i]) return false;
    sprites_[i]->AttachTexture(0, textures_[i]);
  }
  return true;
}

bool CFontSprite2D::finish(bool loaded, uint32_t capacity, bool sort) {
  if (!loaded) {
    GameLog::PrintRed("Failed!");
    return false;
  }
  GameLog::Print("} Sprite {");
  // Must be stored before make_sprites, which reads it; Rebuild later uses the same value again.
  sort_ = sort ? 1 : 0;
  bool ok = make_sprites(capacity);
  GameLog::Print("} : SHEET COUNT [ %u ] : ", unsigned(sheet_count_));
  return ok;
}

bool CFontSprite2D::Create(const char* text, uint32_t capacity, CFont* font, bool sort, bool grey) {
  GameLog::Print(" : Texture {");
  return finish(CreateFromText(text, font, grey), capacity, sort);
}

bool CFontSprite2D::CreateFromFile(const char* file_name, const char* source, uint32_t capacity, bool sort,
                                   uint32_t parameter) {
  GameLog::Print(" : Texture {");
  return finish(CBaseFontSheet::CreateFromFile(file_name, source, parameter), capacity, sort);
}

// From now on one-byte characters take a whole cell in fixed-pitch text; proportional text ignores
// the flag.
void CFontSprite2D::SetFullAdvance() { half_advance_ = 0; }

void CFontSprite2D::Resize(uint32_t capacity) {
  for (CSprite2D* s : sprites_)
    if (s) s->Resize(capacity);
}

bool CFontSprite2D::Rebuild(const char* text, uint32_t capacity) {
  // If the sheets cannot be rebuilt, the existing sprites are left in place. Otherwise new ones
  // are made from the current sheet count and textures.
  if (!CBaseFontSheet::Rebuild(text)) return false;
  return make_sprites(capacity);
}

void CFontSprite2D::Begin(int32_t spacing) {
  for (CSprite2D* s : sprites_)
    if (s) s->Clear();
  // Stays in force until the next Begin, and fixed-pitch measuring reads it too.
  spacing_ = spacing;
}

void CFontSprite2D::End() {
  for (CSprite2D* s : sprites_)
    if (s) s->Flush();
}

void CFontSprite2D::Render() {
  for (CSprite2D* s : sprites_)
    if (s) s->Draw();
}

CSprite2D* CFontSprite2D::source(const GlyphRecord& g, float src[4]) const {
  // A record naming a sheet the font does not have draws nothing.
  if (g.sheet >= sheet_count_) return nullptr;
  src[0] = g.left;
  src[1] = g.top;
  src[2] = float(g.right - g.left);
  src[3] = float(g.bottom - g.top);
  return sprites_[g.sheet];
}

// Runs in four modes, fixed or proportional and drawing or measuring. Spacing P counts only in
// fixed pitch. The text must not be null.
void CFontSprite2D::walk(const char* text, int32_t x0, int32_t y0, float depth, uint32_t colour, bool prop,
                         bool draw, POINT* out) {
  const int32_t S = font_size_, P = spacing_;
  int32_t x = x0, y = y0;
  for (const char* p = text; *p;) {
    int bytes = 0;
    const uint32_t code = font_sheet_code(p, &bytes);
    p += bytes;
    switch (code) {
      case '\n': case '\r':
        // With S = 16 and P = 2 a break moves y by 18 when measuring fixed pitch and by 16 in the
        // other modes.
        y += draw || prop ? S : S + P;
        x = x0;
        continue;
      case '\t':
        // A tab is a plain jump of four cells from the pen, not a move to the next tab stop.
        x += prop ? 4 * S : 4 * (S + P);
        continue;
      case '\b':
        x -= prop ? S : S + P;
        continue;
      case ' ':
        // Proportional drawing truncates after the sum and measuring before it. They differ for an
        // odd S left of zero: x = -10 and S = 15 give -2 drawn but -3 measured.
        if (!prop)
          x += (S + P) / 2;
        else if (draw)
          x = int32_t(float(x) + float(S) / 2.0f);
        else
          x += S / 2;
        continue;
      default:
        break;
    }
    // p has already moved past the character, so the lookup steps back to its first byte.
    const GlyphRecord* g = Glyph(p - bytes, nullptr);
    if (!g) {
      x += prop ? S / 2 : S + P;
      continue;
    }
    if (draw) {
      float src[4];
      // Without a sprite for the sheet no quad is pushed, yet the pen still advances below.
      if (CSprite2D* s = source(*g, src)) {
        // The A width is a signed byte: a glyph may start left of the pen.
        const float left = prop ? float(x + 1) : float(x + int8_t(g->a));
        // The quad has the size of its source rectangle, so text is drawn unscaled.
        const float dest[4] = {left, float(y), src[2], src[3]};
        const SpriteSource one[1] = {{src[0], src[1], src[2], src[3]}};
        s->PushRect(dest, depth, one, colour, 1);
      }
    }
    // Proportional glyphs get one extra pixel, so width 9 advances 10. In fixed pitch S = 16 and P
    // = 2 give 18, or 9 for a one-byte character while half_advance_ is set.
    if (prop)
      x += g->width + 1;
    else
      x += bytes == 1 && half_advance_ ? (S + P) / 2 : S + P;
  }
  // Returns the pen's end position, not a size; the caller subtracts its own start.
  if (out) *out = POINT{x, y};
}

void CFontSprite2D::DrawText(const char* text, int32_t x, int32_t y, float depth, uint32_t colour) {
  walk(text, x, y, depth, colour, false, true, nullptr);
}

void CFontSprite2D::DrawTextProp(const char* text, int32_t x, int32_t y, float depth, uint32_t colour) {
  walk(text, x, y, depth, colour, true, true, nullptr);
}

void CFontSprite2D::MeasureText(POINT* out, const char* text, int32_t x, int32_t y) {
  walk(text, x, y, 0, 0, false, false, out);
}

void CFontSprite2D::MeasureTextProp(POINT* out, const char* text, int32_t x, int32_t y) {
  walk(text, x, y, 0, 0, true, false, out);
}

void CFontSprite2D::DrawChar(const char* text, const float dest[4], float depth, uint32_t colour) {
  // Looks up only the character at the start of text. The caller's dest sets the quad's size, so
  // here the glyph can be stretched.
  const GlyphRecord* g = Glyph(text, nullptr);
  float src[4];
  if (CSprite2D* s = g ? source(*g, src) : nullptr) {
    const SpriteSource one[1] = {{src[0], src[1], src[2], src[3]}};
    s->PushRect(dest, depth, one, colour, 1);
  }
}

void CFontSprite2D::DrawCharEx(const char* text, const float dest[4], float depth, uint32_t colour, int32_t angle) {
  const GlyphRecord* g = Glyph(text, nullptr);
  float src[4];
  if (CSprite2D* s = g ? source(*g, src) : nullptr) {
    const SpriteSource one[1] = {{src[0], src[1], src[2], src[3]}};
    s->PushRectRotated(dest, depth, one, colour, angle, 1, 0, 0);
  }
}

void CFontSprite2D::DrawCharEx2(const char* text, const float dest[4], float depth, uint32_t colour, int32_t ax,
                                int32_t ay, int32_t az) {
  const GlyphRecord* g = Glyph(text, nullptr);
  float src[4];
  if (CSprite2D* s = g ? source(*g, src) : nullptr) {
    const SpriteSource one[1] = {{src[0], src[1], src[2], src[3]}};
    s->PushRectRotated3(dest, depth, one, colour, ax, ay, az, 1);
  }
}


CFontSprite2D* CFontSprite2DMgr::Create(const char* text, uint32_t capacity, CFont* font, bool sort, bool grey) {
  return CreateLogged("CFontSprite2D::Create", new (std::nothrow) CFontSprite2D(this),
                      [&](CFontSprite2D* f) { return f->Create(text, capacity, font, sort, grey); });
}

CFontSprite2D* CFontSprite2DMgr::CreateFromFile(const char* file_name, const char* source, uint32_t capacity,
                                                bool sort, uint32_t parameter) {
  // The lambda captures the parameters by reference, so it must have run by the time this call
  // returns.
  return CreateLogged("CFontSprite2D::Create", new (std::nothrow) CFontSprite2D(this),
                      [&](CFontSprite2D* f) { return f->CreateFromFile(file_name, source, capacity, sort, parameter); });
}
