// The 2D batches' device side: the dynamic vertex buffer, upload and draw.
#include <cstring>

#include "framework/CPrimitive2D.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"

bool CPrimitive2DBase::create_buffer() {
  IDirect3DDevice9* d = GetDevice();
  HRESULT hr = d ? d->CreateVertexBuffer(buffer_size_ ? buffer_size_ : stride_, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                         fvf_, D3DPOOL_DEFAULT, &vb_, nullptr)
                 : D3DERR_INVALIDCALL;
  if (SUCCEEDED(hr)) return true;
  vb_ = nullptr;
  GameLog::PrintRed(store_ ? "頂点バッファのリストアに失敗 [ %s ]" : "頂点バッファの生成に失敗 [ %s ]", GetErrorText(hr));
  GameLog::NewLine();
  return false;
}

void CPrimitive2DBase::release_buffer() {
  if (vb_) vb_->Release();
  vb_ = nullptr;
}

void CPrimitive2D::Flush() {
  if (used_ == 0 || !vb_) return;
  void* p = nullptr;
  uint32_t bytes = sort_ ? used_ * stride_ : write_offset_;
  if (FAILED(vb_->Lock(0, sort_ ? 0 : bytes, &p, D3DLOCK_DISCARD))) return;
  CopyBatch(static_cast<uint8_t*>(p));
  vb_->Unlock();
}

void CPrimitive2D::Draw() {
  IDirect3DDevice9* d = GetDevice();
  if (used_ == 0 || !vb_ || !d) return;
  Game3D::SetSoftwareVertexProcessing(0, 0);
  d->SetFVF(fvf_);
  d->SetStreamSource(0, vb_, 0, stride_);
  d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, used_ / 3);
  g_frame_clock.polys2d_this_second += used_ / 3;
}
