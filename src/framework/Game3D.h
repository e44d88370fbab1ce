// The framework's Direct3D 9 layer: the adapter survey, device creation with
// fallback rows, the render-state cache and named settings, Present with
// device-loss recovery, render targets, formats by category and the texts of
// formats and result codes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/d3d9.h"

class CTexture;

// One display mode: the layout of D3DDISPLAYMODE.
struct DisplayModeEntry {
  uint32_t width, height, refresh, format;
};
static_assert(sizeof(DisplayModeEntry) == 16);

// Stored raw in the settings record; little-endian, 7,184 bytes.
struct AdapterModeTable {
  int32_t mode_count;
  DisplayModeEntry modes[256];
  int32_t depth_count;
  uint32_t depth_formats[256];
  int32_t texture_count;
  uint32_t texture_formats[256];
  int32_t target_count;
  uint32_t target_formats[256];
};
static_assert(sizeof(AdapterModeTable) == 7184);
static_assert(offsetof(AdapterModeTable, depth_count) == 4100);
static_assert(offsetof(AdapterModeTable, texture_count) == 5128);
static_assert(offsetof(AdapterModeTable, target_count) == 6156);

// The capability record, also stored raw in the settings record: flag bytes
// hold 0 or 1; 184 bytes.
struct DeviceCaps {
  uint8_t pure_device, hw_tnl, hw_rasterization, pad3;
  uint32_t device_type;
  uint8_t min_anisotropic, mag_anisotropic, dither, depth_bias, w_buffer, auto_mipmap;
  uint8_t z_cmp[8];
  uint8_t src_blend[14];
  uint8_t dest_blend[14];
  uint8_t cube_map, mip_map, perspective, pow2_only, square_only;
  uint8_t address[6];
  uint8_t pad61[3];
  uint32_t max_anisotropy, max_texture_width, max_texture_height, max_texture_repeat, max_texture_aspect;
  uint8_t stencil[9];
  uint8_t mag_filter[5];
  uint8_t min_filter[5];
  uint8_t mip_filter[2];
  uint8_t stretch_filter[4];
  uint8_t pad109[3];
  float max_vertex_w, guard_left, guard_top, guard_right, guard_bottom, max_point_size;
  uint32_t max_primitive_count, max_vertex_index, max_blend_stages, max_simultaneous_textures, max_active_lights,
      max_blend_matrices, max_blend_matrix_index, vertex_shader_version, pixel_shader_version,
      max_vertex_shader_const, dynamic_flow_depth, static_flow_depth;
};
static_assert(sizeof(DeviceCaps) == 184);
static_assert(offsetof(DeviceCaps, min_anisotropic) == 8);
static_assert(offsetof(DeviceCaps, z_cmp) == 14);
static_assert(offsetof(DeviceCaps, cube_map) == 50);
static_assert(offsetof(DeviceCaps, max_anisotropy) == 64);
static_assert(offsetof(DeviceCaps, stencil) == 84);
static_assert(offsetof(DeviceCaps, mag_filter) == 93);
static_assert(offsetof(DeviceCaps, stretch_filter) == 105);
static_assert(offsetof(DeviceCaps, max_vertex_w) == 112);
static_assert(offsetof(DeviceCaps, max_primitive_count) == 136);
static_assert(offsetof(DeviceCaps, vertex_shader_version) == 164);
static_assert(offsetof(DeviceCaps, static_flow_depth) == 180);

struct AdapterInfo {
  char description[128];
  char driver[128];
  char driver_version[128];
  DeviceCaps caps;
  DisplayModeEntry startup_desktop;
  DisplayModeEntry desktop;
  DisplayModeEntry full16;
  DisplayModeEntry full32;
  AdapterModeTable modes;
  D3DPRESENT_PARAMETERS windowed_params;
  D3DPRESENT_PARAMETERS fullscreen_params;
};

struct RenderStateCache {
  uint32_t render[kRenderStateWords];
  uint32_t stage[kTextureStages][kStageStateWords];
  uint32_t sampler[kTextureStages][kSamplerStateWords];
  CTexture* bound[kTextureStages];  // the texture last bound by the drawers
};

// A material's complete state set, comparable word by word with the cache.
struct MaterialStateBlock {
  uint32_t sampler[kTextureStages * kSamplerStateWords];
  uint32_t stage[kTextureStages * kStageStateWords];
  uint32_t blend_mode;
  uint8_t alpha_test, linear_filter, z_enable, z_write;
};
static_assert(offsetof(MaterialStateBlock, stage) == 56 * 4);
static_assert(offsetof(MaterialStateBlock, blend_mode) == 188 * 4);

