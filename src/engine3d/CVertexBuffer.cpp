/*
 * Builds Direct3D 9 vertex and index buffers from arrays kept in system memory. The field list of
 * a vertex kind drives the stride, the packing and the device declaration alike, so the three
 * agree as long as they go through fields_of. Create remembers its arguments, OnLostDevice drops
 * the device objects, and OnResetDevice runs Create again with the remembered values. Edits made
 * through GetData therefore reach the device at the next Create. Failed steps print a red line and
 * return false.
 */
#include "engine3d/CVertexBuffer.h"

#include <cstring>
#include <vector>

#include "framework/Game3D.h"
#include "framework/GameLog.h"

namespace {

struct KindShape {
  bool morph;
  uint32_t weights;  // blend weights carried, 0 when not skinned
};

// Kinds 2 to 4 and 5 to 7 both map to 1 to 3 weights; kind 6 gives morphing with 6 - 4 = 2
// weights. Values above 7 are not rejected here, so callers must filter them, as MeshVertexStride
// does.
KindShape shape_of(uint32_t kind) {
  const bool morph = kind == kMeshMorph || kind >= kMeshMorphSkinned1;
  uint32_t weights = 0;
  if (kind >= kMeshSkinned1 && kind <= kMeshSkinned3) weights = kind - 1;
  if (kind >= kMeshMorphSkinned1) weights = kind - 4;
  return {morph, weights};
}

// One device field: where it sits in MeshVertex and how it is declared.
struct Field {
  size_t source;
  uint32_t bytes;
  uint8_t type, usage, usage_index;
};

// The order of this list is the byte order of the device record. A static vertex takes 12 + 12 + 4
// + 8 = 36 bytes; kind 7 carries each field and reaches the full 76 of MeshVertex.
std::vector<Field> fields_of(uint32_t kind) {
  const KindShape k = shape_of(kind);
  std::vector<Field> f = {{offsetof(MeshVertex, position), 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
                          {offsetof(MeshVertex, normal), 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0}};
  if (k.morph) {
    f.push_back({offsetof(MeshVertex, morph_position), 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 1});
    f.push_back({offsetof(MeshVertex, morph_normal), 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 1});
  }
  if (k.weights) {
    // The FLOAT1 to FLOAT3 type codes are consecutive, so two weights select FLOAT2, matching the
    // 8 bytes copied.
    const uint8_t type = uint8_t(D3DDECLTYPE_FLOAT1 + (k.weights - 1));
    f.push_back({offsetof(MeshVertex, blend_weights), 4 * k.weights, type, D3DDECLUSAGE_BLENDWEIGHT, 0});
    // Declared as a colour, the four bytes reach the shader scaled to 0..1 with the first and
    // third exchanged, so a shader has to undo both to get palette indices.
    f.push_back({offsetof(MeshVertex, blend_indices), 4, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0});
  }
  f.push_back({offsetof(MeshVertex, colour), 4, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0});
  f.push_back({offsetof(MeshVertex, uv), 8, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0});
  return f;
}

std::vector<D3DVERTEXELEMENT9> elements_of(uint32_t kind) {
  std::vector<D3DVERTEXELEMENT9> out;
  // A running sum without padding, which matches how PackMeshVertex advances its output.
  uint16_t offset = 0;
  for (const Field& f : fields_of(kind)) {
    out.push_back({0, offset, f.type, D3DDECLMETHOD_DEFAULT, f.usage, f.usage_index});
    offset = uint16_t(offset + f.bytes);
  }
  // Direct3D finds the length of the array by this end marker.
  out.push_back(D3DDECL_END());
  return out;
}

// The format must hold exactly one %s, for the error text.
void red_line(const char* format, HRESULT hr) {
  GameLog::PrintRed(format, Game3D::GetErrorText(hr));
  GameLog::NewLine();
}

}  // namespace

uint32_t MeshVertexStride(uint32_t kind) {
  if (kind > kMeshMorphSkinned3) return 0;
  uint32_t n = 0;
  for (const Field& f : fields_of(kind)) n += f.bytes;
  return n;
}

void PackMeshVertex(const MeshVertex& v, uint32_t kind, uint8_t* out) {
  const auto* src = reinterpret_cast<const uint8_t*>(&v);
  for (const Field& f : fields_of(kind)) {
    std::memcpy(out, src + f.source, f.bytes);
    out += f.bytes;
  }
}

bool MeshHardwareProcessing(uint16_t major, uint16_t minor) {
  const DeviceCaps& c = g_adapter_info.caps;
  // The macro puts the major version above the minor one, so a plain comparison orders versions
  // correctly: 2.0 is below 3.0 whatever the minor numbers.
  return c.hw_tnl && D3DVS_VERSION(major, minor) <= c.vertex_shader_version;
}

// ---- CVertexBuffer ----

CVertexBuffer::CVertexBuffer(uint32_t count)
    : count_(count), data_(static_cast<MeshVertex*>(MemAllocZero(size_t(count ? count : 1) * sizeof(MeshVertex)))) {}

CVertexBuffer::~CVertexBuffer() {
  MemFree(data_);
  data_ = nullptr;
  release_device_part();
}

void CVertexBuffer::release_device_part() {
  if (decl_) decl_->Release();
  decl_ = nullptr;
  if (vb_) vb_->Release();
  vb_ = nullptr;
}

bool CVertexBuffer::Create(uint16_t major, uint16_t minor, uint32_t kind) {
  // Releasing first lets Create run repeatedly without leaking. The arguments are stored before
  // anything can fail, so a later OnResetDevice retries the same request.
  release_device_part();
  kind_ = kind;
  major_ = major;
  minor_ = minor;
  const uint32_t stride = MeshVertexStride(kind);
  IDirect3DDevice9* d = Game3D::Device();
  if (stride == 0 || !data_ || !d) {
    red_line("頂点バッファの生成に失敗 [ %s ]", D3DERR_INVALIDCALL);
    return false;
  }
  const bool hw = MeshHardwareProcessing(major, minor);
  // Hardware processing uses the default pool, whose resources must be released before a device
  // reset; OnLostDevice does that. Otherwise the buffer stays in system memory for software
  // processing.
  const DWORD usage = hw ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING;
  // The product is checked in 64 bits because the size argument has 32: 76 bytes times 60,000,000
  // vertices is 4,560,000,000 and would wrap to a much smaller buffer.
  HRESULT hr = uint64_t(stride) * count_ > 0xFFFFFFFFu
                   ? D3DERR_INVALIDCALL
                   : d->CreateVertexBuffer(stride * count_, usage, 0, hw ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM, &vb_,
                                           nullptr);
  if (FAILED(hr)) {
    vb_ = nullptr;
    red_line("頂点バッファの生成に失敗 [ %s ]", hr);
    return false;
  }
  void* p = nullptr;
  // From here on a failure leaves vb_ set; release_device_part frees it at the next Create, device
  // loss or destruction.
  if (FAILED(hr = vb_->Lock(0, 0, &p, 0))) {
    red_line("頂点バッファのロックに失敗 [ %s ]", hr);
    return false;
  }
  auto* out = static_cast<uint8_t*>(p);
  for (uint32_t i = 0; i < count_; ++i, out += stride) PackMeshVertex(data_[i], kind, out);
  vb_->Unlock();
  const std::vector<D3DVERTEXELEMENT9> elements = elements_of(kind);
  if (FAILED(hr = d->CreateVertexDeclaration(elements.data(), &decl_))) {
    decl_ = nullptr;
    red_line("頂点シェーダ宣言の生成に失敗 [ %s ]", hr);
    return false;
  }
  return true;
}

void CVertexBuffer::Set() {
  IDirect3DDevice9* d = Game3D::Device();
  if (!d) return;
  d->SetVertexDeclaration(decl_);
  // The stride is derived from the kind Create stored, so it matches the records packed there.
  d->SetStreamSource(0, vb_, 0, MeshVertexStride(kind_));
}

void CVertexBuffer::OnLostDevice() { release_device_part(); }

bool CVertexBuffer::OnResetDevice() { return Create(major_, minor_, kind_); }

// ---- CMeshIndex ----

CMeshIndex::CMeshIndex(uint32_t count)
    : count_(count), data_(static_cast<uint16_t*>(MemAllocZero(size_t(count ? count : 1) * sizeof(uint16_t)))) {}

CMeshIndex::~CMeshIndex() {
  MemFree(data_);
  data_ = nullptr;
  if (ib_) ib_->Release();
  ib_ = nullptr;
}

bool CMeshIndex::Create(uint16_t major, uint16_t minor) {
  if (ib_) ib_->Release();
  ib_ = nullptr;
  major_ = major;
  minor_ = minor;
  IDirect3DDevice9* d = Game3D::Device();
  // The same version test as for the vertices, so buffers created for one shader version land in
  // the same pool.
  const D3DPOOL pool = MeshHardwareProcessing(major, minor) ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM;
  // Indices take 2 bytes each, so they can address at most 65536 vertices.
  HRESULT hr = d && data_ ? d->CreateIndexBuffer(count_ * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, pool, &ib_, nullptr)
                          : D3DERR_INVALIDCALL;
  if (FAILED(hr)) {
    ib_ = nullptr;
    red_line("インデックスバッファの生成に失敗 [ %s ]", hr);
    return false;
  }
  void* p = nullptr;
  if (FAILED(hr = ib_->Lock(0, count_ * 2, &p, 0))) {
    red_line("インデックスバッファのロックに失敗 [ %s ]", hr);
    return false;
  }
  std::memcpy(p, data_, size_t(count_) * 2);
  ib_->Unlock();
  return true;
}

void CMeshIndex::Set() {
  if (IDirect3DDevice9* d = Game3D::Device()) d->SetIndices(ib_);
}

void CMeshIndex::OnLostDevice() {
  if (ib_) ib_->Release();
  ib_ = nullptr;
}

bool CMeshIndex::OnResetDevice() { return Create(major_, minor_); }
