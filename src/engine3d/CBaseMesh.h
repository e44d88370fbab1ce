// The meshes of a model's hierarchy. A mesh is a node of the frame tree (its
// combined matrix is its world matrix) that owns its geometry in the
// engine's buffers, whose system-memory copies every read uses: bounds,
// normals, segment tests, morph targets. CMesh is a mesh without skin placed
// by its frame; CBoneMesh blends its vertices through the frames of its
// bones into world space.
#pragma once
#include <cstdint>

#include "engine3d/CFrame.h"
#include "engine3d/Collision.h"
#include "platform/d3dx_mesh.h"

class CCollisionBuffer;
class CMaterial;
class CMeshIndex;
class CShader;
class CTexture;
class CVertexBuffer;

// f on items[index] when the index is within the count, else on every item.
template <class T, class F>
void ForOneOrAll(T** items, uint32_t count, int32_t index, F f) {
  if (index >= 0 && uint32_t(index) < count) {
    f(items[index]);
  } else {
    for (uint32_t i = 0; i < count; ++i) f(items[i]);
  }
}

// The in-place optimisation both loads run: adjacency, attribute sort, then
// vertex-cache order.
HRESULT OptimizeMeshInPlace(ID3DXMesh* mesh);

class CBaseMesh : public CBaseFrame {
 public:
  CBaseMesh(uint16_t major, uint16_t minor);
  ~CBaseMesh() override;

  // A mesh has no animation of its own: the objects after it are animated.
  void Animate(float time_a, float time_b, uint32_t kind) override;
  void Dump() override;

  virtual void CreateCollisionBuffer();
  // Adds the angle-weighted face normals to the normals the vertices hold
  // and normalises them; again for the morph pair.
  virtual void ComputeNormals();
  virtual bool GetMaterial(uint32_t index, const char* tag, CMaterial** out);
  virtual bool GetMaterialByName(const char* name, const char* tag, CMaterial** out);
  virtual void OnLostDevice();
  virtual bool OnResetDevice();
  virtual void CollectMaterials();
  virtual void SetEffect(CShader* effect, uint32_t mask);
  virtual void SetVertexExtrusion(float v) { extrusion_ = v; }
  virtual void SetSlideTextureU(float v) { slide_u_ = v; }
  virtual void SetSlideTextureV(float v) { slide_v_ = v; }
  virtual void SetDrawEdit(const float add_pos[4], const float uv_para[4], uint32_t, uint32_t);
  virtual void SetAddPos(const float v[4]);
  virtual void SetSubsetMaterial(uint32_t, uint32_t) {}
  virtual void SetMatrixEdit(CMatrix* m) { matrix_edit_ = m; }
  virtual void SetMorphWeight(float v) { morph_weight_ = v; }
  virtual void SetMaterialTexture(uint32_t stage, CTexture* texture, int32_t material);
  virtual void SetMaterialTextureRef(uint32_t stage, CTexture* texture, int32_t material);
  virtual void SetMaterialAlpha(float alpha, int32_t material);
  virtual void SetMaterialDiffuse(float r, float g, float b, float a, int32_t material);
  virtual void SetMaterialDrawEdit(const float colour[4], const float uv_para[4], uint32_t value, int32_t material);
  virtual void CopyMorphTarget(CBaseMesh* other);
  virtual void GetBoundingSphere(float centre[3], float* radius);
  virtual void GetBoundingBox(float min[3], float max[3], CollisionBox* box);
  virtual void GetMatrix(CMatrix* out);
  // Hits of the segment with the triangles, in index order (both faces).
  virtual bool RayTest(const float start[3], const float end[3], void* unused, bool normals);
  virtual bool GetHit(uint32_t index, float local_point[3], float world_point[3], float local_normal[3],
                      float world_normal[3]);
  virtual uint32_t GetHitCount();
  virtual uint32_t GetMaterialCount() { return material_count_; }
  // Case-blind (ASCII).
  virtual int32_t FindMaterial(const char* name);
  virtual bool IsMorph() { return kind_ == 1; }
  virtual void BindBones(CFrame** frames, uint32_t count) = 0;
  virtual bool Load(ID3DXMesh* mesh, ID3DXSkinInfo* skin, const DWORD* adjacency) = 0;
  virtual bool IsSkinned() = 0;
  virtual uint32_t GetMaxInfluences() = 0;
  virtual uint32_t GetPaletteSize() = 0;
  virtual void SetDrawFlags(uint8_t bits, uint8_t mask) { draw_flags_ = uint8_t((draw_flags_ & ~mask) | (bits & mask)); }
  virtual uint8_t GetDrawFlags() { return draw_flags_; }
  virtual bool Convert(ID3DXMesh* mesh, const D3DXATTRIBUTERANGE* ranges, uint32_t count) = 0;

