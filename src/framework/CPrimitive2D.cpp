// The 2D batches on the CPU: vertex mapping, scissor clipping, the depth
// sort and the vertex store that survives device loss.
#include "framework/CPrimitive2D.h"

#include <cstring>
#include <new>

#include "framework/AppState.h"
#include "framework/CCriticalSection.h"
#include "framework/CreateLogged.h"
#include "framework/GameLog.h"
#include "platform/window.h"

namespace {

// Format n carries n texture coordinate pairs: the code is position with rhw and diffuse colour
// plus 0x100 per pair, and the stride is 20 bytes plus 8 per pair, so format 4 takes 52.
constexpr uint32_t kFvf[5] = {0x044, 0x144, 0x244, 0x344, 0x444};
constexpr uint32_t kStride[5] = {20, 28, 36, 44, 52};
constexpr float kDepthUnit = 1.5259022e-5f;  // 1/65535 as a float

// Working buffers shared by every batch: Push is not re-entrant.
SimpleVertex g_transformed[3];
// Four clip edges can turn a triangle into at most 7 corners, which fan out into 5 triangles, or
// 15 vertices.
SimpleVertex g_clipped[15];
SimpleVertex g_stage[4][16];

void* alloc_zero(size_t bytes) {
  ScopedLock lock(&HeapLogLock);
  return MemAllocZero(bytes);
}

}  // namespace

uint32_t primitive2d_fvf(uint32_t format) { return format < 5 ? kFvf[format] : 0; }
uint32_t primitive2d_stride(uint32_t format) { return format < 5 ? kStride[format] : 0; }

CPrimitive2DBase::CPrimitive2DBase(CBaseMgr* manager) : CDeviceObject(manager) {}

CPrimitive2DBase::~CPrimitive2DBase() {
  release_buffer();
  MemFree(sort_heads_);
  MemFree(store_);
}

void CPrimitive2DBase::OnLostDevice() { release_buffer(); }

void CPrimitive2DBase::OnResetDevice() {
  // The store is null until Create has made it, so there is nothing to restore before that. The
  // buffer must exist before Flush, which gives up without one.
  if (!store_) return;
  if (!create_buffer()) return;
  Flush();
}

// Clipping runs after map_vertex, so the rectangle is in screen pixels with scale and letterbox
// already applied. Null turns clipping off.
void CPrimitive2DBase::SetScissor(const RECT* r) {
  scissor_ = r != nullptr;
  if (!r) return;
  clip_left_ = float(r->left);
  clip_top_ = float(r->top);
  clip_right_ = float(r->right);
  clip_bottom_ = float(r->bottom);
}

void CPrimitive2DBase::SetDepthScale(bool on, float cx, float cy, float factor) {
  depth_scale_ = on;
  depth_cx_ = cx;
  depth_cy_ = cy;
  depth_factor_ = factor;
}

void CPrimitive2DBase::SetZoom(bool on, float cx, float cy, float scale) {
  zoom_ = on;
  zoom_cx_ = cx;
  zoom_cy_ = cy;
  zoom_scale_ = scale;
}

void CPrimitive2DBase::map_vertex(SimpleVertex* v, bool toward_depth_centre) const {
  if (!depth_scale_) {
    v->z *= kDepthUnit;
  } else {
    // Position 32767 gives w = 1 whatever the factor. With factor 1, position 65535 gives about
    // 1.5 and position 0 about 0.5.
    float w = ((v->z - 32767.0f) * depth_factor_ + 65535.0f) * kDepthUnit;
    if (toward_depth_centre) {
      // Deeper positions draw nearer the centre, at 1 / w of their distance.
      float shrink = 1.0f / w;
      v->x = (v->x - depth_cx_) * shrink + depth_cx_;
      v->y = (v->y - depth_cy_) * shrink + depth_cy_;
    }
    // Dividing by 1 / w multiplies the 0 to 1 depth by w, and rhw is then taken from this scaled
    // depth.
    v->z = (v->z * kDepthUnit) / (1.0f / w);
    v->rhw = 1.0f / v->z;
  }
  if (zoom_) {
    v->x = (v->x - zoom_cx_) * zoom_scale_ + zoom_cx_;
    v->y = (v->y - zoom_cy_) * zoom_scale_ + zoom_cy_;
  }
  // Zoom has to come before this step, since its centre is in 2D units and not in screen pixels.
  // Direct3D 9 has pixel centres at whole coordinates, hence the half-pixel shift that lines
  // texels up with pixels.
  v->x = v->x * g_app_config.scale2d_x + g_app_config.letterbox_x - 0.5f;
  v->y = v->y * g_app_config.scale2d_y + g_app_config.letterbox_y - 0.5f;
}

