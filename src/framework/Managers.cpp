/*
 * Holds the one global pointer to each manager and the functions that fill them. Each Create
 * function hands its own pointer to one shared template, which builds the manager over whatever
 * Game3D::Device() returns at that moment, so the device has to be up first. The pointers start
 * null and go back to null through DestroyMgr in the header.
 */
#include "framework/Managers.h"

#include <new>

#include "framework/Game3D.h"

CSurfaceMgr* g_surface_mgr = nullptr;
CTextureMgr* g_texture_mgr = nullptr;
CSheetMgr* g_sheet_mgr = nullptr;
CFontMgr* g_font_mgr = nullptr;
CPoint2DMgr* g_point2d_mgr = nullptr;
CPoint3DMgr* g_point3d_mgr = nullptr;
CLine2DMgr* g_line2d_mgr = nullptr;
CLine3DMgr* g_line3d_mgr = nullptr;
CPrimitive2DMgr* g_primitive2d_mgr = nullptr;
CPrimitive3DMgr* g_primitive3d_mgr = nullptr;
CSprite2DMgr* g_sprite2d_mgr = nullptr;
CSprite3DMgr* g_sprite3d_mgr = nullptr;
CFontSprite2DMgr* g_font_sprite2d_mgr = nullptr;
CFontSprite3DMgr* g_font_sprite3d_mgr = nullptr;
CModelMgr* g_model_mgr = nullptr;

CBaseList EffectList;

namespace {
template <class M>
bool create(M*& slot) {
  // The nothrow form turns a failed allocation into null, which the caller sees as false. The old
  // pointer is overwritten, not deleted, so DestroyMgr has to run before a second create.
  slot = new (std::nothrow) M(Game3D::Device());
  return slot != nullptr;
}
}  // namespace

bool CreateSurfaceMgr() { return create(g_surface_mgr); }
bool CreateTextureMgr() { return create(g_texture_mgr); }
bool CreateSheetMgr() { return create(g_sheet_mgr); }
bool CreateFontMgr() { return create(g_font_mgr); }
bool CreatePoint2DMgr() { return create(g_point2d_mgr); }
bool CreatePoint3DMgr() { return create(g_point3d_mgr); }
bool CreateLine2DMgr() { return create(g_line2d_mgr); }
bool CreateLine3DMgr() { return create(g_line3d_mgr); }
bool CreatePrimitive2DMgr() { return create(g_primitive2d_mgr); }
bool CreatePrimitive3DMgr() { return create(g_primitive3d_mgr); }
bool CreateSprite2DMgr() { return create(g_sprite2d_mgr); }
bool CreateSprite3DMgr() { return create(g_sprite3d_mgr); }
bool CreateFontSprite2DMgr() { return create(g_font_sprite2d_mgr); }
bool CreateFontSprite3DMgr() { return create(g_font_sprite3d_mgr); }
bool CreateModelMgr() { return create(g_model_mgr); }
