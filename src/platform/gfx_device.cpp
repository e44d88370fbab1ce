// The device: states, resource creation, copies, the loss rules, Present.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3dx_image.h"
#include "platform/dialog_ui.h"
#include "platform/gfx_internal.h"

// The bound kTrackedRenderStates is fixed elsewhere, so list and constant must change together:
// too many entries fail to compile, while too few leave zeros at the end that name none of the
// states listed here.
const D3DRENDERSTATETYPE kTrackedRenderStateList[kTrackedRenderStates] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, D3DRS_SPECULARENABLE, D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_RANGEFOGENABLE, D3DRS_STENCILENABLE,
    D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC, D3DRS_STENCILREF,
    D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR, D3DRENDERSTATETYPE(128),
    D3DRENDERSTATETYPE(129), D3DRENDERSTATETYPE(130), D3DRENDERSTATETYPE(131), D3DRENDERSTATETYPE(132),
    D3DRENDERSTATETYPE(133), D3DRENDERSTATETYPE(134), D3DRENDERSTATETYPE(135), D3DRS_CLIPPING, D3DRS_LIGHTING,
    D3DRS_AMBIENT, D3DRS_FOGVERTEXMODE, D3DRS_COLORVERTEX, D3DRS_LOCALVIEWER, D3DRS_NORMALIZENORMALS,
    D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
    D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_VERTEXBLEND, D3DRS_CLIPPLANEENABLE, D3DRS_POINTSIZE, D3DRS_POINTSIZE_MIN,
    D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE, D3DRS_POINTSCALE_A, D3DRS_POINTSCALE_B, D3DRS_POINTSCALE_C,
    D3DRS_MULTISAMPLEANTIALIAS, D3DRS_MULTISAMPLEMASK, D3DRS_PATCHEDGESTYLE, D3DRS_DEBUGMONITORTOKEN,
    D3DRS_POINTSIZE_MAX, D3DRS_INDEXEDVERTEXBLENDENABLE, D3DRS_COLORWRITEENABLE, D3DRS_TWEENFACTOR, D3DRS_BLENDOP,
    D3DRS_POSITIONDEGREE, D3DRS_NORMALDEGREE, D3DRS_SCISSORTESTENABLE, D3DRS_SLOPESCALEDEPTHBIAS,
    D3DRS_ANTIALIASEDLINEENABLE, D3DRS_MINTESSELLATIONLEVEL, D3DRS_MAXTESSELLATIONLEVEL, D3DRS_ADAPTIVETESS_X,
    D3DRS_ADAPTIVETESS_Y, D3DRS_ADAPTIVETESS_Z, D3DRS_ADAPTIVETESS_W, D3DRS_ENABLEADAPTIVETESSELLATION,
    D3DRS_TWOSIDEDSTENCILMODE, D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS,
    D3DRS_CCW_STENCILFUNC, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3,
    D3DRS_BLENDFACTOR, D3DRS_SRGBWRITEENABLE, D3DRS_DEPTHBIAS, D3DRENDERSTATETYPE(198), D3DRENDERSTATETYPE(199),
    D3DRENDERSTATETYPE(200), D3DRENDERSTATETYPE(201), D3DRENDERSTATETYPE(202), D3DRENDERSTATETYPE(203),
    D3DRENDERSTATETYPE(204), D3DRENDERSTATETYPE(205), D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA,
    D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA,
};

// The same rule ties this list to kTrackedStageStates. These are per-stage states, so a user of
// the list has to pair each entry with a stage number.
const D3DTEXTURESTAGESTATETYPE kTrackedStageStateList[kTrackedStageStates] = {
    D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2,
    D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10, D3DTSS_BUMPENVMAT11, D3DTSS_TEXCOORDINDEX,
    D3DTSS_BUMPENVLSCALE, D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_COLORARG0, D3DTSS_ALPHAARG0,
    D3DTSS_RESULTARG, D3DTSS_CONSTANT,
};

