/*
 * Packs the characters of a text into texture sheets, or loads such sheets from an LFD file, and
 * finds the cell of a character afterwards. A lookup turns text into a character code, the code
 * into a slot of the index table, and the slot into a glyph record. Both ways of filling the
 * object end in the same tables, so lookups don't depend on the source. Building from text also
 * uses one row-fill array shared by all instances, so two builds must not overlap.
 */
#include "framework/CBaseFontSheet.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine3d/CLagLoader.h"
#include "framework/CCriticalSection.h"
#include "framework/CFont.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"

namespace {

// Pixels already used in each row of the sheet being filled.
int32_t g_row_fill[kSheetRows];
constexpr uint32_t kSheetCategory = 14;

bool lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE); }

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void refuse(const char* why) {
  GameLog::PrintRed("LFDファイルが壊れています [ %s ]", why);
  GameLog::NewLine();
}

}  // namespace

// Bytes 82 A0 give code 0x82A0 and a length of 2. An empty text gives code 0 and length 0, so a
// caller that advances by the length must test for the end itself.
uint32_t font_sheet_code(const char* text, int* bytes) {
  auto b0 = uint8_t(text[0]);
  if (lead_byte(b0) && text[1]) {
    *bytes = 2;
    return uint32_t(b0) << 8 | uint8_t(text[1]);
  }
  *bytes = b0 ? 1 : 0;
  return b0;
}

CBaseFontSheet::CBaseFontSheet(CBaseMgr* manager) : CDeviceObject(manager) {
  // Filling with 0xFF bytes makes each 16-bit entry 0xFFFF, which is kNoGlyph.
  std::memset(index_, 0xFF, sizeof index_);
}

CBaseFontSheet::~CBaseFontSheet() {
  clear_sheets();
  if (font_) font_->Release();
  font_ = nullptr;
}

// Empties the tables but keeps font_ and grey_, which Rebuild needs afterwards.
void CBaseFontSheet::clear_sheets() {
  MemFree(glyphs_);
  glyphs_ = nullptr;
  for (CTexture*& t : textures_)
    if (t) {
      ScopedLock lock(&TextureLock);
      t->Release();
      t = nullptr;
    }
  std::memset(index_, 0xFF, sizeof index_);
  sheet_width_ = sheet_height_ = sheet_count_ = font_size_ = glyph_count_ = 0;
}

uint16_t CBaseFontSheet::CodeToIndex(uint32_t code) {
  const auto c = uint16_t(code);
  if (code > 0xFFFF) return kNoGlyph;
  if (c <= 0xFF) return c;
  // The 16-bit subtraction wraps for codes below the base, so one comparison checks both ends of
  // the range. Code 0x82A0 gives 0x25F, slot 607. The tests must stay in this order because the
  // later two ranges overlap. The highest result, 0x322B, is 12843, the last slot of index_.
  if (uint16_t(c - 0x8041) <= 0x1FBE) return uint16_t(c - 0x8041);
  if (uint16_t(c - 0xC082) <= 0x2E7D) return uint16_t(c - 0xC082);
  if (uint16_t(c - 0xCA23) <= 0x322B) return uint16_t(c - 0xCA23);
  return kNoGlyph;
}

const GlyphRecord* CBaseFontSheet::Glyph(const char* text, int* bytes) const {
  int n = 0;
  uint32_t code = font_sheet_code(text, &n);
  // The length is reported even when no glyph is found, so a caller can step over an unknown
  // character.
  if (bytes) *bytes = n;
  uint16_t i = const_cast<CBaseFontSheet*>(this)->CodeToIndex(code);
  if (i == kNoGlyph || !glyphs_) return nullptr;
  uint16_t g = index_[i];
  // The count check matters for tables read from a file, whose entries are not checked on loading.
  if (g == kNoGlyph || g >= uint32_t(glyph_count_)) return nullptr;
  return &glyphs_[g];
}

bool CBaseFontSheet::GetGlyphInfo(const char* text, uint8_t* a, uint8_t* width, uint8_t* c) {
  const GlyphRecord* g = Glyph(text, nullptr);
  if (!g) return false;
  if (a) *a = g->a;
  if (width) *width = g->width;
  if (c) *c = g->c;
  return true;
}

