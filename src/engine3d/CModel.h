// A loaded .x model: the frame tree its loader built, flat arrays of its
// frames, meshes and animation sets, a transform block, and one matrix it
// lends to its meshes; the manager that loads models and carries device loss
// and reset to them; and the loader that reads a .x image into a model.
#pragma once
#include <cstdint>

#include "engine3d/CAnimation.h"
#include "engine3d/CBaseMesh.h"
#include "engine3d/CFrame.h"
#include "framework/CBaseObject.h"
#include "framework/CMatrix.h"

class CModelMgr;
class ID3DXFileData;
class ID3DXFileEnumObject;

class CModel : public CDeviceObject, public CStyle {
 public:
  explicit CModel(CModelMgr* manager);
  ~CModel() override;
  void OnLostDevice() override;
  void OnResetDevice() override;

  virtual CFrame* GetRootFrame();
  virtual void BuildFrameArray(uint32_t n);
  virtual void BuildMeshArray(uint32_t n);
  virtual void BuildAnimationSetArray(const CBaseList& sets);
  virtual void BindAnimations();
  // The frame's reference passes to the model.
  virtual void AddRootFrame(CFrame* frame);
  // True for an index past the meshes.
  virtual bool IsSkinned(uint32_t mesh);
  virtual uint32_t GetAnimationSetLength(uint32_t set);
  virtual uint32_t GetAnimationSetCount() { return set_count_; }
  virtual int32_t FindFrame(const char* name);
  virtual int32_t FindMesh(const char* name);
  virtual int32_t FindAnimationSet(const char* name);
  virtual uint32_t GetMeshCount() { return mesh_count_; }
  virtual uint32_t GetFrameCount() { return frame_count_; }
  virtual CBaseMesh** GetMeshArray() { return meshes_; }
  // Generated effects for the meshes by kind (0..5); see CShader's flags.
  virtual void CreateEffects(uint32_t kind, int32_t mesh);
  // A mesh index within the meshes addresses that mesh, any other all.
  virtual void SetEffect(CShader* effect, uint32_t mask, int32_t mesh);
  virtual void SetMaterialTexture(uint32_t stage, CTexture* texture, int32_t mesh, int32_t material);
  virtual void SetMaterialTextureRef(uint32_t stage, CTexture* texture, int32_t mesh, int32_t material);
  virtual void SetMaterialAlpha(float alpha, int32_t mesh, int32_t material);
  virtual void SetMaterialDiffuse(float r, float g, float b, float a, int32_t mesh, int32_t material);
  virtual void SetMaterialDrawEdit(const float colour[4], const float uv_para[4], uint32_t value, int32_t mesh,
                                   int32_t material);
  virtual void SetVertexExtrusion(float v, int32_t mesh);
  virtual void SetSlideTextureU(float v, int32_t mesh);
  virtual void SetSlideTextureV(float v, int32_t mesh);
  virtual void SetAddPos(const float v[4], int32_t mesh);
  virtual void SetDrawEdit(const float add_pos[4], const float uv_para[4], uint32_t a, uint32_t b, int32_t mesh);
  virtual void SetSubsetMaterial(uint32_t range, uint32_t material, int32_t mesh);
  // Copies the holder's matrix into the model matrix and lends that to every
  // mesh; null takes it back from them.
  virtual void SetMatrixEdit(const CMatrix* m);
  virtual void SetMorphWeight(float v, int32_t mesh);
  virtual void CopyMorphTarget(uint32_t mesh, CModel* other, uint32_t other_mesh);
  // The holder is both the root's parent matrix and the pass-through one.
  virtual void Update(CMatrix* m);
  virtual void Animate(float time_a, float time_b, uint32_t kind);
  virtual uint32_t Draw();
  virtual void SetStyle(const CStyle& style) { CStyle::SetStyle(style); }
  virtual void GetStyle(CStyle* style) { CStyle::GetStyle(style); }
  // An index within the meshes: that mesh; negative: all; past them: none.
  virtual void SetDrawFlags(uint8_t bits, uint8_t mask, int32_t mesh);
  virtual uint8_t GetDrawFlags(int32_t mesh);
  // Material states: the mesh index as for the forwarders; within a mesh a
  // material index of 1 up to its count - 1 picks that material, any other
  // (0 included) every material.
  virtual void SetMaterialUseStates(bool use, int32_t mesh, int32_t material);
  virtual void SetMaterialStageState(uint32_t stage, uint32_t type, uint32_t value, int32_t mesh, int32_t material);
  virtual void SetMaterialSamplerState(uint32_t stage, uint32_t type, uint32_t value, int32_t mesh, int32_t material);
  virtual void SetMaterialBlendMode(uint32_t mode, int32_t mesh, int32_t material);
  virtual void SetMaterialTextureFilter(bool linear, int32_t mesh, int32_t material);
  virtual void SetMaterialAlphaTest(bool on, int32_t mesh, int32_t material);
  virtual void SetMaterialZEnable(bool on, int32_t mesh, int32_t material);
  virtual void SetMaterialZWrite(bool on, int32_t mesh, int32_t material);
  // With the mesh or frame tag: that object with a reference added.
  virtual bool GetObject(uint32_t index, const char* tag, CBaseObject** out);
  virtual bool GetObjectByName(const char* name, const char* tag, CBaseObject** out);

