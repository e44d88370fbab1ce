// Screen-aligned pictures drawn over the target with the source-alpha
// blend: the pixels that can only sample texels of alpha 0 are left out
// (the blend would leave the target as it was), and where every sampled
// texel is of full alpha the blend is left out (it would leave the source
// as it is). Big pictures sit in power-of-two textures whose padding is
// transparent, and most of them are opaque where they are drawn.
//
// Each pixel's texture coordinate is taken as the renderer interpolates it
// along the rectangle, widened by a margin for its rounding; the texels a
// pixel may read are the one under it (point sampling) or the two either
// side of it (linear), after the address mode.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx_internal.h"

namespace {

using Runs = std::vector<std::pair<int32_t, int32_t>>;

// Pixels below which a picture is drawn as it comes.
constexpr double kSmallPicture = 8192.0;

// The texels a pixel at texture position s (in texels) may read, as up to
// two inclusive runs inside 0..n-1; false when the address mode would read
// outside the texture's own texels.
bool footprint(double s, double eps, bool point, uint32_t n, DWORD address, Runs* runs) {
  if (!point) s -= 0.5;
  int64_t lo = int64_t(std::floor(s - eps)), hi = int64_t(std::floor(s + eps)) + (point ? 0 : 1);
  const int64_t size = int64_t(n);
  runs->clear();
  if (lo >= 0 && hi < size) {
    runs->push_back({int32_t(lo), int32_t(hi)});
  } else if (address == D3DTADDRESS_CLAMP) {
    runs->push_back({int32_t(std::clamp<int64_t>(lo, 0, size - 1)), int32_t(std::clamp<int64_t>(hi, 0, size - 1))});
  } else if (address == D3DTADDRESS_MIRROR || address == D3DTADDRESS_BORDER) {
    return false;
  } else if (hi - lo + 1 >= size) {
    runs->push_back({0, int32_t(size - 1)});
  } else {
    const int32_t l = int32_t(((lo % size) + size) % size), h = int32_t(((hi % size) + size) % size);
    if (l <= h) {
      runs->push_back({l, h});
    } else {
      runs->push_back({l, int32_t(size - 1)});
      runs->push_back({0, h});
    }
  }
  return true;
}

// One axis of the rectangle: sides p0 and p1 (device pixels) with texture
// coordinates t0 and t1, the pixels first..last the target holds there, n
// texels, and the texels nz0..nz1 of alpha above 0. Gives the pixels
// keep0..keep1 that may read such a texel (keep1 < keep0 when none) and the
// texels those pixels may read.
// `shift` is set when the pixels keep0..keep1 each read the one texel i +
// shift, and the rectangle covers them whole: its sides lie half-way
// between pixel centres. `trimmed`, when some pixel of the axis was left out.
bool axis_cover(double p0, double t0, double p1, double t1, LONG first, LONG last, uint32_t n, bool point,
                DWORD address, int32_t nz0, int32_t nz1, LONG* keep0, LONG* keep1, Runs* read,
                std::optional<int32_t>* shift, bool* trimmed) {
  if (p0 > p1) std::swap(p0, p1), std::swap(t0, t1);
  shift->reset();
  // Sides half-way between pixel centres cover exactly the pixels between
  // them; any other side may or may not take the pixel next to it.
  const bool halves = p0 - std::floor(p0) == 0.5 && p1 - std::floor(p1) == 0.5;
  const LONG a = std::max(first, halves ? LONG(p0 + 0.5) : LONG(std::floor(p0 - 0.02)));
  const LONG b = std::min(last, halves ? LONG(p1 - 0.5) : LONG(std::ceil(p1 + 0.02)));
  *keep0 = 0, *keep1 = -1;
  read->clear();
  const double slope = (t1 - t0) / (p1 - p0);
  // The renderer's single-precision set-up and interpolation stay well
  // inside a fiftieth of a texel and a fiftieth of a pixel.
  const double eps = 0.02 + 0.02 * std::fabs(slope * double(n));
  Runs runs;
  for (LONG i = a; i <= b; ++i) {
    if (!footprint((t0 + (double(i) - p0) * slope) * double(n), eps, point, n, address, &runs)) return false;
    for (const auto& [l, h] : runs)
      if (l <= nz1 && h >= nz0) {
        if (*keep1 < *keep0) *keep0 = i;
        *keep1 = i;
      }
  }
  *trimmed = *keep0 > a || *keep1 < b;
  if (*keep1 < *keep0) return true;
  std::vector<uint8_t> marked(n, 0);
  bool one_each = point && halves;
  for (LONG i = *keep0; i <= *keep1; ++i) {
    footprint((t0 + (double(i) - p0) * slope) * double(n), eps, point, n, address, &runs);
    for (const auto& [l, h] : runs) std::fill(marked.begin() + l, marked.begin() + h + 1, uint8_t(1));
    if (!one_each) continue;
    if (runs.size() != 1 || runs[0].first != runs[0].second) {
      one_each = false;
      continue;
    }
    const int32_t k = runs[0].first - int32_t(i);
    if (i > *keep0 && k != **shift) one_each = false;
    *shift = k;
  }
  if (!one_each) shift->reset();
  for (uint32_t t = 0; t < n;) {
    if (!marked[t]) {
      ++t;
      continue;
    }
    uint32_t e = t;
    while (e + 1 < n && marked[e + 1]) ++e;
    read->push_back({int32_t(t), int32_t(e)});
    t = e + 1;
  }
  return true;
}

bool g_cover_on = true;
unsigned g_cover_uses = 0;

float read_float(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, sizeof f);
  return f;
}

}  // namespace