int32_t* CBaseFontSheet::GetSize(int32_t* out) {
  *out = font_size_;
  return out;
}

// Needs the sheet size to be set. The count rises only on success, so sheet_count_ - 1 is the
// sheet being filled.
bool CBaseFontSheet::new_sheet() {
  if (sheet_count_ >= kFontSheets) return false;
  ScopedLock lock(&TextureLock);
  CTexture* t = g_texture_mgr ? g_texture_mgr->Create(sheet_width_, sheet_height_, kSheetCategory) : nullptr;
  if (!t) return false;
  textures_[sheet_count_++] = t;
  return true;
}

// Expects empty tables, because glyphs and sheets are added from the current counts. On failure it
// returns with what was built so far.
bool CBaseFontSheet::CreateFromText(const char* text, CFont* f, bool grey) {
  if (!f || !text) return false;
  grey_ = grey ? 1 : 0;
  // Taking the new reference first keeps the font alive when it is the one already held.
  f->AddRef();
  if (font_) font_->Release();
  font_ = f;
  // One record for each slot is enough, since a slot receives at most one glyph.
  glyphs_ = static_cast<GlyphRecord*>(MemAllocZero(kCodeIndexCount * sizeof(GlyphRecord)));
  if (!glyphs_) return false;
  for (uint32_t i = 0; i < kCodeIndexCount; ++i) glyphs_[i].sheet = 255;
  std::memset(index_, 0xFF, sizeof index_);
  std::memset(g_row_fill, 0, sizeof g_row_fill);
  const int32_t size = int32_t(f->GetSize()), h = size + 2;
  const uint64_t n = std::strlen(text);
  // Finds the smallest power of two whose square holds n cells of h by h. For size 16 and 100
  // bytes, h is 18 and the need is 32400, so side becomes 256. Counting bytes overestimates
  // two-byte text; what a clamped size cannot hold goes to further sheets.
  uint64_t side = 1;
  while (side * side < n * uint64_t(h) * uint64_t(h)) side <<= 1;
  const DeviceCaps& caps = g_adapter_info.caps;
  const uint64_t max_w = caps.max_texture_width ? caps.max_texture_width : 2048;
  const uint64_t max_h = caps.max_texture_height ? caps.max_texture_height : 2048;
  sheet_width_ = int32_t(side < max_w ? side : max_w);
  sheet_height_ = int32_t(side < max_h ? side : max_h);
  font_size_ = size;
  // Rows of one sheet: as many cells as its height holds, within the
  // row-fill array. A sheet lower than one cell holds no row at all.
  int32_t rows = sheet_height_ / h;
  if (rows > kSheetRows) rows = kSheetRows;
  if (rows <= 0 || !new_sheet()) return false;
  for (const char* p = text; *p;) {
    int bytes = 0;
    const uint32_t code = font_sheet_code(p, &bytes);
    // Each character searches from the top row, so a narrow one can fill a gap left by a wider
    // one.
    int32_t r = 0;
    for (bool done = false; !done;) {
      // Set on each try, because the previous one may have opened a new sheet.
      f->SetTarget(textures_[sheet_count_ - 1]);
      f->Begin(false);
      ABC abc{};
      f->GetGlyphMetrics(code, &abc);
      const int32_t w = int32_t(abc.abcB) + 2;
      if (g_row_fill[r] + w < sheet_width_) {
        const uint16_t i = CodeToIndex(code);
        // A repeated or unmapped character is passed over without using space.
        if (i != kNoGlyph && index_[i] == kNoGlyph) {
          const int32_t x = g_row_fill[r], y = r * h;
          if (grey_)
            f->DrawCharGray(x + 1, y + 1, 0xFFFFFFFF, code);
          else
            f->DrawChar(x + 1, y + 1, 0xFFFFFFFF, code);
          // The cell has a one-pixel border, so a B width of 10 gives w = 12. With h = 18, the
          // first cell of the second row spans 0 to 12 across and 18 to 36 down. A and C keep only
          // their low byte, so -1 is stored as 255.
          glyphs_[glyph_count_] = GlyphRecord{uint8_t(sheet_count_ - 1), uint8_t(abc.abcA), uint8_t(w),
                                              uint8_t(abc.abcC), uint16_t(x), uint16_t(y), uint16_t(x + w),
                                              uint16_t(y + h)};
          index_[i] = uint16_t(glyph_count_++);
          g_row_fill[r] += w;
        }
        done = true;
      } else if (++r >= rows) {
        // The fill counts describe one sheet only, so they restart with the next.
        std::memset(g_row_fill, 0, sizeof g_row_fill);
        r = 0;
        if (!new_sheet()) {
          f->End();
          return false;
        }
      }
      f->End();
    }
    p += bytes;
  }
  f->SetTarget(nullptr);
  for (int i = 0; i < sheet_count_; ++i) textures_[i]->UpdateTexture();
  return true;
}

