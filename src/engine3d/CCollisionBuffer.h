// The hits of one segment test of a mesh: for every triangle crossed, the
// point and the face normal in the mesh's space and in world space.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"

struct MeshHit {
  float local_point[3];
  float world_point[3];
  float local_normal[3];
  float world_normal[3];
};

class CCollisionBuffer : public CBaseObject {
 public:
  explicit CCollisionBuffer(uint32_t capacity);
  ~CCollisionBuffer() override;
  virtual void Clear();
  // False, storing nothing, once the buffer is full.
  virtual bool Add(const float* local_point, const float* world_point, const float* local_normal,
                   const float* world_normal);
  // Each out pointer may be null; false for an index at or past the count.
  virtual bool Get(uint32_t index, float* local_point, float* world_point, float* local_normal, float* world_normal);
  virtual uint32_t GetCount();
  // The hit at an index below the count, as one record.
  bool GetHit(uint32_t index, MeshHit* out);
  uint32_t Capacity() const { return capacity_; }

 private:
  uint32_t capacity_;
  uint32_t count_ = 0;
  float* arrays_[4] = {};  // local points, world points, local normals, world normals
};
