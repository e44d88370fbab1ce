// The environment report's graphics sections: video memory, display modes,
// the adapter and its driver, the formats the device accepts and the
// capability record. A section whose query fails keeps its heading alone.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/Game3D.h"
#include "framework/SystemReport.h"

namespace {

// The high bits are whole megabytes; the low 20 bits are scaled to hundredths and truncated.
// 0x180000 bytes gives 1 and 0x80000 * 100 >> 20 = 50, so "1.50 MB".
void memory_line(FILE* f, uint32_t bytes) {
  std::fprintf(f, "%4d.%02d MB \n", int(bytes >> 20), int(uint64_t(bytes & 0xFFFFF) * 100 >> 20));
}

// Section 4, free texture memory when the device started and now, has two
// headings; without a device both stand alone.
void write_video_memory(FILE* f) {
  IDirect3DDevice9* device = Game3D::Device();
  // Direct3D can exist without a device, so the device is tested separately here.
  if (device) memory_line(f, Game3D::TextureMemoryAtStart());
  std::fprintf(f, "■現在の空きＶＲＡＭサイズ\n");
  if (device) memory_line(f, device->GetAvailableTextureMem());
}

void mode_line(FILE* f, const DisplayModeEntry& m) {
  std::fprintf(f, "%4u x %4u %3dHz %s\n", m.width, m.height, int(m.refresh),
               Game3D::GetFormatName(D3DFORMAT(m.format)));
}

// Section 7 also refreshes the adapter record's current mode.
void write_current_mode(FILE* f) {
  D3DDISPLAYMODE m;
  // On failure the record keeps the desktop mode it already had.
  if (Game3D::Direct3D()->GetAdapterDisplayMode(0, &m) != D3D_OK) return;
  // write_formats falls back to this format when no 32-bit full-screen format is recorded, so
  // section 7 has to run before sections 12 to 14.
  g_adapter_info.desktop = DisplayModeEntry{m.Width, m.Height, m.RefreshRate, uint32_t(m.Format)};
  mode_line(f, g_adapter_info.desktop);
}

void write_adapter(FILE* f) {
  D3DADAPTER_IDENTIFIER9 id;
  if (Game3D::Direct3D()->GetAdapterIdentifier(0, 0, &id) != D3D_OK) return;
  // The driver version is four 16-bit words in two halves. High 0x0006000E and low 0x000A1A2B
  // print as Product 6 and Version 14.10.6699.
  uint32_t hi = uint32_t(id.DriverVersionHighPart), lo = id.DriverVersionLowPart;
  std::fprintf(f, "Name 　　[ %s ]\n", id.Description);
  std::fprintf(f, "Device 　[ %s ]\n", id.DeviceName);
  std::fprintf(f, "Driver 　[ %s ]\n", id.Driver);
  std::fprintf(f, "Product　[ %u ]\n", hi >> 16);
  std::fprintf(f, "Version　[ %u.%u.%u ]\n", hi & 0xFFFF, lo >> 16, lo & 0xFFFF);
  std::fprintf(f, "Windows Hardware Quality Lab (WHQL) 認証レベル");
  // 0 means not certified and 1 certified without a date. Other values pack the date as year,
  // month and day from the high word down: 0x07D30A0F prints as 2003.10.15.
  DWORD level = id.WHQLLevel;
  if (level == 0)
    std::fprintf(f, " [ 認証されていない。]\n");
  else if (level == 1)
    std::fprintf(f, " [ WHQL の認証は受けているが、利用できる日付情報はない。] \n");
  else
    std::fprintf(f, " [ %u.%u.%u ]\n", level >> 16, (level >> 8) & 0xFF, level & 0xFF);
  // Reached only after a successful query, so a failed one never hands over an unfilled
  // identifier.
  Game3D::KeepAdapterIdentifier(id);
}

// Each listed mode is appended to the record's list as well; a full list
// (256 entries) takes no more.
void write_display_modes(FILE* f) {
  IDirect3D9* d3d = Game3D::Direct3D();
  AdapterModeTable& t = g_adapter_info.modes;
  // Modes are counted and listed per format; a format without modes gets no subheading, and a mode
  // that cannot be read is skipped without ending the list.
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    UINT n = d3d->GetAdapterModeCount(0, format);
    if (n == 0) continue;
    std::fprintf(f, "＜Display Format [ %s ]＞\n", Game3D::GetFormatName(format));
    for (UINT i = 0; i < n; ++i) {
      D3DDISPLAYMODE m;
      if (d3d->EnumAdapterModes(0, format, i, &m) != D3D_OK) continue;
      std::fprintf(f, "　%4u x %4u %3uHz\n", m.Width, m.Height, m.RefreshRate);
      // The line is already printed, so modes beyond the 256th still appear in the report. Testing
      // both ends keeps the index within 0 to 255 whatever count the record holds.
      if (t.mode_count >= 0 && t.mode_count < 256)
        t.modes[t.mode_count++] = DisplayModeEntry{m.Width, m.Height, m.RefreshRate, uint32_t(m.Format)};
    }
  }
}