// The setting is stored in each batch now in the list; one added later starts with its own
// defaults. The cast passes over objects of other types.
void CPrimitive2DBaseMgr::SetScissorAll(const RECT* rect) {
  for (CBaseObject* o = Head(); o; o = o->Next())
    if (auto* p = dynamic_cast<CPrimitive2DBase*>(o)) p->SetScissor(rect);
}

void (*CPrimitive2DBaseMgr::broadcast_watch)(CPrimitive2DBaseMgr*, int, bool, float, float, float) = nullptr;

void CPrimitive2DBaseMgr::SetZoomAll(bool on, float cx, float cy, float scale) {
  if (broadcast_watch) broadcast_watch(this, kZoomSetting, on, cx, cy, scale);
  for (CBaseObject* o = Head(); o; o = o->Next())
    if (auto* p = dynamic_cast<CPrimitive2DBase*>(o)) p->SetZoom(on, cx, cy, scale);
}

void CPrimitive2DBaseMgr::SetDepthScaleAll(bool on, float cx, float cy, float factor) {
  if (broadcast_watch) broadcast_watch(this, kDepthScaleSetting, on, cx, cy, factor);
  for (CBaseObject* o = Head(); o; o = o->Next())
    if (auto* p = dynamic_cast<CPrimitive2DBase*>(o)) p->SetDepthScale(on, cx, cy, factor);
}

void LerpVertex2D(const SimpleVertex* a, const SimpleVertex* b, SimpleVertex* out, float t) {
  out->x = a->x + (b->x - a->x) * t;
  out->y = a->y + (b->y - a->y) * t;
  out->z = a->z + (b->z - a->z) * t;
  out->rhw = a->rhw + (b->rhw - a->rhw) * t;
  for (int i = 0; i < 8; ++i) out->uv[i] = a->uv[i] + (b->uv[i] - a->uv[i]) * t;
  uint32_t c = 0;
  // Each colour byte is blended by itself so that no channel carries into the next. The result is
  // cut, not rounded: 0 and 255 at t = 0.5 give 127.
  for (int shift = 0; shift < 32; shift += 8) {
    float ca = float((a->colour >> shift) & 0xFF), cb = float((b->colour >> shift) & 0xFF);
    c |= (uint32_t(int(ca + (cb - ca) * t)) & 0xFF) << shift;
  }
  out->colour = c;
}

CPrimitive2D::~CPrimitive2D() {
  GameLog::PrintRed("CPrimitive2D Destruct");
  GameLog::NewLine();
}

bool CPrimitive2D::make_store() {
  // A sorted batch keeps one 160-byte record per triangle, so 300 vertices need 16000 bytes. An
  // unsorted one mirrors the device buffer.
  uint32_t bytes = sort_ ? capacity_ * kSortRecord / 3 : buffer_size_;
  store_ = static_cast<uint8_t*>(alloc_zero(bytes ? bytes : 1));
  if (!store_) return false;
  if (sort_) sort_heads_ = static_cast<uint32_t*>(alloc_zero(kSortKeys * sizeof(uint32_t)));
  return !sort_ || sort_heads_;
}

void CPrimitive2D::free_store() {
  ScopedLock lock(&HeapLogLock);
  MemFree(store_);
  MemFree(sort_heads_);
  store_ = nullptr;
  sort_heads_ = nullptr;
}

