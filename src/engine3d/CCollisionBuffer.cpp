/*
 * Stores hits in four parallel arrays of fixed capacity, where one index selects the same hit in
 * each. Add appends until the buffer is full, Get copies out, and Clear starts a new test without
 * freeing memory.
 */
#include "engine3d/CCollisionBuffer.h"

#include <cstring>

#include "framework/GameLog.h"

CCollisionBuffer::CCollisionBuffer(uint32_t capacity) : capacity_(capacity) {
  for (float*& a : arrays_) a = static_cast<float*>(MemAllocZero(size_t(capacity) * 3 * sizeof(float)));
  // A buffer missing an array stores nothing.
  for (float* a : arrays_)
    if (!a) capacity_ = 0;
}

CCollisionBuffer::~CCollisionBuffer() {
  for (float*& a : arrays_) {
    MemFree(a);
    a = nullptr;
  }
}

// The old values stay in the arrays but cannot be read, since Get refuses an index at or past the
// count.
void CCollisionBuffer::Clear() { count_ = 0; }

bool CCollisionBuffer::Add(const float* lp, const float* wp, const float* ln, const float* wn) {
  if (count_ >= capacity_) return false;
  const float* in[4] = {lp, wp, ln, wn};
  // Each hit takes three floats per array, so hit 2 starts at float 6.
  for (int i = 0; i < 4; ++i) std::memcpy(arrays_[i] + size_t(count_) * 3, in[i], 3 * sizeof(float));
  ++count_;
  return true;
}

bool CCollisionBuffer::Get(uint32_t index, float* lp, float* wp, float* ln, float* wn) {
  if (index >= count_) return false;
  float* out[4] = {lp, wp, ln, wn};
  for (int i = 0; i < 4; ++i)
    if (out[i]) std::memcpy(out[i], arrays_[i] + size_t(index) * 3, 3 * sizeof(float));
  return true;
}

uint32_t CCollisionBuffer::GetCount() { return count_; }

bool CCollisionBuffer::GetHit(uint32_t index, MeshHit* h) {
  return Get(index, h->local_point, h->world_point, h->local_normal, h->world_normal);
}