// Prints the formats already held in the adapter record and asks the adapter nothing.
void write_full_screen_formats(FILE* f) {
  std::fprintf(f, "16BitColor [ %s ]\n", Game3D::GetFormatName(D3DFORMAT(g_adapter_info.full16.format)));
  std::fprintf(f, "32BitColor [ %s ]\n", Game3D::GetFormatName(D3DFORMAT(g_adapter_info.full32.format)));
}

// Sections 12 to 14: the candidates the adapter accepts, asked afresh.
void write_formats(FILE* f, DWORD usage, D3DRESOURCETYPE type, const D3DFORMAT* list, int n) {
  const AdapterInfo& a = g_adapter_info;
  // A recorded format of 0 means there is no 32-bit full-screen mode to test against, so the
  // desktop format stands in. Each candidate is checked for use alongside this adapter format, and
  // the accepted ones print in list order.
  D3DFORMAT adapter = D3DFORMAT(a.full32.format ? a.full32.format : a.desktop.format);
  for (int i = 0; i < n; ++i)
    if (Game3D::Direct3D()->CheckDeviceFormat(0, D3DDEVTYPE_HAL, adapter, usage, type, list[i]) == D3D_OK)
      std::fprintf(f, "[ %s ]\n", Game3D::GetFormatName(list[i]));
}

// The capability lines of one group, written with their brackets aligned.
struct CapsGroup {
  // Fixed storage for one group; only the first `count` entries are filled, the rest stay
  // uninitialised. The largest group here, the device information, uses 18 of the 24.
  struct Line {
    char label[64];
    char value[48];
  } lines[24];
  int count = 0;

  void add(const char* label, const char* fmt, ...) {
    // Lines past the 24th are dropped silently, so a larger group needs a larger array and a
    // matching limit here.
    if (count >= 24) return;
    Line& l = lines[count++];
    // The label is copied, which lets `flags` reuse one local buffer for all its lines. Text too
    // long for either field is cut to fit.
    std::snprintf(l.label, sizeof l.label, "%s", label);
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(l.value, sizeof l.value, fmt, ap);
    va_end(ap);
  }
  // OK is padded to the width of ERR, so the closing brackets line up as well.
  void flag(const char* label, bool on) { add(label, "[ %-3s ]", on ? "OK" : "ERR"); }
  void number(const char* label, uint32_t v) { add(label, "[ %u ]", v); }
  // Only the low 16 bits count, major in the upper byte and minor in the lower: 0xFFFE0300 prints
  // as 3.0.
  void version(const char* label, uint32_t v) { add(label, "[ %u.%u ]", (v >> 8) & 0xFF, v & 0xFF); }
};

// Labels are Shift-JIS, whose byte count is their width in columns. The
// brackets stand one full-width space past the longest label; an odd gap
// takes a half-width space first.
void write_group(FILE* f, const char* heading, const CapsGroup& g) {
  if (heading) std::fprintf(f, "%s\n", heading);
  // The widest label must be known before the first line is written, hence two passes over the
  // group.
  size_t widest = 0;
  for (int i = 0; i < g.count; ++i) widest = std::max(widest, std::strlen(g.lines[i].label));
  for (int i = 0; i < g.count; ++i) {
    const CapsGroup::Line& l = g.lines[i];
    // At least 2, since no label is longer than the widest, so the unsigned subtraction cannot
    // wrap. With a widest label of 14 bytes, one of 9 leaves 7: one half-width space and three
    // full-width ones.
    size_t gap = widest + 2 - std::strlen(l.label);
    std::fprintf(f, "%s%s", l.label, gap % 2 ? " " : "");
    for (size_t k = 0; k < gap / 2; ++k) std::fprintf(f, "　");
    std::fprintf(f, "%s\n", l.value);
  }
}

// Pairs words[i] with values[i]. Both arrays need at least n entries in the same order; reordering
// one alone attaches results to the wrong names.
void flags(CapsGroup& g, const char* prefix, const char* const* words, const uint8_t* values, int n) {
  char label[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(label, sizeof label, "%s%s", prefix, words[i]);
    g.flag(label, values[i]);
  }
}

