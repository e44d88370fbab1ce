// The OpenGL side of the device: one shader program for the fixed-function
// subset the framework uses, textures and framebuffers for surfaces, and the
// blit to the window at Present.
//
// Pixel rows: GL window row y holds the device's pixel row y, so render
// targets and the back buffer are top-down in GL memory too; only Present
// flips, because the window shows GL row 0 at the bottom.
#include <SDL2/SDL.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3dx_effect.h"
#include "platform/d3dx_math.h"
#include "platform/gfx_internal.h"
#include "platform/gfx_test.h"
#include "platform/window.h"

// One program per combination of the fixed-function choices a draw makes
// (stage operations and arguments, bound stages, alpha test, fog): the
// choices are compile-time constants in it, so the renderer runs only the
// arithmetic the draw uses, the same arithmetic as the general form.
struct GfxProgram {
  GLuint program = 0;
  GLint u_target, u_rhw, u_wvp, u_tc_index, u_tfactor, u_alpha_ref, u_fog_color;
  std::vector<EffectUniform> effect_uniforms;  // an effect pass's program: its parameters' uniforms
};

struct GfxGl {
  std::unordered_map<std::string, GfxProgram> programs;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint samplers[2] = {0, 0};
  // What each sampler was last given, so that an unchanged draw sets nothing.
  struct SamplerSet {
    bool known = false;
    GLint mag = 0, min = 0, wrap_s = 0, wrap_t = 0;
    float border[4] = {0, 0, 0, 0};
  } sampler_set[2];
};

namespace {

// The driver clock: this thread's CPU time inside the GL side's calls, kept
// only while switched on. Spans do not nest: the outermost one counts.
bool g_driver_clock_on = false;
int g_driver_depth = 0;
int64_t g_driver_ns = 0;

int64_t thread_cpu_ns() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whether the windows are SDL's offscreen ones (headless runs and tests).
bool window_unseen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") == 0;
}

struct DriverSpan {
  int64_t start = 0;
  DriverSpan() {
    if (g_driver_clock_on && g_driver_depth++ == 0) start = thread_cpu_ns();
  }
  ~DriverSpan() {
    if (g_driver_clock_on && --g_driver_depth == 0) g_driver_ns += thread_cpu_ns() - start;
  }
  DriverSpan(const DriverSpan&) = delete;
  DriverSpan& operator=(const DriverSpan&) = delete;
};

}  // namespace

const char* const kGfxFixedTransform = R"(layout(location = 0) in vec4 a_pos;
layout(location = 1) in vec4 a_diffuse;
layout(location = 2) in vec4 a_specular;
layout(location = 3) in vec2 a_tc[8];
uniform vec2 u_target;
uniform int u_rhw;
uniform mat4 u_wvp;
vec4 qm_position() {
  if (u_rhw == 1) {
    // Pretransformed pixels: Direct3D 9 puts pixel centres on integers.
    vec2 p = (a_pos.xy + 0.5) / u_target * 2.0 - 1.0;
    return vec4(p, clamp(a_pos.z, 0.0, 1.0) * 2.0 - 1.0, 1.0);
  }
  // World, view and projection of row vectors, uploaded as they are:
  // column-major reading makes them the column-vector matrix. Direct3D's
  // clip depth runs 0..w, and row 0 of a target is its top.
  vec4 c = u_wvp * vec4(a_pos.xyz, 1.0);
  return vec4(c.x, -c.y, 2.0 * c.z - c.w, c.w);
}
)";

namespace {

// The vertex program's outputs and main; K_INTERP, their interpolation, is
// defined ahead of it.
const char* kVertexMain = R"(uniform ivec2 u_tc_index;
K_INTERP out vec4 v_diffuse;
K_INTERP out vec4 v_specular;
K_INTERP out vec2 v_tc0;
K_INTERP out vec2 v_tc1;
void main() {
  gl_Position = qm_position();
  v_diffuse = a_diffuse;
  v_specular = a_specular;
  v_tc0 = a_tc[u_tc_index.x];
  v_tc1 = a_tc[u_tc_index.y];
}
)";

// The fragment program's body; its choices (K_HAS_TEX, K_COLOROP,
// K_ALPHAOP, K_CARG1, K_CARG2, K_AARG1, K_AARG2, K_ALPHA_TEST,
// K_ALPHA_FUNC, K_FOG, K_INTERP) are defined ahead of it for each program.
const char* kFragmentShader = R"(
K_INTERP in vec4 v_diffuse;
K_INTERP in vec4 v_specular;
K_INTERP in vec2 v_tc0;
K_INTERP in vec2 v_tc1;
uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform vec4 u_tfactor;
uniform int u_alpha_ref;
uniform vec3 u_fog_color;
out vec4 o_color;

vec4 arg(int a, vec4 cur, vec4 tex) {
  int sel = a & 15;
  vec4 v = sel == 0 ? v_diffuse : sel == 1 ? cur : sel == 2 ? tex : sel == 3 ? u_tfactor : sel == 4 ? v_specular : cur;
  if ((a & 32) != 0) v = vec4(v.a);
  if ((a & 16) != 0) v = vec4(1.0) - v;
  return v;
}

