// Coloured 3D line and point lists placed in the world by their own
// transform block. Both store the position and colour of each input vertex
// (16 bytes) and hold at most capacity - 1 vertices.
#pragma once
#include <cstdint>

#include "engine3d/CPrimitive3D.h"

// What lines and points share: the one-colour store, the whole-buffer upload.
class CVertexList3D : public CStyle, public CPrimitive3DBase {
 public:
  explicit CVertexList3D(CBaseMgr* manager);
  // Used and write offset to 0; the pushed count stays.
  void Clear() override;
  void Flush() override;
  // Capacity in vertices.
  virtual bool Create(uint32_t capacity);

 protected:
  // Items of k input vertices each; false once an item would fill the list.
  bool push_items(const Vertex3D* vertices, uint32_t items, uint32_t k);
};

class CLine3D : public CVertexList3D {
 public:
  using CVertexList3D::CVertexList3D;
  ~CLine3D() override;
  bool Push(const Vertex3D* vertices, uint32_t lines) override;
  void Draw() override;
};

class CPoint3D : public CVertexList3D {
 public:
  using CVertexList3D::CVertexList3D;
  ~CPoint3D() override;
  bool Push(const Vertex3D* vertices, uint32_t points) override;
  void Draw() override;
};

class CLine3DMgr : public CPrimitive3DBaseMgr {
 public:
  using CPrimitive3DBaseMgr::CPrimitive3DBaseMgr;
  virtual CLine3D* Create(uint32_t capacity);
};

class CPoint3DMgr : public CPrimitive3DBaseMgr {
 public:
  using CPrimitive3DBaseMgr::CPrimitive3DBaseMgr;
  virtual CPoint3D* Create(uint32_t capacity);
};
