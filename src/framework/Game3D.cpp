// Game3D, first half: loading the graphics system, surveying adapter 0,
// the present parameters, device creation through the fallback rows and the
// release at the end.
#include "framework/Game3D.h"

#include <cstdio>
#include <cstring>

#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/GameLog.h"
#include "platform/gfx_system.h"
#include "platform/msgbox.h"

AdapterInfo g_adapter_info;
PresentView g_present_view;

namespace {

// The module holds the code behind the Direct3D objects below, so it has to outlive them; Release
// takes them down in the reverse order of creation.
GfxModule g_module = nullptr;
IDirect3D9* g_d3d = nullptr;
IDirect3DDevice9* g_device = nullptr;
IDirect3DSurface9* g_back_buffer = nullptr;
uint32_t g_texture_memory = 0;
// Starts true; Start clears it when the saved setting asks for 16-bit drawing, and nothing here
// sets it back.
bool g_color32 = true;

void line(const char* text) {
  GameLog::Print("%s", text);
  GameLog::NewLine();
}

void red(const char* text) {
  GameLog::PrintRed("%s", text);
  GameLog::NewLine();
}

void heading(const char* text) {
  GameLog::PrintHeading("%s", text);
  GameLog::NewLine();
}

// Returns false in every case, so LoadD3D can report a failure and leave in one statement.
bool load_fail(const char* red1, const char* red2, const char* box) {
  red(red1);
  red(red2);
  Application::ErrorBox(MB_ICONHAND, "TestLib", "%s", box);
  return false;
}

// Longer texts keep their first size - 1 bytes.
void cut_copy(char* dst, size_t size, const char* src) {
  // The bounded length means the source needs no terminator within the limit. The size must be at
  // least 1, since size - 1 would wrap.
  size_t n = strnlen(src, size - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

void log_identifier() {
  D3DADAPTER_IDENTIFIER9 id;
  if (g_d3d->GetAdapterIdentifier(0, 0, &id) != D3D_OK) return;
  Game3D::KeepAdapterIdentifier(id);
  // The driver version is four 16-bit numbers in two words. A high word of 0x0006000E and a low
  // word of 0x000A1B58 log as product 6, version 14.10.7000.
  uint32_t hi = uint32_t(id.DriverVersionHighPart), lo = id.DriverVersionLowPart;
  GameLog::Print("　　　Name [ %s ]", id.Description);
  GameLog::NewLine();
  GameLog::Print("　　　Device [ %s ]", id.DeviceName);
  GameLog::NewLine();
  GameLog::Print("　　　Driver [ %s ]", id.Driver);
  GameLog::NewLine();
  GameLog::Print("　　　Product [ %u ]", hi >> 16);
  GameLog::NewLine();
  GameLog::Print("　　　Version [ %u.%u.%u ]", hi & 0xFFFF, lo >> 16, lo & 0xFFFF);
  GameLog::NewLine();
  line("　Windows Hardware Quality Lab (WHQL) 認証レベル");
  if (id.WHQLLevel == 0) {
    line("　　　認証されていない。");
  } else if (id.WHQLLevel == 1) {
    line("　　　WHQL の認証は受けているが、利用できる日付情報はない。");
  } else {
    // Levels above 1 pack three numbers into one word, the upper 16 bits and then a byte each:
    // 0x00050203 prints as 5.2.3.
    GameLog::Print("　　　%u.%u.%u", id.WHQLLevel >> 16, (id.WHQLLevel >> 8) & 0xFF, id.WHQLLevel & 0xFF);
    GameLog::NewLine();
  }
}

void log_desktop() {
  D3DDISPLAYMODE m;
  if (g_d3d->GetAdapterDisplayMode(0, &m) != D3D_OK) return;
  g_adapter_info.desktop = DisplayModeEntry{m.Width, m.Height, m.RefreshRate, uint32_t(m.Format)};
  // The startup copy later supplies the fallback size in the search for full-screen modes.
  g_adapter_info.startup_desktop = g_adapter_info.desktop;
  GameLog::Print("　　　Width [ %u ]", m.Width);
  GameLog::NewLine();
  GameLog::Print("　　　Height [ %u ]", m.Height);
  GameLog::NewLine();
  GameLog::Print("　　　RefreshRate [ %u ]", m.RefreshRate);
  GameLog::NewLine();
  GameLog::Print("　　　Format [ %s ]", Game3D::GetFormatName(m.Format));
  GameLog::NewLine();
}

// A mode already listed with its size and format only raises its rate.
void add_mode(const D3DDISPLAYMODE& m) {
  AdapterModeTable& t = g_adapter_info.modes;
  for (int i = 0; i < t.mode_count; ++i) {
    DisplayModeEntry& e = t.modes[i];
    if (e.width == m.Width && e.height == m.Height && e.format == uint32_t(m.Format)) {
      // A mode seen at 60 Hz and again at 75 Hz stays one entry, now with 75, and is not logged a
      // second time.
      if (m.RefreshRate > e.refresh) e.refresh = m.RefreshRate;
      return;
    }
  }
  // The limit is tested after the search, so a full table can still raise the rates of modes it
  // already lists.
  if (t.mode_count >= 256) return;
  t.modes[t.mode_count++] = DisplayModeEntry{m.Width, m.Height, m.RefreshRate, uint32_t(m.Format)};
  GameLog::Print("　　　[ %u x %u ] [ %uHz ]", m.Width, m.Height, m.RefreshRate);
  GameLog::NewLine();
}

void enumerate_modes() {
  // This order becomes the table order. As match_full_screen keeps the last match, R5G6B5 wins
  // over X1R5G5B5 when the adapter offers both at the same size.
  for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    UINT n = g_d3d->GetAdapterModeCount(0, f);
    if (n == 0) continue;
    GameLog::Print("　BackBuffer Format [ %s ]", Game3D::GetFormatName(f));
    GameLog::NewLine();
    for (UINT i = 0; i < n; ++i) {
      D3DDISPLAYMODE m;
      if (g_d3d->EnumAdapterModes(0, f, i, &m) == D3D_OK) add_mode(m);
    }
  }
}

// The last entry of the size wins for each depth still unfound.
void match_full_screen(uint32_t w, uint32_t h, bool want16, bool want32) {
  const AdapterModeTable& t = g_adapter_info.modes;
  for (int i = 0; i < t.mode_count; ++i) {
    const DisplayModeEntry& e = t.modes[i];
    if (e.width != w || e.height != h) continue;
    if (want32 && e.format == D3DFMT_X8R8G8B8) g_adapter_info.full32 = e;
    if (want16 && (e.format == D3DFMT_R5G6B5 || e.format == D3DFMT_X1R5G5B5)) g_adapter_info.full16 = e;
  }
}

void find_full_screen_modes() {
  AdapterInfo& a = g_adapter_info;
  // Zero marks a depth as not found, and equals D3DFMT_UNKNOWN. The second pass, survey_formats
  // and MakePresentParameters all read it in that sense.
  a.full16.format = a.full32.format = 0;
  // The first pass looks for the configured screen size in both depths. The two log lines after it
  // show the result of this pass only.
  match_full_screen(uint32_t(g_app_config.screen_width), uint32_t(g_app_config.screen_height), true, true);
  GameLog::Print("　　　16BitColor [ %s ]", Game3D::GetFormatName(D3DFORMAT(a.full16.format)));
  GameLog::NewLine();
  GameLog::Print("　　　32BitColor [ %s ]", Game3D::GetFormatName(D3DFORMAT(a.full32.format)));
  GameLog::NewLine();
  // The second pass tries the startup desktop size, and only for a depth still missing. If the
  // configured size gave a 32-bit mode but no 16-bit one, want16 alone is true and full32 stays
  // untouched.
  match_full_screen(a.startup_desktop.width, a.startup_desktop.height, a.full16.format == 0, a.full32.format == 0);
}

void check_formats(D3DFORMAT adapter, DWORD usage, D3DRESOURCETYPE type, const D3DFORMAT* list, int n,
                   int32_t* count, uint32_t* out, bool log) {
  for (int i = 0; i < n; ++i) {
    // The capacity test comes first, so a full list neither queries the adapter nor writes past
    // the 256 slots.
    if (*count >= 256 || g_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, adapter, usage, type, list[i]) != D3D_OK) continue;
    out[(*count)++] = uint32_t(list[i]);
    if (log) {
      GameLog::Print("　　　[ %s ]", Game3D::GetFormatName(list[i]));
      GameLog::NewLine();
    }
  }
}

void survey_formats() {
  AdapterModeTable& t = g_adapter_info.modes;
  // Formats are checked against the 32-bit full-screen mode if one was found, else against the
  // desktop format, so the mode search must have run before.
  D3DFORMAT adapter = D3DFORMAT(g_adapter_info.full32.format ? g_adapter_info.full32.format : g_adapter_info.desktop.format);
  heading("使用可能なテクスチャフォーマットを列挙");
  // The count has to match the length of kTextureCandidates, as check_formats gets only a pointer.
  check_formats(adapter, 0, D3DRTYPE_TEXTURE, Game3D::kTextureCandidates, 56, &t.texture_count,
                t.texture_formats, true);
  heading("使用可能なレンダリングターゲットテクスチャフォーマットを列挙");
  check_formats(adapter, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, Game3D::kTextureCandidates, 56,
                &t.target_count, t.target_formats, true);
  heading("使用可能な深度バッファフォーマットを列挙");
  // The order of the candidates matters here: the first accepted format lands in depth_formats[0],
  // which MakePresentParameters picks.
  check_formats(adapter, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, Game3D::kDepthCandidates, 7, &t.depth_count,
                t.depth_formats, true);
}

struct DeviceRow {
  D3DDEVTYPE type;
  DWORD vertex_processing;
  const char* log_line;
};
// The rows run from the most to the least hardware use. create_device enters at an index and only
// moves down, so reordering them changes the fallback.
constexpr DeviceRow kRows[3] = {
    {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING,
     "　　　Direct3Dデバイスを [ D3DDEVTYPE_HAL ] [ D3DCREATE_MIXED_VERTEXPROCESSING ] で生成"},
    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
     "　　　Direct3Dデバイスを [ D3DDEVTYPE_HAL ] [ D3DCREATE_SOFTWARE_VERTEXPROCESSING ] で生成"},
    {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
     "　　　Direct3Dデバイスを [ D3DDEVTYPE_REF ] [ D3DCREATE_SOFTWARE_VERTEXPROCESSING ] で生成"},
};

