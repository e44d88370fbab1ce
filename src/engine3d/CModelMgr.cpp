#include "engine3d/CModel.h"
#include "framework/GameLog.h"

namespace {

// The loader's steps around a load: the log lines, the caller's reference
// and the textures of the materials.
template <class Load>
CModel* create(CModelMgr* mgr, Load load, const char* tag, const char* path) {
  CModelLoader loader;
  GameLog::PrintBlue("%s", tag);
  if (path) {
    GameLog::Print(" : [ %s ] : {", path);
  } else {
    GameLog::Print(" : {");
  }
  GameLog::NewLine();
  CModel* model = nullptr;
  if (!load(loader) || !loader.GetModel(&model)) return nullptr;
  (void)mgr;
  return model;
}

}  // namespace

CModel* CModelMgr::CreateFromFile(const char* path, uint16_t major, uint16_t minor, uint32_t category,
                                  D3DCOLOR color_key) {
  CModel* model = create(
      this, [&](CModelLoader& l) { return l.LoadFromFile(path, major, minor, this); }, "VexaModelEx::CreateFromFile",
      path);
  if (model) load_textures(model, category, color_key, true);
  return model;
}

CModel* CModelMgr::CreateFromMemory(const void* image, uint32_t size, uint16_t major, uint16_t minor,
                                    uint32_t category, D3DCOLOR color_key) {
  CModel* model = create(
      this, [&](CModelLoader& l) { return l.LoadFromMemory(image, size, major, minor, this); },
      "VexaModelEx::CreateFromMemory", nullptr);
  if (model) load_textures(model, category, color_key, false);
  return model;
}