vec4 op(int o, vec4 a1, vec4 a2) {
  if (o == 2) return a1;
  if (o == 3) return a2;
  if (o == 5) return clamp(a1 * a2 * 2.0, 0.0, 1.0);
  if (o == 6) return clamp(a1 * a2 * 4.0, 0.0, 1.0);
  if (o == 7) return clamp(a1 + a2, 0.0, 1.0);
  if (o == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
  return a1 * a2;
}

bool passes(int f, int a, int r) {
  if (f == 1) return false;
  if (f == 2) return a < r;
  if (f == 3) return a == r;
  if (f == 4) return a <= r;
  if (f == 5) return a > r;
  if (f == 6) return a != r;
  if (f == 7) return a >= r;
  return true;
}

void stage(int s, inout vec4 cur) {
  vec4 tex = vec4(1.0);
  if (K_HAS_TEX[s] == 1) tex = s == 0 ? texture(u_tex0, v_tc0) : texture(u_tex1, v_tc1);
  vec3 c = op(K_COLOROP[s], arg(K_CARG1[s], cur, tex), arg(K_CARG2[s], cur, tex)).rgb;
  float a = cur.a;
  if (K_ALPHAOP[s] != 1) a = op(K_ALPHAOP[s], arg(K_AARG1[s], cur, tex), arg(K_AARG2[s], cur, tex)).a;
  cur = vec4(c, a);
}

void main() {
  vec4 cur = v_diffuse;
#if K_COLOROP0 != 1
  stage(0, cur);
#if K_COLOROP1 != 1
  stage(1, cur);
#endif
#endif
#if K_ALPHA_TEST == 1
  if (!passes(K_ALPHA_FUNC, int(cur.a * 255.0 + 0.5), u_alpha_ref)) discard;
#endif
  // Vertex fog of pretransformed vertices: the factor is the specular alpha.
#if K_FOG == 1
  cur.rgb = mix(u_fog_color, cur.rgb, v_specular.a);
#endif
  o_color = cur;
}
)";

GLuint compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "graphics: shader: %s\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

struct UploadForm {
  GLenum internal, format, type;
  GLint swizzle[4];
};

bool upload_form(D3DFORMAT f, UploadForm* u) {
  const GLint rgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  const GLint rgb1[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
  auto set = [&](GLenum i, GLenum fm, GLenum t, const GLint* sw) {
    *u = UploadForm{i, fm, t, {sw[0], sw[1], sw[2], sw[3]}};
    return true;
  };
  static const GLint alpha_only[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  static const GLint lum[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
  static const GLint lum_alpha[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
  switch (f) {
    case D3DFMT_A8R8G8B8: return set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rgba);
    case D3DFMT_X8R8G8B8: return set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rgb1);
    case D3DFMT_R5G6B5: return set(GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, rgb1);
    case D3DFMT_A1R5G5B5: return set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, rgba);
    case D3DFMT_X1R5G5B5: return set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, rgb1);
    case D3DFMT_A4R4G4B4: return set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, rgba);
    case D3DFMT_X4R4G4B4: return set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, rgb1);
    case D3DFMT_R3G3B2: return set(GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, rgb1);
    case D3DFMT_A8: return set(GL_R8, GL_RED, GL_UNSIGNED_BYTE, alpha_only);
    case D3DFMT_L8: return set(GL_R8, GL_RED, GL_UNSIGNED_BYTE, lum);
    case D3DFMT_A8L8: return set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, lum_alpha);
    default: return false;
  }
}

// Pixels widened to RGBA bytes, for targets and formats GL has no form for.
std::vector<uint8_t> to_rgba(const GfxPixels& px) {
  std::vector<uint8_t> out(size_t(px.width) * px.height * 4);
  for (uint32_t y = 0; y < px.height; ++y)
    for (uint32_t x = 0; x < px.width; ++x) {
      uint32_t c = px.get(x, y);
      uint8_t* p = &out[(size_t(y) * px.width + x) * 4];
      p[0] = uint8_t(c >> 16);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c);
      p[3] = uint8_t(c >> 24);
    }
  return out;
}

void set_swizzle(D3DFORMAT f) {
  const GLint rgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  const GLint rgb1[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, gfx_format_has_alpha(f) ? rgba : rgb1);
}

