/*
 * Hands out texture records from a fixed table and fills them with pictures, render targets, empty
 * textures or screen copies. A picture load goes from label to archive entry, then to a record; an
 * entry that is a container is converted to a TGA image before the engine makes the texture.
 * tex_entry claims a record, and tex_free releases its texture and clears it, also when a
 * conversion fails. Engine calls that create or release textures directly are made under
 * TextureLock.
 */
#include "base/tex.h"

#include <cstdio>
#include <cstring>

#include "base/evt_cg.h"
#include "base/filectrl.h"
#include "base/gameflag.h"
#include "base/mem.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/texfile.h"
#include "framework/AppState.h"
#include "framework/CCriticalSection.h"
#include "framework/Game3D.h"
#include "framework/Managers.h"

tex_rec tex_tbl[kTexRecords];
int32_t tex_count;

uint8_t tex_mosaic_sw;

namespace {

constexpr uint32_t kPictureCategory = 12;
constexpr uint32_t kPicture16Category = 13;
static_assert(kMozLabelSize >= kEvtCgLabelSize + 3);

// Both ends are inclusive; cursor is the index where the next search begins.
struct tex_range {
  int32_t first, last, cursor;
};
tex_range g_file_range{kTexFileFirst, kTexFileLast, kTexFileFirst};
tex_range g_target_range{kTexTargetFirst, kTexTargetLast, kTexTargetFirst};

void name_copy(tex_rec* t, const char* name) { std::snprintf(t->name, sizeof t->name, "%s", name ? name : ""); }

void texture_release(tex_rec* t) {
  if (!t->texture) return;
  ScopedLock lock(&TextureLock);
  t->texture->Release();
  t->texture = nullptr;
}

void size_from_image(tex_rec* t) {
  if (!t->texture) return;
  t->width = int32_t(t->texture->GetImageWidth());
  t->height = int32_t(t->texture->GetImageHeight());
}

// Holds for 4-byte pixels only: with w 256, x 3 and y 2 the pixel lies 2060 bytes past the header.
uint8_t* tga_pixel(uint8_t* tga, int32_t w, int32_t x, int32_t y) {
  return tga + kTgaHeaderSize + (size_t(y) * size_t(w) + size_t(x)) * 4;
}

int32_t tga_w(const uint8_t* tga) { return tga[12] | tga[13] << 8; }
int32_t tga_h(const uint8_t* tga) { return tga[14] | tga[15] << 8; }

// Pastes the mosaic variant over a converted picture; a variant that is not
// a container is left out.
void mosaic_paste(uint8_t* tga, const char* label) {
  uint32_t size = 0;
  void* data = cls_filectrl_load_label_size(label, &size);
  if (!data) return;
  uint8_t* over = texfile_chk(data, size) ? texfile_to_tga(data, size, nullptr, nullptr) : nullptr;
  mem_free(data);
  if (!over) return;
  tga_alpha_copy(tga, over);
  mem_free(over);
}

// Makes the record's texture from a loaded entry, which it frees. False
// when a container could not be converted (the record is then released).
bool texture_from_entry(tex_rec* t, void* data, uint32_t size, uint32_t category, const char* mosaic) {
  // An entry that is no container goes to the engine as it is; a texture that cannot be made still
  // counts as success and leaves a null pointer.
  if (!texfile_chk(data, size)) {
    t->texture = LoadTextureFromMemory(data, size, category, false);
    mem_free(data);
    return true;
  }
  uint8_t* tga = texfile_to_tga(data, size, &t->x_ofs, &t->y_ofs);
  mem_free(data);
  if (!tga) {
    tex_free(t);
    return false;
  }
  if (mosaic) mosaic_paste(tga, mosaic);
  t->texture = LoadTextureFromMemory(tga, tga_size(tga), category, false);
  mem_free(tga);
  return true;
}

// Loads a label into a new file record named after it.
tex_rec* load_entry(const char* label, void** data, uint32_t* size) {
  CLS_FILECTRL_ID id{};
  // The entry is loaded before a record is claimed, so a label that fails takes up no record.
  if (!cls_filectrl_id_get(label, &id) || !(*data = cls_filectrl_load(&id, nullptr))) return nullptr;
  tex_rec* t = tex_entry(0);
  if (!t) {
    mem_free(*data);
    return nullptr;
  }
  name_copy(t, label);
  *size = cls_filectrl_size(&id);
  return t;
}

}  // namespace

// Zeroing drops texture pointers without releasing them; a table in use needs tex_free_all first.
void tex_init() {
  std::memset(tex_tbl, 0, sizeof tex_tbl);
  tex_count = 0;
  g_file_range.cursor = kTexFileFirst;
  g_target_range.cursor = kTexTargetFirst;
}

tex_rec* tex_entry(int32_t created) {
  tex_range& r = created ? g_target_range : g_file_range;
  int32_t n = r.last - r.first + 1;
  for (int32_t k = 0; k < n; ++k) {
    // The search starts at the cursor and wraps: in the range 1..575 with the cursor at 575, k 0
    // tries 575 and k 1 tries 1.
    int32_t i = r.first + (r.cursor - r.first + k) % n;
    tex_rec* t = &tex_tbl[i];
    if (t->used) continue;
    std::memset(t, 0, sizeof *t);
    t->id = i;
    name_copy(t, "create");
    t->used = 1;
    ++tex_count;
    // The next search starts after this record, so if it is freed at once its index is not the
    // first one tried.
    r.cursor = i + 1 > r.last ? r.first : i + 1;
    return t;
  }
  return nullptr;
}

