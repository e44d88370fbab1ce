/*
 * Collects triangles in a memory store, copies them to a dynamic vertex buffer and draws them with
 * a world matrix. The working order is Create, Push, Flush, Draw: drawing reads the buffer, while
 * its triangle count comes from what was pushed. The store outlives the buffer, so a device loss
 * drops the buffer alone and a reset fills a new one.
 */
#include "engine3d/CPrimitive3D.h"

#include <cstring>
#include <new>

#include "framework/CPrimitive2D.h"
#include "framework/CreateLogged.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"

CPrimitive3DBase::~CPrimitive3DBase() {
  if (vb_) vb_->Release();
  vb_ = nullptr;
  MemFree(store_);
  store_ = nullptr;
}

void CPrimitive3DBase::OnLostDevice() {
  if (vb_) vb_->Release();
  vb_ = nullptr;
}

void CPrimitive3DBase::OnResetDevice() {
  if (!store_ || vb_) return;
  if (make_buffer(true)) Flush();
}

bool CPrimitive3DBase::make_buffer(bool restoring) {
  // A batch of capacity 0 still asks for the space of one vertex.
  return CreateBatchBuffer(this, buffer_size_ ? buffer_size_ : stride_, fvf_, restoring, &vb_);
}

bool CPrimitive3DBase::create_batch(uint32_t capacity, uint32_t type, uint32_t fvf, uint32_t stride) {
  // The product is taken in 64 bits: 100,000,000 vertices of 48 bytes would wrap to 505,032,704 in
  // 32 bits and pass as a much smaller batch.
  if (uint64_t(capacity) * stride > 0xFFFFFFFFu) return false;
  GameLog::Print("描画用頂点バッファ生成 : ");
  fvf_ = fvf;
  stride_ = stride;
  buffer_size_ = capacity * stride;
  if (!make_buffer(false) || !(store_ = MakeBatchStore(buffer_size_))) return false;
  type_ = type;
  capacity_ = capacity;
  used_ = write_offset_ = 0;
  GameLog::Print(" VERTEX COUNT [ %4d ] : VERTEX SIZE [ %3dBYTE ] : ", int(capacity), int(stride));
  return true;
}

void CPrimitive3DBase::append(const Vertex3D* v, uint32_t k) {
  // Copies only the first stride_ bytes of each 48-byte input vertex, which works because the
  // unused texture pairs come last.
  for (uint32_t i = 0; i < k; ++i, write_offset_ += stride_) std::memcpy(store_ + write_offset_, &v[i], stride_);
  used_ += k;
}

void CPrimitive3DBase::upload(uint32_t lock_bytes) {
  if (!vb_ || !store_ || write_offset_ == 0) return;
  void* p = nullptr;
  // Discarding gives up the old contents, so the whole batch is copied on each upload. lock_bytes
  // must cover write_offset_.
  if (FAILED(vb_->Lock(0, lock_bytes, &p, D3DLOCK_DISCARD))) return;
  std::memcpy(p, store_, write_offset_);
  vb_->Unlock();
}

void CPrimitive3DBase::draw_batch(const CMatrix& world, int type, uint32_t primitives) {
  IDirect3DDevice9* d = GetDevice();
  if (!d || !vb_ || used_ == 0) return;
  Game3D::SetSoftwareVertexProcessing(0, 0);
  d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(world.m()));
  d->SetFVF(fvf_);
  d->SetStreamSource(0, vb_, 0, stride_);
  d->DrawPrimitive(D3DPRIMITIVETYPE(type), 0, primitives);
  g_frame_clock.polys3d_this_second += primitives;
}

CPrimitive3D::CPrimitive3D(CBaseMgr* manager) : CPrimitive3DBase(manager) { CStyle::Initialize(); }

CPrimitive3D::~CPrimitive3D() {
  GameLog::PrintRed("CPrimitive3D Destruct [%s]", Name());
  GameLog::NewLine();
}

bool CPrimitive3D::Create(uint32_t capacity, uint32_t type) {
  if (type > 4) return false;
  // Type 2 gives format 0x242 and a stride of 32: 16 bytes of position and colour, then two pairs
  // of 8.
  return create_batch(capacity, type, 0x42 + 0x100 * type, 16 + 8 * type);
}

bool CPrimitive3D::Push(const Vertex3D* v, uint32_t triangles) {
  if (!store_) return false;
  for (uint32_t t = 0; t < triangles; ++t) {
    // Counted before the room check, so the triangle that fails is included. With capacity 4 and
    // two triangles, the first is stored, the second fails, and pushed_ is 6 while used_ is 3.
    pushed_ += 3;
    if (used_ + 3 > capacity_) return false;
    append(v + 3 * t, 3);
  }
  return true;
}

void CPrimitive3D::Clear() { used_ = write_offset_ = pushed_ = 0; }
void CPrimitive3D::Flush() { upload(write_offset_); }
void CPrimitive3D::Draw() { draw_batch(world, D3DPT_TRIANGLELIST, used_ / 3); }

CPrimitive3D* CPrimitive3DMgr::Create(uint32_t capacity, uint32_t type) {
  return CreateLogged("CPrimitive3D::Create", new (std::nothrow) CPrimitive3D(this),
                      [&](CPrimitive3D* p) { return p->Create(capacity, type); });
}