  CFrame** Frames() const { return frames_; }
  CAnimationSet* Set(uint32_t i) const { return i < set_count_ ? sets_[i] : nullptr; }
  const CBaseList& Roots() const { return roots_; }

 private:
  template <class F>
  void each_mesh(int32_t mesh, F f) {
    ForOneOrAll(meshes_, mesh_count_, mesh, f);
  }

  template <class F>
  void each_material(int32_t mesh, int32_t material, F f);

  CMatrix matrix_;
  uint32_t frame_count_ = 0;
  CFrame** frames_ = nullptr;
  uint32_t mesh_count_ = 0;
  CBaseMesh** meshes_ = nullptr;
  uint32_t set_count_ = 0;
  CAnimationSet** sets_ = nullptr;
  CBaseList roots_;
};

class CModelMgr : public CDeviceObjectMgr {
 public:
  using CDeviceObjectMgr::CDeviceObjectMgr;
  // The model (the caller's reference) with its materials' textures, or
  // null; the texture format category and colour key go to every texture.
  virtual CModel* CreateFromMemory(const void* image, uint32_t size, uint16_t major, uint16_t minor,
                                   uint32_t category, D3DCOLOR color_key);
  virtual CModel* CreateFromFile(const char* path, uint16_t major, uint16_t minor, uint32_t category,
                                 D3DCOLOR color_key);

 private:
  void load_textures(CModel* model, uint32_t category, D3DCOLOR color_key, bool from_file);
};

class CModelLoader : public CBaseObject {
 public:
  CModelLoader() = default;
  ~CModelLoader() override;
  virtual bool LoadTopLevel(ID3DXFileEnumObject* enumeration);
  virtual bool LoadFrame(ID3DXFileData* data, CFrame* frame);
  virtual void LoadTransformMatrix(ID3DXFileData* data, CFrame* frame);
  virtual void LoadMesh(ID3DXFileData* data, CFrame* frame);
  virtual bool LoadAnimationSet(ID3DXFileData* data, CAnimationSet* set);
  virtual bool LoadAnimation(ID3DXFileData* data, CAnimation* track, CAnimationSet* set);
  virtual bool LoadMaterials(CBaseMesh* mesh, uint32_t count, const D3DXMATERIAL* materials);
  virtual bool EnsureNormals(ID3DXMesh** mesh);
  virtual void LinkBones();
  virtual bool LoadFromFile(const char* path, uint16_t major, uint16_t minor, CModelMgr* manager);
  virtual bool LoadFromMemory(const void* image, uint32_t size, uint16_t major, uint16_t minor, CModelMgr* manager);
  // The model with a reference added, when there is one.
  virtual bool GetModel(CModel** out);

  // At most 48 bones in one mesh.
  static constexpr uint32_t kMaxBones = 48;

 private:
  uint16_t major_ = 0, minor_ = 0;
  CModel* model_ = nullptr;
  CBaseList sets_;
  uint32_t frame_count_ = 0;
  uint32_t mesh_count_ = 0;
};
