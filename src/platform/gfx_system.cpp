// The system object: adapter survey, format checks, capabilities and device
// creation; also the system load and the test controls.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <cstdlib>

#include "platform/gfx_internal.h"
#include "platform/gfx_system.h"

namespace {

// Failures and overrides that tests ask for. The functions below read it at each call, so a change
// takes effect at once, also on a system object that already exists.
GfxFaults g_faults;
bool g_log_on = false;
std::vector<std::string> g_log;
// While this list is not empty it replaces SDL's modes, and g_test_desktop replaces SDL's desktop
// mode.
std::vector<D3DDISPLAYMODE> g_test_modes;
D3DDISPLAYMODE g_test_desktop{};
GfxWindowResolver g_resolver = nullptr;

// The only library and entry point this layer answers for.
int g_module_token = 0;

// Modes of 24 and 32 bits per pixel both count as X8R8G8B8.
D3DFORMAT format_of_sdl(Uint32 f) {
  if (SDL_BITSPERPIXEL(f) == 16) return SDL_PIXELTYPE(f) == SDL_PIXELTYPE_PACKED16 && SDL_PIXELLAYOUT(f) == SDL_PACKEDLAYOUT_565
                                            ? D3DFMT_R5G6B5
                                            : D3DFMT_X1R5G5B5;
  return D3DFMT_X8R8G8B8;
}

// SDL counts subsystem starts, so the check avoids adding another one at each call.
bool video_ready() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// What CheckDeviceFormat admits for textures. It is narrower than what the pixel conversions can
// handle: R8G8B8, A8B8G8R8 and X8B8G8R8 have conversions but are not offered.
constexpr D3DFORMAT kTextureFormats[] = {
    D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,
    D3DFMT_R3G3B2,   D3DFMT_A8,       D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_L8,       D3DFMT_A8L8,
};
constexpr D3DFORMAT kTargetFormats[] = {D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                        D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
constexpr D3DFORMAT kDepthFormats[] = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32};

template <size_t N>
bool listed(const D3DFORMAT (&list)[N], D3DFORMAT f) {
  return std::find(std::begin(list), std::end(list), f) != std::end(list);
}

}  // namespace

GfxFaults& gfx_faults() { return g_faults; }
void gfx_faults_clear() { g_faults = GfxFaults{}; }
// Turning the log on or off keeps the lines gathered so far; a test that wants a fresh start
// clears the vector from gfx_call_log.
void gfx_call_log_enable(bool on) { g_log_on = on; }
std::vector<std::string>& gfx_call_log() { return g_log; }
bool gfx_log_on() { return g_log_on; }

// Returns before any formatting while the log is off, which keeps the calls cheap. Lines longer
// than 255 characters are cut.
void gfx_log_call(const char* fmt, ...) {
  if (!g_log_on) return;
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  g_log.emplace_back(line);
}

// Gives copies in call order. A line shorter than the prefix does not match, and an empty prefix
// matches every line.
std::vector<std::string> gfx_call_log_matching(const char* prefix) {
  std::vector<std::string> out;
  size_t n = std::strlen(prefix);
  for (const auto& l : g_log)
    if (l.compare(0, n, prefix) == 0) out.push_back(l);
  return out;
}

// An empty mode list goes back to SDL's answers, and the desktop given with it is then ignored.
void gfx_test_set_display(const std::vector<D3DDISPLAYMODE>& modes, const D3DDISPLAYMODE& desktop) {
  g_test_modes = modes;
  g_test_desktop = desktop;
}

void gfx_set_window_resolver(GfxWindowResolver resolver) { g_resolver = resolver; }
// Test windows are bare SDL windows; every other handle is the window layer's.
std::set<HWND> g_test_windows;
// An installed resolver answers for all handles, test windows included, so it has to know those
// too if both are in use.
void* gfx_resolve_window(HWND hwnd) {
  if (g_resolver) return g_resolver(hwnd);
  if (g_test_windows.count(hwnd)) return static_cast<void*>(hwnd);
  return window_sdl(hwnd);
}

// The library name is matched without regard to case, the entry point in gfx_get_proc exactly. The
// handle is just the address of a static token, which is why gfx_free_library has nothing to do.
GfxModule gfx_load_library(const char* name) {
  if (g_faults.system_load_step == 1 || SDL_strcasecmp(name, "d3d9.dll") != 0) return nullptr;
  return &g_module_token;
}

void* gfx_get_proc(GfxModule module, const char* name) {
  if (module != &g_module_token || g_faults.system_load_step == 2 || std::strcmp(name, "Direct3DCreate9") != 0)
    return nullptr;
  return reinterpret_cast<void*>(&Direct3DCreate9);
}

void gfx_free_library(GfxModule) {}

