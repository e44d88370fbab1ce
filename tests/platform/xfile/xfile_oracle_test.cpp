// Every project-authored .x model, text and binary, read by this layer and
// by an independent importer: frames, meshes, materials, skin weights and
// animation keys must agree. The importer is asked to keep the file's own
// (left-handed) space, so positions, normals, coordinates and matrices
// compare as stored; its quaternions are the conjugates of the file's.
#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mkxfile/scenes.h"
#include "platform/d3dx_effect.h"
#include "platform/d3dx_mesh.h"
#include "platform/d3dx_xfile.h"

namespace {

// Any result but S_OK becomes an empty string, so callers treat an object without a readable name
// as unnamed.
std::string name_of(ID3DXFileData* d) {
  char b[256];
  SIZE_T n = sizeof b;
  return d->GetName(b, &n) == S_OK ? std::string(b) : std::string();
}

GUID type_of(ID3DXFileData* d) {
  GUID g{};
  d->GetType(&g);
  return g;
}

// Each returned child holds a reference that the caller gives back through release() once it is
// done with the list. A child that cannot be fetched is left out, so positions here need not match
// the file's child indices.
std::vector<ID3DXFileData*> children(ID3DXFileData* d) {
  std::vector<ID3DXFileData*> out;
  SIZE_T n = 0;
  d->GetChildren(&n);
  for (SIZE_T i = 0; i < n; ++i) {
    ID3DXFileData* c = nullptr;
    if (d->GetChild(i, &c) == S_OK) out.push_back(c);
  }
  return out;
}

void release(std::vector<ID3DXFileData*>& v) {
  for (ID3DXFileData* d : v) d->Release();
}

// A triangle corner as both readers give it, rounded for comparison.
std::string corner(const float p[3], const float* n, const float* uv) {
  char b[160];
  std::snprintf(b, sizeof b, "(%.3f %.3f %.3f|%.3f %.3f %.3f|%.3f %.3f)", p[0], p[1], p[2], n ? n[0] : 0.0f,
                n ? n[1] : 0.0f, n ? n[2] : 0.0f, uv ? uv[0] : 0.0f, uv ? uv[1] : 0.0f);
  return b;
}

// A triangle as its corners, starting at the least one, winding kept.
std::string triangle(std::string a, std::string b, std::string c, const std::string& material) {
  // The two swaps rotate left: (C, A, B) becomes (A, B, C) in one pass. A rotation keeps the
  // winding, so a flipped triangle still compares as different. Using <= lets the loop end when
  // corners are equal.
  while (!(a <= b && a <= c)) {
    std::swap(a, b);
    std::swap(b, c);
  }
  return material + ":" + a + b + c;
}

// Rotation values are ordered w, x, y, z; position and scale values are x, y, z.
struct Key {
  double time;
  std::vector<float> value;
};
// Keys by set, target frame and channel ('r', 'p', 's').
using Keys = std::map<std::string, std::vector<Key>>;

// The common form that ours() and theirs_node() both fill, free of vertex numbering and mesh
// order. Only ours() fills keys; the test compares those with the importer's channels directly.
struct Model {
  std::map<std::string, std::string> parent;  // named frames
  // Sixteen floats in the file's order, row by row, with the translation in elements 12 to 14.
  std::map<std::string, std::vector<float>> matrix;
  // A multiset, so a triangle that one reader drops or doubles shows up as a difference.
  std::multiset<std::string> triangles;
  // Both readers store the property text as key and value alike, so materials with equal
  // properties fall into one entry and the material's own name is not compared.
  std::map<std::string, std::string> materials;  // name -> properties
  std::multiset<std::string> weights;              // bone:position:weight
  Keys keys;
};

std::string material_text(const float d[4], float power, const std::string& texture) {
  char b[200];
  std::snprintf(b, sizeof b, "%.3f %.3f %.3f %.3f p%.1f %s", d[0], d[1], d[2], d[3], power, texture.c_str());
  return b;
}

// Takes the rotation out of a matrix that may also scale. Each of the three rows is divided by its
// length first, because the D3DX conversion expects a pure rotation; a row of zero length has no
// direction and must not be passed. The result is reordered from x, y, z, w to w first, as Key
// holds it.
void quaternion_of(const float m[16], float q[4]) {
  D3DXMATRIX r;
  std::memcpy(&r, m, 64);
  for (int row = 0; row < 3; ++row) {
    const float len = std::sqrt(r.m[row][0] * r.m[row][0] + r.m[row][1] * r.m[row][1] + r.m[row][2] * r.m[row][2]);
    for (int k = 0; k < 3; ++k) r.m[row][k] /= len;
  }
  D3DXQUATERNION x;
  D3DXQuaternionRotationMatrix(&x, &r);
  q[0] = x.w, q[1] = x.x, q[2] = x.y, q[3] = x.z;
}

// Turns one mesh object into triangles, materials and weights. Vertices are written out by value,
// since the importer numbers its vertices differently.
void read_mesh(ID3DXFileData* d, Model* m) {
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  ID3DXSkinInfo* skin = nullptr;
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXLoadSkinMeshFromXof(d, D3DXMESH_SYSTEMMEM, nullptr, nullptr, &materials, nullptr, &count, &skin, &mesh),
            S_OK)
      << D3DXFileLastError();
  const auto* mats = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
  std::vector<std::string> names;
  for (DWORD i = 0; i < count; ++i) {
    const D3DMATERIAL9& x = mats[i].MatD3D;
    const float diffuse[4] = {x.Diffuse.r, x.Diffuse.g, x.Diffuse.b, x.Diffuse.a};
    const std::string text = material_text(diffuse, x.Power, mats[i].pTextureFilename ? mats[i].pTextureFilename : "");
    names.push_back(text);
    m->materials[text] = text;
  }
  const DWORD fvf = mesh->GetFVF(), stride = mesh->GetNumBytesPerVertex();
  uint8_t* vb = nullptr;
  void* ib = nullptr;
  DWORD* attr = nullptr;
  mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vb));
  mesh->LockIndexBuffer(0, &ib);
  mesh->LockAttributeBuffer(0, &attr);
  const int normal = (fvf & D3DFVF_NORMAL) ? 12 : -1;
  // Byte offset of the coordinates in the fixed vertex order of position, normal, diffuse,
  // texture. With all of them it is 12 + 12 + 4 = 28; with position and coordinates only it is 12.
  // -1 marks an absent channel.
  const int uv = (fvf & D3DFVF_TEX1) ? 12 + (normal >= 0 ? 12 : 0) + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) : -1;
  auto at = [&](DWORD v) {
    const float* p = reinterpret_cast<const float*>(vb + size_t(v) * stride);
    return corner(p, normal >= 0 ? p + 3 : nullptr,
                  uv >= 0 ? reinterpret_cast<const float*>(vb + size_t(v) * stride + uv) : nullptr);
  };
  // Indices are 16 bits wide unless the mesh was made with the 32-bit option; reading with the
  // wrong width would pair up or split indices.
  const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
  auto index = [&](size_t i) { return wide ? static_cast<uint32_t*>(ib)[i] : static_cast<uint16_t*>(ib)[i]; };
  // A face's attribute is its index into the material list. An index past the end, as in a mesh
  // with no materials, gives an empty material, which is also what theirs_node() uses for the
  // importer's default.
  for (DWORD f = 0; f < mesh->GetNumFaces(); ++f)
    m->triangles.insert(triangle(at(index(f * 3)), at(index(f * 3 + 1)), at(index(f * 3 + 2)),
                                 attr[f] < names.size() ? names[attr[f]] : ""));
  // Influences name vertices by index, so each is looked up in the vertex buffer and recorded by
  // position. That needs the mesh to stay alive until this loop ends.
  for (DWORD b = 0; b < skin->GetNumBones(); ++b) {
    std::vector<DWORD> vs(skin->GetNumBoneInfluences(b));
    std::vector<float> ws(vs.size());
    if (!vs.empty()) skin->GetBoneInfluence(b, vs.data(), ws.data());
    for (size_t i = 0; i < vs.size(); ++i) {
      const float* p = reinterpret_cast<const float*>(vb + size_t(vs[i]) * stride);
      char t[128];
      std::snprintf(t, sizeof t, "%s:%.3f %.3f %.3f:%.3f", skin->GetBoneName(b), p[0], p[1], p[2], ws[i]);
      m->weights.insert(t);
    }
  }
  mesh->Release();
  skin->Release();
  materials->Release();
}