// Brings GL's copy of a surface up to date with its CPU pixels.
void prepare(GfxSurface* s) {
  if (!s->cpu_newer && s->gl_tex) return;
  const GfxPixels& px = s->px;
  bool target = s->gl_fbo != 0;
  bool fresh = s->gl_tex == 0;
  if (fresh) glGenTextures(1, &s->gl_tex);
  glBindTexture(GL_TEXTURE_2D, s->gl_tex);
  UploadForm form;
  if (!target && upload_form(px.format, &form)) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(px.pitch / uint32_t(gfx_format_bytes(px.format))));
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(form.internal), GLsizei(px.width), GLsizei(px.height), 0, form.format, form.type,
                 px.bytes.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, form.swizzle);
  } else {
    // Targets draw in 8-bit channels whatever their format; the CPU copy
    // narrows them again when it is read back.
    std::vector<uint8_t> rgba = to_rgba(px);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (fresh || !target)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(px.width), GLsizei(px.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba.data());
    else
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(px.width), GLsizei(px.height), GL_RGBA, GL_UNSIGNED_BYTE,
                      rgba.data());
    set_swizzle(px.format);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  s->cpu_newer = false;
  s->alpha_map.built = false;
}

GLenum gl_blend(DWORD b, bool src) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BOTHSRCALPHA: return src ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_BOTHINVSRCALPHA: return src ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return src ? GL_ONE : GL_ZERO;
  }
}

GLenum gl_blend_op(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLint gl_address(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

// The depth-stencil surface in use when it covers the target (a smaller
// one cannot serve it), else none.
GfxSurface* usable_depth(const GfxDevice* d) {
  GfxSurface *z = d->depth_stencil, *t = d->render_target;
  return z && z->px.width >= t->px.width && z->px.height >= t->px.height ? z : nullptr;
}

// Attaches the depth surface's renderbuffer (made on first use; every
// format is held as 24-bit depth with 8-bit stencil) to the bound target,
// or detaches the one attached.
void attach_depth(GfxSurface* t, GfxSurface* z) {
  static uint64_t serials = 0;
  if (z && !z->gl_depth) {
    glGenRenderbuffers(1, &z->gl_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, z->gl_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(z->px.width), GLsizei(z->px.height));
    z->depth_serial = ++serials;
  }
  uint64_t want = z ? z->depth_serial : 0;
  if (t->attached_depth == want) return;
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, z ? z->gl_depth : 0);
  t->attached_depth = want;
}

void bind_target(GfxDevice* d) {
  GfxSurface* t = d->render_target;
  prepare(t);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->gl_fbo);
  attach_depth(t, usable_depth(d));
  glViewport(0, 0, GLsizei(t->px.width), GLsizei(t->px.height));
  glEnable(GL_SCISSOR_TEST);
  const D3DVIEWPORT9& v = d->viewport;
  glScissor(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
}

GLenum gl_compare(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The Z-buffer states, where the target has a depth surface; whether
// depth is tested.
bool set_depth(GfxDevice* d) {
  const DWORD* rs = d->rs;
  if (!rs[D3DRS_ZENABLE] || !usable_depth(d)) {
    glDisable(GL_DEPTH_TEST);
    return false;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(gl_compare(rs[D3DRS_ZFUNC]));
  glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  return true;
}

void finish_target(GfxDevice* d) {
  d->render_target->gpu_newer = true;
  d->render_target->cpu_newer = false;
}

void set_blend(GfxDevice* d) {
  const DWORD* rs = d->rs;
  if (rs[D3DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    glBlendEquationSeparate(gl_blend_op(rs[D3DRS_BLENDOP]),
                            gl_blend_op(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]));
    glBlendFuncSeparate(gl_blend(rs[D3DRS_SRCBLEND], true), gl_blend(rs[D3DRS_DESTBLEND], false),
                        gl_blend(separate ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND], true),
                        gl_blend(separate ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND], false));
    DWORD f = rs[D3DRS_BLENDFACTOR];
    glBlendColor(float(f >> 16 & 0xFF) / 255.0f, float(f >> 8 & 0xFF) / 255.0f, float(f & 0xFF) / 255.0f,
                 float(f >> 24) / 255.0f);
  } else {
    glDisable(GL_BLEND);
  }
  DWORD m = rs[D3DRS_COLORWRITEENABLE];
  glColorMask(m & 1, m & 2, m & 4, m & 8);
  if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    // Device pixels keep their numbers in GL, which turns Direct3D's
    // clockwise into GL's counter-clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
  }
}

// The fixed-function choices of a draw, one byte each: operations and the
// alpha function as the program compares them (any value it has no case
// for stays one such value), arguments by the bits the program reads.
// Byte 14 holds the alpha test (1), fog (2) and interpolation without the
// perspective divide (4).
struct DrawChoices {
  uint8_t b[16] = {};
  std::string key() const { return std::string(reinterpret_cast<const char*>(b), sizeof b); }
};

uint8_t op_choice(DWORD v) { return v > 255 ? 255 : uint8_t(v); }