bool gfx_quad_cover(GfxDevice* d, D3DPRIMITIVETYPE type, UINT vertices, const uint8_t* data, UINT stride,
                    GfxQuadCover* out) {
  const DWORD fvf = d->fvf;
  if (!g_cover_on || d->decl || (fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW) return false;
  if ((type != D3DPT_TRIANGLEFAN && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLELIST) || vertices < 3 ||
      vertices > 6)
    return false;
  const DWORD* rs = d->rs;
  if (!rs[D3DRS_ALPHABLENDENABLE] || rs[D3DRS_SEPARATEALPHABLENDENABLE] || rs[D3DRS_BLENDOP] != D3DBLENDOP_ADD ||
      rs[D3DRS_SRCBLEND] != D3DBLEND_SRCALPHA || rs[D3DRS_DESTBLEND] != D3DBLEND_INVSRCALPHA)
    return false;
  // Stage 0 alone, its alpha the texture's or the texture's times another.
  const DWORD* st = d->tss[0];
  if (d->tss[1][D3DTSS_COLOROP] != D3DTOP_DISABLE || st[D3DTSS_COLOROP] == D3DTOP_DISABLE) return false;
  const DWORD op = st[D3DTSS_ALPHAOP], arg1 = st[D3DTSS_ALPHAARG1] & 63, arg2 = st[D3DTSS_ALPHAARG2] & 63;
  DWORD other;  // the other factor's argument; D3DTA_TEXTURE when there is none
  if (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) other = D3DTA_TEXTURE;
  else if (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_TEXTURE) other = D3DTA_TEXTURE;
  else if (op == D3DTOP_MODULATE && arg1 == D3DTA_TEXTURE) other = arg2;
  else if (op == D3DTOP_MODULATE && arg2 == D3DTA_TEXTURE) other = arg1;
  else return false;
  GfxTexture* tex = d->textures[0];
  if (!tex || (tex->pool != D3DPOOL_DEFAULT && tex->pool != D3DPOOL_MANAGED) || tex->levels.empty()) return false;
  GfxSurface* level = tex->levels[0];
  if (level == d->render_target || level->gl_fbo || level->gpu_newer || level->cpu_newer) return false;
  // The vertex layout, as the attributes read it.
  const UINT sets = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  const UINT set = st[D3DTSS_TEXCOORDINDEX] & 7;
  size_t off = 16 + (fvf & D3DFVF_NORMAL ? 12 : 0) + (fvf & D3DFVF_PSIZE ? 4 : 0);
  const size_t diffuse = off;
  off += (fvf & D3DFVF_DIFFUSE ? 4 : 0) + (fvf & D3DFVF_SPECULAR ? 4 : 0);
  const size_t tc = off + 8 * size_t(set);
  if (set >= sets || stride < off + 8 * size_t(sets)) return false;
  // All vertices on the corners of one rectangle, u following x and v
  // following y alone.
  float x[2] = {0, 0}, y[2] = {0, 0};
  bool diffuse_full = true;
  for (UINT i = 0; i < vertices; ++i) {
    const uint8_t* v = data + size_t(i) * stride;
    const float vx = read_float(v), vy = read_float(v + 4);
    if (!std::isfinite(vx) || !std::isfinite(vy) || std::fabs(vx) > 1e6f || std::fabs(vy) > 1e6f) return false;
    if (i == 0) x[0] = x[1] = vx, y[0] = y[1] = vy;
    x[0] = std::min(x[0], vx), x[1] = std::max(x[1], vx), y[0] = std::min(y[0], vy), y[1] = std::max(y[1], vy);
    if (fvf & D3DFVF_DIFFUSE && v[diffuse + 3] != 255) diffuse_full = false;
  }
  if (!(x[0] < x[1] && y[0] < y[1])) return false;
  float u[2] = {0, 0}, w[2] = {0, 0};
  bool seen_u[2] = {false, false}, seen_v[2] = {false, false};
  for (UINT i = 0; i < vertices; ++i) {
    const uint8_t* v = data + size_t(i) * stride;
    const float vx = read_float(v), vy = read_float(v + 4), vu = read_float(v + tc), vv = read_float(v + tc + 4);
    if ((vx != x[0] && vx != x[1]) || (vy != y[0] && vy != y[1]) || !std::isfinite(vu) || !std::isfinite(vv) ||
        std::fabs(vu) > 1e4f || std::fabs(vv) > 1e4f)
      return false;
    const int cx = vx == x[1], cy = vy == y[1];
    if (seen_u[cx] && u[cx] != vu) return false;
    if (seen_v[cy] && w[cy] != vv) return false;
    seen_u[cx] = seen_v[cy] = true, u[cx] = vu, w[cy] = vv;
  }
  if (!seen_u[0] || !seen_u[1] || !seen_v[0] || !seen_v[1]) return false;
  // The pixels the draw can reach: the viewport within the target. A small
  // picture costs the renderer less than the search would save.
  const D3DVIEWPORT9& vp = d->viewport;
  const GfxPixels& target = d->render_target->px;
  const LONG fx = LONG(vp.X), fy = LONG(vp.Y);
  const LONG lx = std::min<LONG>(LONG(vp.X + vp.Width), LONG(target.width)) - 1;
  const LONG ly = std::min<LONG>(LONG(vp.Y + vp.Height), LONG(target.height)) - 1;
  if (lx < fx || ly < fy) return false;
  const double reach = std::max(0.0, std::min(double(lx + 1), double(x[1])) - std::max(double(fx), double(x[0]))) *
                       std::max(0.0, std::min(double(ly + 1), double(y[1])) - std::max(double(fy), double(y[0])));
  if (reach < kSmallPicture) return false;
  GfxAlphaMap& map = level->alpha_map;
  if (!map.built) map.build(level->px);
  if (!map.known) return false;
  const DWORD* ss = d->ss[0];
  const bool point = ss[D3DSAMP_MAGFILTER] == D3DTEXF_POINT && ss[D3DSAMP_MINFILTER] == D3DTEXF_POINT;
  if (map.x1 < map.x0) {
    *out = GfxQuadCover{};
    ++g_cover_uses;
    return true;
  }
  LONG kx0, kx1, ky0, ky1;
  Runs cols, rows;
  std::optional<int32_t> shift_x, shift_y;
  bool trimmed_x = false, trimmed_y = false;
  if (!axis_cover(x[0], u[0], x[1], u[1], fx, lx, map.width, point, ss[D3DSAMP_ADDRESSU], map.x0, map.x1, &kx0, &kx1,
                  &cols, &shift_x, &trimmed_x) ||
      !axis_cover(y[0], w[0], y[1], w[1], fy, ly, map.height, point, ss[D3DSAMP_ADDRESSV], map.y0, map.y1, &ky0, &ky1,
                  &rows, &shift_y, &trimmed_y))
    return false;
  if (kx1 < kx0 || ky1 < ky0) {
    *out = GfxQuadCover{};
    ++g_cover_uses;
    return true;
  }
  out->x0 = kx0, out->x1 = kx1 + 1, out->y0 = ky0, out->y1 = ky1 + 1;
  // Full alpha needs the other factor at full alpha too: the diffuse
  // colour (the current colour at stage 0), the texture factor or the
  // texture itself.
  const DWORD sel = other & 15;
  bool other_full = false;
  if (other & 0x30) other_full = false;
  else if (sel == D3DTA_TEXTURE) other_full = true;
  else if (sel == D3DTA_TFACTOR) other_full = rs[D3DRS_TEXTUREFACTOR] >> 24 == 255;
  else if (sel != D3DTA_SPECULAR) other_full = diffuse_full;
  out->opaque = other_full;
  for (const auto& [c0, c1] : cols)
    for (const auto& [r0, r1] : rows) out->opaque = out->opaque && map.opaque(level->px, c0, r0, c1, r1);
  // A copy where the draw would only put each texel on its pixel: the
  // colour is the texture's (times a white diffuse), nothing after the
  // stage changes it, and both triangles are drawn and meet on a diagonal.
  out->copy = false;
  if (out->opaque && shift_x && shift_y && vertices == 4 && type != D3DPT_TRIANGLELIST &&
      rs[D3DRS_CULLMODE] == D3DCULL_NONE && !rs[D3DRS_ALPHATESTENABLE] && !rs[D3DRS_FOGENABLE] &&
      (rs[D3DRS_COLORWRITEENABLE] & 0xF) == 0xF && level->px.format == D3DFMT_A8R8G8B8) {
    const DWORD cop = st[D3DTSS_COLOROP], c1 = st[D3DTSS_COLORARG1] & 63, c2 = st[D3DTSS_COLORARG2] & 63;
    bool white = true;
    if (fvf & D3DFVF_DIFFUSE)
      for (UINT i = 0; i < vertices; ++i) white = white && std::memcmp(data + size_t(i) * stride + diffuse, "\xff\xff\xff\xff", 4) == 0;
    const bool texture_colour = (cop == D3DTOP_SELECTARG1 && c1 == D3DTA_TEXTURE) ||
                                (cop == D3DTOP_SELECTARG2 && c2 == D3DTA_TEXTURE) ||
                                (cop == D3DTOP_MODULATE && white &&
                                 ((c1 == D3DTA_TEXTURE && (c2 == D3DTA_DIFFUSE || c2 == D3DTA_CURRENT)) ||
                                  (c2 == D3DTA_TEXTURE && (c1 == D3DTA_DIFFUSE || c1 == D3DTA_CURRENT))));
    // The two triangles share the rectangle's diagonal: a fan's first and
    // third corners, a strip's second and third.
    const uint8_t* a = data + (type == D3DPT_TRIANGLEFAN ? 0 : size_t(stride));
    const uint8_t* b = data + 2 * size_t(stride);
    const bool opposite = read_float(a) != read_float(b) && read_float(a + 4) != read_float(b + 4);
    if (texture_colour && opposite) {
      out->copy = true;
      out->tx = *shift_x, out->ty = *shift_y;
    }
  }
  if (!out->opaque && !trimmed_x && !trimmed_y) return false;
  ++g_cover_uses;
  return true;
}

void gfx_quad_cover_enable(bool on) {
  g_cover_on = on;
  g_cover_uses = 0;
}

unsigned gfx_quad_cover_uses() { return g_cover_uses; }