// Walks the frame tree depth first. An unnamed frame records neither parent nor matrix, but its
// meshes and child frames are still read.
void read_frame(ID3DXFileData* d, const std::string& parent, Model* m) {
  const std::string name = name_of(d);
  if (!name.empty()) m->parent[name] = parent;
  auto kids = children(d);
  for (ID3DXFileData* c : kids) {
    const GUID t = type_of(c);
    if (t == TID_D3DRMFrameTransformMatrix && !name.empty()) {
      SIZE_T size = 0;
      const void* data = nullptr;
      c->Lock(&size, &data);
      ASSERT_EQ(size, 64u);
      // Copied out while the data is locked, since the pointer is only good until Unlock.
      m->matrix[name].assign(static_cast<const float*>(data), static_cast<const float*>(data) + 16);
      c->Unlock();
    } else if (t == TID_D3DRMFrame) {
      read_frame(c, name, m);
    } else if (t == TID_D3DRMMesh) {
      read_mesh(c, m);
    }
  }
  release(kids);
}

void read_set(ID3DXFileData* d, Model* m) {
  const std::string set = name_of(d);
  auto animations = children(d);
  for (ID3DXFileData* a : animations) {
    std::string target;
    auto parts = children(a);
    // The target is found in a pass of its own because the frame reference may come after the keys
    // among the children, and every key's map entry needs the name.
    for (ID3DXFileData* p : parts)
      if (p->IsReference()) target = name_of(p);
    for (ID3DXFileData* p : parts) {
      if (!(type_of(p) == TID_D3DRMAnimationKey)) continue;
      SIZE_T size = 0;
      const void* data = nullptr;
      p->Lock(&size, &data);
      // The data is a run of 32-bit words: key type, key count, then for each key its time, its
      // value count and the values. A first rotation key with four values starts at word 2 and the
      // second at 2 + 2 + 4 = 8.
      const auto* w = static_cast<const uint32_t*>(data);
      const uint32_t type = w[0], n = w[1];
      size_t at = 2;
      for (uint32_t k = 0; k < n; ++k) {
        const uint32_t time = w[at], values = w[at + 1];
        std::vector<float> v(values);
        // The words hold float bit patterns, so they are copied as bytes; a numeric conversion
        // would change them.
        std::memcpy(v.data(), w + at + 2, values * 4);
        at += 2 + values;
        const std::string base = set + "/" + target + "/";
        if (type == 0) {
          // Negating x, y and z gives the conjugate, which is the importer's convention.
          m->keys[base + "r"].push_back({double(time), {v[0], -v[1], -v[2], -v[3]}});
        } else if (type == 1 || type == 2) {
          m->keys[base + (type == 1 ? "s" : "p")].push_back({double(time), v});
        } else if (type == 4) {
          // A matrix key is split into rotation, position and scale with one shared time, because
          // the importer's channels are separate. This rotation is computed from the matrix, not
          // read as a stored quaternion, so it is not conjugated.
          float q[4];
          quaternion_of(v.data(), q);
          m->keys[base + "r"].push_back({double(time), {q[0], q[1], q[2], q[3]}});
          m->keys[base + "p"].push_back({double(time), {v[12], v[13], v[14]}});
          // Scale along an axis is the length of that row: a row of (0, 2, 0) gives 2. Lengths are
          // never negative, so a mirroring sign is not kept.
          const auto len = [&](int r) { return std::sqrt(v[r * 4] * v[r * 4] + v[r * 4 + 1] * v[r * 4 + 1] + v[r * 4 + 2] * v[r * 4 + 2]); };
          m->keys[base + "s"].push_back({double(time), {len(0), len(1), len(2)}});
        }
      }
      p->Unlock();
    }
    release(parts);
  }
  release(animations);
}

