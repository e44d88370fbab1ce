// Game3D: the capability record and its log, formats by category, format
// names and result texts.
#include <cstdio>
#include <cstring>

#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/D3DErrorText.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"

namespace {

// Returns 1 or 0, not the masked word: D3DDEVCAPS_HWTRANSFORMANDLIGHT is 0x10000, which would be
// cut to 0 if it were stored in a byte directly.
uint8_t bit(DWORD word, DWORD mask) { return (word & mask) ? 1 : 0; }

// Spreads one capability word over n bytes, out[i] answering masks[i]. Both arrays must hold at
// least n entries, as neither length is checked.
void read_bits(DWORD word, const DWORD* masks, int n, uint8_t* out) {
  for (int i = 0; i < n; ++i) out[i] = bit(word, masks[i]);
}

// The order of each mask table is the index order of the byte array it fills in DeviceCaps. The
// label arrays in the log functions follow the same order, so moving an entry here means moving
// its label too; kCmp[1] is EQUAL and so is label 1.
constexpr DWORD kCmp[8] = {D3DPCMPCAPS_ALWAYS, D3DPCMPCAPS_EQUAL, D3DPCMPCAPS_GREATER, D3DPCMPCAPS_GREATEREQUAL,
                           D3DPCMPCAPS_LESS,   D3DPCMPCAPS_LESSEQUAL, D3DPCMPCAPS_NEVER, D3DPCMPCAPS_NOTEQUAL};
// Used for both the source and the destination blend word. kBlendWords names the same fourteen
// entries in the same order.
constexpr DWORD kBlend[14] = {D3DPBLENDCAPS_BLENDFACTOR,  D3DPBLENDCAPS_BOTHINVSRCALPHA, D3DPBLENDCAPS_BOTHSRCALPHA,
                              D3DPBLENDCAPS_DESTALPHA,    D3DPBLENDCAPS_DESTCOLOR,       D3DPBLENDCAPS_INVDESTALPHA,
                              D3DPBLENDCAPS_INVDESTCOLOR, D3DPBLENDCAPS_INVSRCALPHA,     D3DPBLENDCAPS_INVSRCCOLOR,
                              D3DPBLENDCAPS_ONE,          D3DPBLENDCAPS_SRCALPHA,        D3DPBLENDCAPS_SRCALPHASAT,
                              D3DPBLENDCAPS_SRCCOLOR,     D3DPBLENDCAPS_ZERO};
constexpr DWORD kAddress[6] = {D3DPTADDRESSCAPS_BORDER, D3DPTADDRESSCAPS_CLAMP,      D3DPTADDRESSCAPS_INDEPENDENTUV,
                               D3DPTADDRESSCAPS_MIRROR, D3DPTADDRESSCAPS_MIRRORONCE, D3DPTADDRESSCAPS_WRAP};
// Unlike the comparison and blend tables, this one is not alphabetical; the nine stencil labels in
// log_groups_5_to_7 repeat this order.
constexpr DWORD kStencil[9] = {D3DSTENCILCAPS_KEEP,    D3DSTENCILCAPS_ZERO,   D3DSTENCILCAPS_REPLACE,
                               D3DSTENCILCAPS_INCRSAT, D3DSTENCILCAPS_DECRSAT, D3DSTENCILCAPS_INVERT,
                               D3DSTENCILCAPS_INCR,    D3DSTENCILCAPS_DECR,   D3DSTENCILCAPS_TWOSIDED};
// The filter tables from here to kStretch fill fields that are stored in the record but not
// printed by the log functions.
constexpr DWORD kMag[5] = {D3DPTFILTERCAPS_MAGFPOINT, D3DPTFILTERCAPS_MAGFLINEAR, D3DPTFILTERCAPS_MAGFANISOTROPIC,
                           D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD, D3DPTFILTERCAPS_MAGFGAUSSIANQUAD};
constexpr DWORD kMin[5] = {D3DPTFILTERCAPS_MINFPOINT, D3DPTFILTERCAPS_MINFLINEAR, D3DPTFILTERCAPS_MINFANISOTROPIC,
                           D3DPTFILTERCAPS_MINFPYRAMIDALQUAD, D3DPTFILTERCAPS_MINFGAUSSIANQUAD};
constexpr DWORD kMip[2] = {D3DPTFILTERCAPS_MIPFPOINT, D3DPTFILTERCAPS_MIPFLINEAR};
// Same bit names as the texture filters, but tested against the separate StretchRectFilterCaps
// word.
constexpr DWORD kStretch[4] = {D3DPTFILTERCAPS_MINFPOINT, D3DPTFILTERCAPS_MAGFPOINT, D3DPTFILTERCAPS_MINFLINEAR,
                               D3DPTFILTERCAPS_MAGFLINEAR};

const char* const kBlendWords[14] = {"BLEND FACTOR", "BOTH INVSRC",    "BOTH SRC",       "DEST ALPHA",   "DEST COLOR",
                                     "INV DEST ALPHA", "INV DEST COLOR", "INV SRC ALPHA", "INV SRC COLOR", "ONE",
                                     "SRC ALPHA",    "SRC ALPHA SAT",  "SRC COLOR",      "ZERO"};

// Writes one log line with a circle for present and a cross for absent. The label goes through %s,
// so a percent sign in it is not read as a format.
void flag(const char* label, bool on) {
  GameLog::Print("　　　[ %s ] %s", on ? "○" : "×", label);
  GameLog::NewLine();
}

void bold(const char* title) {
  GameLog::PrintBold("%s", title);
  GameLog::NewLine();
}

// Prints the first half of the record. The loops pair labels with bytes by index alone, so their
// bounds must match the counts that ReadDeviceCaps passes to read_bits.
void log_flags_1_to_4(const DeviceCaps& c) {
  bold("　デバイス能力");
  flag("ピュアデバイス", c.pure_device);
  flag("ハードウェアＴｎＬ", c.hw_tnl);
  flag("ハードウェアラスタライズ", c.hw_rasterization);
  flag("縮小異方性フィルタリング", c.min_anisotropic);
  flag("拡大異方性フィルタリング", c.mag_anisotropic);
  flag("ディザリング", c.dither);
  flag("深度バイアス", c.depth_bias);
  flag("Ｗバッファ", c.w_buffer);
  flag("ミップマップ自動生成", c.auto_mipmap);
  bold("　深度テスト能力");
  const char* const z[8] = {"深度テスト ALWAYS", "深度テスト EQUAL", "深度テスト GREATER", "深度テスト GREATER EQUA",
                            "深度テスト LESS",   "深度テスト LESS EQUAL", "深度テスト NEVER", "深度テスト NOT EQUAL"};
  for (int i = 0; i < 8; ++i) flag(z[i], c.z_cmp[i]);
  char label[64];
  bold("　ソースブレンド能力");
  for (int i = 0; i < 14; ++i) {
    // In UTF-8 the longest label takes 21 bytes of Japanese, a space and 14 letters, 36 in all,
    // which leaves room in the 64 bytes. snprintf would cut a longer one rather than overrun.
    snprintf(label, sizeof label, "ソースブレンド %s", kBlendWords[i]);
    flag(label, c.src_blend[i]);
  }
  bold("　テストブレンド能力");
  for (int i = 0; i < 14; ++i) {
    snprintf(label, sizeof label, "テストブレンド %s", kBlendWords[i]);
    flag(label, c.dest_blend[i]);
  }
}

// The text is itself the format, so it must hold exactly one %u for the value.
void number(const char* fmt, uint32_t v) {
  GameLog::Print(fmt, v);
  GameLog::NewLine();
}

// A variadic call passes a float as a double in any case; the cast spells that out. The format
// must hold exactly one floating-point conversion.
void real(const char* fmt, float v) {
  GameLog::Print(fmt, double(v));
  GameLog::NewLine();
}

void log_groups_5_to_7(const DeviceCaps& c) {
  bold("　テクスチャ能力");
  flag("キューブマップ", c.cube_map);
  flag("ミップマップ", c.mip_map);
  flag("パースペクティブコレクト", c.perspective);
  // Direct3D reports these two as restrictions, while the labels name the freedom. The negation
  // turns "powers of two only" into a cross beside "sizes other than powers of two"; the
  // square-only flag is treated the same way.
  flag("２のべき乗以外のテクスチャ", !c.pow2_only);
  flag("正方形以外のテクスチャ", !c.square_only);
  const char* const address[6] = {"テクスチャ BORDER", "テクスチャ CLAMP",  "テクスチャ INDEPENDENT",
                                  "テクスチャ MIRROR", "テクスチャ MIRROR RONCE", "テクスチャ WRAP"};
  for (int i = 0; i < 6; ++i) flag(address[i], c.address[i]);
  number("　　　テクスチャ最大横幅 [ %u ]", c.max_texture_width);
  number("　　　テクスチャ最大縦幅 [ %u ]", c.max_texture_height);
  number("　　　テクスチャ最大リピート数 [ %u ]", c.max_texture_repeat);
  number("　　　テクスチャ最大アスペクト [ %u ]", c.max_texture_aspect);
  number("　　　テクスチャ異方性の次数 [ %u ]", c.max_anisotropy);
  bold("　ステンシル能力");
  const char* const st[9] = {"ステンシル KEEP",    "ステンシル ZERO",   "ステンシル REPLACE",
                             "ステンシル INCRSAT", "ステンシル DECRSAT", "ステンシル INVERT",
                             "ステンシル INCR",    "ステンシル DECR",   "ステンシル TWO SIDED"};
  for (int i = 0; i < 9; ++i) flag(st[i], c.stencil[i]);
  bold("　その他");
  real("　　　最大ｗ値 [ %lf ]", c.max_vertex_w);
  real("　　　ガードバンド　左 [ %.3lf ]", c.guard_left);
  real("　　　ガードバンド　上 [ %.3lf ]", c.guard_top);
  real("　　　ガードバンド　右 [ %.3lf ]", c.guard_right);
  real("　　　ガードバンド　下 [ %.3lf ]", c.guard_bottom);
  real("　　　ポイントサイズ [ %.3lf ]", c.max_point_size);
  number("　　　最大プリミティブ数 [ %u ]", c.max_primitive_count);
  number("　　　最大インデックス数 [ %u ]", c.max_vertex_index);
  number("　　　最大テクスチャステージ数 [ %u ]", c.max_blend_stages);
  number("　　　最大マルチテクスチャ数 [ %u ]", c.max_simultaneous_textures);
  number("　　　最大ハードウェアライト数 [ %u ]", c.max_active_lights);
  number("　　　最大ブレンドマトリックス数 [ %u ]", c.max_blend_matrices);
  number("　　　最大ブレンドインデックス数 [ %u ]", c.max_blend_matrix_index);
  number("　　　最大頂点シェーダー定数数 [ %u ]", c.max_vertex_shader_const);
  // A shader version word holds the major number in bits 8 to 15 and the minor in bits 0 to 7,
  // below a type tag in the high half. 0xFFFE0300 therefore prints as 3.0, and the masks keep the
  // tag out.
  GameLog::Print("　　　頂点シェーダーバージョン [ %u.%u ]", (c.vertex_shader_version >> 8) & 0xFF, c.vertex_shader_version & 0xFF);
  GameLog::NewLine();
  GameLog::Print("　　　ピクセルシェーダーバージョン[ %u.%u ]", (c.pixel_shader_version >> 8) & 0xFF, c.pixel_shader_version & 0xFF);
  GameLog::NewLine();
  number("　　　動的フロー制御命令のネスティング [ %u ]", c.dynamic_flow_depth);
  number("　　　静的フロー制御命令のネスティング [ %u ]", c.static_flow_depth);
}

// One row of the format choice: which list of supported formats to search, and what to look for in
// it.
struct Preference {
  int list;  // 0 depth-stencil, 1 texture, 2 render-target texture
  // Most wanted first. Slots left out of an initializer are zero, which is D3DFMT_UNKNOWN. A row
  // may also fill all five, as category 2 does, and then has no end mark.
  D3DFORMAT order[5];
};

// Categories 1..13 (7 is handled apart); UNKNOWN ends a list.
const Preference kPreferences[14] = {
    {},
    {0, {D3DFMT_D16_LOCKABLE, D3DFMT_D16, D3DFMT_D15S1}},
    {0, {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D24FS8}},
    {0, {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D24FS8, D3DFMT_D15S1}},
    {1, {D3DFMT_DXT1}},
    {1, {D3DFMT_DXT3, D3DFMT_DXT1}},
    {1, {D3DFMT_DXT5, D3DFMT_DXT3, D3DFMT_DXT1}},
    {},
    {2, {D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5}},
    {2, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}},
    {2, {D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F}},
    {1, {D3DFMT_A8, D3DFMT_A8R3G3B2, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4}},
    {1, {D3DFMT_A8R8G8B8}},
    {1, {D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_A8R3G3B2}},
};

