// The 2D batches' device side: the dynamic vertex buffer, upload and draw.
#include <cstring>

#include "framework/CPrimitive2D.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"

bool CreateBatchBuffer(CDeviceObject* owner, uint32_t bytes, uint32_t fvf, bool restoring,
                       IDirect3DVertexBuffer9** out) {
  IDirect3DDevice9* d = owner->GetDevice();
  // Default-pool buffers do not survive a device reset, which is why the batches release theirs on
  // loss. A missing device takes the same error path as a failed call.
  HRESULT hr = d ? d->CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, fvf, D3DPOOL_DEFAULT, out, nullptr)
                 : D3DERR_INVALIDCALL;
  if (SUCCEEDED(hr)) return true;
  *out = nullptr;
  GameLog::PrintRed(restoring ? "頂点バッファのリストアに失敗 [ %s ]" : "頂点バッファの生成に失敗 [ %s ]",
                    owner->GetErrorText(hr));
  GameLog::NewLine();
  return false;
}

uint8_t* MakeBatchStore(uint32_t bytes) {
  GameLog::Print("頂点保存用バッファ生成 { ");
  GameLog::NewLine();
  GameLog::Print("　　");
  auto* store = static_cast<uint8_t*>(MemAllocZero(bytes ? bytes : 1));
  GameLog::Print(" } ");
  if (!store) {
    GameLog::PrintRed("頂点用メモリの確保に失敗");
    GameLog::NewLine();
  }
  return store;
}

bool CPrimitive2DBase::create_buffer() {
  // An empty batch still asks for one vertex, because Direct3D refuses a buffer of length 0.
  return CreateBatchBuffer(this, buffer_size_ ? buffer_size_ : stride_, fvf_, store_ != nullptr, &vb_);
}

void CPrimitive2DBase::release_buffer() {
  if (vb_) vb_->Release();
  vb_ = nullptr;
}

void CPrimitive2D::Flush() {
  if (used_ == 0 || !vb_) return;
  void* p = nullptr;
  // write_offset_ counts whole 160-byte records in a sorted batch, so the upload size comes from
  // the vertices used. Discard drops the buffer's old contents, so the full batch is copied each
  // time.
  uint32_t bytes = sort_ ? used_ * stride_ : write_offset_;
  if (FAILED(vb_->Lock(0, sort_ ? 0 : bytes, &p, D3DLOCK_DISCARD))) return;
  CopyBatch(static_cast<uint8_t*>(p));
  vb_->Unlock();
}

// Draws what the last Flush uploaded, so Flush has to follow the last Push.
void CPrimitive2D::Draw() {
  IDirect3DDevice9* d = GetDevice();
  if (used_ == 0 || !vb_ || !d) return;
  Game3D::SetSoftwareVertexProcessing(0, 0);
  d->SetFVF(fvf_);
  d->SetStreamSource(0, vb_, 0, stride_);
  d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, used_ / 3);
  g_frame_clock.polys2d_this_second += used_ / 3;
}