void write_device_groups(FILE* f, const DeviceCaps& c) {
  CapsGroup device;
  device.flag("ピュアデバイス", c.pure_device);
  device.flag("ハードウェアＴｎＬ", c.hw_tnl);
  device.flag("ハードウェアラスタライズ", c.hw_rasterization);
  device.flag("縮小フィルタリング", c.min_anisotropic);
  device.flag("拡大フィルタリング", c.mag_anisotropic);
  device.flag("ディザリング", c.dither);
  device.flag("深度バイアス", c.depth_bias);
  device.flag("Ｗバッファ", c.w_buffer);
  device.flag("ミップマップ自動生成", c.auto_mipmap);
  // No heading of its own: this group stands directly under the section 15 heading, so it has to
  // be the first one written.
  write_group(f, nullptr, device);
  CapsGroup filter;
  const char* const mag[5] = {"MAGFPOINT", "MAGFLINEAR", "MAGFANISOTROPIC", "MAGFPYRAMIDALQUAD", "MAGFGAUSSIANQUAD"};
  const char* const min[5] = {"MINFPOINT", "MINFLINEAR", "MINFANISOTROPIC", "MINFPYRAMIDALQUAD", "MINFGAUSSIANQUAD"};
  const char* const mip[2] = {"MIPFPOINT", "MIPFLINEAR"};
  const char* const stretch[4] = {"MINFPOINT", "MAGFPOINT", "MINFLINEAR", "MAGFLINEAR"};
  flags(filter, "", mag, c.mag_filter, 5);
  flags(filter, "", min, c.min_filter, 5);
  flags(filter, "", mip, c.mip_filter, 2);
  // The prefix tells these lines from the MIN and MAG filters above, which use the same words.
  flags(filter, "Stretch_", stretch, c.stretch_filter, 4);
  write_group(f, "■テクスチャフィルタ能力", filter);
}

void write_test_and_blend_groups(FILE* f, const DeviceCaps& c) {
  const char* const z[8] = {"ALWAYS", "EQUAL", "GREATER", "GREATER EQUA", "LESS", "LESS EQUAL", "NEVER", "NOT EQUAL"};
  // One word list serves both source and destination, so the two capability arrays must share this
  // order.
  const char* const blend[14] = {"BLEND FACTOR",   "BOTH INVSRC",   "BOTH SRC",      "DEST ALPHA", "DEST COLOR",
                                 "INV DEST ALPHA", "INV DEST COLOR", "INV SRC ALPHA", "INV SRC COLOR", "ONE",
                                 "SRC ALPHA",      "SRC ALPHA SAT", "SRC COLOR",     "ZERO"};
  CapsGroup depth, src, dest;
  flags(depth, "深度テスト ", z, c.z_cmp, 8);
  write_group(f, "■深度テスト能力", depth);
  flags(src, "ソースブレンド ", blend, c.src_blend, 14);
  write_group(f, "■ソースブレンド能力", src);
  flags(dest, "テストブレンド ", blend, c.dest_blend, 14);
  write_group(f, "■テストブレンド能力", dest);
}

void write_texture_and_stencil_groups(FILE* f, const DeviceCaps& c) {
  // Support flags, address modes and numeric limits go into one group so that their brackets align
  // with each other.
  CapsGroup texture;
  texture.flag("キューブマップ", c.cube_map);
  texture.flag("ミップマップ", c.mip_map);
  texture.flag("パースペクティブコレクト", c.perspective);
  // The record holds the restriction; the labels name the freedom.
  texture.flag("２のべき乗以外のテクスチャ", !c.pow2_only);
  texture.flag("正方形以外のテクスチャ", !c.square_only);
  const char* const address[6] = {"BORDER", "CLAMP", "INDEPENDENT", "MIRROR", "MIRROR RONCE", "WRAP"};
  flags(texture, "テクスチャ ", address, c.address, 6);
  texture.number("テクスチャ最大横幅", c.max_texture_width);
  texture.number("テクスチャ最大縦幅", c.max_texture_height);
  texture.number("テクスチャ最大リピート数", c.max_texture_repeat);
  texture.number("テクスチャ最大アスペクト", c.max_texture_aspect);
  texture.number("テクスチャ異方性の次数", c.max_anisotropy);
  write_group(f, "■テクスチャ能力", texture);
  CapsGroup stencil;
  // The last entry is not a stencil operation but the two-sided capability, stored in the same
  // array.
  const char* const ops[9] = {"KEEP", "ZERO", "REPLACE", "INCRSAT", "DECRSAT", "INVERT", "INCR", "DECR", "TWO SIDED"};
  flags(stencil, "ステンシル ", ops, c.stencil, 9);
  write_group(f, "■ステンシル能力", stencil);
}