bool fog_on(const GfxDevice* d) {
  const DWORD* rs = d->rs;
  return rs[D3DRS_FOGENABLE] && (rs[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE || rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE);
}

// Binds the stages' textures and samplers and notes the choices they make.
void set_stages(GfxDevice* d, GfxGl* gl, DrawChoices* c, GLint* tc) {
  for (int s = 0; s < 2; ++s) {
    const DWORD* t = d->tss[s];
    c->b[0 + s] = op_choice(t[D3DTSS_COLOROP]);
    c->b[2 + s] = op_choice(t[D3DTSS_ALPHAOP]);
    c->b[4 + s] = uint8_t(t[D3DTSS_COLORARG1] & 63);
    c->b[6 + s] = uint8_t(t[D3DTSS_COLORARG2] & 63);
    c->b[8 + s] = uint8_t(t[D3DTSS_ALPHAARG1] & 63);
    c->b[10 + s] = uint8_t(t[D3DTSS_ALPHAARG2] & 63);
    tc[s] = GLint(t[D3DTSS_TEXCOORDINDEX] & 7);
    GfxTexture* tex = d->textures[s];
    c->b[12 + s] = 0;
    glActiveTexture(GLenum(GL_TEXTURE0 + s));
    if (tex && (tex->pool == D3DPOOL_DEFAULT || tex->pool == D3DPOOL_MANAGED) && tex->levels[0] != d->render_target) {
      prepare(tex->levels[0]);
      glBindTexture(GL_TEXTURE_2D, tex->levels[0]->gl_tex);
      c->b[12 + s] = 1;
      const DWORD* ss = d->ss[s];
      GLuint smp = gl->samplers[s];
      GfxGl::SamplerSet& was = gl->sampler_set[s];
      const GLint mag = ss[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
      const GLint min = ss[D3DSAMP_MINFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
      const GLint wrap_s = gl_address(ss[D3DSAMP_ADDRESSU]), wrap_t = gl_address(ss[D3DSAMP_ADDRESSV]);
      DWORD b = ss[D3DSAMP_BORDERCOLOR];
      float border[4] = {float(b >> 16 & 0xFF) / 255.0f, float(b >> 8 & 0xFF) / 255.0f, float(b & 0xFF) / 255.0f,
                         float(b >> 24) / 255.0f};
      if (!was.known || was.mag != mag) glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, mag);
      if (!was.known || was.min != min) glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, min);
      if (!was.known || was.wrap_s != wrap_s) glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, wrap_s);
      if (!was.known || was.wrap_t != wrap_t) glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, wrap_t);
      if (!was.known || std::memcmp(was.border, border, sizeof border) != 0)
        glSamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, border);
      was.known = true;
      was.mag = mag, was.min = min, was.wrap_s = wrap_s, was.wrap_t = wrap_t;
      std::memcpy(was.border, border, sizeof border);
      glBindSampler(GLuint(s), smp);
    }
  }
  const DWORD* rs = d->rs;
  const bool test = rs[D3DRS_ALPHATESTENABLE] != 0;
  c->b[14] = uint8_t((test ? 1 : 0) | (fog_on(d) ? 2 : 0));
  c->b[15] = test ? op_choice(rs[D3DRS_ALPHAFUNC]) : 0;
}

const char* interp_define(const DrawChoices& c) {
  return c.b[14] & 4 ? "#define K_INTERP noperspective\n" : "#define K_INTERP\n";
}

std::string fragment_text(const DrawChoices& c) {
  const uint8_t* b = c.b;
  char defs[640];
  std::snprintf(defs, sizeof defs,
                "#version 330 core\n#define K_COLOROP ivec2(%d, %d)\n#define K_COLOROP0 %d\n#define K_COLOROP1 %d\n"
                "#define K_ALPHAOP ivec2(%d, %d)\n#define K_CARG1 ivec2(%d, %d)\n#define K_CARG2 ivec2(%d, %d)\n"
                "#define K_AARG1 ivec2(%d, %d)\n#define K_AARG2 ivec2(%d, %d)\n#define K_HAS_TEX ivec2(%d, %d)\n"
                "#define K_ALPHA_TEST %d\n#define K_FOG %d\n#define K_ALPHA_FUNC %d\n",
                b[0], b[1], b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14] & 1, b[14] >> 1 & 1, b[15]);
  return std::string(defs) + interp_define(c) + kFragmentShader;
}

// The uniforms of a linked program; the fixed-function stages' samplers on
// units 0 and 1.
GfxProgram finish_program(GLuint program) {
  GfxProgram p;
  p.program = program;
  if (!p.program) return p;
  glUseProgram(p.program);
  p.u_target = glGetUniformLocation(p.program, "u_target");
  p.u_rhw = glGetUniformLocation(p.program, "u_rhw");
  p.u_wvp = glGetUniformLocation(p.program, "u_wvp");
  p.u_tc_index = glGetUniformLocation(p.program, "u_tc_index");
  p.u_tfactor = glGetUniformLocation(p.program, "u_tfactor");
  p.u_alpha_ref = glGetUniformLocation(p.program, "u_alpha_ref");
  p.u_fog_color = glGetUniformLocation(p.program, "u_fog_color");
  glUniform1i(glGetUniformLocation(p.program, "u_tex0"), 0);
  glUniform1i(glGetUniformLocation(p.program, "u_tex1"), 1);
  return p;
}

