// The engine's screen-space batches: the common base (vertex store,
// dynamic vertex buffer, zoom, depth scale, scissor) and the triangle batch
// drawn with one call, optionally depth-sorted.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"
#include "framework/SimpleVertex.h"

class IDirect3DVertexBuffer9;
struct RECT;

class CPrimitive2DBase : public CDeviceObject {
 public:
  explicit CPrimitive2DBase(CBaseMgr* manager);
  ~CPrimitive2DBase() override;
  // Loss releases only the device buffer; reset rebuilds it from the store.
  void OnLostDevice() override;
  void OnResetDevice() override;
  virtual bool Push(const SimpleVertex* vertices, uint32_t count) = 0;
  virtual void Clear() = 0;
  virtual void Flush() = 0;
  virtual void Draw() = 0;
  virtual uint32_t GetPushedCount() { return pushed_; }
  virtual void SetScissor(const RECT* rect);
  virtual void SetDepthScale(bool on, float cx, float cy, float factor);
  virtual void SetZoom(bool on, float cx, float cy, float scale);

  uint32_t Used() const { return used_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t Stride() const { return stride_; }
  uint32_t WriteOffset() const { return write_offset_; }
  uint32_t Format() const { return format_; }
  bool Sorted() const { return sort_; }
  bool HasBuffer() const { return vb_ != nullptr; }
  IDirect3DVertexBuffer9* Buffer() const { return vb_; }
  const uint8_t* Store() const { return store_; }

 protected:
  // Applies depth, zoom and the screen mapping to one vertex; lines and
  // points also move towards the depth-scale centre by their depth.
  void map_vertex(SimpleVertex* v, bool toward_depth_centre = false) const;
  bool create_buffer();
  void release_buffer();

  IDirect3DVertexBuffer9* vb_ = nullptr;
  uint32_t* sort_heads_ = nullptr;  // record index + 1 of each list head, 0 for none
  uint8_t* store_ = nullptr;
  uint32_t format_ = 0;
  uint32_t fvf_ = 0;
  uint32_t buffer_size_ = 0;
  uint32_t stride_ = 0;
  uint32_t capacity_ = 0;
  uint32_t used_ = 0;
  uint32_t write_offset_ = 0;
  uint32_t pushed_ = 0;
  bool sort_ = false;
  bool depth_scale_ = false, zoom_ = false, scissor_ = false;
  float depth_cx_ = 0, depth_cy_ = 0, depth_factor_ = 0;
  float zoom_cx_ = 0, zoom_cy_ = 0, zoom_scale_ = 0;
  float clip_left_ = 0, clip_top_ = 0, clip_right_ = 0, clip_bottom_ = 0;
};

class CPrimitive2DBaseMgr : public CDeviceObjectMgr {
 public:
  using CDeviceObjectMgr::CDeviceObjectMgr;
  virtual void SetScissorAll(const RECT* rect);
  virtual void SetZoomAll(bool on, float cx, float cy, float scale);
  virtual void SetDepthScaleAll(bool on, float cx, float cy, float factor);

  // For tests: told of every zoom (setting 0) and depth-scale (setting 1)
  // broadcast before it reaches the objects, so that a broadcast to a
  // manager without objects can be seen.
  enum { kZoomSetting = 0, kDepthScaleSetting = 1 };
  static void (*broadcast_watch)(CPrimitive2DBaseMgr* mgr, int setting, bool on, float cx, float cy, float value);
};

// Sort records: three vertices, and at byte 156 the link to the next record
// of the same depth list (as record index + 1; pointers do not fit there).
inline constexpr uint32_t kSortRecord = 160;
inline constexpr uint32_t kSortLink = 156;
inline constexpr int kSortKeys = 8191;

class CPrimitive2D : public CPrimitive2DBase {
 public:
  using CPrimitive2DBase::CPrimitive2DBase;
  ~CPrimitive2D() override;
  bool Push(const SimpleVertex* vertices, uint32_t triangles) override;
  void Clear() override;
  void Flush() override;
  void Draw() override;
  virtual uint32_t ClipTriangle(SimpleVertex* out, const SimpleVertex* in);
  virtual uint32_t ClipLeft(const SimpleVertex* in, SimpleVertex* out, uint32_t n);
  virtual uint32_t ClipTop(const SimpleVertex* in, SimpleVertex* out, uint32_t n);
  virtual uint32_t ClipRight(const SimpleVertex* in, SimpleVertex* out, uint32_t n);
  virtual uint32_t ClipBottom(const SimpleVertex* in, SimpleVertex* out, uint32_t n);
  virtual SimpleVertex* TransformTriangle(SimpleVertex* out, const SimpleVertex* in);
  virtual bool Create(uint32_t count, uint32_t format, bool sort);
  virtual bool Resize(uint32_t count);

  // The bytes Flush uploads, in draw order; returns their count. `out`
  // holds used x stride bytes.
  uint32_t CopyBatch(uint8_t* out) const;

 private:
  bool make_store();
  void free_store();
};

class CPrimitive2DMgr : public CPrimitive2DBaseMgr {
 public:
  using CPrimitive2DBaseMgr::CPrimitive2DBaseMgr;
  virtual CPrimitive2D* Create(uint32_t count, uint32_t format, bool sort);
};

// A batch's dynamic, write-only vertex buffer in the default pool; a
// failure logs the red line of a creation or of a restore.
bool CreateBatchBuffer(CDeviceObject* owner, uint32_t bytes, uint32_t fvf, bool restoring,
                       IDirect3DVertexBuffer9** out);
// The zero-filled system-memory copy of a batch, with its log lines; null
// (after the red line) when it cannot be had.
uint8_t* MakeBatchStore(uint32_t bytes);

void LerpVertex2D(const SimpleVertex* a, const SimpleVertex* b, SimpleVertex* out, float t);

// The vertex code and stride of each batch format 0..4.
uint32_t primitive2d_fvf(uint32_t format);
uint32_t primitive2d_stride(uint32_t format);