// Reads the bytes through this layer. The checks are EXPECT because gtest's ASSERT macros cannot
// be used in a function that returns a value.
Model ours(const std::string& bytes) {
  Model m;
  ID3DXFile* file = nullptr;
  D3DXFileCreate(&file);
  // Templates are registered before the enumeration object is created, since parsing needs them to
  // know the layout of the objects.
  EXPECT_EQ(file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES), S_OK) << D3DXFileLastError();
  EXPECT_EQ(file->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES), S_OK) << D3DXFileLastError();
  D3DXF_FILELOADMEMORY memory{bytes.data(), bytes.size()};
  ID3DXFileEnumObject* e = nullptr;
  EXPECT_EQ(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &e), S_OK) << D3DXFileLastError();
  if (e) {
    SIZE_T n = 0;
    e->GetChildren(&n);
    for (SIZE_T i = 0; i < n; ++i) {
      ID3DXFileData* d = nullptr;
      e->GetChild(i, &d);
      const GUID t = type_of(d);
      if (t == TID_D3DRMFrame) read_frame(d, "", &m);
      if (t == TID_D3DRMMesh) read_mesh(d, &m);
      if (t == TID_D3DRMAnimationSet) read_set(d, &m);
      d->Release();
    }
    e->Release();
  }
  file->Release();
  return m;
}

