// The texture registry: a fixed table of records, each owning one reference
// to an engine texture. Pictures are loaded by "CID_" label from the label
// archives; render targets, sized offscreen textures and screen copies are
// made here too. The record pointer is the handle sprites and layers keep.
#pragma once
#include <cstddef>
#include <cstdint>

class CTexture;
struct sprite_rec;

inline constexpr int kTexRecords = 768;
// Index 0 and the gap at 576 are never handed out.
inline constexpr int kTexFileFirst = 1;
inline constexpr int kTexFileLast = 575;
inline constexpr int kTexTargetFirst = 577;
inline constexpr int kTexTargetLast = 767;
inline constexpr int kTexNameMax = 255;

// The picture loader's mosaic switch; the run function sets it off at start.
extern uint8_t tex_mosaic_sw;

struct tex_rec {
  uint8_t used;
  uint8_t target;  // made by tex_target_make
  int32_t id;      // index in tex_tbl
  int32_t width, height;
  int32_t x_ofs, y_ofs;  // drawing offset of the picture inside its container
  CTexture* texture;     // one reference, or null
  char name[kTexNameMax + 1];
};
static_assert(offsetof(tex_rec, id) == 4);
static_assert(offsetof(tex_rec, x_ofs) == 16);

extern tex_rec tex_tbl[kTexRecords];
extern int32_t tex_count;

// Clears the table, both search cursors and the count (at start).
void tex_init();
// A free record of the file range (created 0) or of the render-target
// range; null when that range is full.
tex_rec* tex_entry(int32_t created);
// Releases the texture and clears the record; null or free: nothing.
void tex_free(tex_rec* t);
void tex_free_all();
// A file record holding the picture of `label`; null when the label cannot
// be loaded, no file record is free or the container cannot be converted.
// A record whose texture could not be made comes back with a null texture.
tex_rec* tex_load(const char* label);
// The same for the current event picture evt_cg_label, with its "_DL" and
// "_M" variants.
tex_rec* tex_load_cg();
// A render-target record of the rounded size; its texture may be null.
tex_rec* tex_target_make(int32_t width, int32_t height, const char* name);
// Replaces the record's texture by an empty plain one of the rounded size.
void tex_make_size(tex_rec* t, int32_t width, int32_t height);
// A file record holding a copy of the back buffer, or null.
tex_rec* tex_screen_copy();
// Binds the record to the sprite and places it.
void spr_tex_set(sprite_rec* s, tex_rec* t, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                 int32_t priority);

// 1 with the "_M" label of evt_cg_label written to `out` (kMozLabelSize
// bytes) when that variant applies.
inline constexpr int kMozLabelSize = 72;
int32_t sys_moz_chk(char* out);
int32_t dl_data_chk();
// Copies the colour of every opaque source pixel over the destination at the
// same row and column; both are 32-bit TGA images.
void tga_alpha_copy(uint8_t* dst, const uint8_t* src);
// A TGA image's byte size from its header.
uint32_t tga_size(const uint8_t* tga);
// The side rounding of render targets and sized textures.
void tex_round_size(int32_t* width, int32_t* height);
