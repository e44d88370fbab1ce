/*
 * Batches 2D lines and points in a memory store and draws each batch with one call. Push snaps and
 * maps the vertices, clips or drops them when the scissor is on, and appends the rest to the
 * store. Flush copies the store to the vertex buffer, which is what Draw reads, so the order is
 * Create, Push, Flush, Draw, and vertices pushed after a Flush need another one. Clear starts a
 * new batch in the same memory.
 */
#include "engine3d/CLine2D.h"

#include <cmath>
#include <cstring>
#include <new>

#include "framework/FrameClock.h"
#include "framework/CreateLogged.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"

namespace {

// Working pairs shared by every list: the pushes are not re-entrant.
SimpleVertex g_line[2];
SimpleVertex g_clipped[2];
SimpleVertex g_stage[4][2];
SimpleVertex g_point;

// Snaps to whole pixels before the base's depth, zoom and screen mapping.
void snap(SimpleVertex* v) {
  // Halves go up, 10.5 to 11, but truncation works toward zero, so -1.4 becomes 0 and not -1.
  v->x = std::trunc(v->x + 0.5f);
  v->y = std::trunc(v->y + 0.5f);
}

// One edge: an end outside moves to where the line meets the edge.
template <class Outside>
uint32_t clip_edge(const SimpleVertex* in, SimpleVertex* out, int axis, float edge, Outside outside) {
  auto coord = [axis](const SimpleVertex& v) { return axis == 0 ? v.x : v.y; };
  const SimpleVertex &a = in[0], &b = in[1];
  bool ao = outside(coord(a)), bo = outside(coord(b));
  SimpleVertex cut;
  // The last argument is the edge's place between a and b: from -10 to 30 with the edge at 0 it is
  // 10 / 40 = 0.25. With just one end outside, the coordinates differ and the divisor is not zero.
  if (ao || bo) LerpVertex2D(&a, &b, &cut, (edge - coord(a)) / (coord(b) - coord(a)));
  out[0] = ao ? cut : a;
  out[1] = bo ? cut : b;
  return 2;
}

}  // namespace

bool CVertexList2D::create_list(uint32_t capacity) {
  GameLog::Print("描画用頂点バッファ生成 : ");
  // Multiplied in 64 bits, as the byte size must fit the 32-bit buffer_size_.
  if (uint64_t(capacity) * kLineVertexBytes > 0xFFFFFFFFu) return false;
  format_ = 0;
  fvf_ = kLineFvf;
  stride_ = kLineVertexBytes;
  buffer_size_ = capacity * kLineVertexBytes;
  // create_buffer takes no arguments, so the layout fields above must be set before it runs.
  if (!create_buffer() || !(store_ = MakeBatchStore(buffer_size_))) return false;
  capacity_ = capacity;
  used_ = write_offset_ = 0;
  GameLog::Print(" VERTEX COUNT [ %4d ] : VERTEX SIZE [ %3dBYTE ] : ", int(capacity), int(kLineVertexBytes));
  return true;
}

bool CVertexList2D::append(const SimpleVertex& v) {
  // One place stays free: a capacity of 4 holds 3 vertices.
  if (used_ + 1 >= capacity_) return false;
  std::memcpy(store_ + write_offset_, &v, kLineVertexBytes);
  write_offset_ += kLineVertexBytes;
  ++used_;
  return true;
}

void CVertexList2D::Clear() { used_ = write_offset_ = 0; }

void CVertexList2D::Flush() {
  if (!vb_ || !store_ || write_offset_ == 0) return;
  void* p = nullptr;
  // Discarding the old contents is fine because the whole batch is copied again. A failed lock
  // leaves the buffer as it was.
  if (FAILED(vb_->Lock(0, 0, &p, D3DLOCK_DISCARD))) return;
  std::memcpy(p, store_, write_offset_);
  vb_->Unlock();
}

void CVertexList2D::draw_list(D3DPRIMITIVETYPE type, uint32_t primitives) {
  IDirect3DDevice9* d = GetDevice();
  if (!d || !vb_ || used_ == 0) return;
  Game3D::SetSoftwareVertexProcessing(0, 0);
  d->SetFVF(kLineFvf);
  d->SetStreamSource(0, vb_, 0, kLineVertexBytes);
  d->DrawPrimitive(type, 0, primitives);
  g_frame_clock.polys2d_this_second += primitives;
}

CLine2D::~CLine2D() {
  GameLog::PrintRed("CLine2D Destruct");
  GameLog::NewLine();
}

bool CLine2D::Create(uint32_t capacity) { return create_list(capacity); }

