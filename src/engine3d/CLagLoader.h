// The reader of LAG picture archives: one entry, converted to 32-bit pixels
// and wrapped as a complete DDS file image in memory, so that the texture
// code can load it as it loads a file.
#pragma once
#include <cstdint>

// Pixel layouts of an entry; 4..7 are 0..3 LZSS-compressed.
enum LagFormat : uint32_t {
  kLag4Bit = 0,    // one 16-bit word of four 4-bit elements, element 0 in bits 12-15
  kLag8Bit = 1,    // four bytes
  kLag16Bit = 2,   // four 16-bit words
  kLagFloat = 3,   // four floats, nominal range 0..1
  kLag4BitLzss = 4,
  kLag8BitLzss = 5,
  kLag16BitLzss = 6,
  kLagFloatLzss = 7,
};

inline constexpr uint32_t kLagHeaderBytes = 8;
inline constexpr uint32_t kLagEntryBytes = 32;
inline constexpr uint32_t kLagDdsHeaderBytes = 128;
inline constexpr uint32_t kLagMaxSide = 0xFFFF;  // what the DDS header's fields hold

#pragma pack(push, 1)
struct LagEntry {
  char name[16];  // NUL-terminated within the field
  uint32_t width;
  uint32_t height;
  uint32_t format;
  uint32_t size;  // data bytes after this header
};
#pragma pack(pop)
static_assert(sizeof(LagEntry) == kLagEntryBytes);

// The error text of the last failed load; valid until the next load.
extern char LagErrorText[128];

class CLagLoader {
 public:
  CLagLoader() = default;
  CLagLoader(const CLagLoader&) = delete;
  CLagLoader& operator=(const CLagLoader&) = delete;

  virtual uint32_t Dither5(uint32_t value, int32_t x, int32_t y);
  virtual uint32_t Dither4(uint32_t value, int32_t x, int32_t y);
  virtual void ConvertPixels(int32_t width, int32_t height, uint32_t src_format, const void* source,
                             uint32_t dst_format, void* destination);
  // The entry's pixel length, 0 when it cannot be found or read. With
  // `pixels`, *pixels (at least that long) receives the uncompressed pixels.
  virtual uint32_t ReadEntry(const char* lag_file, const char* entry_name, int32_t* width, int32_t* height,
                             uint8_t** pixels, uint32_t* format);
  // 0 for a format above 7 or a length past 32 bits.
  virtual uint32_t GetDataSize(uint32_t width, uint32_t height, uint32_t format);
  virtual bool IsCompressed(uint32_t format);
  // Decodes `count` bytes from at most `source_size` stream bytes; false
  // when the stream ends first (what was decoded stays written).
  virtual bool DecodeLzss(const uint8_t* source, uint32_t source_size, uint8_t** out, uint32_t count);
  virtual ~CLagLoader();
  // Null on success, else LagErrorText.
  virtual const char* Load(const char* lag_file, const char* entry_name);
  virtual void FreeImage();
  virtual void GetImage(uint8_t** out_image, int32_t* out_pitch);
  virtual void GetSize(int32_t* out_width, int32_t* out_height);
  virtual uint32_t GetDdsSize();
  virtual uint8_t* GetDdsData();
  // Into locked surface memory of a D3DFORMAT: 21, 22 as they are, 23, 24,
  // 25 and 26, 30 dithered; false for any other format or a rectangle that
  // leaves the picture.
  virtual bool CopyRectToSurface(int32_t dst_x, int32_t dst_y, int32_t src_x, int32_t src_y, int32_t width,
                                 int32_t height, void* bits, int32_t pitch, uint32_t d3d_format);
  virtual bool CopyToSurface(void* bits, int32_t pitch, uint32_t d3d_format);

  uint8_t* image = nullptr;  // the DDS image block
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
};
