// The geometry a mesh hands to the device: a system-memory array that is the
// master copy, and the device buffer built from it on request and again after
// every device reset, so a lost device never needs the model file again.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/CBaseObject.h"

class IDirect3DVertexBuffer9;
class IDirect3DVertexDeclaration9;

// The vertex of the system-memory copy; also the device record of kind 7.
struct MeshVertex {
  float position[3];
  float normal[3];
  float morph_position[3];  // the second position of morphing
  float morph_normal[3];
  float blend_weights[3];
  uint8_t blend_indices[4];  // palette entries, declared to the device as a colour
  uint32_t colour;           // ARGB
  float uv[2];
};
static_assert(sizeof(MeshVertex) == 76);
static_assert(offsetof(MeshVertex, blend_indices) == 60);
static_assert(offsetof(MeshVertex, uv) == 68);

// The device record of a buffer: the fields a kind carries, in MeshVertex
// order, packed. No kind chosen has no stride and no declaration.
enum MeshVertexKind : uint32_t {
  kMeshStatic = 0,
  kMeshMorph = 1,
  kMeshSkinned1 = 2,
  kMeshSkinned2 = 3,
  kMeshSkinned3 = 4,
  kMeshMorphSkinned1 = 5,
  kMeshMorphSkinned2 = 6,
  kMeshMorphSkinned3 = 7,
  kMeshNoKind = 8,
};

// Bytes per device vertex of a kind; 0 for no kind or a value above 7.
uint32_t MeshVertexStride(uint32_t kind);
// Writes the kind's device record of one vertex; `out` holds the stride.
void PackMeshVertex(const MeshVertex& v, uint32_t kind, uint8_t* out);

// Whether buffers for a vertex shader of this version may live in the default
// pool for hardware vertex processing (hardware transform and lighting, and
// the version at or below the device's).
bool MeshHardwareProcessing(uint16_t major, uint16_t minor);

class CVertexBuffer : public CBaseObject {
 public:
  explicit CVertexBuffer(uint32_t count);
  ~CVertexBuffer() override;
  virtual void OnLostDevice();
  virtual bool OnResetDevice();
  // Builds the device buffer and declaration of the kind from the array;
  // false (with its red line) when a step fails or the kind has no layout.
  virtual bool Create(uint16_t major, uint16_t minor, uint32_t kind);
  virtual MeshVertex* GetData() { return data_; }
  virtual uint32_t GetCount() { return count_; }
  virtual void Set();

  uint32_t Kind() const { return kind_; }
  IDirect3DVertexBuffer9* Buffer() const { return vb_; }
  IDirect3DVertexDeclaration9* Declaration() const { return decl_; }

 private:
  void release_device_part();

  uint32_t count_;
  MeshVertex* data_;
  IDirect3DVertexBuffer9* vb_ = nullptr;
  IDirect3DVertexDeclaration9* decl_ = nullptr;
  uint32_t kind_ = kMeshNoKind;
  uint16_t major_ = 0, minor_ = 0;
};

class CMeshIndex : public CBaseObject {
 public:
  explicit CMeshIndex(uint32_t count);
  ~CMeshIndex() override;
  virtual void OnLostDevice();
  virtual bool OnResetDevice();
  virtual bool Create(uint16_t major, uint16_t minor);
  virtual uint16_t* GetData() { return data_; }
  virtual uint32_t GetCount() { return count_; }
  virtual void Set();

  class IDirect3DIndexBuffer9* Buffer() const { return ib_; }

 private:
  uint32_t count_;
  uint16_t* data_;
  class IDirect3DIndexBuffer9* ib_ = nullptr;
  uint16_t major_ = 0, minor_ = 0;
};
