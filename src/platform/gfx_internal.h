// Implementation classes of the graphics layer (platform-internal).
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9_api.h"
#include "platform/gfx_alpha_map.h"
#include "platform/gfx_pixels.h"
#include "platform/gfx_test.h"

class GfxDevice;
class GfxTexture;
struct GfxGl;

void gfx_log_call(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
bool gfx_log_on();

// Pixels of one surface with their drawable copy in GL. CPU and GPU each
// say when they hold the newer picture.
class GfxSurface final : public IDirect3DSurface9 {
 public:
  GfxSurface(GfxDevice* dev, D3DFORMAT fmt, UINT w, UINT h, DWORD usage, D3DPOOL pool, GfxTexture* container,
             bool back_buffer);
  ~GfxSurface() override;

  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  bool is_render_target() const { return (usage & D3DUSAGE_RENDERTARGET) != 0 || (back_buffer && !is_depth()); }
  bool is_depth() const { return (usage & D3DUSAGE_DEPTHSTENCIL) != 0; }
  // Brings the CPU pixels up to date with what GL drew.
  void sync_to_cpu();
  // Marks the CPU pixels as the newer picture.
  void touch_cpu() { cpu_newer = true; gpu_newer = false; }

  GfxDevice* device;
  GfxPixels px;
  DWORD usage;
  D3DPOOL pool;
  GfxTexture* container;  // the texture whose level this is, or null
  bool back_buffer;  // owned by the device: the back buffer, or its automatic depth-stencil surface
  bool lockable_target = false;  // a render-target surface made lockable
  bool locked = false;
  bool cpu_newer = true;
  bool gpu_newer = false;
  unsigned gl_tex = 0;  // colour texture (render targets and sampled level 0)
  unsigned gl_fbo = 0;  // render targets only
  unsigned gl_read_fbo = 0;  // sampled levels copied from by the quad copy
  unsigned gl_depth = 0;     // depth-stencil surfaces: their renderbuffer
  uint64_t depth_serial = 0;     // depth-stencil surfaces: which renderbuffer it is
  uint64_t attached_depth = 0;   // render targets: the serial attached to the framebuffer, 0 none
  GfxAlphaMap alpha_map;  // sampled levels: made on first asking after each upload
  int refs = 1;
};

class GfxTexture final : public IDirect3DTexture9 {
 public:
  GfxTexture(GfxDevice* dev, UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT fmt, D3DPOOL pool);
  ~GfxTexture() override;

  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return DWORD(levels.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  HRESULT AddDirtyRect(const RECT* rect) override;

  GfxDevice* device;
  std::vector<GfxSurface*> levels;
  D3DPOOL pool;
  DWORD usage;
  int refs = 1;
};

// Lock and Unlock of a buffer's bytes, shared by vertex and index buffers: a
// size of 0 takes the rest from offset; a range past the end or a second
// lock is refused.
HRESULT gfx_lock_bytes(std::vector<uint8_t>& bytes, bool& locked, UINT offset, UINT size, void** data);
HRESULT gfx_unlock_bytes(bool& locked);

class GfxVertexBuffer final : public IDirect3DVertexBuffer9 {
 public:
  GfxVertexBuffer(GfxDevice* dev, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~GfxVertexBuffer() override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

  GfxDevice* device;
  std::vector<uint8_t> bytes;
  DWORD usage, fvf;
  D3DPOOL pool;
  bool locked = false;
  int refs = 1;
};

class GfxIndexBuffer final : public IDirect3DIndexBuffer9 {
 public:
  GfxIndexBuffer(GfxDevice* dev, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~GfxIndexBuffer() override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

  GfxDevice* device;
  std::vector<uint8_t> bytes;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
  bool locked = false;
  int refs = 1;
};

// A vertex declaration keeps its elements; it survives device loss.
class GfxVertexDeclaration final : public IDirect3DVertexDeclaration9 {
 public:
  GfxVertexDeclaration(GfxDevice* dev, std::vector<D3DVERTEXELEMENT9> elements);
  ~GfxVertexDeclaration() override;
  uint32_t AddRef() override { return uint32_t(++refs); }
  uint32_t Release() override;
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

  GfxDevice* device;
  std::vector<D3DVERTEXELEMENT9> elements;  // with the end marker
  int refs = 1;
};

// The system object: adapter survey and device creation.
class GfxSystem final : public IDirect3D9 {
 public:
  GfxSystem();
  uint32_t AddRef() override { return uint32_t(++refs); }
  uint32_t Release() override;
  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id) override;
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                            D3DRESOURCETYPE rtype, D3DFORMAT check) override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** device) override;

  bool hw_rasterization() const;
  bool hw_tnl() const;
  void fill_caps(D3DDEVTYPE type, D3DCAPS9* caps) const;
  std::vector<D3DDISPLAYMODE> modes() const;
  D3DDISPLAYMODE desktop() const;

  int refs = 1;
  std::string renderer, vendor, version;
  bool software_renderer = true;
  int max_texture = 2048;
};

struct GfxStageCfg {
  DWORD colorop, colorarg1, colorarg2, alphaop, alphaarg1, alphaarg2, texcoord;
};

class GfxDevice final : public IDirect3DDevice9 {
 public:
  GfxDevice(GfxSystem* sys, D3DDEVTYPE type, HWND focus, DWORD flags);
  ~GfxDevice() override;
  bool init(void* sdl_window, const D3DPRESENT_PARAMETERS& pp);

  uint32_t AddRef() override { return uint32_t(++refs); }
  uint32_t Release() override;
  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  HRESULT GetDirect3D(IDirect3D9** d3d) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;
  HRESULT SetDialogBoxMode(BOOL enable) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present(const RECT* src, const RECT* dst, HWND override_window, const void* dirty) override;
  HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void* shared) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** vb,
                             void* shared) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms, DWORD quality,
                             BOOL lockable, IDirect3DSurface9** surface, void* shared) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms, DWORD quality,
                                    BOOL discard, IDirect3DSurface9** surface, void* shared) override;
  HRESULT UpdateSurface(IDirect3DSurface9* src, const RECT* src_rect, IDirect3DSurface9* dst,
                        const void* dst_point) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* src, IDirect3DBaseTexture9* dst) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dst) override;
  HRESULT GetFrontBufferData(UINT swap_chain, IDirect3DSurface9* dst) override;
  HRESULT StretchRect(IDirect3DSurface9* src, const RECT* src_rect, IDirect3DSurface9* dst, const RECT* dst_rect,
                      D3DTEXTUREFILTERTYPE filter) override;
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, void* shared) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT SetSoftwareVertexProcessing(BOOL software) override;
  BOOL GetSoftwareVertexProcessing() override { return software_vp; }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* data, UINT stride) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** ib,
                            void* shared) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* ib) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_index, UINT vertices,
                               UINT start_index, UINT primitive_count) override;

  // Resource bookkeeping of the loss rules.
  void track(const void* resource, D3DPOOL pool, size_t bytes);
  void untrack(const void* resource);
  int default_pool_count() const;
  bool make_current();
  // Finishes what was asked of the renderer, frees the device's GL objects
  // and closes its context, before its window goes: a context that outlives
  // its window is never closed (the window's end only unbinds it, and SDL
  // lets the GL library go with the last GL window), and a frame it still
  // had queued then meets the software renderer's teardown when the display
  // closes, which waits for ever. The device is lost from then on.
  void close_context();
  void save_shot_if_asked();

  GfxSystem* sys;
  D3DDEVTYPE type;
  HWND focus;
  DWORD flags;
  int refs = 1;
  void* window = nullptr;
  void* gl_context = nullptr;
  GfxGl* gl = nullptr;
  D3DPRESENT_PARAMETERS pp{};
  GfxSurface* back_buffer = nullptr;
  GfxSurface* render_target = nullptr;
  // The automatic depth-stencil surface, owned like the back buffer (its
  // references count with the back buffer's), and the one in use.
  GfxSurface* auto_depth = nullptr;
  GfxSurface* depth_stencil = nullptr;
  int back_buffer_refs = 0;  // references handed out to the caller
  enum class State { Operational, Lost, NotReset } state = State::Operational;
  int lost_queries = 0;
  bool in_scene = false;
  BOOL software_vp = FALSE;
  unsigned presents = 0;
  DWORD fvf = 0;
  GfxVertexBuffer* stream = nullptr;
  // The declaration in use in place of the FVF code (SetFVF clears it).
  GfxVertexDeclaration* decl = nullptr;
  GfxIndexBuffer* indices = nullptr;
  UINT stream_offset = 0, stream_stride = 0;
  D3DVIEWPORT9 viewport{};
  DWORD rs[kRenderStateWords];
  DWORD tss[kTextureStages][kStageStateWords];
  DWORD ss[kTextureStages][kSamplerStateWords];
  GfxTexture* textures[kTextureStages] = {};
  // View, projection and world, identity at creation and after a reset.
  D3DMATRIX view{}, projection{}, world{};
  struct Tracked {
    D3DPOOL pool;
    size_t bytes;
  };
  std::vector<std::pair<const void*, Tracked>> live;

 private:
  void reset_states();
  HRESULT draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* data, UINT stride);
};