void theirs_node(const aiScene* s, const aiNode* n, const std::string& parent, bool root, Model* m) {
  const std::string name = n->mName.C_Str();
  // A root whose name starts with '$' is the importer's own addition, not a frame of the file. It
  // is skipped, and its children then count as top-level frames.
  const bool named = !name.empty() && !(root && name[0] == '$');
  if (named) {
    m->parent[name] = parent;
    const aiMatrix4x4& t = n->mTransformation;  // column vectors: the transpose
    // Elements are listed column by column, so the translation in a4, b4 and c4 lands in slots 12
    // to 14, as in the file.
    m->matrix[name] = {t.a1, t.b1, t.c1, t.d1, t.a2, t.b2, t.c2, t.d2, t.a3, t.b3, t.c3, t.d3, t.a4, t.b4, t.c4, t.d4};
  }
  for (unsigned i = 0; i < n->mNumMeshes; ++i) {
    const aiMesh* mesh = s->mMeshes[n->mMeshes[i]];
    const aiMaterial* mat = s->mMaterials[mesh->mMaterialIndex];
    aiColor4D d;
    float power = 0;
    aiString tex;
    aiGetMaterialColor(mat, AI_MATKEY_COLOR_DIFFUSE, &d);
    aiGetMaterialFloatArray(mat, AI_MATKEY_SHININESS, &power, nullptr);
    if (aiGetMaterialTexture(mat, aiTextureType_DIFFUSE, 0, &tex, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) !=
        aiReturn_SUCCESS)
      tex.Set("");
    const float diffuse[4] = {d.r, d.g, d.b, d.a};
    // A mesh without a material list gets the importer's unnamed default.
    aiString mat_name;
    aiGetMaterialString(mat, AI_MATKEY_NAME, &mat_name);
    const std::string material = mat_name.length ? material_text(diffuse, power, tex.C_Str()) : "";
    if (!material.empty()) m->materials[material] = material;
    auto at = [&](unsigned v) {
      const float p[3] = {mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z};
      float nn[3], uv[2];
      if (mesh->mNormals) nn[0] = mesh->mNormals[v].x, nn[1] = mesh->mNormals[v].y, nn[2] = mesh->mNormals[v].z;
      if (mesh->HasTextureCoords(0)) uv[0] = mesh->mTextureCoords[0][v].x, uv[1] = mesh->mTextureCoords[0][v].y;
      return corner(p, mesh->mNormals ? nn : nullptr, mesh->HasTextureCoords(0) ? uv : nullptr);
    };
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      // Taking exactly three indices relies on the triangulate step requested at import.
      m->triangles.insert(triangle(at(face.mIndices[0]), at(face.mIndices[1]), at(face.mIndices[2]), material));
    }
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
      const aiBone* bone = mesh->mBones[b];
      for (unsigned w = 0; w < bone->mNumWeights; ++w) {
        const aiVector3D& p = mesh->mVertices[bone->mWeights[w].mVertexId];
        char t[1200];
        std::snprintf(t, sizeof t, "%s:%.3f %.3f %.3f:%.3f", bone->mName.C_Str(), p.x, p.y, p.z,
                      bone->mWeights[w].mWeight);
        m->weights.insert(t);
      }
    }
  }
  // Below an unnamed node the last named ancestor is passed on as parent.
  for (unsigned i = 0; i < n->mNumChildren; ++i) theirs_node(s, n->mChildren[i], named ? name : parent, false, m);
}

// The importer repeats each corner once per face that uses it, so weights
// are compared as a set of distinct entries.
std::set<std::string> distinct(const std::multiset<std::string>& v) { return {v.begin(), v.end()}; }

// The counts must match before the loop, which indexes both lists together. Times must be equal
// exactly; values may differ by 1e-4.
void expect_keys(const std::vector<Key>& mine, const aiVectorKey* k, unsigned n, const std::string& what) {
  ASSERT_EQ(mine.size(), n) << what;
  for (unsigned i = 0; i < n; ++i) {
    EXPECT_EQ(mine[i].time, k[i].mTime) << what;
    EXPECT_NEAR(mine[i].value[0], k[i].mValue.x, 1e-4) << what;
    EXPECT_NEAR(mine[i].value[1], k[i].mValue.y, 1e-4) << what;
    EXPECT_NEAR(mine[i].value[2], k[i].mValue.z, 1e-4) << what;
  }
}

