// The framework's table of reference-counted frame hierarchies, and the
// allocator through which the hierarchy functions create and destroy their
// frames and mesh containers.
#pragma once
#include <cstdint>

#include "platform/d3dx_mesh.h"

class CTexture;

struct ModelFrame : D3DXFRAME {
  D3DXMATRIX combined;  // zero at creation
};

struct ModelMeshContainer : D3DXMESHCONTAINER {
  ID3DXMesh* unskinned_mesh;  // skinned containers only
  D3DXATTRIBUTERANGE* attribute_table;
  DWORD attribute_groups;
  D3DXMATRIX** bone_matrix_pointers;
  D3DXMATRIX* bone_matrices;
  D3DXMATRIX* bone_offsets;  // copied from the skin info
  DWORD bone_count;
  CTexture** textures;  // one per material, null where it names none
  float sphere_radius;
  D3DXVECTOR3 sphere_centre;
  D3DXVECTOR3 box_min;
  D3DXVECTOR3 box_max;
  DWORD vertex_count;
  DWORD face_count;
};

struct ModelSlot {
  uint8_t used;
  uint32_t references;
  ID3DXAnimationController* controller;
  ModelFrame* root;
  void* block;  // freed with the slot
};

class CModelAlloc : public ID3DXAllocateHierarchy {
 public:
  CModelAlloc() = default;
  HRESULT CreateFrame(const char* name, D3DXFRAME** out) override;
  HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* mesh, const D3DXMATERIAL* materials,
                              const void* effects, DWORD material_count, const DWORD* adjacency, ID3DXSkinInfo* skin,
                              D3DXMESHCONTAINER** out) override;
  HRESULT DestroyFrame(D3DXFRAME* frame) override;
  HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override;
  virtual ~CModelAlloc() = default;

  uint32_t frame_count = 0;
  uint32_t container_count = 0;
  uint32_t texture_category = 0;  // for LoadTextureFromFile
  D3DCOLOR color_key = 0;
};

namespace ModelTable {

// Slots made by the next Initialize; 0 means the default of 64.
extern uint32_t ConfiguredCount;

bool Initialize();
// Every slot goes, whatever references remain.
void Release();
// False for -1 or an unused slot; the last reference destroys the hierarchy.
bool ReleaseSlot(int32_t index);
ModelSlot* Table();
uint32_t Count();

}  // namespace ModelTable
