// Mesh data objects of a .x file as meshes in system memory.
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3dx_effect.h"
#include "platform/d3dx_mesh.h"
#include "platform/d3dx_xfile.h"

namespace {

// Reads packed data, refusing to run past its end.
class Data {
 public:
  // A failed lock is kept as zero bytes, so the first read turns ok() false and the null pointer
  // is not followed.
  explicit Data(ID3DXFileData* d) : object_(d) {
    if (d->Lock(&size_, reinterpret_cast<const void**>(&p_)) != S_OK) size_ = 0, p_ = nullptr;
  }
  ~Data() { object_->Unlock(); }
  bool ok() const { return ok_; }
  size_t left() const { return size_ - at_; }
  uint32_t u32() {
    uint32_t v = 0;
    take(&v, 4);
    return v;
  }
  uint16_t u16() {
    uint16_t v = 0;
    take(&v, 2);
    return v;
  }
  float f32() {
    float v = 0;
    take(&v, 4);
    return v;
  }
  // The packed data holds a pointer here, not the characters. Callers copy the string while their
  // Data still holds the lock.
  const char* str() {
    const char* v = nullptr;
    take(&v, sizeof v);
    return v;
  }
  // A count of items of at least `bytes` each that the data can hold.
  uint32_t count(size_t bytes) {
    const uint32_t n = u32();
    // Dividing avoids the overflow that n * bytes could have. With 100 bytes left and 12 per item,
    // 8 passes and 9 fails. A failed count comes back as 0, so callers can size a vector with it
    // directly.
    if (bytes && n > left() / bytes) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  // After one failure every later read fails too and leaves the caller's zero in place, so a whole
  // record can be read first and ok() tested once at the end. at_ never passes size_, so the
  // subtraction cannot wrap.
  void take(void* out, size_t n) {
    if (!ok_ || n > size_ - at_) {
      ok_ = false;
      return;
    }
    std::memcpy(out, p_ + at_, n);
    at_ += n;
  }
  ID3DXFileData* object_;
  SIZE_T size_ = 0;
  const uint8_t* p_ = nullptr;
  size_t at_ = 0;
  bool ok_ = true;
};

// An output vertex as a pair of indices, into the positions and into the normals.
struct Corner {
  DWORD position;
  DWORD normal;  // 0xFFFFFFFF without normals
};

// The texture name is owned here; m.pTextureFilename is set only when the records are packed into
// the caller's buffer.
struct Material {
  D3DXMATERIAL m{};
  std::string texture;
};

// Takes eleven floats in order: diffuse with alpha, power, specular and emissive. The last two
// carry no alpha, so it is set to 1. A texture name that is absent or unreadable leaves the string
// empty and the material still counts as read.
bool read_material(ID3DXFileData* d, Material* out) {
  Data data(d);
  float v[11];
  for (float& x : v) x = data.f32();
  if (!data.ok()) return false;
  D3DMATERIAL9& m = out->m.MatD3D;
  m.Diffuse = {v[0], v[1], v[2], v[3]};
  m.Power = v[4];
  m.Specular = {v[5], v[6], v[7], 1.0f};
  m.Emissive = {v[8], v[9], v[10], 1.0f};
  m.Ambient = {0, 0, 0, 1.0f};
  D3DXFileEachChild(d, [&](ID3DXFileData* c) {
    if (!(D3DXFileType(c) == TID_D3DRMTextureFilename)) return;
    Data t(c);
    const char* name = t.str();
    if (t.ok() && name) out->texture = name;
  });
  return true;
}

}  // namespace

// Reads everything into local vectors, checks all indices, splits positions into vertices, and
// only then creates the mesh and fills the optional outputs. These are cleared first, so a failure
// after that point leaves them null or zero. The later steps index without checks and rely on the
// validation done here.
HRESULT D3DXLoadSkinMeshFromXof(ID3DXFileData* object, DWORD options, IDirect3DDevice9* device,
                                ID3DXBuffer** adjacency, ID3DXBuffer** materials, ID3DXBuffer** effects,
                                DWORD* material_count, ID3DXSkinInfo** skin, ID3DXMesh** mesh) {
  if (!object || !mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (adjacency) *adjacency = nullptr;
  if (materials) *materials = nullptr;
  if (effects) *effects = nullptr;
  if (skin) *skin = nullptr;
  if (material_count) *material_count = 0;
  if (!(D3DXFileType(object) == TID_D3DRMMesh)) return D3DXFERR_BADTYPE;

  // Positions and polygons.
  std::vector<D3DXVECTOR3> positions;
  std::vector<std::vector<DWORD>> polygons;
  {
    Data d(object);
    const uint32_t nv = d.count(12);
    positions.resize(nv);
    // Items in braces are evaluated left to right, which keeps x, y, z in stored order; function
    // arguments would not promise that.
    for (auto& p : positions) p = {d.f32(), d.f32(), d.f32()};
    const uint32_t nf = d.count(4);
    polygons.resize(nf);
    for (auto& poly : polygons) {
      const uint32_t k = d.count(4);
      poly.resize(k);
      for (DWORD& i : poly) i = d.u32();
      // A corner count the data cannot hold was read as 0, so truncated polygons also end here.
      if (k < 3) return D3DXFERR_BADVALUE;
      for (DWORD i : poly)
        if (i >= nv) return D3DXFERR_BADVALUE;
    }
    if (!d.ok() || nv == 0 || nf == 0) return D3DXFERR_BADVALUE;
  }

  std::vector<D3DXVECTOR3> normals;
  std::vector<std::vector<DWORD>> normal_faces;
  std::vector<float> uv;
  // Opaque white stands for positions that the colour list does not name.
  std::vector<std::pair<bool, D3DCOLOR>> colours(positions.size(), {false, 0xFFFFFFFFu});
  bool has_uv = false, has_colours = false;
  std::vector<DWORD> face_material;
  std::vector<Material> mats;
  // One bone's influences. The two vectors run in parallel, and `vertices` holds position indices,
  // not indices of the final split vertices.
  struct Weights {
    std::string bone;
    std::vector<DWORD> vertices;
    std::vector<float> weights;
    D3DXMATRIX offset;
  };
  std::vector<Weights> bones;
  // The callback returns nothing, so an error in a child is noted here and tested once all
  // children have been visited.
  HRESULT bad = S_OK;
  D3DXFileEachChild(object, [&](ID3DXFileData* c) {
    const GUID t = D3DXFileType(c);
    if (t == TID_D3DRMMeshNormals) {
      Data d(c);
      normals.resize(d.count(12));
      for (auto& n : normals) n = {d.f32(), d.f32(), d.f32()};
      normal_faces.resize(d.count(4));
      for (auto& poly : normal_faces) {
        poly.resize(d.count(4));
        for (DWORD& i : poly) i = d.u32();
      }
      if (!d.ok()) bad = D3DXFERR_BADVALUE;
    } else if (t == TID_D3DRMMeshTextureCoords) {
      Data d(c);
      const uint32_t n = d.count(8);
      // Sized by the positions, not by the count in the data: missing coordinates stay 0, 0 and
      // surplus ones are read but dropped.
      uv.assign(positions.size() * 2, 0.0f);
      for (uint32_t i = 0; i < n; ++i) {
        const float u = d.f32(), v = d.f32();
        if (i < positions.size()) uv[i * 2] = u, uv[i * 2 + 1] = v;
      }
      has_uv = d.ok();
      if (!d.ok()) bad = D3DXFERR_BADVALUE;
    } else if (t == TID_D3DRMMeshVertexColors) {
      Data d(c);
      // An entry takes 20 bytes: a 4-byte position index and four floats.
      const uint32_t n = d.count(20);
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = d.u32();
        float rgba[4] = {d.f32(), d.f32(), d.f32(), d.f32()};
        // Clamps and rounds to a byte: 0.5 gives 127.5 + 0.5 = 128. Writing the test as !(x > 0)
        // sends NaN to 0 as well, before the conversion to an integer.
        auto byte = [](float x) { return DWORD(!(x > 0) ? 0 : x >= 1 ? 255 : DWORD(x * 255.0f + 0.5f)); };
        if (at < colours.size())
          colours[at] = {true, byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2])};
      }
      has_colours = d.ok();
      if (!d.ok()) bad = D3DXFERR_BADVALUE;
    } else if (t == TID_D3DRMMeshMaterialList) {
      {
        Data d(c);
        // The leading material count is skipped; the number of materials comes from the child
        // objects that are read below.
        d.u32();
        face_material.resize(d.count(4));
        for (DWORD& m : face_material) m = d.u32();
        if (!d.ok()) bad = D3DXFERR_BADVALUE;
      }
      D3DXFileEachChild(c, [&](ID3DXFileData* m) {
        if (!(D3DXFileType(m) == TID_D3DRMMaterial)) return;
        Material mat;
        if (read_material(m, &mat)) {
          mats.push_back(std::move(mat));
        } else {
          bad = D3DXFERR_BADVALUE;
        }
      });
    } else if (t == DXFILEOBJ_SkinWeights) {
      Data d(c);
      Weights w;
      const char* name = d.str();
      w.bone = name ? name : "";
      // Eight bytes per influence, but stored as all indices, then all weights, then the sixteen
      // floats of the offset matrix.
      const uint32_t n = d.count(8);
      w.vertices.resize(n);
      w.weights.resize(n);
      for (DWORD& v : w.vertices) v = d.u32();
      for (float& x : w.weights) x = d.f32();
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) w.offset.m[r][k] = d.f32();
      // The skin step uses these values to index made_from without a further check.
      for (DWORD v : w.vertices)
        if (v >= positions.size()) bad = D3DXFERR_BADVALUE;
      if (!d.ok()) bad = D3DXFERR_BADVALUE;
      bones.push_back(std::move(w));
    }
  });
  if (bad != S_OK) return bad;
  // Normals name one corner normal for every corner of every face.
  if (!normal_faces.empty() && normal_faces.size() != polygons.size()) return D3DXFERR_BADVALUE;
  // Normals without a face list are ignored, as nothing ties them to corners.
  const bool has_normals = !normals.empty() && normal_faces.size() == polygons.size();
  if (has_normals)
    for (size_t f = 0; f < polygons.size(); ++f) {
      if (normal_faces[f].size() != polygons[f].size()) return D3DXFERR_BADVALUE;
      for (DWORD i : normal_faces[f])
        if (i >= normals.size()) return D3DXFERR_BADVALUE;
    }
  if (!face_material.empty() && mats.empty()) return D3DXFERR_BADVALUE;
  for (DWORD m : face_material)
    if (m >= mats.size()) return D3DXFERR_BADVALUE;

  // Vertices: one per distinct (position, normal) pair, in first-use order
  // after the positions themselves, so a file without split normals keeps
  // its numbering.
  std::map<std::pair<DWORD, DWORD>, DWORD> made;
  std::vector<Corner> vertices;
  // The normal each position meets first stays with its original vertex number. With 8 positions,
  // if position 5 is used with normal 2 and later with normal 7, vertex 5 is (5, 2) and (5, 7)
  // becomes a new vertex, numbered 8 if it is the first split.
  std::vector<DWORD> first_normal(positions.size(), 0xFFFFFFFF);
  if (has_normals)
    for (size_t f = 0; f < polygons.size(); ++f)
      for (size_t k = 0; k < polygons[f].size(); ++k)
        if (first_normal[polygons[f][k]] == 0xFFFFFFFF) first_normal[polygons[f][k]] = normal_faces[f][k];
  // Positions no face uses get a vertex too, since vertex p must stand for position p.
  for (DWORD p = 0; p < positions.size(); ++p) {
    vertices.push_back({p, first_normal[p]});
    made[{p, first_normal[p]}] = p;
  }
  std::vector<DWORD> indices;
  std::vector<DWORD> attributes;
  for (size_t f = 0; f < polygons.size(); ++f) {
    std::vector<DWORD> corner(polygons[f].size());
    for (size_t k = 0; k < corner.size(); ++k) {
      const DWORD p = polygons[f][k];
      const DWORD n = has_normals ? normal_faces[f][k] : 0xFFFFFFFF;
      auto it = made.find({p, n});
      if (it == made.end()) {
        it = made.emplace(std::make_pair(p, n), DWORD(vertices.size())).first;
        vertices.push_back({p, n});
      }
      corner[k] = it->second;
    }
    // Faces beyond the end of the list take its last entry, so a list of one covers the whole
    // mesh.
    const DWORD material = face_material.empty() ? 0 : f < face_material.size() ? face_material[f] : face_material.back();
    // Splits the polygon into a fan around its first corner: corners 0 1 2 3 give (0, 1, 2) and
    // (0, 2, 3). One attribute goes with each triangle, so attributes.size() is the face count.
    for (size_t k = 1; k + 1 < corner.size(); ++k) {
      indices.insert(indices.end(), {corner[0], corner[k], corner[k + 1]});
      attributes.push_back(material);
    }
  }

  const DWORD fvf = D3DFVF_XYZ | (has_normals ? D3DFVF_NORMAL : 0) | (has_colours ? D3DFVF_DIFFUSE : 0) |
                    (has_uv ? D3DFVF_TEX1 : 0);
  // 16-bit indices reach 0xFFFF, which is enough for exactly 0x10000 vertices; one more needs 32
  // bits.
  if (vertices.size() > 0x10000) options |= D3DXMESH_32BIT;
  ID3DXMesh* out = nullptr;
  HRESULT hr = D3DXCreateMeshFVF(DWORD(attributes.size()), DWORD(vertices.size()), options, fvf, device, &out);
  if (hr != D3D_OK) return hr;
  {
    uint8_t* vb = nullptr;
    out->LockVertexBuffer(0, reinterpret_cast<void**>(&vb));
    const DWORD stride = out->GetNumBytesPerVertex();
    for (size_t v = 0; v < vertices.size(); ++v) {
      // The fields must be written in the order the vertex format lays down: position, normal,
      // diffuse, texture coordinates. With all four a vertex takes 12 + 12 + 4 + 8 = 36 bytes.
      uint8_t* at = vb + v * stride;
      const DWORD p = vertices[v].position;
      std::memcpy(at, &positions[p], 12);
      at += 12;
      if (has_normals) {
        // A vertex whose position no face uses still has 0xFFFFFFFF here and gets a zero normal.
        const D3DXVECTOR3 n = vertices[v].normal < normals.size() ? normals[vertices[v].normal] : D3DXVECTOR3{0, 0, 0};
        std::memcpy(at, &n, 12);
        at += 12;
      }
      if (has_colours) {
        std::memcpy(at, &colours[p].second, 4);
        at += 4;
      }
      if (has_uv) std::memcpy(at, &uv[size_t(p) * 2], 8);
    }
    out->UnlockVertexBuffer();
    void* ib = nullptr;
    out->LockIndexBuffer(0, &ib);
    for (size_t i = 0; i < indices.size(); ++i) {
      // The caller may have asked for 32-bit indices on a small mesh, so the width comes from the
      // mesh and not from the vertex count.
      if (out->GetOptions() & D3DXMESH_32BIT) {
        static_cast<uint32_t*>(ib)[i] = indices[i];
      } else {
        static_cast<uint16_t*>(ib)[i] = uint16_t(indices[i]);
      }
    }
    out->UnlockIndexBuffer();
    DWORD* attr = nullptr;
    out->LockAttributeBuffer(0, &attr);
    std::memcpy(attr, attributes.data(), attributes.size() * sizeof(DWORD));
    out->UnlockAttributeBuffer();
  }

  if (adjacency) {
    // Three entries per triangle, one for each edge.
    std::vector<DWORD> adj(attributes.size() * 3);
    out->GenerateAdjacency(0.0f, adj.data());
    *adjacency = new ID3DXBuffer(std::string(reinterpret_cast<const char*>(adj.data()), adj.size() * sizeof(DWORD)));
  }
  if (materials) {
    // The records, then their texture names.
    size_t bytes = mats.size() * sizeof(D3DXMATERIAL);
    for (const Material& m : mats) bytes += m.texture.empty() ? 0 : m.texture.size() + 1;
    // Allocated at its full size at once, because the records store pointers to names inside this
    // same buffer. Those pointers last only as long as the buffer does. An empty name takes no
    // bytes and leaves a null pointer.
    auto* buffer = new ID3DXBuffer(std::string(bytes, '\0'));
    char* base = static_cast<char*>(buffer->GetBufferPointer());
    char* names = base + mats.size() * sizeof(D3DXMATERIAL);
    for (size_t i = 0; i < mats.size(); ++i) {
      D3DXMATERIAL m = mats[i].m;
      m.pTextureFilename = nullptr;
      if (!mats[i].texture.empty()) {
        std::memcpy(names, mats[i].texture.c_str(), mats[i].texture.size() + 1);
        m.pTextureFilename = names;
        names += mats[i].texture.size() + 1;
      }
      std::memcpy(base + i * sizeof(D3DXMATERIAL), &m, sizeof m);
    }
    *materials = buffer;
  }
  if (material_count) *material_count = DWORD(mats.size());
  if (skin) {
    ID3DXSkinInfo* s = nullptr;
    D3DXCreateSkinInfoFVF(DWORD(vertices.size()), fvf, DWORD(bones.size()), &s);
    // The reverse of Corner::position. If position 5 was split into vertices 5 and 8, both get its
    // weight; otherwise the mesh would tear along the split when the bone moves.
    std::vector<std::vector<DWORD>> made_from(positions.size());
    for (DWORD v = 0; v < vertices.size(); ++v) made_from[vertices[v].position].push_back(v);
    for (DWORD b = 0; b < bones.size(); ++b) {
      // A position's weight reaches every vertex made from it.
      std::vector<DWORD> vs;
      std::vector<float> ws;
      for (size_t i = 0; i < bones[b].vertices.size(); ++i)
        for (DWORD v : made_from[bones[b].vertices[i]]) vs.push_back(v), ws.push_back(bones[b].weights[i]);
      s->SetBoneName(b, bones[b].bone.c_str());
      s->SetBoneOffsetMatrix(b, &bones[b].offset);
      s->SetBoneInfluence(b, DWORD(vs.size()), vs.data(), ws.data());
    }
    *skin = s;
  }
  *mesh = out;
  return D3D_OK;
}