bool CPrimitive2D::Create(uint32_t count, uint32_t format, bool sort) {
  // The limit keeps capacity_ * kSortRecord in make_store within 32 bits, and with it the smaller
  // stride_ * count.
  if (format > 4 || uint64_t(count) * kSortRecord > 0xFFFFFFFFu) return false;
  fvf_ = kFvf[format];
  stride_ = kStride[format];
  buffer_size_ = stride_ * count;
  format_ = format;
  capacity_ = count;
  sort_ = sort;
  GameLog::Print(" : 描画用頂点バッファ生成 : ");
  // This comes before make_store because create_buffer takes an existing store as the sign of a
  // restore and words its error line accordingly.
  if (!create_buffer()) return false;
  GameLog::Print(sort ? "頂点ソート用バッファ生成 : " : "頂点保存用バッファ生成 : ");
  if (!make_store()) {
    GameLog::PrintRed(!store_ ? (sort ? "頂点ソート用メモリの確保に失敗" : "頂点用メモリの確保に失敗")
                              : "頂点ソート用リストメモリの確保に失敗");
    GameLog::NewLine();
    return false;
  }
  used_ = write_offset_ = 0;
  GameLog::Print("VERTEX COUNT [ %4d ] : VERTEX SIZE [ %3dBYTE ] : ", int(count), int(stride_));
  return true;
}

// Drops the batch's contents. A stride of 0 means no format has been set by Create. After a
// failure store_ is null, so Push refuses and nothing is drawn.
bool CPrimitive2D::Resize(uint32_t count) {
  if (uint64_t(count) * kSortRecord > 0xFFFFFFFFu || stride_ == 0) return false;
  release_buffer();
  free_store();
  capacity_ = count;
  buffer_size_ = stride_ * count;
  used_ = write_offset_ = 0;
  if (!create_buffer()) return false;
  if (!make_store()) {
    free_store();
    return false;
  }
  Clear();
  Flush();
  return true;
}

SimpleVertex* CPrimitive2D::TransformTriangle(SimpleVertex* out, const SimpleVertex* in) {
  for (int i = 0; i < 3; ++i) {
    out[i] = in[i];
    // The depth-centre flag stays off for triangles: depth scale changes their z and rhw but does
    // not pull x and y inwards.
    map_vertex(&out[i]);
  }
  return out;
}

namespace {

// One Sutherland-Hodgman pass against the edge along axis (0 x, 1 y).
template <class Outside>
uint32_t clip_edge(const SimpleVertex* in, SimpleVertex* out, uint32_t n, int axis, float edge, Outside outside) {
  uint32_t m = 0;
  auto coord = [axis](const SimpleVertex& v) { return axis == 0 ? v.x : v.y; };
  for (uint32_t i = 0; i < n && m < 15; ++i) {
    const SimpleVertex& a = in[i];
    const SimpleVertex& b = in[(i + 1) % n];
    // An inside corner is kept, and a side that crosses the edge adds the crossing point. Corners
    // from 0 to 20 against an edge at 5 give t = 0.25. The divisor cannot be 0 here, as the two
    // ends lie on different sides.
    bool ao = outside(coord(a)), bo = outside(coord(b));
    if (!ao) out[m++] = a;
    if (ao != bo && m < 16) LerpVertex2D(&a, &b, &out[m++], (edge - coord(a)) / (coord(b) - coord(a)));
  }
  return m;
}

}  // namespace

uint32_t CPrimitive2D::ClipLeft(const SimpleVertex* in, SimpleVertex* out, uint32_t n) {
  float e = clip_left_;
  return clip_edge(in, out, n, 0, e, [e](float c) { return c < e; });
}
uint32_t CPrimitive2D::ClipTop(const SimpleVertex* in, SimpleVertex* out, uint32_t n) {
  float e = clip_top_;
  return clip_edge(in, out, n, 1, e, [e](float c) { return c < e; });
}
uint32_t CPrimitive2D::ClipRight(const SimpleVertex* in, SimpleVertex* out, uint32_t n) {
  float e = clip_right_;
  return clip_edge(in, out, n, 0, e, [e](float c) { return c > e; });
}
uint32_t CPrimitive2D::ClipBottom(const SimpleVertex* in, SimpleVertex* out, uint32_t n) {
  float e = clip_bottom_;
  return clip_edge(in, out, n, 1, e, [e](float c) { return c > e; });
}