// Fails with null at the same points a caller has to handle: wrong SDK version, no video, or no
// usable GL. Video must be up before the GL probe, which fills in the names and the texture limit
// that the later answers are built from.
IDirect3D9* Direct3DCreate9(UINT sdk_version) {
  if (sdk_version != D3D_SDK_VERSION || g_faults.system_load_step == 3) return nullptr;
  auto* sys = new GfxSystem();
  if (!video_ready() || !gfx_gl_probe(&sys->renderer, &sys->vendor, &sys->version, &sys->max_texture)) {
    delete sys;
    return nullptr;
  }
  std::string r = sys->renderer;
  // Software renderers are recognised by name, and hw_rasterization then reports no hardware
  // unless a test overrides it.
  sys->software_renderer = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
                           r.find("Software") != std::string::npos;
  return sys;
}

GfxSystem::GfxSystem() = default;

uint32_t GfxSystem::Release() {
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

// A negative override leaves the decision to the probe, 0 forces no and a positive value forces
// yes.
bool GfxSystem::hw_rasterization() const {
  return g_faults.hw_rasterization >= 0 ? g_faults.hw_rasterization != 0 : !software_renderer;
}
// Without an override of its own this follows hw_rasterization, so forcing that to 0 switches off
// both.
bool GfxSystem::hw_tnl() const {
  return g_faults.hw_transform_and_light >= 0 ? g_faults.hw_transform_and_light != 0 : hw_rasterization();
}

HRESULT GfxSystem::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) {
  if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
  if (g_faults.adapter_identifier) return g_faults.adapter_identifier;
  // Clearing the whole structure first leaves the fields not set below at zero.
  std::memset(id, 0, sizeof *id);
  snprintf(id->Description, sizeof id->Description, "%s", renderer.c_str());
  snprintf(id->Driver, sizeof id->Driver, "%s", vendor.c_str());
  snprintf(id->DeviceName, sizeof id->DeviceName, "\\\\.\\DISPLAY1");
  int major = 0, minor = 0, patch = 0;
  // The driver version is the GL version "M.m ... Mesa a.b.c": product M, then m, a.b.
  std::sscanf(version.c_str(), "%d.%d", &major, &minor);
  size_t mesa = version.find("Mesa ");
  int a = 0, b = 0;
  if (mesa != std::string::npos) std::sscanf(version.c_str() + mesa + 5, "%d.%d.%d", &a, &b, &patch);
  // Each half packs two numbers of 16 bits: a GL version starting with 3.3 gives 0x00030003. If
  // the text has no Mesa part, the low half stays 0.
  id->DriverVersionHighPart = int32_t(uint32_t(major) << 16 | uint32_t(minor));
  id->DriverVersionLowPart = uint32_t(a) << 16 | uint32_t(b);
  id->WHQLLevel = g_faults.whql_level >= 0 ? DWORD(g_faults.whql_level) : 0;
  return D3D_OK;
}

// Covers the first display only and skips modes SDL cannot describe. SDL reports a refresh rate of
// 0 when it is unknown, and 60 stands in for it. With no modes at all the desktop mode is used, so
// the list is never empty.
std::vector<D3DDISPLAYMODE> GfxSystem::modes() const {
  if (!g_test_modes.empty()) return g_test_modes;
  std::vector<D3DDISPLAYMODE> out;
  int n = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
    out.push_back({UINT(m.w), UINT(m.h), UINT(m.refresh_rate > 0 ? m.refresh_rate : 60), format_of_sdl(m.format)});
  }
  if (out.empty()) out.push_back(desktop());
  return out;
}

D3DDISPLAYMODE GfxSystem::desktop() const {
  if (!g_test_modes.empty()) return g_test_desktop;
  SDL_DisplayMode m;
  // A fixed mode keeps callers going when SDL cannot tell the desktop's.
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return {1280, 720, 60, D3DFMT_X8R8G8B8};
  return {UINT(m.w), UINT(m.h), UINT(m.refresh_rate > 0 ? m.refresh_rate : 60), format_of_sdl(m.format)};
}