GfxProgram make_program(const DrawChoices& c) {
  const std::string vertex = std::string("#version 330 core\n") + interp_define(c) + kGfxFixedTransform + kVertexMain;
  return finish_program(gfx_gl_link_program(vertex.c_str(), fragment_text(c).c_str()));
}

// The program of an effect pass for these choices (which only matter to a
// pass without a pixel function), made on first use; null when it does
// not build.
const GfxProgram* effect_program_for(GfxGl* gl, const DrawChoices& c, const EffectPassProgram& pass) {
  std::string key = "effect " + std::to_string(pass.id) + " " + (pass.pixel ? std::string() : c.key());
  auto it = gl->programs.find(key);
  if (it == gl->programs.end()) {
    const std::string vertex = gfx_effect_vertex_text(pass);
    const std::string pixel = pass.pixel ? gfx_effect_pixel_text(pass) : fragment_text(c);
    it = gl->programs.emplace(std::move(key), finish_program(gfx_gl_link_program(vertex.c_str(), pixel.c_str()))).first;
    if (it->second.program) it->second.effect_uniforms = d3dx_effect_uniforms(it->second.program);
  }
  return it->second.program ? &it->second : nullptr;
}

// The program for these choices, made on first use; null when it does not build.
const GfxProgram* program_for(GfxGl* gl, const DrawChoices& c) {
  std::string key = c.key();
  auto it = gl->programs.find(key);
  if (it == gl->programs.end()) it = gl->programs.emplace(std::move(key), make_program(c)).first;
  return it->second.program ? &it->second : nullptr;
}

void set_pixel_uniforms(GfxDevice* d, const GfxProgram* p) {
  const DWORD* rs = d->rs;
  DWORD tf = rs[D3DRS_TEXTUREFACTOR];
  glUniform4f(p->u_tfactor, float(tf >> 16 & 0xFF) / 255.0f, float(tf >> 8 & 0xFF) / 255.0f, float(tf & 0xFF) / 255.0f,
              float(tf >> 24) / 255.0f);
  glUniform1i(p->u_alpha_ref, GLint(rs[D3DRS_ALPHAREF] & 0xFF));
  DWORD fc = rs[D3DRS_FOGCOLOR];
  glUniform3f(p->u_fog_color, float(fc >> 16 & 0xFF) / 255.0f, float(fc >> 8 & 0xFF) / 255.0f, float(fc & 0xFF) / 255.0f);
}

// Vertex attributes from the flexible vertex format code.
void set_attributes(DWORD fvf, UINT stride, const GfxProgram* p) {
  size_t off = 0;
  bool rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, rhw ? 4 : 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(off));
  off += rhw ? 16 : 12;
  glUniform1i(p->u_rhw, rhw ? 1 : 0);
  if (fvf & D3DFVF_NORMAL) off += 12;
  if (fvf & D3DFVF_PSIZE) off += 4;
  if (fvf & D3DFVF_DIFFUSE) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), reinterpret_cast<void*>(off));
    off += 4;
  } else {
    glDisableVertexAttribArray(1);
    glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
  }
  if (fvf & D3DFVF_SPECULAR) {
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), reinterpret_cast<void*>(off));
    off += 4;
  } else {
    glDisableVertexAttribArray(2);
    glVertexAttrib4f(2, 0.0f, 0.0f, 0.0f, 0.0f);
  }
  UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  for (UINT i = 0; i < 8; ++i) {
    if (i < sets) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribPointer(3 + i, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(off));
      off += 8;
    } else {
      glDisableVertexAttribArray(3 + i);
      glVertexAttrib2f(3 + i, 0.0f, 0.0f);
    }
  }
}

// A declaration element's components and GL type; false for a type this
// layer does not draw.
bool element_form(uint8_t type, GLint* size, GLenum* gl_type, GLboolean* normalised) {
  *normalised = GL_FALSE;
  if (type <= D3DDECLTYPE_FLOAT4) {
    *size = GLint(type) + 1;
    *gl_type = GL_FLOAT;
    return true;
  }
  if (type == D3DDECLTYPE_D3DCOLOR) {
    *size = GL_BGRA;
    *gl_type = GL_UNSIGNED_BYTE;
    *normalised = GL_TRUE;
    return true;
  }
  if (type == D3DDECLTYPE_UBYTE4) {
    *size = 4;
    *gl_type = GL_UNSIGNED_BYTE;
    return true;
  }
  return false;
}

// The fixed-function attribute of a declared usage: position 0, colours 0
// and 1, texture sets 0..7; -1 for what fixed function does not read.
int fixed_location(uint8_t usage, uint8_t index, const void*) {
  if (usage == D3DDECLUSAGE_POSITION && index == 0) return 0;
  if (usage == D3DDECLUSAGE_COLOR && index < 2) return 1 + index;
  if (usage == D3DDECLUSAGE_TEXCOORD && index < 8) return 3 + index;
  return -1;
}