// Looks a format up in one of the three lists of g_adapter_info.modes, which must be filled
// beforehand. An empty list gives false, so each query against it fails. A list number other than
// 0 or 1 selects the render-target list.
bool supported(int list, D3DFORMAT f) {
  const AdapterModeTable& t = g_adapter_info.modes;
  const int32_t n = list == 0 ? t.depth_count : list == 1 ? t.texture_count : t.target_count;
  const uint32_t* formats = list == 0 ? t.depth_formats : list == 1 ? t.texture_formats : t.target_formats;
  // The count is bounded by 256 as well, so a larger stored count cannot carry the search beyond
  // that many entries.
  for (int i = 0; i < n && i < 256; ++i)
    if (formats[i] == uint32_t(f)) return true;
  return false;
}

// A windowed back buffer takes the desktop's format; full screen takes the format of the 32-bit or
// the 16-bit mode, as Use32BitColor decides. The answer follows the current settings and is not
// remembered.
D3DFORMAT back_buffer_format() {
  const AdapterInfo& a = g_adapter_info;
  if (g_app_config.windowed) return D3DFORMAT(a.desktop.format);
  return D3DFORMAT(Game3D::Use32BitColor() ? a.full32.format : a.full16.format);
}

}  // namespace

namespace Game3D {

// Flattens the Direct3D structure into the program's own record, flags as bytes holding 0 or 1 and
// limits as plain numbers. It only reads its input and calls no device, so it can be run on any
// filled D3DCAPS9.
void ReadDeviceCaps(const D3DCAPS9& in, DeviceCaps* c) {
  c->pure_device = bit(in.DevCaps, D3DDEVCAPS_PUREDEVICE);
  c->hw_tnl = bit(in.DevCaps, D3DDEVCAPS_HWTRANSFORMANDLIGHT);
  c->hw_rasterization = bit(in.DevCaps, D3DDEVCAPS_HWRASTERIZATION);
  c->device_type = uint32_t(in.DeviceType);
  c->min_anisotropic = bit(in.TextureFilterCaps, D3DPTFILTERCAPS_MINFANISOTROPIC);
  c->mag_anisotropic = bit(in.TextureFilterCaps, D3DPTFILTERCAPS_MAGFANISOTROPIC);
  c->dither = bit(in.RasterCaps, D3DPRASTERCAPS_DITHER);
  c->depth_bias = bit(in.RasterCaps, D3DPRASTERCAPS_DEPTHBIAS);
  c->w_buffer = bit(in.RasterCaps, D3DPRASTERCAPS_WBUFFER);
  c->auto_mipmap = bit(in.Caps2, D3DCAPS2_CANAUTOGENMIPMAP);
  read_bits(in.ZCmpCaps, kCmp, 8, c->z_cmp);
  read_bits(in.SrcBlendCaps, kBlend, 14, c->src_blend);
  read_bits(in.DestBlendCaps, kBlend, 14, c->dest_blend);
  c->cube_map = bit(in.TextureCaps, D3DPTEXTURECAPS_CUBEMAP);
  c->mip_map = bit(in.TextureCaps, D3DPTEXTURECAPS_MIPMAP);
  c->perspective = bit(in.TextureCaps, D3DPTEXTURECAPS_PERSPECTIVE);
  // Kept in Direct3D's sense, where 1 means a restriction; the log inverts it when printing.
  c->pow2_only = bit(in.TextureCaps, D3DPTEXTURECAPS_POW2);
  c->square_only = bit(in.TextureCaps, D3DPTEXTURECAPS_SQUAREONLY);
  read_bits(in.TextureAddressCaps, kAddress, 6, c->address);
  c->max_anisotropy = in.MaxAnisotropy;
  c->max_texture_width = in.MaxTextureWidth;
  c->max_texture_height = in.MaxTextureHeight;
  c->max_texture_repeat = in.MaxTextureRepeat;
  c->max_texture_aspect = in.MaxTextureAspectRatio;
  read_bits(in.StencilCaps, kStencil, 9, c->stencil);
  // Magnification, minification and mip filters share one word with different bits, so the same
  // word is read three times with different masks.
  read_bits(in.TextureFilterCaps, kMag, 5, c->mag_filter);
  read_bits(in.TextureFilterCaps, kMin, 5, c->min_filter);
  read_bits(in.TextureFilterCaps, kMip, 2, c->mip_filter);
  read_bits(in.StretchRectFilterCaps, kStretch, 4, c->stretch_filter);
  c->max_vertex_w = in.MaxVertexW;
  c->guard_left = in.GuardBandLeft;
  c->guard_top = in.GuardBandTop;
  c->guard_right = in.GuardBandRight;
  c->guard_bottom = in.GuardBandBottom;
  c->max_point_size = in.MaxPointSize;
  c->max_primitive_count = in.MaxPrimitiveCount;
  c->max_vertex_index = in.MaxVertexIndex;
  c->max_blend_stages = in.MaxTextureBlendStages;
  c->max_simultaneous_textures = in.MaxSimultaneousTextures;
  c->max_active_lights = in.MaxActiveLights;
  c->max_blend_matrices = in.MaxVertexBlendMatrices;
  c->max_blend_matrix_index = in.MaxVertexBlendMatrixIndex;
  // The version words are stored whole, tag included. SetSoftwareVertexProcessing compares against
  // them in that form, so they must not be reduced to major and minor here.
  c->vertex_shader_version = in.VertexShaderVersion;
  c->pixel_shader_version = in.PixelShaderVersion;
  c->max_vertex_shader_const = in.MaxVertexShaderConst;
  c->dynamic_flow_depth = uint32_t(in.VS20Caps.DynamicFlowControlDepth);
  c->static_flow_depth = uint32_t(in.VS20Caps.StaticFlowControlDepth);
}

// Queries the adapter, fills g_adapter_info.caps, copies it into the save area and prints it.
// InitDeviceStates takes its anisotropy limit from that record, so this has to run first.
// Direct3D() must already be available, and the return value is true on every path.
bool LogDeviceCaps() {
  GameLog::PrintHeading("デバイス能力の取得");
  GameLog::NewLine();
  D3DCAPS9 caps;
  // Cleared beforehand because the result of the query is not tested: without this, a failed call
  // would leave stack contents to be read as capabilities.
  std::memset(&caps, 0, sizeof caps);
  Direct3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  ReadDeviceCaps(caps, &g_adapter_info.caps);
  // A raw byte copy, so the layout of DeviceCaps is also the layout of this part of sys_save.
  // Changing or reordering its fields changes what a reader of that area finds.
  std::memcpy(sys_save + SYS_SAVE_DEVICE_CAPS, &g_adapter_info.caps, sizeof(DeviceCaps));
  log_flags_1_to_4(g_adapter_info.caps);
  log_groups_5_to_7(g_adapter_info.caps);
  return true;
}

// Pictures whose own format no texture takes (24-bit colour, palettes)
// load as 32-bit texels, with an alpha channel when they have one, as the
// image loader converts them.
D3DFORMAT ImageTextureFormat(D3DFORMAT image) {
  // A format that textures support directly is kept, with no conversion.
  if (supported(1, image)) return image;
  // These formats carry alpha, so they skip the X8R8G8B8 step, which would drop it. R8G8B8 becomes
  // X8R8G8B8 if that is supported, while A8P8 goes straight to A8R8G8B8.
  bool alpha = image == D3DFMT_A8P8 || image == D3DFMT_A8L8 || image == D3DFMT_A4L4 || image == D3DFMT_A8;
  if (!alpha && supported(1, D3DFMT_X8R8G8B8)) return D3DFMT_X8R8G8B8;
  // Also reached by formats without alpha when X8R8G8B8 is missing. If neither 32-bit format is
  // supported, the picture's own format comes back unchanged, so the result is not proof of
  // support.
  return supported(1, D3DFMT_A8R8G8B8) ? D3DFMT_A8R8G8B8 : image;
}

// Turns a category into the first supported format of its row. With category 6, on an adapter that
// lacks DXT5 but has DXT3, the result is DXT3. D3DFMT_UNKNOWN means an invalid category or no
// supported candidate. The explicit format counts only for category 0 and is handed back without a
// support check.
D3DFORMAT ChooseFormat(uint32_t category, D3DFORMAT explicit_format) {
  if (category > 15) return D3DFMT_UNKNOWN;
  if (category == 0) return explicit_format;
  if (category == 7) return back_buffer_format();
  if (category == 14 || category == 15) {
    // Both try the same four categories: 14 starts with the uncompressed 12 and 13, 15 with the
    // compressed 6 and 5. None of the four is 14 or 15, so the recursion goes one level deep.
    const uint32_t order14[4] = {12, 13, 6, 5}, order15[4] = {6, 5, 12, 13};
    for (uint32_t c : category == 14 ? order14 : order15)
      if (D3DFORMAT f = ChooseFormat(c, D3DFMT_UNKNOWN)) return f;
    return D3DFMT_UNKNOWN;
  }
  // Only 1 to 6 and 8 to 13 get this far, which keeps the index inside the fourteen rows.
  const Preference& p = kPreferences[category];
  for (D3DFORMAT f : p.order)
    if (f != D3DFMT_UNKNOWN && supported(p.list, f)) return f;
  return D3DFMT_UNKNOWN;
}

// The text lives in one static buffer that the next call overwrites. Two calls within one print
// statement would show the same name twice, so copy the text if it must last. The same sharing
// makes calls from several threads interfere.
const char* GetFormatName(D3DFORMAT format) {
  struct Name {
    D3DFORMAT f;
    const char* text;
  };
  static const Name names[] = {
      {D3DFMT_UNKNOWN, "UNKNOWN"}, {D3DFMT_R8G8B8, "R8G8B8"}, {D3DFMT_A8R8G8B8, "A8R8G8B8"},
      {D3DFMT_X8R8G8B8, "X8R8G8B8"}, {D3DFMT_R5G6B5, "R5G6B5"}, {D3DFMT_X1R5G5B5, "X1R5G5B5"},
      {D3DFMT_A1R5G5B5, "A1R5G5B5"}, {D3DFMT_A4R4G4B4, "A4R4G4B4"}, {D3DFMT_R3G3B2, "R3G3B2"}, {D3DFMT_A8, "A8"},
      {D3DFMT_A8R3G3B2, "A8R3G3B2"}, {D3DFMT_X4R4G4B4, "X4R4G4B4"}, {D3DFMT_A2B10G10R10, "A2B10G10R10"},
      {D3DFMT_A8B8G8R8, "A8B8G8R8"}, {D3DFMT_X8B8G8R8, "X8B8G8R8"}, {D3DFMT_G16R16, "G16R16"},
      {D3DFMT_A2R10G10B10, "A2R10G10B10"}, {D3DFMT_A16B16G16R16, "A16B16G16R16"}, {D3DFMT_A8P8, "A8P8"},
      {D3DFMT_P8, "P8"}, {D3DFMT_L8, "L8"}, {D3DFMT_A8L8, "A8L8"}, {D3DFMT_A4L4, "A4L4"}, {D3DFMT_V8U8, "V8U8"},
      {D3DFMT_L6V5U5, "L6V5U5"}, {D3DFMT_X8L8V8U8, "X8L8V8U8"}, {D3DFMT_Q8W8V8U8, "Q8W8V8U8"},
      {D3DFMT_V16U16, "V16U16"}, {D3DFMT_A2W10V10U10, "A2W10V10U10"}, {D3DFMT_D16_LOCKABLE, "D16_LOCKABLE"},
      {D3DFMT_D32, "D32"}, {D3DFMT_D15S1, "D15S1"}, {D3DFMT_D24S8, "D24S8"}, {D3DFMT_D24X8, "D24X8"},
      {D3DFMT_D24X4S4, "D24X4S4"}, {D3DFMT_D16, "D16"}, {D3DFMT_L16, "L16"}, {D3DFMT_D32F_LOCKABLE, "D32F_LOCKABLE"},
      {D3DFMT_D24FS8, "D24FS8"}, {D3DFMT_VERTEXDATA, "VERTEXDATA"}, {D3DFMT_INDEX16, "INDEX16"},
      {D3DFMT_INDEX32, "INDEX32"}, {D3DFMT_Q16W16V16U16, "Q16W16V16U16"}, {D3DFMT_R16F, "R16F"},
      {D3DFMT_G16R16F, "G16R16F"}, {D3DFMT_A16B16G16R16F, "A16B16G16R16F"}, {D3DFMT_R32F, "R32F"},
      {D3DFMT_G32R32F, "G32R32F"}, {D3DFMT_A32B32G32R32F, "A32B32G32R32F"}, {D3DFMT_CxV8U8, "CxV8U8"},
      {D3DFMT_DXT1, "DXT1"}, {D3DFMT_DXT2, "DXT2"}, {D3DFMT_DXT3, "DXT3"}, {D3DFMT_DXT4, "DXT4"},
      {D3DFMT_DXT5, "DXT5"}, {D3DFMT_YUY2, "YUY2"}, {D3DFMT_UYVY, "UYVY"}, {D3DFMT_R8G8_B8G8, "R8G8_B8G8"},
      {D3DFMT_G8R8_G8B8, "G8R8_G8B8"},
  };
  static char buffer[32];
  // Emptied first, so a format that is not in the table gives an empty string and not the name
  // from the previous call.
  buffer[0] = '\0';
  for (const auto& n : names)
    if (n.f == format) snprintf(buffer, sizeof buffer, "%s", n.text);
  return buffer;
}

// Same lifetime rule as GetFormatName, but with a buffer of its own, so an error text and a format
// name can be used together.
const char* GetErrorText(HRESULT code) {
  static char buffer[256];
  d3d_error_text_copy(code, buffer, sizeof buffer);
  return buffer;
}

}  // namespace Game3D
