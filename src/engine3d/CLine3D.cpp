/*
 * Batches 3D lines and points whose vertices are stored as given; the object's own world transform
 * is applied at draw time, so moving a batch needs no new Push. Flush must run between Push and
 * Draw to upload the store.
 */
#include "engine3d/CLine3D.h"

#include <new>

#include "framework/CreateLogged.h"
#include "framework/GameLog.h"

CVertexList3D::CVertexList3D(CBaseMgr* manager) : CPrimitive3DBase(manager) { CStyle::Initialize(); }

// 0x42 is the Direct3D vertex format of position plus diffuse colour: 12 + 4 = 16 bytes.
bool CVertexList3D::Create(uint32_t capacity) { return create_batch(capacity, 0, 0x42, 16); }

void CVertexList3D::Clear() { used_ = write_offset_ = 0; }

void CVertexList3D::Flush() { upload(0); }

bool CVertexList3D::push_items(const Vertex3D* v, uint32_t items, uint32_t k) {
  if (!store_) return false;
  for (uint32_t i = 0; i < items; ++i) {
    pushed_ += k;
    // Tested per item, so a line is never stored by half: with capacity 5 two lines fit, with
    // capacity 4 only one.
    if (used_ + k >= capacity_) return false;
    append(v + k * i, k);
  }
  return true;
}

CLine3D::~CLine3D() {
  GameLog::PrintRed("CLine3D Destruct");
  GameLog::NewLine();
}

bool CLine3D::Push(const Vertex3D* v, uint32_t lines) { return push_items(v, lines, 2); }

void CLine3D::Draw() { draw_batch(world, D3DPT_LINELIST, used_ / 2); }

CPoint3D::~CPoint3D() {
  GameLog::PrintRed("CPoint3D Destruct [%s]", Name());
  GameLog::NewLine();
}

bool CPoint3D::Push(const Vertex3D* v, uint32_t points) { return push_items(v, points, 1); }

void CPoint3D::Draw() { draw_batch(world, D3DPT_POINTLIST, used_); }

CLine3D* CLine3DMgr::Create(uint32_t capacity) {
  return CreateLogged("CLine3D::Create", new (std::nothrow) CLine3D(this),
                      [&](CLine3D* p) { return p->Create(capacity); });
}

CPoint3D* CPoint3DMgr::Create(uint32_t capacity) {
  return CreateLogged("CPoint3D::Create", new (std::nothrow) CPoint3D(this),
                      [&](CPoint3D* p) { return p->Create(capacity); });
}
