// The program's image container "CLS_TEXFILE" and its conversion into the
// uncompressed 32-bit TGA image that texture creation reads.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kTexfileMaxSide = 4096;
inline constexpr uint32_t kTexfileRecordSize = 112;
inline constexpr uint32_t kTgaHeaderSize = 18;
inline constexpr uint32_t kTgaFooterSize = 28;
inline constexpr uint32_t kTexChannelAlpha = 0xFFFF;

enum TexfileKind : uint8_t { TEXFILE_PAL256 = 2, TEXFILE_RGB = 4, TEXFILE_RGBA = 5 };

// The image record, at the offset the container's directory names.
struct texfile_rec {
  uint8_t unused0[4];
  uint16_t version;  // 1
  uint8_t unused1[22];
  uint32_t width;
  uint32_t height;
  int32_t x_ofs;
  int32_t y_ofs;
  uint8_t unused2[4];
  uint8_t storage;  // 0 interleaved, 1 channel planes
  uint8_t kind;
  uint8_t unused3[6];
  uint32_t channel[4];     // 0 red, 1 green, 2 blue, 0xFFFF alpha
  uint32_t plane_ofs[4];   // from the record
  uint32_t plane_size[4];
  uint32_t palette_ofs;    // from the record
  uint32_t palette_size;
};
static_assert(sizeof(texfile_rec) == kTexfileRecordSize);
static_assert(offsetof(texfile_rec, width) == 28);
static_assert(offsetof(texfile_rec, storage) == 48);
static_assert(offsetof(texfile_rec, channel) == 56);
static_assert(offsetof(texfile_rec, plane_ofs) == 72);
static_assert(offsetof(texfile_rec, palette_ofs) == 104);

int32_t texfile_chk(const void* data, uint32_t size);
int32_t tex_size_pow2(int32_t n);
// Converts a container of `size` bytes into a new tracked TGA block
// ("tga"; release with mem_free), or null. When x_ofs and y_ofs are given
// they receive the drawing offset a texture keeps: the record's for kind 4,
// 0 for kinds 2 and 5 (which carry the offset inside the padded image).
// A record whose sizes, offsets, planes or palette do not fit the data is
// refused with a message.
uint8_t* texfile_to_tga(const void* data, uint32_t size, int32_t* x_ofs, int32_t* y_ofs);
uint32_t tga_size(int32_t bw, int32_t bh);
// Decodes the pixels of a checked record into a BW x BH BGRA area.
void texfile_decode(const uint8_t* rec, uint32_t rec_avail, uint8_t* pixels, int32_t bw, int32_t bh, int32_t x_ofs,
                    int32_t y_ofs);
// Decodes one plane into byte c of every pixel (stride s bytes).
void texfile_plane_decode(uint8_t* pixels, int32_t s, int32_t c, const uint8_t* plane, uint32_t plane_size, int32_t bw,
                          int32_t bh, int32_t pw, int32_t ph, int32_t x_ofs, int32_t y_ofs);
