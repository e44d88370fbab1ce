// Untransformed 3D triangle batches placed in the world by their own
// transform block: the vertex store that survives device loss, the dynamic
// buffer it refills, and one draw call with the world matrix set.
#pragma once
#include <cstdint>

#include "framework/CBaseObject.h"
#include "framework/CMatrix.h"

class IDirect3DVertexBuffer9;

// The input vertex of every 3D batch: position, colour, four (u, v) pairs.
struct Vertex3D {
  float x, y, z;
  uint32_t colour;
  float uv[8];
};
static_assert(sizeof(Vertex3D) == 48);

class CPrimitive3DBase : public CDeviceObject {
 public:
  explicit CPrimitive3DBase(CBaseMgr* manager) : CDeviceObject(manager) {}
  ~CPrimitive3DBase() override;
  void OnLostDevice() override;
  // The buffer again, refilled from the store.
  void OnResetDevice() override;
  virtual bool Push(const Vertex3D* vertices, uint32_t count) = 0;
  virtual void Clear() = 0;
  virtual void Flush() = 0;
  virtual void Draw() = 0;
  virtual uint32_t GetPushedCount() { return pushed_; }

  uint32_t Used() const { return used_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t Stride() const { return stride_; }
  uint32_t Fvf() const { return fvf_; }
  bool HasBuffer() const { return vb_ != nullptr; }
  const uint8_t* Store() const { return store_; }

 protected:
  // Buffer and store for `capacity` vertices of the stride; logs as it goes.
  bool create_batch(uint32_t capacity, uint32_t type, uint32_t fvf, uint32_t stride);
  bool make_buffer(bool restoring);
  // Appends the stored part of `k` vertices; the caller has checked room.
  void append(const Vertex3D* v, uint32_t k);
  void upload(uint32_t lock_bytes);
  void draw_batch(const CMatrix& world, int primitive_type, uint32_t primitives);

  IDirect3DVertexBuffer9* vb_ = nullptr;
  uint8_t* store_ = nullptr;
  uint32_t type_ = 0, fvf_ = 0, buffer_size_ = 0, stride_ = 0, capacity_ = 0, used_ = 0, write_offset_ = 0,
           pushed_ = 0;
};

class CPrimitive3DBaseMgr : public CDeviceObjectMgr {
 public:
  using CDeviceObjectMgr::CDeviceObjectMgr;
};

// Vertex types 0..4: position and colour, then 0 to 4 texture pairs.
class CPrimitive3D : public CStyle, public CPrimitive3DBase {
 public:
  explicit CPrimitive3D(CBaseMgr* manager);
  ~CPrimitive3D() override;
  // Triangles of three input vertices; false once one no longer fits (a
  // triangle list may fill its buffer).
  bool Push(const Vertex3D* vertices, uint32_t triangles) override;
  void Clear() override;
  void Flush() override;
  void Draw() override;
  // False for a vertex type above 4.
  virtual bool Create(uint32_t capacity, uint32_t vertex_type);
};

class CPrimitive3DMgr : public CPrimitive3DBaseMgr {
 public:
  using CPrimitive3DBaseMgr::CPrimitive3DBaseMgr;
  virtual CPrimitive3D* Create(uint32_t capacity, uint32_t vertex_type);
};