// The elements a flexible vertex format code stands for, for programs that
// read their attributes by usage.
std::vector<D3DVERTEXELEMENT9> fvf_elements(DWORD fvf) {
  std::vector<D3DVERTEXELEMENT9> out;
  uint16_t off = 0;
  auto add = [&](uint8_t type, uint8_t usage, uint8_t index, uint16_t bytes) {
    out.push_back({0, off, type, 0, usage, index});
    off = uint16_t(off + bytes);
  };
  const bool rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  add(rhw ? D3DDECLTYPE_FLOAT4 : D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, rhw ? 16 : 12);
  if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
  if (fvf & D3DFVF_PSIZE) off = uint16_t(off + 4);
  if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
  if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
  const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  for (UINT i = 0; i < sets && i < 8; ++i) add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, uint8_t(i), 8);
  out.push_back(D3DDECL_END());
  return out;
}

// A compiled vertex function's input place of a declared usage: the
// semantics by place come with the pass.
int effect_location(uint8_t usage, uint8_t index, const void* context) {
  const auto* semantics = static_cast<const std::vector<std::string>*>(context);
  for (size_t at = 0; at < semantics->size(); ++at) {
    uint8_t u = 0, i = 0;
    if (gfx_semantic_usage((*semantics)[at], &u, &i) && u == usage && i == index) return int(at);
  }
  return -1;
}

}  // namespace

void gfx_gl_declared_attributes(const std::vector<D3DVERTEXELEMENT9>& elements, UINT stride,
                                int (*location)(uint8_t, uint8_t, const void*), const void* context, int locations) {
  std::vector<bool> fed(size_t(locations), false);
  for (const D3DVERTEXELEMENT9& e : elements) {
    if (e.Stream != 0) continue;
    const int at = location(e.Usage, e.UsageIndex, context);
    GLint size;
    GLenum type;
    GLboolean normalised;
    if (at < 0 || at >= locations || fed[size_t(at)] || !element_form(e.Type, &size, &type, &normalised)) continue;
    fed[size_t(at)] = true;
    glEnableVertexAttribArray(GLuint(at));
    glVertexAttribPointer(GLuint(at), size, type, normalised, GLsizei(stride), reinterpret_cast<void*>(size_t(e.Offset)));
  }
  for (int at = 0; at < locations; ++at) {
    if (fed[size_t(at)]) continue;
    glDisableVertexAttribArray(GLuint(at));
    // Unfed colours read white, like a vertex without a diffuse colour.
    const float c = at == 1 ? 1.0f : 0.0f;
    glVertexAttrib4f(GLuint(at), c, c, c, at == 0 || at == 1 ? 1.0f : 0.0f);
  }
}

namespace {

GLenum gl_mode(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

}  // namespace

bool gfx_gl_probe(std::string* renderer, std::string* vendor, std::string* version, int* max_texture) {
  SDL_Window* prev_window = SDL_GL_GetCurrentWindow();
  SDL_GLContext prev = SDL_GL_GetCurrentContext();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return false;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  bool ok = c != nullptr;
  if (ok) {
    auto text = [](GLenum e) {
      const GLubyte* s = glGetString(e);
      return std::string(s ? reinterpret_cast<const char*>(s) : "");
    };
    *renderer = text(GL_RENDERER);
    *vendor = text(GL_VENDOR);
    *version = text(GL_VERSION);
    GLint m = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m);
    *max_texture = m > 8192 ? 8192 : m;
    SDL_GL_DeleteContext(c);
  }
  SDL_DestroyWindow(w);
  if (prev) SDL_GL_MakeCurrent(prev_window, prev);
  return ok;
}

unsigned gfx_gl_link_program(const char* vertex, const char* fragment) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
  GLuint p = 0;
  if (vs && fs) {
    p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) glDeleteProgram(p), p = 0;
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return p;
}

GfxGl* gfx_gl_create() {
  auto* gl = new GfxGl();
  // The program of the device's starting states, made now so that a renderer
  // that cannot build it refuses the device.
  DrawChoices start;
  start.b[0] = D3DTOP_MODULATE, start.b[1] = D3DTOP_DISABLE;
  start.b[2] = D3DTOP_SELECTARG1, start.b[3] = D3DTOP_DISABLE;
  start.b[4] = start.b[8] = D3DTA_TEXTURE, start.b[6] = start.b[10] = D3DTA_CURRENT;
  if (!program_for(gl, start)) {
    gfx_gl_destroy(gl, true);
    return nullptr;
  }
  glGenVertexArrays(1, &gl->vao);
  glBindVertexArray(gl->vao);
  glGenBuffers(1, &gl->vbo);
  glGenSamplers(2, gl->samplers);
  return gl;
}

void gfx_gl_destroy(GfxGl* gl, bool current) {
  if (current && gl) {
    if (gl->samplers[0]) glDeleteSamplers(2, gl->samplers);
    if (gl->vbo) glDeleteBuffers(1, &gl->vbo);
    if (gl->vao) glDeleteVertexArrays(1, &gl->vao);
    for (auto& [key, p] : gl->programs)
      if (p.program) glDeleteProgram(p.program);
  }
  if (current) glFinish();
  delete gl;
}

