/*
 * Keeps triangle meshes and bone weights in ordinary memory and works on them there: cloning to
 * another vertex format, sorting faces, finding neighbours, computing normals and preparing
 * skinned meshes. An FVF code is first turned into byte offsets, which the vertex code then uses
 * to find its fields. For skinning, the weights are set bone by bone, turned round into a list per
 * vertex, and used to group faces into bone palettes for a new mesh. Functions that take a mesh
 * interface cast it to the class defined here, so they accept no other implementation.
 */
#include "platform/d3dx_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/d3dx_effect.h"

namespace {

// Byte offsets of the fields within one vertex; -1 marks a field the format lacks. weight_count
// counts the float weights, without the packed indices.
struct Layout {
  int position = -1, position_bytes = 0, normal = -1, psize = -1, diffuse = -1, specular = -1;
  int weights = -1, weight_count = 0, indices = -1;  // blend values after the position
  int tex[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  DWORD size = 0;
};

Layout layout_of(DWORD fvf) {
  Layout l;
  DWORD at = 0;
  const DWORD pos = fvf & D3DFVF_POSITION_MASK;
  switch (pos) {
    case D3DFVF_XYZ: l.position = 0, l.position_bytes = 12, at = 12; break;
    case D3DFVF_XYZRHW: l.position = 0, l.position_bytes = 16, at = 16; break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5: {
      // The position codes go up in steps of 2 from XYZRHW, so XYZB1 gives 1 and XYZB5 gives 5.
      const int betas = int(pos - D3DFVF_XYZRHW) / 2;
      l.position = 0, l.position_bytes = 12, at = 12;
      l.weights = 12;
      // With LASTBETA_UBYTE4 the last blend value holds four index bytes instead of a float. XYZB4
      // then has three weights at 12, the indices at 24 and the next field at 28.
      l.weight_count = (fvf & D3DFVF_LASTBETA_UBYTE4) ? betas - 1 : betas;
      if (fvf & D3DFVF_LASTBETA_UBYTE4) l.indices = 12 + 4 * l.weight_count;
      at += DWORD(4 * betas);
      break;
    }
    // The position stays -1, which mesh creation and cloning take as an invalid format.
    default: break;
  }
  // The fields follow in the fixed FVF order, so these lines must not be reordered. XYZ with a
  // normal and one texture set gives offsets 0, 12 and 24 and a size of 32.
  if (fvf & D3DFVF_NORMAL) l.normal = int(at), at += 12;
  if (fvf & D3DFVF_PSIZE) l.psize = int(at), at += 4;
  if (fvf & D3DFVF_DIFFUSE) l.diffuse = int(at), at += 4;
  if (fvf & D3DFVF_SPECULAR) l.specular = int(at), at += 4;
  DWORD tex = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // A texture coordinate set is taken as two floats.
  for (DWORD i = 0; i < tex && i < 8; ++i) l.tex[i] = int(at), at += 8;
  l.size = at;
  return l;
}

ID3DXBuffer* make_buffer(const void* data, size_t bytes) {
  // The bytes are copied, so the caller's vector may go away afterwards.
  return new ID3DXBuffer(std::string(static_cast<const char*>(data), bytes));
}

// A reference-counted mesh whose vertices, indices and face attributes lie in three plain arrays.
class Mesh final : public ID3DXMesh {
 public:
  // The arrays start zero-filled, so all faces begin with attribute 0. The device may be null;
  // otherwise the mesh holds a reference to it until it is destroyed.
  Mesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device)
      : faces_(faces), vertices_(vertices), options_(options), fvf_(fvf), device_(device),
        layout_(layout_of(fvf)), vb_(size_t(vertices) * layout_.size),
        ib_(size_t(faces) * 3 * index_bytes()), attributes_(faces) {
    if (device_) device_->AddRef();
  }
  ~Mesh() override {
    if (device_) device_->Release();
  }
  ULONG AddRef() override { return ULONG(++refs_); }
  ULONG Release() override {
    // The count is kept in a local because refs_ is gone after the delete.
    int n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
  }
  DWORD GetNumFaces() override { return faces_; }
  DWORD GetNumVertices() override { return vertices_; }
  DWORD GetFVF() override { return fvf_; }
  DWORD GetOptions() override { return options_; }
  DWORD GetNumBytesPerVertex() override { return layout_.size; }
  HRESULT GetDevice(IDirect3DDevice9** out) override {
    if (!out || !device_) return D3DERR_INVALIDCALL;
    // The caller receives its own reference and must release it.
    device_->AddRef();
    *out = device_;
    return D3D_OK;
  }
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // 16-bit indices reach 65535, so 0x10000 vertices is the most they can address.
    if ((options & D3DXMESH_32BIT) == 0 && vertices_ > 0x10000) return D3DERR_INVALIDCALL;
    if (layout_of(fvf).position < 0) return D3DERR_INVALIDCALL;
    auto* m = new Mesh(faces_, vertices_, options, fvf, device);
    const Layout& a = layout_;
    const Layout& b = m->layout_;
    // Copies one field for all vertices when both formats have it. A field that is new in the
    // target keeps the zeros it was created with.
    auto copy = [&](int from, int to, int bytes) {
      if (from < 0 || to < 0 || bytes <= 0) return;
      for (DWORD v = 0; v < vertices_; ++v)
        std::memcpy(&m->vb_[size_t(v) * b.size + size_t(to)], &vb_[size_t(v) * a.size + size_t(from)], size_t(bytes));
    };
    // The shorter position wins: XYZRHW to XYZ drops the fourth value, and the other way round
    // leaves it zero.
    copy(a.position, b.position, a.position_bytes < b.position_bytes ? a.position_bytes : b.position_bytes);
    copy(a.weights, b.weights, 4 * (a.weight_count < b.weight_count ? a.weight_count : b.weight_count));
    copy(a.indices, b.indices, 4);
    copy(a.normal, b.normal, 12);
    copy(a.psize, b.psize, 4);
    copy(a.diffuse, b.diffuse, 4);
    copy(a.specular, b.specular, 4);
    for (int i = 0; i < 8; ++i) copy(a.tex[i], b.tex[i], 8);
    // Copied one by one because the two meshes may differ in index width.
    for (size_t i = 0; i < size_t(faces_) * 3; ++i) m->set_index(i, index(i));
    m->attributes_ = attributes_;
    *out = m;
    return D3D_OK;
  }
  // Locks hand out the storage itself, so writes take effect at once and unlocking has nothing to
  // do. OptimizeInplace replaces the vertex and attribute arrays, so pointers to them from an
  // earlier lock end there.
  HRESULT LockVertexBuffer(DWORD, void** data) override { return lock(vb_.data(), data); }
  HRESULT UnlockVertexBuffer() override { return D3D_OK; }
  HRESULT LockIndexBuffer(DWORD, void** data) override { return lock(ib_.data(), data); }
  HRESULT UnlockIndexBuffer() override { return D3D_OK; }
  HRESULT LockAttributeBuffer(DWORD, DWORD** data) override {
    if (!data) return D3DERR_INVALIDCALL;
    *data = attributes_.data();
    return D3D_OK;
  }
  HRESULT UnlockAttributeBuffer() override { return D3D_OK; }
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override {
    if (!size) return D3DERR_INVALIDCALL;
    std::vector<D3DXATTRIBUTERANGE> runs;
    for (DWORD f = 0; f < faces_; ++f) {
      // A range is a run of neighbouring faces with one attribute. Attributes 0, 0, 1, 0 give
      // three ranges, so a single range per attribute needs sorted faces, as OptimizeInplace
      // leaves them.
      if (runs.empty() || runs.back().AttribId != attributes_[f]) runs.push_back({attributes_[f], f, 0, 0, 0});
      ++runs.back().FaceCount;
    }
    for (D3DXATTRIBUTERANGE& r : runs) {
      DWORD lo = 0xFFFFFFFF, hi = 0;
      for (size_t i = size_t(r.FaceStart) * 3; i < size_t(r.FaceStart + r.FaceCount) * 3; ++i) {
        const DWORD x = index(i);
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
      }
      // The range spans the lowest to the highest index used: indices 4, 7, 5 give start 4 and
      // count 4, although vertex 6 is not used.
      r.VertexStart = lo;
      r.VertexCount = hi - lo + 1;
    }
    // The incoming size is not read as a capacity; a call with a null table tells the caller how
    // much room is needed.
    if (table) std::memcpy(table, runs.data(), runs.size() * sizeof(D3DXATTRIBUTERANGE));
    *size = DWORD(runs.size());
    return D3D_OK;
  }
  HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) override {
    if (!adjacency) return D3DERR_INVALIDCALL;
    // Each vertex stands for the first vertex at its place.
    std::vector<DWORD> rep(vertices_);
    for (DWORD v = 0; v < vertices_; ++v) {
      rep[v] = v;
      const float* p = position(v);
      for (DWORD w = 0; w < v; ++w) {
        const float* q = position(w);
        if (std::fabs(p[0] - q[0]) <= epsilon && std::fabs(p[1] - q[1]) <= epsilon && std::fabs(p[2] - q[2]) <= epsilon) {
          // Taking over rep[w] rather than w lets places chain: x = 0, 0.9 and 1.8 with epsilon 1
          // all end up with vertex 0. Pairs of vertices are compared, so the time grows with the
          // square of their number.
          rep[v] = rep[w];
          break;
        }
      }
    }
    std::map<std::pair<DWORD, DWORD>, DWORD> edges;  // (from, to) -> face
    // Edges are keyed by direction. If several faces run along the same edge the same way, emplace
    // keeps the first.
    for (DWORD f = 0; f < faces_; ++f)
      for (int e = 0; e < 3; ++e) edges.emplace(std::make_pair(rep[index(f * 3 + e)], rep[index(f * 3 + (e + 1) % 3)]), f);
    for (DWORD f = 0; f < faces_; ++f)
      for (int e = 0; e < 3; ++e) {
        const DWORD a = rep[index(f * 3 + e)], b = rep[index(f * 3 + (e + 1) % 3)];
        // Neighbours with the same winding walk their shared edge in opposite directions. Faces 0,
        // 1, 2 and 2, 1, 3 meet where the edge 1 to 2 finds 2 to 1.
        auto it = edges.find({b, a});
        // A triangle with two corners in one place can find itself, which does not count as a
        // neighbour.
        adjacency[f * 3 + e] = it != edges.end() && it->second != f ? it->second : 0xFFFFFFFF;
      }
    return D3D_OK;
  }
  HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                          ID3DXBuffer** vertex_remap) override {
    std::vector<DWORD> order(faces_);  // new face -> old face
    for (DWORD f = 0; f < faces_; ++f) order[f] = f;
    // Faces are sorted by attribute whatever the flags say, and stay in their old order within one
    // attribute. Attributes 1, 0, 1, 0 give the order 1, 3, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });
    std::vector<DWORD> vorder;  // new vertex -> old vertex
    std::vector<DWORD> vnew(vertices_, 0xFFFFFFFF);
    // Vertices are renumbered by first use in the new face order, so faces drawn one after the
    // other read vertices that lie close together.
    if (flags & D3DXMESHOPT_VERTEXCACHE) {
      for (DWORD f : order)
        for (int k = 0; k < 3; ++k) {
          const DWORD v = index(size_t(f) * 3 + k);
          if (v < vertices_ && vnew[v] == 0xFFFFFFFF) vnew[v] = DWORD(vorder.size()), vorder.push_back(v);
        }
      // Unused vertices go to the end; dropping them would break the fixed vertex count.
      for (DWORD v = 0; v < vertices_; ++v)
        if (vnew[v] == 0xFFFFFFFF) vnew[v] = DWORD(vorder.size()), vorder.push_back(v);
    } else {
      for (DWORD v = 0; v < vertices_; ++v) vnew[v] = v, vorder.push_back(v);
    }
    std::vector<DWORD> fnew(faces_);
    // The inverse of order, from old face to new: 1, 3, 0, 2 becomes 2, 0, 3, 1.
    for (DWORD f = 0; f < faces_; ++f) fnew[order[f]] = f;
    // Gathered into a second array, since moving vertices in place would overwrite ones still to
    // be read.
    std::vector<uint8_t> vb(vb_.size());
    for (DWORD v = 0; v < vertices_; ++v)
      std::memcpy(&vb[size_t(v) * layout_.size], &vb_[size_t(vorder[v]) * layout_.size], layout_.size);
    std::vector<DWORD> idx(size_t(faces_) * 3), attr(faces_), adj(size_t(faces_) * 3);
    for (DWORD f = 0; f < faces_; ++f) {
      attr[f] = attributes_[order[f]];
      for (int k = 0; k < 3; ++k) {
        const DWORD v = index(size_t(order[f]) * 3 + k);
        // An index out of range has no new number and is kept as it is.
        idx[size_t(f) * 3 + k] = v < vertices_ ? vnew[v] : v;
        if (adjacency_in) {
          const DWORD n = adjacency_in[size_t(order[f]) * 3 + k];
          // The row moves with its face and its entries are renumbered too. The "no neighbour"
          // value 0xFFFFFFFF is not below faces_ and so carries over.
          adj[size_t(f) * 3 + k] = n < faces_ ? fnew[n] : 0xFFFFFFFF;
        }
      }
    }
    vb_.swap(vb);
    attributes_.swap(attr);
    // Written back after idx is complete, because index() reads the old values from this same
    // storage.
    for (size_t i = 0; i < idx.size(); ++i) set_index(i, idx[i]);
    if (adjacency_out) {
      if (adjacency_in) {
        std::memcpy(adjacency_out, adj.data(), adj.size() * sizeof(DWORD));
      } else {
        // Must come after the new vertices and indices are in place, so that the result uses the
        // new numbering.
        GenerateAdjacency(0.0f, adjacency_out);
      }
    }
    // Both remaps give the old number for each new position.
    if (face_remap) std::memcpy(face_remap, order.data(), order.size() * sizeof(DWORD));
    if (vertex_remap) *vertex_remap = make_buffer(vorder.data(), vorder.size() * sizeof(DWORD));
    return D3D_OK;
  }

  const Layout& layout() const { return layout_; }
  std::vector<uint8_t>& vertices() { return vb_; }
  DWORD index_bytes() const { return (options_ & D3DXMESH_32BIT) ? 4 : 2; }
  DWORD index(size_t i) const {
    if (index_bytes() == 4) {
      uint32_t v;
      std::memcpy(&v, &ib_[i * 4], 4);
      return v;
    }
    uint16_t v;
    std::memcpy(&v, &ib_[i * 2], 2);
    return v;
  }
  void set_index(size_t i, DWORD v) {
    if (index_bytes() == 4) {
      std::memcpy(&ib_[i * 4], &v, 4);
    } else {
      // Narrowing drops the upper bits, so the vertex count has to be checked against 0x10000
      // before a 16-bit mesh is made.
      const uint16_t w = uint16_t(v);
      std::memcpy(&ib_[i * 2], &w, 2);
    }
  }
  // The formats a mesh is created with all have their position at offset 0.
  const float* position(DWORD v) const { return reinterpret_cast<const float*>(&vb_[size_t(v) * layout_.size]); }
  std::vector<DWORD>& attributes() { return attributes_; }

 private:
  template <class T>
  HRESULT lock(T* p, void** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = p;
    return D3D_OK;
  }
  // The count starts at the creator's own reference.
  int refs_ = 1;
  // Members are initialised in this order: options_ before ib_, whose size depends on the index
  // width, and layout_ before vb_, whose size depends on the vertex size.
  DWORD faces_, vertices_, options_, fvf_;
  IDirect3DDevice9* device_;
  Layout layout_;
  std::vector<uint8_t> vb_;
  std::vector<uint8_t> ib_;
  std::vector<DWORD> attributes_;
};