bool create_device(D3DPRESENT_PARAMETERS* pp) {
  const DeviceCaps& caps = g_adapter_info.caps;
  // Picks the first row worth trying from the capability record. With hardware rasterization but
  // no hardware T&L it starts at row 1 and may fall to row 2; without rasterization only the
  // reference device in row 2 is tried.
  int first = !caps.hw_rasterization ? 2 : caps.hw_tnl ? 0 : 1;
  GameLog::PrintBold("　Direct3Dデバイスの生成");
  GameLog::NewLine();
  HRESULT hr = D3D_OK;
  for (int row = first; row < 3; ++row) {
    hr = g_d3d->CreateDevice(0, kRows[row].type, g_app_state.main_window,
                             kRows[row].vertex_processing | D3DCREATE_MULTITHREADED, pp, &g_device);
    if (hr == D3D_OK) {
      line(kRows[row].log_line);
      return true;
    }
  }
  g_device = nullptr;
  // The code logged is that of the last row tried; failures of earlier rows leave no line.
  GameLog::PrintRed("　　　エラー：デバイスの作成に失敗 [ %s ]", Game3D::GetErrorText(hr));
  GameLog::NewLine();
  red("　　　　　　：DirectX側のエラーで無い場合は他のソフトがビデオカードを占有してる可能性があります。");
  return false;
}

