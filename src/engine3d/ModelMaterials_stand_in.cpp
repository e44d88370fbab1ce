// Stand-in until the materials and the generated effects exist: a mesh keeps
// no materials (their colours and texture names stay in the file), so the
// per-material setters reach none, no texture is loaded for a model, and a
// mesh draws nothing.
#include "engine3d/CModel.h"
#include "framework/GameLog.h"

bool CModelLoader::LoadMaterials(CBaseMesh*, uint32_t, const D3DXMATERIAL*) { return true; }

void CModelMgr::load_textures(CModel*, uint32_t, D3DCOLOR, bool) {
  GameLog::Print("} : Load Textures : {");
  GameLog::NewLine();
  GameLog::Print("} : ");
  GameLog::PrintGreen("Success!");
  GameLog::NewLine();
}

void CBaseMesh::SetMaterialTexture(uint32_t, CTexture*, int32_t) {}
void CBaseMesh::SetMaterialTextureRef(uint32_t, CTexture*, int32_t) {}
void CBaseMesh::SetMaterialAlpha(float, int32_t) {}
void CBaseMesh::SetMaterialDiffuse(float, float, float, float, int32_t) {}
void CBaseMesh::SetMaterialDrawEdit(const float*, const float*, uint32_t, int32_t) {}

uint32_t CMesh::Draw() { return 0; }
uint32_t CBoneMesh::Draw() { return 0; }
