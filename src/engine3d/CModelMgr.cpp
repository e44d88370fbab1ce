/*
 * Turns a model file or a memory image into a CModel with the textures of its materials attached.
 * Both creators run a loader through one helper, then walk the meshes, their materials and four
 * stages per material to load the textures named there. A failed load gives a null model and skips
 * the texture pass. The log braces opened by the helper are closed by that pass.
 */
#include <cstdint>

#include "engine3d/CMaterial.h"
#include "engine3d/CModel.h"
#include "framework/CCriticalSection.h"
#include "framework/CTexture.h"
#include "framework/GameLog.h"

namespace {

// The log lines around a load and the caller's reference.
template <class Load>
CModel* load_model(Load load, const char* tag, const char* path) {
  CModelLoader loader;
  GameLog::PrintBlue("%s", tag);
  if (path) {
    GameLog::Print(" : [ %s ] : {", path);
  } else {
    GameLog::Print(" : {");
  }
  GameLog::NewLine();
  CModel* model = nullptr;
  // GetModel is asked only once the load has succeeded. The loader ends with this function, so the
  // model pointer is all that is carried out.
  if (!load(loader) || !loader.GetModel(&model)) return nullptr;
  return model;
}

}  // namespace

CModel* CModelMgr::CreateFromFile(const char* path, uint16_t major, uint16_t minor, uint32_t category,
                                  D3DCOLOR color_key) {
  CModel* model = load_model([&](CModelLoader& l) { return l.LoadFromFile(path, major, minor, this); },
                             "VexaModelEx::CreateFromFile", path);
  // The last argument only chooses what load_textures logs; the loading is the same for both
  // creators.
  if (model) load_textures(model, category, color_key, true);
  return model;
}

CModel* CModelMgr::CreateFromMemory(const void* image, uint32_t size, uint16_t major, uint16_t minor,
                                    uint32_t category, D3DCOLOR color_key) {
  CModel* model = load_model([&](CModelLoader& l) { return l.LoadFromMemory(image, size, major, minor, this); },
                             "VexaModelEx::CreateFromMemory", nullptr);
  if (model) load_textures(model, category, color_key, false);
  return model;
}

void CModelMgr::load_textures(CModel* model, uint32_t category, D3DCOLOR color_key, bool from_file) {
  GameLog::Print("} : Load Textures : {");
  GameLog::NewLine();
  for (uint32_t i = 0; i < model->GetMeshCount(); ++i) {
    CBaseObject* object = nullptr;
    if (!model->GetObject(i, g_tag_base_mesh, &object)) continue;
    auto* mesh = static_cast<CBaseMesh*>(object);
    for (uint32_t k = 0; k < mesh->GetMaterialCount(); ++k) {
      CMaterial* material = nullptr;
      if (!mesh->GetMaterial(k, kMaterialTypeTag, &material)) continue;
      for (uint32_t stage = 0; stage < 4; ++stage) {
        char name[260];
        material->GetTextureName(stage, name);
        // An empty name leaves the stage as it is.
        if (!name[0]) continue;
        if (!from_file) GameLog::Print("\x81\x40\x81\x40");
        CTexture* texture = LoadTextureFromFile(name, category, color_key);
        if (from_file && texture) {
          GameLog::Print("\x81\x40MATERIAL [%d] [0x%08X] -> [0x%08X]", int(stage),
                         unsigned(uintptr_t(material)), unsigned(uintptr_t(texture)));
          GameLog::NewLine();
        }
        // The stage is given the result even when it is null. The reference from the load is
        // dropped afterwards, since releasing first could destroy the texture before the material
        // has it.
        material->SetTexture(stage, texture);
        if (texture) {
          ScopedLock lock(&TextureLock);
          texture->Release();
        }
      }
      material->Release();
    }
    mesh->Release();
  }
  GameLog::Print("} : ");
  GameLog::PrintGreen("Success!");
  GameLog::NewLine();
}