namespace {

// Render states are stored as DWORDs, so float-valued ones carry the raw bits, not a converted
// number: 1.0f becomes 0x3F800000, where a cast would give 1. memcpy does this without breaking
// the aliasing rules.
DWORD fbits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

struct Shot {
  unsigned frame;
  std::string path;
};

// Every device, so that a window's end or the video system's shutdown can
// close their contexts first.
std::vector<GfxDevice*>& live_devices() {
  // Allocated once and not freed, so a device destroyed during program exit can still take itself
  // off the list, whatever the order of static destruction.
  static auto* const devices = new std::vector<GfxDevice*>;
  return *devices;
}

// QM_SHOT=FRAME:PATH[,FRAME:PATH...]: the back buffer after those Presents.
std::vector<Shot> shots_asked() {
  std::vector<Shot> out;
  const char* env = std::getenv("QM_SHOT");
  if (!env) return out;
  std::string s = env;
  size_t pos = 0;
  // For "10:a.png,20:b.png" the first pass cuts "10:a.png" and moves pos past the comma; the
  // second finds no comma, takes the rest and stops. An unset or empty variable gives an empty
  // list.
  while (pos < s.size()) {
    size_t end = s.find(',', pos);
    std::string item = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    size_t colon = item.find(':');
    // An item without a colon is skipped. strtoul stops at the first colon, and everything after
    // that colon is the path, so "3:C:/x.png" keeps "C:/x.png". A path cannot hold a comma, since
    // the split on commas comes first.
    if (colon != std::string::npos) out.push_back({unsigned(std::strtoul(item.c_str(), nullptr, 10)), item.substr(colon + 1)});
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return out;
}

}  // namespace

// Takes a reference on the system object that the destructor gives back. There is no window or
// context yet: init() supplies both, and until then make_current() returns false.
GfxDevice::GfxDevice(GfxSystem* s, D3DDEVTYPE t, HWND f, DWORD fl) : sys(s), type(t), focus(f), flags(fl) {
  sys->AddRef();
  reset_states();
  live_devices().push_back(this);
}

// The surfaces the device owns are deleted while its context still exists, and close_context()
// comes after them. sys is released last. The back buffer and automatic depth surface are deleted
// outright instead of being released, as the device is their owner.
GfxDevice::~GfxDevice() {
  auto& live = live_devices();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  gfx_gl_forget(this);
  delete back_buffer;
  back_buffer = nullptr;
  delete auto_depth;
  // depth_stencil may point at auto_depth, so both are cleared together.
  auto_depth = depth_stencil = nullptr;
  close_context();
  sys->Release();
}

// Ends the GL side but leaves the device object alive for whoever still holds references. With
// gl_context null, TestCooperativeLevel() and Reset() keep answering D3DERR_DEVICELOST, so a
// device closed this way does not come back. A second call returns at once, which lets the
// destructor call it after a window has already closed.
void GfxDevice::close_context() {
  if (!gl_context) return;
  SDL_Window* prev_window = SDL_GL_GetCurrentWindow();
  SDL_GLContext prev = SDL_GL_GetCurrentContext();
  // The dialog UI is told only if the context could be made current, and gfx_gl_destroy gets the
  // same flag so that it knows whether a current context backs its clean-up. Both must come before
  // SDL_GL_DeleteContext.
  const bool current = make_current();
  if (current) dialog_ui_window_closing(window);
  gfx_gl_destroy(gl, current);
  gl = nullptr;
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_context));
  // Another device's context may have been current on entry; it is put back so that its owner's GL
  // calls go on reaching it. If this device's own context was the current one, there is nothing to
  // restore.
  if (prev && prev != gl_context) SDL_GL_MakeCurrent(prev_window, prev);
  gl_context = nullptr;
  window = nullptr;
  gfx_gl_forget(this);
  state = State::Lost;
}

void gfx_window_closing(void* sdl_window) {
  if (!sdl_window) return;
  // Walks a copy of the list, so a device added or removed during close_context() does not
  // invalidate the loop's iterators.
  for (GfxDevice* d : std::vector<GfxDevice*>(live_devices()))
    if (d->window == sdl_window) d->close_context();
}

void gfx_close_all_contexts() {
  for (GfxDevice* d : std::vector<GfxDevice*>(live_devices())) d->close_context();
}

// The count is kept in a local because refs is gone once the object has deleted itself; the return
// value must not read the member.
uint32_t GfxDevice::Release() {
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

// Returns false when there is no context or SDL refuses the switch. If the context is already
// current it skips the switch, so callers can afford to ask before each group of GL calls.
bool GfxDevice::make_current() {
  if (!gl_context) return false;
  if (SDL_GL_GetCurrentContext() == gl_context) return true;
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(gl_context)) == 0;
}