bool CBaseFontSheet::CreateFromLFD(const uint8_t* d, size_t size, const char* source, uint32_t parameter) {
  if (!d || size < kLfdHeaderBytes || strncasecmp(reinterpret_cast<const char*>(d), "LFD", 4) != 0 || d[3] != 0) {
    refuse("LFD");
    return false;
  }
  const uint32_t sheets = d[5], glyphs = le16(d + 10);
  if (sheets > kFontSheets) {
    refuse("SHEET COUNT");
    return false;
  }
  // For 2 sheets and 100 glyphs, names start at 25700, records at 25764, and the file needs at
  // least 26964 bytes.
  const size_t names_at = kLfdHeaderBytes + kLfdTableBytes, records_at = names_at + kLfdNameBytes * sheets;
  if (size < records_at + sizeof(GlyphRecord) * size_t(glyphs)) {
    refuse("SIZE");
    return false;
  }
  // Allocated before the old sheets are cleared, so running out of memory leaves them usable.
  auto* records = static_cast<GlyphRecord*>(MemAllocZero(sizeof(GlyphRecord) * (glyphs ? glyphs : 1)));
  if (!records) return false;
  clear_sheets();
  font_size_ = d[4];
  sheet_count_ = int32_t(sheets);
  sheet_width_ = le16(d + 6);
  sheet_height_ = le16(d + 8);
  glyph_count_ = int32_t(glyphs);
  for (uint32_t i = 0; i < sheets; ++i) {
    // Without a source the metrics load but the textures stay null.
    if (!source) continue;
    // The extra byte ends a name that fills its whole field.
    char name[kLfdNameBytes + 1] = {};
    std::memcpy(name, d + names_at + kLfdNameBytes * i, kLfdNameBytes);
    GameLog::Print("　");
    ScopedLock lock(&TextureLock);
    if (!g_texture_mgr) continue;
    // A leading dot marks a path prefix, joined to the name as it stands, so it must bring its own
    // separator. A path that is too long leaves the texture null.
    if (source[0] == '.') {
      char path[kGamePathMax];
      if (std::snprintf(path, sizeof path, "%s%s", source, name) < int(sizeof path))
        textures_[i] = g_texture_mgr->FindOrCreateFromFile(path, parameter, 0);
    } else {
      textures_[i] = g_texture_mgr->FindOrCreateFromLAG(source, name, parameter);
    }
  }
  for (uint32_t i = 0; i < kCodeIndexCount; ++i) index_[i] = le16(d + kLfdHeaderBytes + 2 * i);
  // A raw copy, which relies on the packed record layout and a little-endian machine.
  std::memcpy(records, d + records_at, sizeof(GlyphRecord) * glyphs);
  glyphs_ = records;
  return true;
}

bool CBaseFontSheet::CreateFromFile(const char* file_name, const char* source, uint32_t parameter) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!GameFile::Load(file_name, &data, &size)) return false;
  bool ok = CreateFromLFD(data, size, source, parameter);
  // The loader copies what it keeps, so the file data can go on success and failure alike.
  MemFree(data);
  return ok;
}

bool CBaseFontSheet::Rebuild(const char* text) {
  // Sheets loaded only from an LFD file have no font to redraw with.
  if (!font_) return false;
  CFont* f = font_;
  f->AddRef();
  clear_sheets();
  bool ok = CreateFromText(text, f, grey_ != 0);
  f->Release();
  return ok;
}
