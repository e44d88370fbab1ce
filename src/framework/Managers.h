// The manager singletons, one per kind of engine object, created by the
// application start over the device and destroyed by its shutdown. Their
// own create operations come with their object kinds.
#pragma once
#include "engine3d/CLine2D.h"
#include "engine3d/CModel.h"
#include "engine3d/CLine3D.h"
#include "engine3d/CSheet.h"
#include "engine3d/CPrimitive3D.h"
#include "engine3d/CSprite2D.h"
#include "engine3d/CSprite3D.h"
#include "framework/CBaseObject.h"
#include "framework/CFont.h"
#include "framework/CFontSprite2D.h"
#include "framework/CFontSprite3D.h"
#include "framework/CPrimitive2D.h"
#include "framework/CSurface.h"
#include "framework/CTexture.h"


extern CSurfaceMgr* g_surface_mgr;
extern CTextureMgr* g_texture_mgr;
extern CSheetMgr* g_sheet_mgr;
extern CFontMgr* g_font_mgr;
extern CPoint2DMgr* g_point2d_mgr;
extern CPoint3DMgr* g_point3d_mgr;
extern CLine2DMgr* g_line2d_mgr;
extern CLine3DMgr* g_line3d_mgr;
extern CPrimitive2DMgr* g_primitive2d_mgr;
extern CPrimitive3DMgr* g_primitive3d_mgr;
extern CSprite2DMgr* g_sprite2d_mgr;
extern CSprite3DMgr* g_sprite3d_mgr;
extern CFontSprite2DMgr* g_font_sprite2d_mgr;
extern CFontSprite3DMgr* g_font_sprite3d_mgr;
extern CModelMgr* g_model_mgr;

bool CreateSurfaceMgr();
bool CreateTextureMgr();
bool CreateSheetMgr();
bool CreateFontMgr();
bool CreatePoint2DMgr();
bool CreatePoint3DMgr();
bool CreateLine2DMgr();
bool CreateLine3DMgr();
bool CreatePrimitive2DMgr();
bool CreatePrimitive3DMgr();
bool CreateSprite2DMgr();
bool CreateSprite3DMgr();
bool CreateFontSprite2DMgr();
bool CreateFontSprite3DMgr();
bool CreateModelMgr();

// Runs a manager's destructor directly and clears its pointer.
template <class M>
void DestroyMgr(M*& mgr) {
  delete mgr;
  mgr = nullptr;
}

// The global list of effect objects; its members are released at shutdown.
extern CBaseList EffectList;