// What Present and the render-target switch read of the game side: the
// display size, the full-screen menu bar and the sprite renderer's current
// drawing size. Zero sizes mean the application's screen size.
struct PresentView {
  int32_t disp_width = 0, disp_height = 0;
  bool menu_bar_shown = false;
  int32_t draw_width = 0, draw_height = 0;
};

extern AdapterInfo g_adapter_info;
extern RenderStateCache g_render_state_cache;
extern MaterialStateBlock DefaultMaterialStates;
extern PresentView g_present_view;

namespace Game3D {

// Creation (the device's first half).
bool Initialize();
bool Start();
void Release();
bool LoadD3D();
bool InitAdapter();
bool LogDeviceCaps();
D3DPRESENT_PARAMETERS MakePresentParameters(HWND window, bool windowed, bool use_32bit);
IDirect3DDevice9* Device();
IDirect3D9* Direct3D();
IDirect3DSurface9* SavedBackBuffer();
uint32_t TextureMemoryAtStart();
// Description, driver and driver-version text into the adapter record.
void KeepAdapterIdentifier(const D3DADAPTER_IDENTIFIER9& id);
bool Use32BitColor();

// The state cache and named settings.
void InitDeviceStates();
void ResetDeviceStates();
void SetRenderState(uint32_t state, uint32_t value);
void SetStageState(uint32_t stage, uint32_t state, uint32_t value);
void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value);
void SetBlendMode(uint32_t mode);
void SetTextureFilter(bool linear);
void SetAlphaTest(bool on);
void SetFog(uint32_t color, float start, float end);
void SetViewport(const RECT* rect);
const D3DVIEWPORT9& Viewport();
void SetSoftwareVertexProcessing(uint32_t major, uint32_t minor);
void SetMaterialStates(const MaterialStateBlock& block);
uint32_t FogColor();
float FogStart();
float FogEnd();
CTexture* CurrentRenderTarget();

// Present, loss and reset, render targets.
void Present();
void ResetDevice(bool force = false);
// Successful resets so far: render targets come back empty after each.
uint32_t ResetCount();
bool SetRenderTarget(CTexture* texture);
bool ResetRenderTarget();
void SetDepthStencil();
bool LockBackBuffer(void** bits, int32_t* pitch, D3DFORMAT* format, uint32_t* width, uint32_t* height);
void UnlockBackBuffer();
bool ClipRect(RECT* dst, RECT* src);
CTexture* CopyBackBuffer();

// Formats, capabilities and texts.
// The candidates of the adapter's format survey, in survey order.
inline constexpr D3DFORMAT kTextureCandidates[56] = {
    D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R8G8B8, D3DFMT_A8R8G8B8,
    D3DFMT_X8R8G8B8, D3DFMT_R3G3B2, D3DFMT_A8, D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_A2B10G10R10,
    D3DFMT_A2R10G10B10, D3DFMT_A16B16G16R16, D3DFMT_A8P8, D3DFMT_P8, D3DFMT_L8, D3DFMT_L16, D3DFMT_A8L8,
    D3DFMT_A4L4, D3DFMT_V8U8, D3DFMT_Q8W8V8U8, D3DFMT_V16U16, D3DFMT_Q16W16V16U16, D3DFMT_CxV8U8, D3DFMT_L6V5U5,
    D3DFMT_X8L8V8U8, D3DFMT_A2W10V10U10, D3DFMT_G8R8_G8B8, D3DFMT_R8G8_B8G8, D3DFMT_DXT5, D3DFMT_DXT4,
    D3DFMT_DXT3, D3DFMT_DXT2, D3DFMT_DXT1, D3DFMT_UYVY, D3DFMT_YUY2, D3DFMT_D16_LOCKABLE, D3DFMT_D32,
    D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D32F_LOCKABLE, D3DFMT_D24FS8, D3DFMT_D16,
    D3DFMT_VERTEXDATA, D3DFMT_INDEX16, D3DFMT_INDEX32, D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F,
    D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F, D3DFMT_G16R16,
};
inline constexpr D3DFORMAT kDepthCandidates[7] = {D3DFMT_D16,     D3DFMT_D32,    D3DFMT_D24S8, D3DFMT_D24X8,
                                                  D3DFMT_D24X4S4, D3DFMT_D24FS8, D3DFMT_D15S1};
void ReadDeviceCaps(const D3DCAPS9& in, DeviceCaps* out);
D3DFORMAT ChooseFormat(uint32_t category, D3DFORMAT explicit_format);
// The format a picture of this format loads into: its own when textures
// and surfaces take it, else X8R8G8B8 (A8R8G8B8 for one with alpha).
D3DFORMAT ImageTextureFormat(D3DFORMAT image);
const char* GetFormatName(D3DFORMAT format);
const char* GetErrorText(HRESULT code);

}  // namespace Game3D