uint32_t CPrimitive2D::ClipTriangle(SimpleVertex* out, const SimpleVertex* in) {
  if (!scissor_) {
    std::memcpy(out, in, 3 * sizeof(SimpleVertex));
    return 3;
  }
  auto all = [in](auto test) { return test(in[0]) && test(in[1]) && test(in[2]); };
  // A triangle wholly beyond one edge is dropped without clipping. The tests are strict, so a
  // corner exactly on an edge counts as inside.
  if (all([&](const SimpleVertex& v) { return v.x < clip_left_; }) ||
      all([&](const SimpleVertex& v) { return v.x > clip_right_; }) ||
      all([&](const SimpleVertex& v) { return v.y < clip_top_; }) ||
      all([&](const SimpleVertex& v) { return v.y > clip_bottom_; }))
    return 0;
  // Each pass reads the corners left by the one before, so the stage buffers must follow this
  // chain.
  uint32_t n = ClipLeft(in, g_stage[0], 3);
  n = ClipRight(g_stage[0], g_stage[1], n);
  n = ClipTop(g_stage[1], g_stage[2], n);
  n = ClipBottom(g_stage[2], g_stage[3], n);
  if (n < 3) return 0;
  uint32_t m = 0;
  // The convex outline becomes a fan around corner 0: four corners give (0, 1, 2) and (0, 2, 3),
  // six vertices in all.
  for (uint32_t i = 1; i + 1 < n && m + 3 <= 15; ++i) {
    out[m++] = g_stage[3][0];
    out[m++] = g_stage[3][i];
    out[m++] = g_stage[3][i + 1];
  }
  return m;
}

// Stops at the first triangle whose clipped pieces do not fit; those stored before it stay. The
// result reaches the device only with the next Flush.
bool CPrimitive2D::Push(const SimpleVertex* vertices, uint32_t triangles) {
  if (!store_) return false;
  for (uint32_t t = 0; t < triangles; ++t) {
    TransformTriangle(g_transformed, vertices + 3 * t);
    uint32_t m = ClipTriangle(g_clipped, g_transformed);
    // Counted before the capacity test, so the total includes the triangle that did not fit and
    // those the depth key drops.
    pushed_ += m;
    if (used_ + m > capacity_) return false;
    for (uint32_t k = 0; k < m; k += 3) {
      if (!sort_) {
        for (uint32_t i = 0; i < 3; ++i, write_offset_ += stride_)
          std::memcpy(store_ + write_offset_, &g_clipped[k + i], stride_);
        used_ += 3;
        continue;
      }
      const SimpleVertex* v = &g_clipped[k];
      // The key is the mean depth scaled to the lists: 0.5 gives 4095, while 1.0 gives 8191, one
      // past the last list.
      int key = int((v[0].z + v[1].z + v[2].z) * 0.33333334f * 8191.0f);
      if (key < 0 || key >= kSortKeys) continue;  // at or beyond the far plane
      uint8_t* rec = store_ + write_offset_;
      for (uint32_t i = 0; i < 3; ++i) std::memcpy(rec + i * stride_, &v[i], stride_);
      // The old head must be saved in the record before it is replaced. Heads hold index + 1, so
      // the record at offset 0 is stored as 1 and 0 can end a list.
      std::memcpy(rec + kSortLink, &sort_heads_[key], 4);
      sort_heads_[key] = write_offset_ / kSortRecord + 1;
      write_offset_ += kSortRecord;
      used_ += 3;
    }
  }
  return true;
}

void CPrimitive2D::Clear() {
  used_ = write_offset_ = pushed_ = 0;
  // The records themselves may stay, but an old head would bring them back into the next batch.
  if (sort_ && sort_heads_) std::memset(sort_heads_, 0, kSortKeys * sizeof(uint32_t));
}

uint32_t CPrimitive2D::CopyBatch(uint8_t* out) const {
  if (!store_ || used_ == 0) return 0;
  if (!sort_) {
    std::memcpy(out, store_, write_offset_);
    return write_offset_;
  }
  uint32_t n = 0;
  // Walks from the farthest key to the nearest, so near triangles are drawn over far ones. Within
  // one key the last pushed comes out first. The vertices are packed without the record's spare
  // bytes: at stride 28 a triangle takes 84 of its 160.
  for (int key = kSortKeys - 1; key >= 0; --key) {
    for (uint32_t link = sort_heads_[key]; link;) {
      const uint8_t* rec = store_ + size_t(link - 1) * kSortRecord;
      std::memcpy(out + n, rec, 3 * stride_);
      n += 3 * stride_;
      std::memcpy(&link, rec + kSortLink, 4);
    }
  }
  return n;
}

CPrimitive2D* CPrimitive2DMgr::Create(uint32_t count, uint32_t format, bool sort) {
  return CreateLogged("CPrimitive2D::Create", new (std::nothrow) CPrimitive2D(this),
                      [&](CPrimitive2D* p) { return p->Create(count, format, sort); });
}