void write_device_info_group(FILE* f, const DeviceCaps& c) {
  CapsGroup info;
  info.number("最大プリミティブ数", c.max_primitive_count);
  info.number("最大インデックス数", c.max_vertex_index);
  info.number("最大テクスチャステージ数", c.max_blend_stages);
  info.number("最大マルチテクスチャ数", c.max_simultaneous_textures);
  info.number("最大ハードウェアライト数", c.max_active_lights);
  info.number("最大ブレンドマトリックス数", c.max_blend_matrices);
  info.number("最大ブレンドインデックス数", c.max_blend_matrix_index);
  info.number("最大頂点シェーダー定数数", c.max_vertex_shader_const);
  info.version("頂点シェーダーバージョン", c.vertex_shader_version);
  info.version("ピクセルシェーダーバージョン", c.pixel_shader_version);
  info.number("動的フロー制御命令のネスティング", c.dynamic_flow_depth);
  info.number("静的フロー制御命令のネスティング", c.static_flow_depth);
  // Printed in full with six decimals, never as an exponent: 1e10 takes 22 characters with its
  // brackets, well within the 48-byte value field.
  info.add("最大ｗ値", "[ %lf ]", double(c.max_vertex_w));
  info.add("ガードバンド　左", "[ %.3lf ]", double(c.guard_left));
  info.add("ガードバンド　上", "[ %.3lf ]", double(c.guard_top));
  info.add("ガードバンド　右", "[ %.3lf ]", double(c.guard_right));
  info.add("ガードバンド　下", "[ %.3lf ]", double(c.guard_bottom));
  info.add("ポイントサイズ", "[ %.3lf ]", double(c.max_point_size));
  write_group(f, "■デバイス情報", info);
}

// Reads only the capability record; the device is not queried again.
void write_caps(FILE* f) {
  const DeviceCaps& c = g_adapter_info.caps;
  write_device_groups(f, c);
  write_test_and_blend_groups(f, c);
  write_texture_and_stencil_groups(f, c);
  write_device_info_group(f, c);
}

// Uses the mode recorded at startup, which section 7 leaves alone when it refreshes the desktop
// mode.
void write_startup_mode(FILE* f) { mode_line(f, g_adapter_info.startup_desktop); }

// Also decides which sections exist: a number without a heading here makes WriteReportGraphics
// return without writing anything.
const char* heading_of(int section) {
  switch (section) {
    case 4: return "■起動時の空きＶＲＡＭサイズ";
    case 6: return "■起動時の画面情報";
    case 7: return "■現在の画面情報";
    case 9: return "■アダプター情報";
    case 10: return "■使用可能な画面モード";
    case 11: return "■ディスプレイフォーマット";
    case 12: return "■使用可能なテクスチャフォーマット";
    case 13: return "■使用可能なレンダリングターゲットテクスチャフォーマット";
    case 14: return "■使用可能な深度バッファフォーマット";
    case 15: return "■デバイス能力";
    default: return nullptr;
  }
}

}  // namespace

// The heading goes out before any query, so a section that fails still shows it. A new section
// needs a case both in heading_of and in the switch below.
void WriteReportGraphics(FILE* f, int section) {
  const char* heading = heading_of(section);
  if (!heading) return;
  std::fprintf(f, "%s\n", heading);
  // Without the graphics system nothing beyond the headings is known.
  if (!Game3D::Direct3D()) {
    // write_video_memory, which normally writes this second heading, is not reached on this path.
    if (section == 4) std::fprintf(f, "■現在の空きＶＲＡＭサイズ\n");
    return;
  }
  switch (section) {
    case 4: return write_video_memory(f);
    case 6: return write_startup_mode(f);
    case 7: return write_current_mode(f);
    case 9: return write_adapter(f);
    case 10: return write_display_modes(f);
    case 11: return write_full_screen_formats(f);
    // The counts 56 and 7 are passed by hand and must not exceed the lengths of the candidate
    // tables.
    case 12: return write_formats(f, 0, D3DRTYPE_TEXTURE, Game3D::kTextureCandidates, 56);
    case 13: return write_formats(f, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, Game3D::kTextureCandidates, 56);
    // Depth formats are asked for as surfaces, unlike the texture candidates of the two sections
    // before.
    case 14: return write_formats(f, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, Game3D::kDepthCandidates, 7);
    case 15: return write_caps(f);
    default: return;
  }
}