  uint32_t Kind() const { return kind_; }
  CVertexBuffer* Vertices() const { return vertices_; }
  CMeshIndex* Indices() const { return indices_; }
  CCollisionBuffer* Hits() const { return hits_; }
  CShader* Effect() const { return effect_; }
  uint32_t ParameterMask() const { return mask_; }
  const CollisionBox& WorldBox() const { return world_box_; }

 protected:
  // The conversion both meshes share: the clone of `fvf`, vertex records
  // from it (with blend data when `skinned`), bounds, indices (16-bit; a
  // 32-bit index that does not fit refuses the mesh), normals, buffers.
  bool ConvertVertices(ID3DXMesh* mesh, DWORD fvf, bool skinned);
  // The materials the index picks: one within the table, else all.
  template <class F>
  void each_material(int32_t material, F f) {
    ForOneOrAll(materials_, material_count_, material, f);
  }
  // The effect the draws and parameters go to: the override when set.
  CShader* target_effect() const;

  CVertexBuffer* vertices_ = nullptr;
  CMeshIndex* indices_ = nullptr;
  CShader* effect_ = nullptr;
  CCollisionBuffer* hits_ = nullptr;
  uint32_t kind_ = 8;
  float box_min_[3] = {0, 0, 0}, box_max_[3] = {0, 0, 0};
  float sphere_centre_[3] = {0, 0, 0}, sphere_radius_ = 0;
  CollisionBox world_box_{};
  uint32_t mask_ = 0;
  float slide_u_ = 0, slide_v_ = 0, extrusion_ = 0, morph_weight_ = 0;
  CMaterial** materials_ = nullptr;  // the children, borrowed
  uint32_t material_count_ = 0;
  uint16_t major_, minor_;
  uint8_t draw_flags_ = 0;
  float uv_para_[4] = {0, 0, 1, 1};
  float add_pos_[4] = {0, 0, 0, 0};
  CMatrix* matrix_edit_ = nullptr;
};

class CMesh : public CBaseMesh {
 public:
  CMesh(uint16_t major, uint16_t minor) : CBaseMesh(major, minor) {}
  ~CMesh() override;
  void Update(CMatrix* parent, CMatrix* pass) override;
  uint32_t Draw() override;
  void SetSubsetMaterial(uint32_t range, uint32_t material) override;
  void BindBones(CFrame**, uint32_t) override {}
  bool Load(ID3DXMesh* mesh, ID3DXSkinInfo* skin, const DWORD* adjacency) override;
  bool IsSkinned() override { return false; }
  uint32_t GetMaxInfluences() override { return 0; }
  uint32_t GetPaletteSize() override { return 0; }
  bool Convert(ID3DXMesh* mesh, const D3DXATTRIBUTERANGE* ranges, uint32_t count) override;
  // The per-draw values of the effect's parameters, in the mesh's space.
  virtual void SetEffectParameters(CMatrix* world);

  uint32_t RangeCount() const { return range_count_; }
  const D3DXATTRIBUTERANGE* Ranges() const { return ranges_; }

 private:
  uint32_t range_count_ = 0;
  D3DXATTRIBUTERANGE* ranges_ = nullptr;
};

class CBoneMesh : public CBaseMesh {
 public:
  CBoneMesh(uint16_t major, uint16_t minor) : CBaseMesh(major, minor) {}
  ~CBoneMesh() override;
  void Update(CMatrix* parent, CMatrix* pass) override;
  uint32_t Draw() override;
  // Every bone to the first frame of its name (case-blind). A bone without
  // a frame refuses the skin (a red line; it is never drawn).
  void BindBones(CFrame** frames, uint32_t count) override;
  bool Load(ID3DXMesh* mesh, ID3DXSkinInfo* skin, const DWORD* adjacency) override;
  bool IsSkinned() override { return true; }
  uint32_t GetMaxInfluences() override { return max_influences_; }
  uint32_t GetPaletteSize() override { return palette_size_; }
  bool Convert(ID3DXMesh* mesh, const D3DXATTRIBUTERANGE* ranges, uint32_t count) override;
  // The per-draw values of the effect's parameters, in world space.
  virtual void SetEffectParameters();

  // False once a bone was found without a frame.
  bool BonesBound() const { return bones_bound_; }
  uint32_t BoneCount() const { return bone_count_; }
  const CMatrix& BoneOffset(uint32_t bone) const { return offsets_[bone]; }
  const float* BoneMatrix(uint32_t bone) const { return bone_matrices_[bone]; }
  uint32_t CombinationCount() const { return combination_count_; }
  const D3DXBONECOMBINATION* Combinations() const;

 private:
  CMatrix* offsets_ = nullptr;
  uint32_t bone_count_ = 0;
  uint32_t palette_size_ = 0;
  uint32_t max_influences_ = 0;
  uint32_t combination_count_ = 0;
  ID3DXBuffer* combinations_ = nullptr;
  ID3DXSkinInfo* skin_ = nullptr;
  const float** bone_matrices_ = nullptr;
  bool bones_bound_ = true;
};