// Counts over the same list that EnumAdapterModes walks, so the indices 0 to count - 1 are valid
// there as long as the modes do not change in between.
UINT GfxSystem::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
  if (adapter != 0) return 0;
  auto all = modes();
  return UINT(std::count_if(all.begin(), all.end(), [&](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT GfxSystem::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  UINT k = 0;
  for (const auto& m : modes()) {
    if (m.Format != format) continue;
    // The index counts only modes of the wanted format: in a list of X8R8G8B8, R5G6B5, X8R8G8B8,
    // mode 1 of X8R8G8B8 is the third entry.
    if (k++ == mode) {
      *out = m;
      return D3D_OK;
    }
  }
  return D3DERR_INVALIDCALL;
}

HRESULT GfxSystem::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  if (g_faults.adapter_display_mode) return g_faults.adapter_display_mode;
  *out = desktop();
  return D3D_OK;
}

// The usage picks the list, with depth tested before render target, so a request with both flags
// is judged as depth. Bad arguments give INVALIDCALL, while a format that is merely not offered
// gives NOTAVAILABLE. The device type plays no part.
HRESULT GfxSystem::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT adapter_format, DWORD usage,
                                     D3DRESOURCETYPE rtype, D3DFORMAT check) {
  if (adapter != 0 || adapter_format == D3DFMT_UNKNOWN) return D3DERR_INVALIDCALL;
  bool ok;
  if (usage & D3DUSAGE_DEPTHSTENCIL)
    ok = rtype == D3DRTYPE_SURFACE && listed(kDepthFormats, check);
  else if (usage & D3DUSAGE_RENDERTARGET)
    ok = (rtype == D3DRTYPE_TEXTURE || rtype == D3DRTYPE_SURFACE) && listed(kTargetFormats, check) &&
         check != g_faults.refuse_target_format;
  else
    ok = (rtype == D3DRTYPE_TEXTURE || rtype == D3DRTYPE_SURFACE) && listed(kTextureFormats, check);
  return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Starts from zero, so a capability not set here reads as absent. Only the HAL type can show the
// two hardware flags, and they come from the same tests CreateDevice applies, so a caller that
// follows them is not refused on that ground.
void GfxSystem::fill_caps(D3DDEVTYPE type, D3DCAPS9* c) const {
  std::memset(c, 0, sizeof *c);
  bool hal = type == D3DDEVTYPE_HAL;
  c->DeviceType = type;
  c->DevCaps = (hal && hw_rasterization() ? D3DDEVCAPS_HWRASTERIZATION : 0) |
               (hal && hw_tnl() ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0);
  c->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_FOGVERTEX;
  c->ZCmpCaps = 0xFF;
  c->SrcBlendCaps = c->DestBlendCaps = 0x3FFF;
  c->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA;
  c->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                         D3DPTFILTERCAPS_MAGFLINEAR;
  c->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                          D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV;
  c->StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                             D3DPTFILTERCAPS_MAGFLINEAR;
  c->MaxTextureWidth = c->MaxTextureHeight = DWORD(max_texture);
  c->MaxTextureRepeat = 8192;
  c->MaxTextureAspectRatio = DWORD(max_texture);
  c->MaxAnisotropy = 1;
  c->MaxVertexW = 1.0e10f;
  c->GuardBandLeft = c->GuardBandTop = -32768.0f;
  c->GuardBandRight = c->GuardBandBottom = 32768.0f;
  c->MaxPointSize = 1.0f;
  c->MaxPrimitiveCount = 0xFFFFF;
  c->MaxVertexIndex = 0xFFFFF;
  c->MaxTextureBlendStages = 2;
  c->MaxSimultaneousTextures = 2;
  c->VertexShaderVersion = D3DVS_VERSION(2, 0);
  c->PixelShaderVersion = D3DPS_VERSION(2, 0);
  c->MaxVertexShaderConst = 256;
  c->VS20Caps.DynamicFlowControlDepth = 24;
  c->VS20Caps.StaticFlowControlDepth = 4;
}

HRESULT GfxSystem::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
  fill_caps(type, caps);
  return D3D_OK;
}

// Checks run in a fixed order: arguments, requested faults, device type, hardware support, then
// the window. Later failures leave a null device pointer. The call is logged before any of them,
// so refused attempts show up in the log as well.
HRESULT GfxSystem::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                                D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  bool hal = type == D3DDEVTYPE_HAL;
  // Mixed and full hardware vertex processing are treated alike: both need hw_tnl on a HAL device
  // and share one fault setting.
  bool mixed = (flags & (D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING)) != 0;
  gfx_log_call("CreateDevice %u %s", unsigned(type), mixed ? "hardware" : "software");
  if (!device || !params || adapter != 0) return D3DERR_INVALIDCALL;
  *device = nullptr;
  HRESULT fault = hal ? (mixed ? g_faults.create_hal_mixed : g_faults.create_hal_software)
                      : (type == D3DDEVTYPE_REF && !mixed ? g_faults.create_ref_software : 0);
  if (fault) return fault;
  if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_INVALIDCALL;
  if (hal && (!hw_rasterization() || (mixed && !hw_tnl()))) return D3DERR_NOTAVAILABLE;
  // The window in the parameters wins, and the focus window is used only when that is null.
  void* window = gfx_resolve_window(params->hDeviceWindow ? params->hDeviceWindow : focus);
  if (!window) return D3DERR_INVALIDCALL;
  auto* dev = new GfxDevice(this, type, focus, flags);
  if (!dev->init(window, *params)) {
    dev->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *device = dev;
  return D3D_OK;
}

// Makes a hidden GL window whose handle is the SDL window pointer itself. Registering it lets
// gfx_resolve_window and gfx_test_window_destroy recognise it.
HWND gfx_test_window_create(int width, int height) {
  // The final 0 keeps a driver already chosen in the environment. This has to come before
  // video_ready, as SDL reads the variable when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!video_ready()) return nullptr;
  // The GL attributes apply to windows created afterwards, so they are set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* w = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return nullptr;
  g_test_windows.insert(reinterpret_cast<HWND>(w));
  return reinterpret_cast<HWND>(w);
}

void gfx_test_window_destroy(HWND window) {
  // Erasing doubles as the check: a foreign handle, or one already destroyed, is not in the set
  // and is ignored.
  if (!window || !g_test_windows.erase(window)) return;
  // The notice goes out while the SDL window still exists.
  gfx_window_closing(window);
  SDL_DestroyWindow(reinterpret_cast<SDL_Window*>(window));
}