// Holds name, offset matrix and vertex weights for each bone. The number of bones is fixed at
// creation, so pointers to the matrices stay valid as long as the object lives.
class SkinInfo final : public ID3DXSkinInfo {
 public:
  SkinInfo(DWORD vertices, DWORD bones) : vertices_(vertices), bones_(bones) {
    for (Bone& b : bones_) D3DXMatrixIdentity(&b.offset);
  }
  ULONG AddRef() override { return ULONG(++refs_); }
  ULONG Release() override {
    int n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
  }
  DWORD GetNumBones() override { return DWORD(bones_.size()); }
  const D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) override { return bone < bones_.size() ? &bones_[bone].offset : nullptr; }
  HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* m) override {
    if (bone >= bones_.size() || !m) return D3DERR_INVALIDCALL;
    bones_[bone].offset = *m;
    return D3D_OK;
  }
  const char* GetBoneName(DWORD bone) override { return bone < bones_.size() ? bones_[bone].name.c_str() : nullptr; }
  HRESULT SetBoneName(DWORD bone, const char* name) override {
    if (bone >= bones_.size() || !name) return D3DERR_INVALIDCALL;
    bones_[bone].name = name;
    return D3D_OK;
  }
  DWORD GetNumBoneInfluences(DWORD bone) override { return bone < bones_.size() ? DWORD(bones_[bone].vertices.size()) : 0; }
  HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const float* weights) override {
    if (bone >= bones_.size() || (count && (!vertices || !weights))) return D3DERR_INVALIDCALL;
    // All vertex numbers are checked before anything is stored, so a refused call leaves the
    // bone's old list intact.
    for (DWORD i = 0; i < count; ++i)
      if (vertices[i] >= vertices_) return D3DERR_INVALIDCALL;
    // Replaces the former list rather than adding to it. The two arrays run in parallel and must
    // keep equal lengths.
    bones_[bone].vertices.assign(vertices, vertices + count);
    bones_[bone].weights.assign(weights, weights + count);
    return D3D_OK;
  }
  HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) override {
    if (bone >= bones_.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
    // The caller's arrays need room for GetNumBoneInfluences entries.
    std::copy(bones_[bone].vertices.begin(), bones_[bone].vertices.end(), vertices);
    std::copy(bones_[bone].weights.begin(), bones_[bone].weights.end(), weights);
    return D3D_OK;
  }
  HRESULT GetMaxVertexInfluences(DWORD* count) override {
    if (!count) return D3DERR_INVALIDCALL;
    DWORD most = 0;
    // Counts before the cut to four that the conversion makes, so the result can be higher than 4.
    for (const auto& list : influences()) most = std::max(most, DWORD(list.size()));
    *count = most;
    return D3D_OK;
  }
  HRESULT ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD palette_size, const DWORD*,
                                      DWORD* adjacency_out, DWORD* face_remap, ID3DXBuffer** vertex_remap,
                                      DWORD* max_face_influences, DWORD* combination_count,
                                      ID3DXBuffer** combinations, ID3DXMesh** out) override;

 private:
  struct Bone {
    std::string name;
    D3DXMATRIX offset;
    std::vector<DWORD> vertices;
    std::vector<float> weights;
  };
  // Per vertex: (bone, weight), heaviest first, zero weights left out.
  std::vector<std::vector<std::pair<DWORD, float>>> influences() const {
    std::vector<std::vector<std::pair<DWORD, float>>> per(vertices_);
    for (DWORD b = 0; b < bones_.size(); ++b)
      for (size_t i = 0; i < bones_[b].vertices.size(); ++i)
        if (bones_[b].weights[i] != 0.0f) per[bones_[b].vertices[i]].push_back({b, bones_[b].weights[i]});
    // Heaviest first lets the conversion drop the least important bones from the end. Equal
    // weights stay in bone order.
    for (auto& list : per)
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return per;
  }
  int refs_ = 1;
  DWORD vertices_;
  std::vector<Bone> bones_;
};