void log_current_device() {
  const DeviceCaps& c = g_adapter_info.caps;
  GameLog::PrintBold("　現在のデバイス情報を取得");
  GameLog::NewLine();
  GameLog::Print("　　　ポイントサイズ [ %.3lf ]", double(c.max_point_size));
  GameLog::NewLine();
  const std::pair<const char*, uint32_t> rows[] = {
      {"　　　最大プリミティブ数 [ %u ]", c.max_primitive_count},
      {"　　　最大インデックス数 [ %u ]", c.max_vertex_index},
      {"　　　最大テクスチャステージ数 [ %u ]", c.max_blend_stages},
      {"　　　最大マルチテクスチャ数 [ %u ]", c.max_simultaneous_textures},
      {"　　　最大ハードウェアライト数 [ %u ]", c.max_active_lights},
      {"　　　最大ブレンドマトリックス数 [ %u ]", c.max_blend_matrices},
      {"　　　最大ブレンドインデックス数 [ %u ]", c.max_blend_matrix_index},
      {"　　　最大頂点シェーダー定数数 [ %u ]", c.max_vertex_shader_const},
  };
  // Each format string takes exactly one unsigned value; a new row must keep to that, since the
  // string is passed on as the format.
  for (const auto& [fmt, v] : rows) {
    GameLog::Print(fmt, v);
    GameLog::NewLine();
  }
  // The major version sits in bits 8 to 15 and the minor in bits 0 to 7, so 0xFFFE0300 prints as
  // 3.0.
  GameLog::Print("　　　頂点シェーダーバージョン [ %u.%u ]", (c.vertex_shader_version >> 8) & 0xFF, c.vertex_shader_version & 0xFF);
  GameLog::NewLine();
  GameLog::Print("　　　ピクセルシェーダーバージョン[ %u.%u ]", (c.pixel_shader_version >> 8) & 0xFF, c.pixel_shader_version & 0xFF);
  GameLog::NewLine();
  GameLog::Print("　　　動的フロー制御命令のネスティング [ %u ]", c.dynamic_flow_depth);
  GameLog::NewLine();
  GameLog::Print("　　　静的フロー制御命令のネスティング [ %u ]", c.static_flow_depth);
  GameLog::NewLine();
}

}  // namespace