GfxSurface* gfx_surface(IDirect3DSurface9* s);
GfxTexture* gfx_texture(IDirect3DBaseTexture9* t);

// GL side (gfx_gl.cpp).
GfxGl* gfx_gl_create();
// A program of the two shader texts on the current context; 0 when either fails.
unsigned gfx_gl_link_program(const char* vertex, const char* fragment);
// The device's GL record, before its context is closed. On the device's
// current context (current) its objects are freed and everything asked of
// the renderer is waited for; otherwise nothing is asked of GL.
void gfx_gl_destroy(GfxGl* gl, bool current);
bool gfx_gl_make_target(GfxSurface* s);
void gfx_gl_free_surface(GfxSurface* s);
void gfx_gl_download(GfxSurface* s);
// Clears what the flags name (D3DCLEAR_TARGET, _ZBUFFER, _STENCIL) of the
// target and its depth-stencil surface, in the rectangles or the viewport.
void gfx_gl_clear(GfxDevice* d, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
void gfx_gl_draw(GfxDevice* d, D3DPRIMITIVETYPE type, UINT vertices, const uint8_t* data, UINT stride);
// Points the attributes at the elements' stream-0 entries: location(usage,
// index, context) gives each element's attribute, below `locations`, or -1;
// the rest are switched off.
void gfx_gl_declared_attributes(const std::vector<D3DVERTEXELEMENT9>& elements, UINT stride,
                                int (*location)(uint8_t, uint8_t, const void*), const void* context, int locations);
// The fixed-function vertex attributes, their uniforms and qm_position(), the
// clip position of pretransformed or untransformed vertices.
extern const char* const kGfxFixedTransform;
// The program texts of an effect pass (gfx_effect_gl.cpp); the pixel text
// only for a pass with a pixel function.
struct EffectPassProgram;
std::string gfx_effect_vertex_text(const EffectPassProgram& pass);
std::string gfx_effect_pixel_text(const EffectPassProgram& pass);
// The declaration usage and index of a semantic ("TEXCOORD3"); false when
// it names none.
bool gfx_semantic_usage(const std::string& semantic, uint8_t* usage, uint8_t* index);
// Vertices per primitive count of a type; 0 for none.
UINT gfx_vertex_count(D3DPRIMITIVETYPE type, UINT primitives);
void gfx_gl_present(GfxDevice* d, const RECT* src, const RECT* dst);
// What a draw of pretransformed vertices that all lie on the corners of one
// screen-aligned rectangle, textured at stage 0 and blended by source alpha
// over the target, can leave out without changing a pixel
// (gfx_quad_cover.cpp): the pixels outside `x0..x1, y0..y1` (device pixels,
// ends excluded) sample only texels of alpha 0, which leave the target as
// it was; `opaque`, the pixels inside sample only texels of full alpha at
// full diffuse alpha, so the blend leaves the source as it is. False when
// the draw is not of that kind, or nothing can be left out.
// `copy`, moreover, each pixel (x, y) of the rectangle takes texel (x + tx,
// y + ty) as it is, so a copy of the texels gives the same pixels.
struct GfxQuadCover {
  LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool opaque = false;
  bool copy = false;
  int32_t tx = 0, ty = 0;
};
bool gfx_quad_cover(GfxDevice* d, D3DPRIMITIVETYPE type, UINT vertices, const uint8_t* data, UINT stride,
                    GfxQuadCover* out);
// The device is going: a dialog no longer draws its last frame.
void gfx_gl_forget(GfxDevice* d);
bool gfx_gl_probe(std::string* renderer, std::string* vendor, std::string* version, int* max_texture);