void CLine2D::TransformLine(SimpleVertex* out, const SimpleVertex* in) {
  // Works on copies, so the caller's vertices stay unchanged and can be pushed again.
  for (int i = 0; i < 2; ++i) {
    out[i] = in[i];
    snap(&out[i]);
    map_vertex(&out[i], true);
  }
}

uint32_t CLine2D::ClipLeft(const SimpleVertex* in, SimpleVertex* out, uint32_t) {
  float e = clip_left_;
  // The comparison is strict in all four clippers: an end lying exactly on the edge counts as
  // inside and is kept.
  return clip_edge(in, out, 0, e, [e](float c) { return c < e; });
}
uint32_t CLine2D::ClipRight(const SimpleVertex* in, SimpleVertex* out, uint32_t) {
  float e = clip_right_;
  return clip_edge(in, out, 0, e, [e](float c) { return c > e; });
}
uint32_t CLine2D::ClipTop(const SimpleVertex* in, SimpleVertex* out, uint32_t) {
  float e = clip_top_;
  return clip_edge(in, out, 1, e, [e](float c) { return c < e; });
}
uint32_t CLine2D::ClipBottom(const SimpleVertex* in, SimpleVertex* out, uint32_t) {
  float e = clip_bottom_;
  return clip_edge(in, out, 1, e, [e](float c) { return c > e; });
}

uint32_t CLine2D::ClipLine(SimpleVertex* out, const SimpleVertex* in) {
  if (!scissor_) {
    out[0] = in[0];
    out[1] = in[1];
    return 2;
  }
  const SimpleVertex &a = in[0], &b = in[1];
  // Both ends beyond the same edge means that nothing can be visible. It also keeps lines parallel
  // to an edge and outside it away from the division in clip_edge.
  if ((a.x < clip_left_ && b.x < clip_left_) || (a.x > clip_right_ && b.x > clip_right_) ||
      (a.y < clip_top_ && b.y < clip_top_) || (a.y > clip_bottom_ && b.y > clip_bottom_))
    return 0;
  // Each stage reads the pair the one before it wrote, so the calls must stay chained in this
  // order of buffers.
  ClipLeft(in, g_stage[0], 2);
  ClipRight(g_stage[0], g_stage[1], 2);
  ClipTop(g_stage[1], g_stage[2], 2);
  ClipBottom(g_stage[2], g_stage[3], 2);
  out[0] = g_stage[3][0];
  out[1] = g_stage[3][1];
  return 2;
}

bool CLine2D::Push(const SimpleVertex* vertices, uint32_t lines) {
  if (!store_) return false;
  for (uint32_t l = 0; l < lines; ++l) {
    TransformLine(g_line, vertices + 2 * l);
    uint32_t n = ClipLine(g_clipped, g_line);
    // Counted before the capacity test, so the line that no longer fits is included, while a
    // rejected line adds 0. With capacity 4 the second line is refused, since 2 + 2 reaches 4.
    pushed_ += n;
    // A list never fills its buffer: the line goes whole or not at all.
    if (used_ + n >= capacity_) return false;
    for (uint32_t i = 0; i < n; ++i) append(g_clipped[i]);
  }
  return true;
}

void CLine2D::Draw() { draw_list(D3DPT_LINELIST, used_ / 2); }

CPoint2D::~CPoint2D() {
  GameLog::PrintRed("CPoint2D Destruct [%s]", Name());
  GameLog::NewLine();
}

void CPoint2D::TransformPoint(SimpleVertex* out, const SimpleVertex* in) {
  *out = *in;
  snap(out);
  map_vertex(out, true);
}

bool CPoint2D::Push(const SimpleVertex* vertices, uint32_t points) {
  if (!store_) return false;
  for (uint32_t i = 0; i < points; ++i) {
    TransformPoint(&g_point, vertices + i);
    if (scissor_ && (g_point.x < clip_left_ || g_point.x > clip_right_ || g_point.y < clip_top_ ||
                     g_point.y > clip_bottom_))
      continue;
    ++pushed_;
    if (!append(g_point)) return false;
  }
  return true;
}

bool CPoint2D::Create(uint32_t capacity) { return create_list(capacity); }

void CPoint2D::Draw() { draw_list(D3DPT_POINTLIST, used_); }

CLine2D* CLine2DMgr::Create(uint32_t capacity) {
  return CreateLogged("CLine2D::Create", new (std::nothrow) CLine2D(this),
                      [&](CLine2D* l) { return l->Create(capacity); });
}

CPoint2D* CPoint2DMgr::Create(uint32_t capacity) {
  return CreateLogged("CPoint2D::Create", new (std::nothrow) CPoint2D(this),
                      [&](CPoint2D* p) { return p->Create(capacity); });
}