// On failure it returns false without undoing anything; a context already made stays in
// gl_context, where the destructor's close_context() finds it.
bool GfxDevice::init(void* sdl_window, const D3DPRESENT_PARAMETERS& params) {
  window = sdl_window;
  // SDL reads these attributes when the context is created, so they must be set before
  // SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  gl_context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
  if (!gl_context) return false;
  make_current();
  // Pacing is the frame clock's; the swap must not wait for the display.
  SDL_GL_SetSwapInterval(0);
  gl = gfx_gl_create();
  if (!gl) return false;
  // The first Reset() does the rest of the set-up. No back buffer exists yet, so its checks for
  // leftover resources and its forced reset fault are skipped. The const_cast holds because
  // Reset() copies the parameters and does not write through the pointer.
  return Reset(const_cast<D3DPRESENT_PARAMETERS*>(&params)) == D3D_OK;
}

// Restores the defaults for render, stage and sampler states, the three matrices and the bindings
// listed below. The constructor calls it once, and Reset() calls it again after storing pp,
// because the default for D3DRS_ZENABLE depends on pp.EnableAutoDepthStencil.
void GfxDevice::reset_states() {
  // Clearing first means that only non-zero defaults need a table entry; alpha test, alpha
  // blending and fog, for instance, start off because they are not listed.
  for (auto& w : rs) w = 0;
  const std::pair<D3DRENDERSTATETYPE, DWORD> defaults[] = {
      {D3DRS_ZENABLE, pp.EnableAutoDepthStencil ? 1u : 0u}, {D3DRS_FILLMODE, 3}, {D3DRS_SHADEMODE, 2},
      {D3DRS_ZWRITEENABLE, 1}, {D3DRS_LASTPIXEL, 1}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRS_FOGEND, fbits(1.0f)}, {D3DRS_FOGDENSITY, fbits(1.0f)},
      {D3DRS_STENCILFAIL, 1}, {D3DRS_STENCILZFAIL, 1}, {D3DRS_STENCILPASS, 1}, {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_STENCILMASK, 0xFFFFFFFF}, {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
      {D3DRS_CLIPPING, 1}, {D3DRS_LIGHTING, 1}, {D3DRS_COLORVERTEX, 1}, {D3DRS_LOCALVIEWER, 1},
      {D3DRS_DIFFUSEMATERIALSOURCE, 1}, {D3DRS_SPECULARMATERIALSOURCE, 2}, {D3DRS_POINTSIZE, fbits(1.0f)},
      {D3DRS_POINTSIZE_MIN, fbits(1.0f)}, {D3DRS_POINTSCALE_A, fbits(1.0f)}, {D3DRS_MULTISAMPLEANTIALIAS, 1},
      {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF}, {D3DRS_DEBUGMONITORTOKEN, 0xBAADCAFE}, {D3DRS_POINTSIZE_MAX, fbits(64.0f)},
      {D3DRS_COLORWRITEENABLE, 0xF}, {D3DRS_BLENDOP, D3DBLENDOP_ADD}, {D3DRS_POSITIONDEGREE, 3},
      {D3DRS_NORMALDEGREE, 1}, {D3DRS_MINTESSELLATIONLEVEL, fbits(1.0f)}, {D3DRS_MAXTESSELLATIONLEVEL, fbits(1.0f)},
      {D3DRS_ADAPTIVETESS_Z, fbits(1.0f)}, {D3DRS_CCW_STENCILFAIL, 1}, {D3DRS_CCW_STENCILZFAIL, 1},
      {D3DRS_CCW_STENCILPASS, 1}, {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS}, {D3DRS_COLORWRITEENABLE1, 0xF},
      {D3DRS_COLORWRITEENABLE2, 0xF}, {D3DRS_COLORWRITEENABLE3, 0xF}, {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
      {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE}, {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO}, {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
  };
  for (auto& [s, v] : defaults) rs[s] = v;
  // Builds identity matrices from one running index: i / 4 is the row and i % 4 the column, and i
  // % 5 is 0 just for 0, 5, 10 and 15, which are the diagonal cells.
  for (D3DMATRIX* m : {&view, &projection, &world})
    for (int i = 0; i < 16; ++i) m->m[i / 4][i % 4] = i % 5 == 0 ? 1.0f : 0.0f;
  for (int i = 0; i < kTextureStages; ++i) {
    for (auto& w : tss[i]) w = 0;
    // Stage 0 alone is active, multiplying the texture with the current colour. The later stages
    // start disabled, so a single bound texture works without further set-up.
    tss[i][D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    tss[i][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    tss[i][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    tss[i][D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    tss[i][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    tss[i][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage reads the texture coordinate set with its own number, so stage 2 starts with set
    // 2.
    tss[i][D3DTSS_TEXCOORDINDEX] = DWORD(i);
    tss[i][D3DTSS_COLORARG0] = tss[i][D3DTSS_ALPHAARG0] = tss[i][D3DTSS_RESULTARG] = D3DTA_CURRENT;
    for (auto& w : ss[i]) w = 0;
    ss[i][D3DSAMP_ADDRESSU] = ss[i][D3DSAMP_ADDRESSV] = ss[i][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    ss[i][D3DSAMP_MAGFILTER] = ss[i][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    ss[i][D3DSAMP_MAXANISOTROPY] = 1;
    textures[i] = nullptr;
  }
  fvf = 0;
  stream = nullptr;
  software_vp = (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
}

// Records a resource by address, with its pool and size. default_pool_count() and
// GetAvailableTextureMem() work from these records, so a resource missing here neither blocks a
// Reset() nor uses up reported memory.
void GfxDevice::track(const void* r, D3DPOOL pool, size_t bytes) { live.push_back({r, Tracked{pool, bytes}}); }

// Drops the record and then every binding in this function that still points at the resource. A
// new kind of binding needs a line here too, or it would dangle after the resource is gone.
void GfxDevice::untrack(const void* r) {
  live.erase(std::remove_if(live.begin(), live.end(), [&](const auto& e) { return e.first == r; }), live.end());
  // Bindings hold no reference: a released resource is unbound.
  for (auto& t : textures)
    if (t == r) t = nullptr;
  if (stream == r) stream = nullptr;
  if (indices == r) indices = nullptr;
  // A texture's level surface can be the target while the texture itself is what goes away, hence
  // the container test. Drawing then falls back to the back buffer instead of a dead surface.
  if (render_target && (render_target == r || render_target->container == r)) render_target = back_buffer;
  if (depth_stencil == r) depth_stencil = nullptr;
}

// Reset() requires this to be 0 once a back buffer exists: as in Direct3D 9, the caller must
// release its default-pool resources before a reset.
int GfxDevice::default_pool_count() const {
  return int(std::count_if(live.begin(), live.end(), [](const auto& e) { return e.second.pool == D3DPOOL_DEFAULT; }));
}

// Moves a lost device towards recovery, one query at a time. After gfx_lose_device(d, 2) two calls
// return D3DERR_DEVICELOST; the third sets NotReset and returns D3DERR_DEVICENOTRESET, and only
// from then on does Reset() get past its check for a lost device. Polling is therefore required,
// as Reset() does not count lost_queries down itself.
HRESULT GfxDevice::TestCooperativeLevel() {
  gfx_log_call("TestCooperativeLevel");
  if (state == State::Operational) return D3D_OK;
  if (!gl_context) return D3DERR_DEVICELOST;  // its window is gone
  if (state == State::Lost) {
    if (lost_queries > 0) {
      --lost_queries;
      return D3DERR_DEVICELOST;
    }
    state = State::NotReset;
  }
  return D3DERR_DEVICENOTRESET;
}

UINT GfxDevice::GetAvailableTextureMem() {
  size_t used = 0;
  for (const auto& e : live)
    if (e.second.pool == D3DPOOL_DEFAULT) used += e.second.bytes;
  // A fixed budget of 512 MiB, 536870912 bytes, not a figure from the graphics card. With 100 MiB
  // of default-pool resources the answer is 412 MiB.
  const size_t total = size_t(512) << 20;
  // The comparison comes first because size_t is unsigned: subtracting a larger sum would wrap to
  // a huge value instead of reaching 0.
  return UINT(used >= total ? 0 : total - used);
}

HRESULT GfxDevice::GetDirect3D(IDirect3D9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  // The caller gets its own reference and must release it.
  sys->AddRef();
  *out = sys;
  return D3D_OK;
}

HRESULT GfxDevice::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  sys->fill_caps(type, caps);
  return D3D_OK;
}

HRESULT GfxDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) {
  if (!p) return D3DERR_INVALIDCALL;
  *p = D3DDEVICE_CREATION_PARAMETERS{0, type, focus, flags};
  return D3D_OK;
}

// Accepted and logged, but no device state changes.
HRESULT GfxDevice::SetDialogBoxMode(BOOL enable) {
  gfx_log_call("SetDialogBoxMode %d", int(enable));
  return D3D_OK;
}

// Builds the parameters in a local copy and checks them before touching the old surfaces, so a
// refused format leaves the previous back buffer in place. After that the surfaces are replaced,
// the states return to defaults and the new target is cleared.
HRESULT GfxDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  gfx_log_call("Reset");
  if (!params) return D3DERR_INVALIDCALL;
  if (state == State::Lost || !gl_context) return D3DERR_DEVICELOST;
  HRESULT fault = gfx_faults().reset;
  // A reset is refused while the caller still holds default-pool resources or back buffer
  // references, since those surfaces are about to be deleted. The state becomes NotReset, so the
  // caller can release them and try again.
  if (back_buffer && (fault || default_pool_count() > 0 || back_buffer_refs > 0)) {
    state = State::NotReset;
    return fault ? fault : D3DERR_INVALIDCALL;
  }
  D3DPRESENT_PARAMETERS next = *params;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
  // A zero size means the window's drawable size, with 1 as the floor so that a window reporting 0
  // pixels still gets a valid surface.
  if (next.BackBufferWidth == 0) next.BackBufferWidth = UINT(w > 0 ? w : 1);
  if (next.BackBufferHeight == 0) next.BackBufferHeight = UINT(h > 0 ? h : 1);
  if (next.BackBufferFormat == D3DFMT_UNKNOWN) next.BackBufferFormat = sys->desktop().Format;
  // A byte size of 0 marks a format that cannot be used for the back buffer.
  if (gfx_format_bytes(next.BackBufferFormat) == 0) return D3DERR_INVALIDCALL;
  if (next.EnableAutoDepthStencil && sys->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                                            D3DRTYPE_SURFACE, next.AutoDepthStencilFormat) != D3D_OK)
    return D3DERR_INVALIDCALL;
  make_current();
  delete back_buffer;
  delete auto_depth;
  auto_depth = depth_stencil = nullptr;
  pp = next;
  back_buffer = new GfxSurface(this, pp.BackBufferFormat, pp.BackBufferWidth, pp.BackBufferHeight,
                               D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, nullptr, true);
  if (!gfx_gl_make_target(back_buffer)) return D3DERR_OUTOFVIDEOMEMORY;
  if (pp.EnableAutoDepthStencil)
    depth_stencil = auto_depth = new GfxSurface(this, pp.AutoDepthStencilFormat, pp.BackBufferWidth,
                                                pp.BackBufferHeight, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, nullptr, true);
  // These follow the new surfaces and must come after them: the target, default states and a
  // viewport covering the whole back buffer replace whatever the caller had set.
  render_target = back_buffer;
  reset_states();
  viewport = D3DVIEWPORT9{0, 0, pp.BackBufferWidth, pp.BackBufferHeight, 0.0f, 1.0f};
  state = State::Operational;
  in_scene = false;
  const DWORD depth = auto_depth ? D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL : 0;
  // Starts from opaque black, depth 1.0 and stencil 0. The depth and stencil flags are added only
  // if an automatic depth surface was made.
  gfx_gl_clear(this, 0, nullptr, D3DCLEAR_TARGET | depth, 0xFF000000u, 1.0f, 0);
  return D3D_OK;
}

void GfxDevice::save_shot_if_asked() {
  // The environment is read once, on the first call, so later changes to QM_SHOT have no effect.
  static const std::vector<Shot> shots = shots_asked();
  for (const auto& s : shots) {
    if (s.frame != presents) continue;
    // The pixels are brought into px before the PNG is written from there. The loop does not stop
    // at a match, so one frame may be saved under several paths.
    back_buffer->sync_to_cpu();
    if (!gfx_save_png(back_buffer->px, s.path.c_str())) std::fprintf(stderr, "QM_SHOT: cannot write %s\n", s.path.c_str());
  }
}

HRESULT GfxDevice::Present(const RECT* src, const RECT* dst, HWND, const void*) {
  if (src && dst)
    gfx_log_call("Present %d %d %d %d / %d %d %d %d", src->left, src->top, src->right, src->bottom, dst->left, dst->top,
                 dst->right, dst->bottom);
  else
    gfx_log_call("Present");
  // A one-time forced failure: it is cleared before returning, so the next Present goes through.
  // The failed call shows nothing and does not advance the count that QM_SHOT uses.
  if (HRESULT f = gfx_faults().present_once) {
    gfx_faults().present_once = 0;
    return f;
  }
  if (state != State::Operational) return D3DERR_DEVICELOST;
  if (!make_current()) return D3DERR_DEVICELOST;
  gfx_gl_present(this, src, dst);
  // Counted before the screenshot check, so a shot asked for frame N is taken after the Present
  // that brings the count to N.
  ++presents;
  save_shot_if_asked();
  return D3D_OK;
}

// Only chain 0 and index 0 exist. The reference taken here has to be released before the next
// Reset().
HRESULT GfxDevice::GetBackBuffer(UINT chain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out) {
  if (!out || chain != 0 || index != 0 || !back_buffer) return D3DERR_INVALIDCALL;
  back_buffer->AddRef();
  *out = back_buffer;
  return D3D_OK;
}

HRESULT GfxDevice::CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                 IDirect3DTexture9** out, void*) {
  gfx_log_call("CreateTexture %u %u %u %u", w, h, unsigned(format), unsigned(pool));
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // The bound is tested first because pool indexes the fault table; an invalid pool falls through
  // to the checks below.
  if (unsigned(pool) < 4 && gfx_faults().create_texture[pool]) return gfx_faults().create_texture[pool];
  bool rt = (usage & D3DUSAGE_RENDERTARGET) != 0;
  D3DCAPS9 caps;
  sys->fill_caps(type, &caps);
  if (w == 0 || h == 0 || w > caps.MaxTextureWidth || h > caps.MaxTextureHeight) return D3DERR_INVALIDCALL;
  // Render targets must live in the default pool, and dynamic textures cannot be managed, as
  // Direct3D 9 demands.
  if (unsigned(pool) > 3 || (rt && pool != D3DPOOL_DEFAULT) || ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
    return D3DERR_INVALIDCALL;
  if (sys->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, usage & D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format) != D3D_OK)
    return D3DERR_INVALIDCALL;
  // Zero asks for the full mip chain, down to 1 by 1. For 256 by 64 the larger side runs 256, 128,
  // 64, 32, 16, 8, 4, 2, 1, which gives 9 levels.
  if (levels == 0)
    for (UINT s = std::max(w, h); s > 0; s /= 2) ++levels;
  auto* t = new GfxTexture(this, w, h, levels, usage, format, pool);
  if (rt) {
    make_current();
    // Only the top level is made into a GL target. If that fails the new texture is released and
    // *out stays null.
    if (!gfx_gl_make_target(t->levels[0])) {
      t->Release();
      return D3DERR_OUTOFVIDEOMEMORY;
    }
  }
  *out = t;
  return D3D_OK;
}

HRESULT GfxDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD vfvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                                      void*) {
  gfx_log_call("CreateVertexBuffer %u", length);
  if (!out || length == 0 || unsigned(pool) > 3) return D3DERR_INVALIDCALL;
  *out = new GfxVertexBuffer(this, length, usage, vfvf, pool);
  return D3D_OK;
}

HRESULT GfxDevice::CreateRenderTarget(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL lockable,
                                      IDirect3DSurface9** out, void*) {
  gfx_log_call("CreateRenderTarget %u %u %u", w, h, unsigned(format));
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (w == 0 || h == 0 || sys->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
                                                 format) != D3D_OK)
    return D3DERR_INVALIDCALL;
  // Unlike the back buffer, this surface belongs to the caller, so it is released rather than
  // deleted when the GL target cannot be made.
  auto* s = new GfxSurface(this, format, w, h, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, nullptr, false);
  s->lockable_target = lockable != FALSE;
  make_current();
  if (!gfx_gl_make_target(s)) {
    s->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *out = s;
  return D3D_OK;
}

HRESULT GfxDevice::CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                             IDirect3DSurface9** out, void*) {
  gfx_log_call("CreateDepthStencilSurface %u %u %u", w, h, unsigned(format));
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (w == 0 || h == 0 || sys->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                                 format) != D3D_OK)
    return D3DERR_INVALIDCALL;
  *out = new GfxSurface(this, format, w, h, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, nullptr, false);
  return D3D_OK;
}

HRESULT GfxDevice::CreateOffscreenPlainSurface(UINT w, UINT h, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** out,
                                               void*) {
  gfx_log_call("CreateOffscreenPlainSurface %u %u %u %u", w, h, unsigned(format), unsigned(pool));
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // As in Direct3D 9, the managed pool is refused for plain surfaces. System memory ones made here
  // can serve as the source of UpdateSurface() or receive GetRenderTargetData().
  if (w == 0 || h == 0 || pool == D3DPOOL_MANAGED || unsigned(pool) > 3 ||
      sys->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, format) != D3D_OK)
    return D3DERR_INVALIDCALL;
  *out = new GfxSurface(this, format, w, h, 0, pool, nullptr, false);
  return D3D_OK;
}