HRESULT SkinInfo::ConvertToIndexedBlendedMesh(ID3DXMesh* in, DWORD options, DWORD palette_size, const DWORD*,
                                              DWORD* adjacency_out, DWORD* face_remap, ID3DXBuffer** vertex_remap,
                                              DWORD* max_face_influences, DWORD* combination_count,
                                              ID3DXBuffer** combinations, ID3DXMesh** out) {
  auto* src = static_cast<Mesh*>(in);
  if (!src || !out || palette_size == 0 || src->GetNumVertices() != vertices_) return D3DERR_INVALIDCALL;
  *out = nullptr;
  const DWORD faces = src->GetNumFaces();
  auto per = influences();
  for (auto& list : per)
    if (list.size() > 4) list.resize(4);
  // Faces in attribute order, grouped while their bones fit the palette.
  std::vector<DWORD> order(faces);
  for (DWORD f = 0; f < faces; ++f) order[f] = f;
  std::vector<DWORD>& attr = src->attributes();
  std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return attr[a] < attr[b]; });
  // Faces drawn together: one attribute, and the union of their bones. The bones must stay sorted,
  // for both set_union and the binary search for palette slots.
  struct Group {
    DWORD attribute;
    std::vector<DWORD> faces;
    std::vector<DWORD> bones;  // sorted
  };
  std::vector<Group> groups;
  for (DWORD f : order) {
    std::vector<DWORD> used;
    for (int k = 0; k < 3; ++k) {
      const DWORD v = src->index(size_t(f) * 3 + k);
      // Checked here for all faces, so the later loops can use the indices as they are.
      if (v >= vertices_) return D3DERR_INVALIDCALL;
      for (const auto& [b, w] : per[v]) used.push_back(b);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // A face cannot be split. With three vertices of at most four bones it needs up to 12, so a
    // palette of 12 or more passes this test.
    if (used.size() > palette_size) return D3DERR_INVALIDCALL;
    std::vector<DWORD> joined;
    if (!groups.empty() && groups.back().attribute == attr[f]) {
      std::set_union(groups.back().bones.begin(), groups.back().bones.end(), used.begin(), used.end(),
                     std::back_inserter(joined));
    }
    // Just the latest group is tried. With a palette of 4, a face using 2 and 3 joins a group of
    // 0, 1, 2; a following one using 4 would make five bones and opens a new group.
    if (groups.empty() || groups.back().attribute != attr[f] || joined.size() > palette_size) {
      groups.push_back({attr[f], {}, used});
    } else {
      groups.back().bones = joined;
    }
    groups.back().faces.push_back(f);
  }
  // Every group gets its own copy of the vertices its faces use.
  std::vector<DWORD> vorder;
  std::vector<DWORD> vgroup;
  std::vector<DWORD> indices;
  std::vector<DWORD> new_attr;
  std::vector<D3DXBONECOMBINATION> records;
  for (DWORD g = 0; g < groups.size(); ++g) {
    // Starts empty for each group: a vertex shared by two groups is duplicated, because its
    // palette slots differ between them.
    std::map<DWORD, DWORD> local;
    D3DXBONECOMBINATION r{groups[g].attribute, DWORD(new_attr.size()), DWORD(groups[g].faces.size()),
                          DWORD(vorder.size()), 0, nullptr};
    for (DWORD f : groups[g].faces) {
      for (int k = 0; k < 3; ++k) {
        const DWORD v = src->index(size_t(f) * 3 + k);
        auto it = local.find(v);
        if (it == local.end()) {
          it = local.emplace(v, DWORD(vorder.size())).first;
          vorder.push_back(v);
          // Runs parallel to vorder and tells which palette the new vertex refers to.
          vgroup.push_back(g);
        }
        indices.push_back(it->second);
      }
      new_attr.push_back(groups[g].attribute);
    }
    r.VertexCount = DWORD(vorder.size()) - r.VertexStart;
    records.push_back(r);
  }
  const DWORD nv = DWORD(vorder.size());
  // The position part becomes three weights plus four index bytes, 28 bytes with the position; the
  // other format bits are taken from the source.
  const DWORD fvf = D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | (src->GetFVF() & ~(D3DFVF_POSITION_MASK | D3DFVF_LASTBETA_UBYTE4));
  // Duplicated vertices can push a 16-bit mesh past what its indices reach.
  if (nv > 0x10000) options |= D3DXMESH_32BIT;
  // No device is attached, so GetDevice fails on the new mesh.
  auto* m = new Mesh(faces, nv, options & ~DWORD(0xFF000000u), fvf, nullptr);
  const Layout& a = src->layout();
  const Layout& b = m->layout();
  for (DWORD v = 0; v < nv; ++v) {
    const uint8_t* from = &src->vertices()[size_t(vorder[v]) * a.size];
    uint8_t* to = &m->vertices()[size_t(v) * b.size];
    std::memcpy(to, from, 12);
    auto part = [&](int x, int y, int bytes) {
      if (x >= 0 && y >= 0) std::memcpy(to + y, from + x, size_t(bytes));
    };
    part(a.normal, b.normal, 12);
    part(a.diffuse, b.diffuse, 4);
    part(a.specular, b.specular, 4);
    for (int t = 0; t < 8; ++t) part(a.tex[t], b.tex[t], 8);
    const auto& list = per[vorder[v]];
    const auto& pal = groups[vgroup[v]].bones;
    // The first three weights of the (at most four, normalised) influences;
    // the blending gives the last bone what the others leave.
    float w[3] = {0, 0, 0};
    uint8_t slot[4] = {0, 0, 0, 0};
    float total = 0.0f;
    // Dividing by the sum of the kept weights makes up for dropped bones: 0.4, 0.2, 0.2, 0.1, 0.1
    // keeps four with a sum of 0.9, and the first weight becomes 0.444. A vertex without bones
    // skips the loop below, so there is no division by zero.
    for (const auto& inf : list) total += inf.second;
    for (size_t i = 0; i < list.size(); ++i) {
      // The group's palette contains the bone, so the search finds it exactly: in a palette of 2,
      // 5, 9, bone 5 gets slot 1.
      slot[i] = uint8_t(std::lower_bound(pal.begin(), pal.end(), list[i].first) - pal.begin());
      if (i < 3) w[i] = list[i].second / total;
    }
    std::memcpy(to + b.weights, w, 12);
    std::memcpy(to + b.indices, slot, 4);
  }
  for (size_t i = 0; i < indices.size(); ++i) m->set_index(i, indices[i]);
  m->attributes() = new_attr;
  // The combination table: the records, then each record's palette.
  std::string table(records.size() * (sizeof(D3DXBONECOMBINATION) + palette_size * sizeof(DWORD)), '\0');
  auto* buffer = new ID3DXBuffer(std::move(table));
  auto* rec = static_cast<D3DXBONECOMBINATION*>(buffer->GetBufferPointer());
  auto* ids = reinterpret_cast<DWORD*>(static_cast<char*>(buffer->GetBufferPointer()) +
                                 records.size() * sizeof(D3DXBONECOMBINATION));
  for (size_t g = 0; g < records.size(); ++g) {
    rec[g] = records[g];
    // The palettes lie in the same buffer as the records, so these pointers end with it. They are
    // set after the string has moved into the buffer, as the move may change its address.
    rec[g].BoneId = ids + g * palette_size;
    // Unused palette places are marked with 0xFFFFFFFF.
    for (DWORD i = 0; i < palette_size; ++i)
      rec[g].BoneId[i] = i < groups[g].bones.size() ? groups[g].bones[i] : 0xFFFFFFFF;
  }
  if (combinations) {
    *combinations = buffer;
  } else {
    buffer->Release();
  }
  if (combination_count) *combination_count = DWORD(records.size());
  if (max_face_influences) {
    DWORD most = 0;
    // Counted per vertex and after the cut, so at most 4.
    for (const auto& list : per) most = std::max(most, DWORD(list.size()));
    *max_face_influences = most;
  }
  // Neighbours are found by position, so faces in different groups still meet across their
  // duplicated vertices.
  if (adjacency_out) m->GenerateAdjacency(0.0f, adjacency_out);
  if (face_remap) {
    DWORD at = 0;
    // The groups in turn list the old faces in the order in which the new ones were written.
    for (const Group& g : groups)
      for (DWORD f : g.faces) face_remap[at++] = f;
  }
  // One source vertex for each new vertex; duplicates make this list longer than the source's
  // vertex count.
  if (vertex_remap) *vertex_remap = make_buffer(vorder.data(), vorder.size() * sizeof(DWORD));
  *out = m;
  return D3D_OK;
}

}  // namespace