namespace Game3D {

IDirect3DDevice9* Device() { return g_device; }
IDirect3D9* Direct3D() { return g_d3d; }
// Returns the pointer itself by reference, so a caller can replace the saved surface. Whatever is
// stored must carry a reference, because Release gives one back.
IDirect3DSurface9*& saved_back_buffer_slot() { return g_back_buffer; }
IDirect3DSurface9* SavedBackBuffer() { return g_back_buffer; }
uint32_t TextureMemoryAtStart() { return g_texture_memory; }
bool Use32BitColor() { return g_color32; }

void KeepAdapterIdentifier(const D3DADAPTER_IDENTIFIER9& id) {
  AdapterInfo& a = g_adapter_info;
  cut_copy(a.description, sizeof a.description, id.Description);
  cut_copy(a.driver, sizeof a.driver, id.Driver);
  uint32_t hi = uint32_t(id.DriverVersionHighPart), lo = id.DriverVersionLowPart;
  snprintf(a.driver_version, sizeof a.driver_version, "%u.%u.%u.%u", hi >> 16, hi & 0xFFFF, lo >> 16, lo & 0xFFFF);
}

bool LoadD3D() {
  // Loading the DLL at run time lets a missing Direct3D be reported in a message box instead of
  // stopping the program from starting. A later failure here leaves the module loaded, and Release
  // frees it.
  g_module = gfx_load_library("d3d9.dll");
  if (!g_module)
    return load_fail("　　　エラー : DLLの読み込みに失敗", "　　　DirectX9cが正しくインストールされているか確認して下さい",
                     "DLLの読み込みに失敗\nDirectX9.0cが正しくインストールされているか\n確認して下さい");
  auto create = reinterpret_cast<Direct3DCreate9Fn>(gfx_get_proc(g_module, "Direct3DCreate9"));
  if (!create)
    return load_fail("　　　エラー : DLLからの関数呼び出しに失敗",
                     "　　　DirectX9.0cが正しくインストールされているか確認して下さい",
                     "DLLからの関数呼び出しに失敗\nDirectX9cが正しくインストールされているか\n確認して下さい");
  g_d3d = create(D3D_SDK_VERSION);
  if (!g_d3d)
    return load_fail("　　　エラー : Direct3Dオブジェクトの生成に失敗",
                     "　　　DirectX9cが正しくインストールされているか確認して下さい",
                     "Direct3Dオブジェクトの生成に失敗\nDirectX9cが正しくインストールされているか\n確認して下さい");
  return true;
}

bool InitAdapter() {
  // The clear must come first: add_mode and check_formats append at the current counts, and a
  // failed query leaves its fields at zero. It also wipes anything recorded earlier, capabilities
  // included.
  std::memset(&g_adapter_info, 0, sizeof g_adapter_info);
  heading("アダプター情報");
  log_identifier();
  heading("現在の画面情報");
  log_desktop();
  heading("使用可能な画面モードを列挙");
  // The steps depend on each other: the mode search needs the desktop size and the mode list, and
  // the format survey needs the mode search.
  enumerate_modes();
  heading("フルスクリーン用ディスプレイモードの検索");
  find_full_screen_modes();
  survey_formats();
  // The table is copied raw once the survey has filled it, so its layout is also the layout of the
  // saved record.
  std::memcpy(sys_save + SYS_SAVE_ADAPTER_MODES, &g_adapter_info.modes, sizeof(AdapterModeTable));
  return true;
}

bool Initialize() {
  heading("Game3Dクラスの初期化");
  // The short circuit keeps the order: the survey calls through the object that LoadD3D creates,
  // and a failed step skips the rest.
  if (LoadD3D() && InitAdapter() && LogDeviceCaps()) return true;
  Application::ErrorBox(MB_ICONHAND, "Lib", "%s", "アダプターの初期化に失敗");
  return false;
}

D3DPRESENT_PARAMETERS MakePresentParameters(HWND window, bool windowed, bool use_32bit) {
  const AdapterInfo& a = g_adapter_info;
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = UINT(g_app_config.screen_width);
  p.BackBufferHeight = UINT(g_app_config.screen_height);
  // A window takes the desktop's format, full screen the mode found for the chosen depth. If no
  // such mode was found the value is zero, D3DFMT_UNKNOWN.
  p.BackBufferFormat = D3DFORMAT(windowed ? a.desktop.format : use_32bit ? a.full32.format : a.full16.format);
  p.BackBufferCount = 1;
  p.MultiSampleType = D3DMULTISAMPLE_NONE;
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.hDeviceWindow = window;
  p.Windowed = TRUE;
  D3DFORMAT f = p.BackBufferFormat;
  bool plain = f == D3DFMT_X8R8G8B8 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_R5G6B5 || f == D3DFMT_UNKNOWN;
  // Names the first depth format the survey accepted, or D3DFMT_UNKNOWN if the list is empty,
  // since the table was cleared to zero.
  p.AutoDepthStencilFormat = plain ? D3DFORMAT(a.modes.depth_formats[0]) : D3DFMT_UNKNOWN;
  // The format is named, but the framework draws without a depth buffer.
  p.EnableAutoDepthStencil = FALSE;
  // Direct3D 9 allows locking the back buffer only with this flag, and the flag in turn rules out
  // multisampling.
  p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  // Direct3D 9 requires a zero rate while Windowed is TRUE.
  p.FullScreen_RefreshRateInHz = 0;
  p.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  return p;
}

bool Start() {
  // The setting must be read before the full-screen parameters are built, as they depend on the
  // colour depth.
  if (sys_save_u8(SYS_SAVE_DRAW16)) g_color32 = false;
  heading("Game3Dクラスの起動");
  if (!g_d3d) return false;
  HWND w = g_app_state.main_window;
  g_adapter_info.windowed_params = MakePresentParameters(w, true, true);
  g_adapter_info.fullscreen_params = MakePresentParameters(w, false, g_color32);
  // Works on a copy because CreateDevice may write into the structure it is given; the two stored
  // sets stay as built.
  D3DPRESENT_PARAMETERS pp = g_app_config.windowed ? g_adapter_info.windowed_params : g_adapter_info.fullscreen_params;
  if (!create_device(&pp)) return false;
  g_texture_memory = g_device->GetAvailableTextureMem();
  // The shift turns bytes into whole megabytes: 268435456 gives 256.
  GameLog::PrintBold("　推定残テクスチャメモリ容量 <%dMB>", int(g_texture_memory >> 20));
  GameLog::NewLine();
  // GetRenderTarget adds a reference to the surface, held in g_back_buffer until Release.
  g_device->GetRenderTarget(0, &g_back_buffer);
  InitDeviceStates();
  ResetDeviceStates();
  D3DCAPS9 caps;
  // Replaces the surveyed capabilities with those of the device actually created, which may come
  // from a fallback row. If the query fails, the surveyed values remain and are the ones logged
  // next.
  if (g_device->GetDeviceCaps(&caps) == D3D_OK) ReadDeviceCaps(caps, &g_adapter_info.caps);
  log_current_device();
  return true;
}

// Frees the surface, the device, the Direct3D object and then the DLL, whose code the earlier
// releases still run. Each pointer is tested and then cleared, so this also works after a partial
// start or when called twice.
void Release() {
  heading("Game3Dクラスの解放");
  if (g_back_buffer) g_back_buffer->Release();
  g_back_buffer = nullptr;
  if (g_device) {
    g_device->Release();
    g_device = nullptr;
    line("Direct3Dデバイスを解放");
  }
  if (g_d3d) {
    g_d3d->Release();
    g_d3d = nullptr;
    line("Direct3Dオブジェクトを解放");
  }
  if (g_module) {
    gfx_free_library(g_module);
    g_module = nullptr;
    line("DLLを解放");
  }
}

}  // namespace Game3D