bool gfx_gl_make_target(GfxSurface* s) {
  DriverSpan span;
  glGenFramebuffers(1, &s->gl_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s->gl_fbo);
  s->cpu_newer = true;
  prepare(s);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->gl_tex, 0);
  bool ok = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) gfx_gl_free_surface(s);
  return ok;
}

void gfx_gl_free_surface(GfxSurface* s) {
  DriverSpan span;
  if (!s->gl_tex && !s->gl_fbo && !s->gl_read_fbo && !s->gl_depth) return;
  if (!s->device->make_current()) return;
  if (s->gl_fbo) glDeleteFramebuffers(1, &s->gl_fbo);
  if (s->gl_read_fbo) glDeleteFramebuffers(1, &s->gl_read_fbo);
  if (s->gl_tex) glDeleteTextures(1, &s->gl_tex);
  if (s->gl_depth) glDeleteRenderbuffers(1, &s->gl_depth);
  s->gl_fbo = s->gl_tex = s->gl_read_fbo = s->gl_depth = 0;
}

void gfx_gl_download(GfxSurface* s) {
  if (!s->gl_fbo || !s->device->make_current()) return;
  GfxPixels& px = s->px;
  std::vector<uint8_t> rgba(size_t(px.width) * px.height * 4);
  {
    DriverSpan span;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->gl_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, GLsizei(px.width), GLsizei(px.height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  for (uint32_t y = 0; y < px.height; ++y)
    for (uint32_t x = 0; x < px.width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * px.width + x) * 4];
      px.set(x, y, uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
}

void gfx_gl_clear(GfxDevice* d, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) {
  DriverSpan span;
  bind_target(d);
  GLbitfield bits = 0;
  if (flags & D3DCLEAR_TARGET) {
    bits |= GL_COLOR_BUFFER_BIT;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(float(color >> 16 & 0xFF) / 255.0f, float(color >> 8 & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f,
                 float(color >> 24) / 255.0f);
  }
  if (usable_depth(d) && (flags & D3DCLEAR_ZBUFFER)) {
    bits |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  if (usable_depth(d) && (flags & D3DCLEAR_STENCIL)) {
    bits |= GL_STENCIL_BUFFER_BIT;
    glStencilMask(0xFF);
    glClearStencil(GLint(stencil & 0xFF));
  }
  const D3DVIEWPORT9& v = d->viewport;
  if (bits == 0) {
  } else if (count == 0) {
    glClear(bits);
  } else {
    for (DWORD i = 0; i < count; ++i) {
      LONG x1 = std::max<LONG>(rects[i].x1, LONG(v.X)), y1 = std::max<LONG>(rects[i].y1, LONG(v.Y));
      LONG x2 = std::min<LONG>(rects[i].x2, LONG(v.X + v.Width)), y2 = std::min<LONG>(rects[i].y2, LONG(v.Y + v.Height));
      if (x1 >= x2 || y1 >= y2) continue;
      glScissor(x1, y1, x2 - x1, y2 - y1);
      glClear(bits);
    }
  }
  finish_target(d);
}

namespace {

// The texels of stage 0's texture onto the cover's rectangle of the target,
// through a read framebuffer made for the texture on first use; false when
// it cannot be made.
bool copy_texels(GfxDevice* d, const GfxQuadCover& c) {
  GfxSurface* s = d->textures[0]->levels[0];
  if (!s->gl_read_fbo) {
    glGenFramebuffers(1, &s->gl_read_fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->gl_read_fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->gl_tex, 0);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s->gl_read_fbo);
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  glBlitFramebuffer(c.x0 + c.tx, c.y0 + c.ty, c.x1 + c.tx, c.y1 + c.ty, c.x0, c.y0, c.x1, c.y1, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  return true;
}

}  // namespace

void gfx_gl_draw(GfxDevice* d, D3DPRIMITIVETYPE type, UINT vertices, const uint8_t* data, UINT stride) {
  DriverSpan span;
  GfxGl* gl = d->gl;
  glBindVertexArray(gl->vao);
  DrawChoices choices;
  GLint tc[2];
  set_stages(d, gl, &choices, tc);
  bind_target(d);
  // An effect pass in progress draws with a program of its shaders.
  const EffectPassProgram* pass = d3dx_effect_active_pass();
  // Pretransformed vertices all have w 1, where interpolation without the
  // perspective divide gives the same values for less work per pixel; an
  // effect's programs keep the usual interpolation their own texts declare.
  if (!pass && !d->decl && (d->fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) choices.b[14] |= 4;
  const GfxProgram* p = pass ? effect_program_for(gl, choices, *pass) : program_for(gl, choices);
  if (!p) {
    finish_target(d);
    return;
  }
  glUseProgram(p->program);
  glUniform2iv(p->u_tc_index, 1, tc);
  set_pixel_uniforms(d, p);
  set_blend(d);
  bool depth_tested = set_depth(d);
  // A picture blended over the target draws only where its texels can
  // change it, and without the blend where they are all of full alpha
  // (where nothing is depth-tested).
  GfxQuadCover cover;
  if (!pass && !depth_tested && gfx_quad_cover(d, type, vertices, data, stride, &cover)) {
    if (cover.x0 >= cover.x1 || cover.y0 >= cover.y1) {
      finish_target(d);
      return;
    }
    glScissor(cover.x0, cover.y0, cover.x1 - cover.x0, cover.y1 - cover.y0);
    if (cover.copy && copy_texels(d, cover)) {
      finish_target(d);
      return;
    }
    if (cover.opaque) glDisable(GL_BLEND);
  }
  glUniform2f(p->u_target, float(d->render_target->px.width), float(d->render_target->px.height));
  D3DXMATRIX wv, wvp;
  D3DXMatrixMultiply(&wv, &d->world, &d->view);
  D3DXMatrixMultiply(&wvp, &wv, &d->projection);
  glUniformMatrix4fv(p->u_wvp, 1, GL_FALSE, &wvp.m[0][0]);
  glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(vertices) * stride), data, GL_STREAM_DRAW);
  if (pass && pass->vertex) {
    const std::vector<D3DVERTEXELEMENT9> elements = d->decl ? d->decl->elements : fvf_elements(d->fvf);
    gfx_gl_declared_attributes(elements, stride, effect_location, pass->vertex_inputs, 16);
  } else if (d->decl) {
    glUniform1i(p->u_rhw, 0);
    gfx_gl_declared_attributes(d->decl->elements, stride, fixed_location, nullptr, 11);
  } else {
    set_attributes(d->fvf, stride, p);
  }
  if (pass) d3dx_effect_set_uniforms(p->effect_uniforms);
  glDrawArrays(gl_mode(type), 0, GLsizei(vertices));
  finish_target(d);
}

namespace {

// The device that presented last, with its rectangles, so a modal dialog
// can draw that frame again under itself.
struct Shown {
  GfxDevice* device = nullptr;
  bool has_src = false, has_dst = false;
  RECT src{}, dst{};
} g_shown;

// The back buffer into the window's client area (the band above it black).
void blit_to_window(GfxDevice* d, const RECT* src, const RECT* dst) {
  GfxSurface* b = d->back_buffer;
  prepare(b);
  int ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(d->window), &ww, &wh);
  // The destination is in client pixels; the client lies below the menu
  // band, scaled when the window stands for a full-screen display.
  ClientArea a{0.0f, 0.0f, 1.0f, ww, wh, 0.0f, 0.0f};
  window_client_area(d->window, &a);
  RECT s = src ? *src : RECT{0, 0, LONG(b->px.width), LONG(b->px.height)};
  RECT t = dst ? *dst : RECT{0, 0, a.width, a.height};
  auto px = [](float origin, float scale, LONG v) { return GLint(std::lround(origin + scale * float(v))); };
  GLint x0 = px(a.x, a.scale, t.left), x1 = px(a.x, a.scale, t.right);
  GLint y0 = px(a.y, a.scale, t.top), y1 = px(a.y, a.scale, t.bottom);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, b->gl_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  // Nothing shows a window of the offscreen driver, so the picture is not
  // copied into it; the flush still has the frame drawn into the back buffer.
  const bool unseen = window_unseen();
  if (unseen) glFlush(); else glClear(GL_COLOR_BUFFER_BIT);
  // What falls outside the client area is clipped, as a window clips it.
  GLint cx1 = px(a.x, a.scale, a.width), cy1 = px(a.y, a.scale, a.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(px(a.x, 1.0f, 0), wh - cy1, cx1 - px(a.x, 1.0f, 0), cy1 - px(a.y, 1.0f, 0));
  bool same = s.right - s.left == x1 - x0 && s.bottom - s.top == y1 - y0;
  if (!unseen)
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, x0, wh - y0, x1, wh - y1, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace

void gfx_gl_present(GfxDevice* d, const RECT* src, const RECT* dst) {
  DriverSpan span;
  blit_to_window(d, src, dst);
  g_shown.device = d;
  g_shown.has_src = src != nullptr, g_shown.has_dst = dst != nullptr;
  if (src) g_shown.src = *src;
  if (dst) g_shown.dst = *dst;
  window_draw_menu_bar(d->window);
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(d->window));
}

void gfx_gl_forget(GfxDevice* d) {
  if (g_shown.device == d) g_shown = Shown{};
}

bool gfx_window_repaint(void* sdl_window) {
  GfxDevice* d = g_shown.device;
  if (!d || !sdl_window || d->window != sdl_window || !d->back_buffer) return false;
  blit_to_window(d, g_shown.has_src ? &g_shown.src : nullptr, g_shown.has_dst ? &g_shown.dst : nullptr);
  return true;
}

void gfx_driver_clock_enable(bool on) {
  g_driver_clock_on = on;
  g_driver_depth = 0;
}

int64_t gfx_driver_clock_ns() { return g_driver_ns; }