class XFileOracle : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(XFileOracle, AgreesWithTheIndependentImporter) {
  const auto& [scene_name, binary] = GetParam();
  const xscenes::Scene scene = xscenes::by_name(scene_name);
  const std::string bytes = binary ? xwrite::binary(scene.top) : xwrite::text(scene.top);
  const Model mine = ours(bytes);

  // Bytes in memory have no file name, so the "x" hint tells the importer which format to try.
  const aiScene* s = aiImportFileFromMemory(bytes.data(), unsigned(bytes.size()),
                                            aiProcess_ConvertToLeftHanded | aiProcess_Triangulate, "x");
  ASSERT_NE(s, nullptr) << aiGetErrorString();
  Model other;
  theirs_node(s, s->mRootNode, "", true, &other);

  // Two empty models would agree on everything, so a read that yields no geometry has to fail
  // here.
  EXPECT_FALSE(mine.triangles.empty());
  EXPECT_EQ(mine.parent, other.parent);
  // The importer's side has a matrix for every named node, while this layer records one only where
  // the file has it, so the sizes match only if each named frame carries a matrix.
  ASSERT_EQ(mine.matrix.size(), other.matrix.size());
  for (const auto& [name, m] : mine.matrix)
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(m[k], other.matrix.at(name)[k], 1e-5) << name << " element " << k;
  EXPECT_EQ(mine.triangles, other.triangles);
  EXPECT_EQ(mine.materials, other.materials);
  EXPECT_EQ(distinct(mine.weights), distinct(other.weights));

  // Counts the channels of this layer that were found in the importer. A channel only the importer
  // has is passed over; one only this layer has leaves the final count short. One matrix key
  // object adds three.
  size_t channels = 0;
  for (unsigned a = 0; a < s->mNumAnimations; ++a) {
    const aiAnimation* anim = s->mAnimations[a];
    for (unsigned c = 0; c < anim->mNumChannels; ++c) {
      const aiNodeAnim* ch = anim->mChannels[c];
      const std::string base = std::string(anim->mName.C_Str()) + "/" + ch->mNodeName.C_Str() + "/";
      if (auto it = mine.keys.find(base + "p"); it != mine.keys.end())
        expect_keys(it->second, ch->mPositionKeys, ch->mNumPositionKeys, base + "p"), ++channels;
      if (auto it = mine.keys.find(base + "s"); it != mine.keys.end())
        expect_keys(it->second, ch->mScalingKeys, ch->mNumScalingKeys, base + "s"), ++channels;
      if (auto it = mine.keys.find(base + "r"); it != mine.keys.end()) {
        ++channels;
        ASSERT_EQ(it->second.size(), ch->mNumRotationKeys) << base;
        for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
          const aiQuaternion& q = ch->mRotationKeys[k].mValue;
          const std::vector<float>& v = it->second[k].value;
          EXPECT_EQ(it->second[k].time, ch->mRotationKeys[k].mTime) << base;
          // q and -q are the same rotation, so the importer's quaternion is flipped when the dot
          // product is negative. For (1, 0, 0, 0) against (-1, 0, 0, 0) the dot is -1, the sign
          // becomes -1 and the values agree.
          const float sign = (v[0] * q.w + v[1] * q.x + v[2] * q.y + v[3] * q.z) < 0 ? -1.0f : 1.0f;
          EXPECT_NEAR(v[0], sign * q.w, 1e-4) << base << k;
          EXPECT_NEAR(v[1], sign * q.x, 1e-4) << base << k;
          EXPECT_NEAR(v[2], sign * q.y, 1e-4) << base << k;
          EXPECT_NEAR(v[3], sign * q.z, 1e-4) << base << k;
        }
      }
    }
  }
  EXPECT_EQ(channels, mine.keys.size()) << "every channel of the file is in the importer's animations";
  aiReleaseImport(s);
}

// Lists each scene twice, first as text and then as binary, so a fault in one encoding is reported
// apart from the other.
std::vector<std::tuple<std::string, bool>> every_file() {
  std::vector<std::tuple<std::string, bool>> out;
  for (const xscenes::Scene& s : xscenes::all()) out.push_back({s.name, false}), out.push_back({s.name, true});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Models, XFileOracle, ::testing::ValuesIn(every_file()),
                         [](const auto& info) {
                           // The suffix keeps the two tests of a scene apart, as gtest requires
                           // unique names within a suite.
                           return std::get<0>(info.param) + (std::get<1>(info.param) ? "_binary" : "_text");
                         });

}  // namespace