DWORD D3DXGetFVFVertexSize(DWORD fvf) { return layout_of(fvf).size; }

HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (faces == 0 || vertices == 0 || layout_of(fvf).position < 0) return D3DERR_INVALIDCALL;
  if ((options & D3DXMESH_32BIT) == 0 && vertices > 0x10000) return D3DERR_INVALIDCALL;
  *out = new Mesh(faces, vertices, options, fvf, device);
  return D3D_OK;
}

HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*) {
  auto* m = static_cast<Mesh*>(mesh);
  if (!m || m->layout().normal < 0) return D3DERR_INVALIDCALL;
  const Layout& l = m->layout();
  std::vector<uint8_t>& vb = m->vertices();
  const DWORD nv = m->GetNumVertices();
  std::vector<D3DXVECTOR3> sum(nv, D3DXVECTOR3{0, 0, 0});
  auto pos = [&](DWORD v) {
    D3DXVECTOR3 p;
    std::memcpy(&p, &vb[size_t(v) * l.size], 12);
    return p;
  };
  for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
    DWORD i[3] = {m->index(size_t(f) * 3), m->index(size_t(f) * 3 + 1), m->index(size_t(f) * 3 + 2)};
    // A face with an index out of range adds nothing.
    if (i[0] >= nv || i[1] >= nv || i[2] >= nv) continue;
    D3DXVECTOR3 a = pos(i[0]), b = pos(i[1]), c = pos(i[2]);
    D3DXVECTOR3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z}, n;
    D3DXVec3Cross(&n, &e1, &e2);
    // Made unit length before adding, so large and small faces count the same. A face without area
    // adds a zero vector.
    D3DXVec3Normalize(&n, &n);
    for (DWORD v : i) sum[v] = D3DXVECTOR3{sum[v].x + n.x, sum[v].y + n.y, sum[v].z + n.z};
  }
  for (DWORD v = 0; v < nv; ++v) {
    // Faces are blended where they share an index; separate vertices at the same place keep
    // separate normals. A vertex no face uses gets a zero normal.
    D3DXVec3Normalize(&sum[v], &sum[v]);
    std::memcpy(&vb[size_t(v) * l.size + size_t(l.normal)], &sum[v], 12);
  }
  return D3D_OK;
}

HRESULT D3DXCreateSkinInfoFVF(DWORD vertices, DWORD, DWORD bones, ID3DXSkinInfo** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = new SkinInfo(vertices, bones);
  return D3D_OK;
}

HRESULT D3DXFrameDestroy(D3DXFRAME* frame, ID3DXAllocateHierarchy* alloc) {
  if (!frame || !alloc) return D3DERR_INVALIDCALL;
  for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c;) {
    // Read before the container is destroyed, since the link lies inside it.
    D3DXMESHCONTAINER* next = c->pNextMeshContainer;
    alloc->DestroyMeshContainer(c);
    c = next;
  }
  // Siblings and children go first because their links are in this frame. The call also takes the
  // siblings that follow the frame, so passing the root frees the whole tree; just this frame's
  // own result is returned.
  if (frame->pFrameSibling) D3DXFrameDestroy(frame->pFrameSibling, alloc);
  if (frame->pFrameFirstChild) D3DXFrameDestroy(frame->pFrameFirstChild, alloc);
  return alloc->DestroyFrame(frame);
}