// The pointer stays usable after this, as records live in the table, but it reads as an empty
// record until claimed again.
void tex_free(tex_rec* t) {
  if (!t || !t->used) return;
  texture_release(t);
  std::memset(t, 0, sizeof *t);
  --tex_count;
}

void tex_free_all() {
  for (tex_rec& t : tex_tbl) tex_free(&t);
}

tex_rec* tex_load(const char* label) {
  uint32_t category = sys_save_u8(SYS_SAVE_DRAW16) ? kPicture16Category : kPictureCategory;
  g_app_state.clock_reset_request = 10;
  void* data = nullptr;
  uint32_t size = 0;
  tex_rec* t = load_entry(label, &data, &size);
  // On false the data and the record have already been freed, so nothing is left to undo.
  if (!t || !texture_from_entry(t, data, size, category, nullptr)) return nullptr;
  size_from_image(t);
  cg_list_add(label);
  return t;
}

tex_rec* tex_load_cg() {
  char label[kMozLabelSize];
  std::snprintf(label, sizeof label, "%s_DL", evt_cg_label);
  if (!cls_filectrl_label_chk(label)) std::snprintf(label, sizeof label, "%s", evt_cg_label);
  g_app_state.clock_reset_request = 10;
  void* data = nullptr;
  uint32_t size = 0;
  tex_rec* t = load_entry(label, &data, &size);
  if (!t) return nullptr;
  char mosaic[kMozLabelSize];
  bool with_mosaic = sys_moz_chk(mosaic) != 0;
  // Event pictures keep 32-bit colour whatever the drawing setting.
  if (!texture_from_entry(t, data, size, kPictureCategory, with_mosaic ? mosaic : nullptr)) return nullptr;
  size_from_image(t);
  // The list gets the plain label even when the "_DL" picture was loaded.
  cg_list_add(evt_cg_label);
  return t;
}

void tex_round_size(int32_t* w, int32_t* h) {
  if (g_adapter_info.caps.square_only) return;
  // The larger rounded side serves for both: 640x480 gives 1024 and 512, so 1024x1024.
  int32_t side = tex_size_pow2(*w) > tex_size_pow2(*h) ? tex_size_pow2(*w) : tex_size_pow2(*h);
  *w = *h = side;
}

tex_rec* tex_target_make(int32_t w, int32_t h, const char* name) {
  tex_rec* t = tex_entry(1);
  if (!t) return nullptr;
  tex_round_size(&w, &h);
  {
    ScopedLock lock(&TextureLock);
    t->texture = g_texture_mgr ? g_texture_mgr->CreateRenderTarget(w, h, kPictureCategory) : nullptr;
  }
  name_copy(t, name);
  t->target = 1;
  // The rounded size is stored, not the one asked for, and it is set even without a texture.
  t->width = w;
  t->height = h;
  return t;
}

void tex_make_size(tex_rec* t, int32_t w, int32_t h) {
  if (!t) return;
  texture_release(t);
  tex_round_size(&w, &h);
  {
    ScopedLock lock(&TextureLock);
    t->texture = g_texture_mgr ? g_texture_mgr->Create(w, h, kPictureCategory) : nullptr;
  }
  name_copy(t, "make_size");
  t->width = w;
  t->height = h;
  // The engine's own size replaces the requested one when a texture was made.
  size_from_image(t);
}

tex_rec* tex_screen_copy() {
  tex_rec* t = tex_entry(0);
  if (!t) return nullptr;
  t->texture = Game3D::CopyBackBuffer();
  size_from_image(t);
  return t;
}

void spr_tex_set(sprite_rec* s, tex_rec* t, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                 int32_t priority) {
  if (!s) return;
  spr_tex_bind(s, t);
  spr_size_set(s);
  s->x = x;
  s->y = y;
  s->src_x = sx;
  s->src_y = sy;
  s->width = s->src_w = w;
  s->height = s->src_h = h;
  s->priority = priority;
  std::memset(s->color, 255, sizeof s->color);
}

int32_t dl_data_chk() {
  for (const char* label : {"FID_DL", "FID_DL_DAT", "DID_DL", "DID_DL_DAT"})
    if (cls_filectrl_label_chk(label)) return 1;
  return 0;
}

int32_t sys_moz_chk(char* out) {
  // out is written only past this point, so read it only after a result of 1.
  if (dl_data_chk()) return 0;
  std::snprintf(out, kMozLabelSize, "%s_M", evt_cg_label);
  return cls_filectrl_label_chk(out) ? 1 : 0;
}

uint32_t tga_size(const uint8_t* tga) {
  // Other depths count as 0 bytes, leaving header and footer; 256x256 at 32 bits has 262144 pixel
  // bytes.
  uint32_t bytes = tga[16] == 8 ? 1 : tga[16] == 24 ? 3 : tga[16] == 32 ? 4 : 0;
  return uint32_t(tga_w(tga)) * uint32_t(tga_h(tga)) * bytes + kTgaHeaderSize + kTgaFooterSize;
}

void tga_alpha_copy(uint8_t* dst, const uint8_t* src) {
  if (dst[16] != 32 || src[16] != 32) return;
  int32_t dw = tga_w(dst), dh = tga_h(dst), sw = tga_w(src), sh = tga_h(src);
  for (int32_t y = 0; y < sh && y < dh; ++y)
    for (int32_t x = 0; x < sw && x < dw; ++x) {
      const uint8_t* s = tga_pixel(const_cast<uint8_t*>(src), sw, x, y);
      // Only fully opaque pixels are copied, and just their three colour bytes, so the destination
      // keeps its alpha.
      if (s[3] == 255) std::memcpy(tga_pixel(dst, dw, x, y), s, 3);
    }
}
