/*
 * Reads a .x image through D3DX and builds a CModel from it. LoadFromFile reads the file into
 * memory and hands it to LoadFromMemory, which registers the templates, walks the top-level
 * objects and recurses through frames into meshes and animations. During the walk frame_count_ and
 * mesh_count_ grow and sets_ gathers the animation sets; these size and fill the model's flat
 * arrays afterwards. Bones and animations are linked after that, since they need the finished
 * arrays. The loader keeps its own reference to the result, and GetModel adds one for the caller.
 */
#include <cstring>
#include <new>

#include "engine3d/AnimationTable.h"
#include "engine3d/CMaterial.h"
#include "engine3d/CModel.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"
#include "platform/d3dx_effect.h"
#include "platform/d3dx_xfile.h"

namespace {

void red_line(const char* text) {
  GameLog::PrintRed("%s", text);
  GameLog::NewLine();
}

// The object's name in a buffer of `size`, cut to fit; "" when it has none.
void name_of(ID3DXFileData* d, char* out, size_t size) {
  out[0] = '\0';
  SIZE_T n = 0;
  // The first call asks for the length and the second fetches the text; a failure of either leaves
  // the empty string set above.
  if (d->GetName(nullptr, &n) != S_OK || n == 0) return;
  std::string s(n, '\0');
  if (d->GetName(s.data(), &n) != S_OK) return;
  std::strncpy(out, s.c_str(), size - 1);
  // strncpy writes no terminator when the name fills the buffer, so the last byte is set by hand:
  // a buffer of 64 keeps at most 63 bytes.
  out[size - 1] = '\0';
}

void release(IUnknownLike* p) {
  if (p) p->Release();
}

}  // namespace

CModelLoader::~CModelLoader() {
  if (model_) model_->Release();
}

bool CModelLoader::GetModel(CModel** out) {
  if (!model_) return false;
  model_->AddRef();
  *out = model_;
  return true;
}

bool CModelLoader::LoadFromFile(const char* path, uint16_t major, uint16_t minor, CModelMgr* manager) {
  FileStream* stream = GameFile::Open(path);
  if (!stream) {
    GameLog::Print("} : ");
    red_line("ファイルが読み込めませんでした");
    return false;
  }
  const uint32_t size = stream->size;
  // An empty file still gets one byte, so a null buffer can only mean that the allocation failed.
  auto* buffer = static_cast<uint8_t*>(MemAllocZero(size ? size : 1));
  if (!buffer) {
    GameFile::Close(stream);
    red_line("メモリの確保に失敗");
    return false;
  }
  GameFile::Read(stream, size, buffer);
  GameFile::Close(stream);
  const bool ok = LoadFromMemory(buffer, size, major, minor, manager);
  // The buffer can go now because LoadFromMemory has released the D3DX objects that read from it.
  MemFree(buffer);
  if (model_) {
    char resolved[kGamePathMax] = {};
    if (GameFile::ResolvePath(resolved, path)) model_->SetName(resolved);
  }
  return ok;
}

bool CModelLoader::LoadFromMemory(const void* image, uint32_t size, uint16_t major, uint16_t minor,
                                  CModelMgr* manager) {
  major_ = major;
  minor_ = minor;
  CMatrix identity;
  identity.Identity();
  ID3DXFile* file = nullptr;
  if (D3DXFileCreate(&file) != S_OK) {
    red_line("Xファイルインスタンスの作成に失敗");
    return false;
  }
  // D3DX can parse only objects whose templates it knows, so both sets are registered before the
  // enumeration is created.
  HRESULT hr = file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES);
  if (hr != S_OK) {
    GameLog::PrintRed("D3DRMテンプレートの登録に失敗 [ %s ]", Game3D::GetErrorText(hr));
    GameLog::NewLine();
    file->Release();
    return false;
  }
  if ((hr = file->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES)) != S_OK) {
    GameLog::PrintRed("D3D8テンプレートの登録に失敗 [ %s ]", Game3D::GetErrorText(hr));
    GameLog::NewLine();
    file->Release();
    return false;
  }
  // This holds just a pointer and a size, so the image must stay valid until the enumeration has
  // been released.
  D3DXF_FILELOADMEMORY memory{image, size};
  ID3DXFileEnumObject* enumeration = nullptr;
  if ((hr = file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &enumeration)) != S_OK) {
    GameLog::PrintRed("列挙オブジェクトの作成に失敗 / ファイルがないか無効な可能性があります [ %s ]",
                      Game3D::GetErrorText(hr));
    GameLog::NewLine();
    file->Release();
    return false;
  }
  // The earlier model is dropped only once the image has been opened, so the failures above leave
  // it in place.
  if (model_) model_->Release();
  model_ = new CModel(manager);
  // The counts size the new model's arrays, so they must not carry over from an earlier load.
  frame_count_ = mesh_count_ = 0;
  LoadTopLevel(enumeration);
  bool ok = true;
  if (CFrame* root = model_->GetRootFrame()) {
    root->Dump();
    model_->BuildFrameArray(frame_count_);
    model_->BuildMeshArray(mesh_count_);
    // The model takes over the references of the sets here, which is why the list is later emptied
    // without a release. Without a root frame nobody takes them, and the other branch releases
    // them itself.
    model_->BuildAnimationSetArray(sets_);
    model_->BindAnimations();
    // Needs both the mesh and the frame arrays built above.
    LinkBones();
    // Poses the tree at time 0 before Update works through it with an identity parent, so the new
    // model has its matrices before its first use.
    model_->Animate(0.0f, 0.0f, 1);
    model_->Update(&identity);
  } else {
    // Nothing to walk: a file without a frame or a mesh is no model.
    red_line("フレームがありません");
    while (CBaseObject* s = sets_.Head()) {
      sets_.Remove(s);
      s->Release();
    }
    model_->Release();
    model_ = nullptr;
    ok = false;
  }
  while (CBaseObject* s = sets_.Head()) sets_.Remove(s);
  enumeration->Release();
  file->Release();
  return ok;
}

bool CModelLoader::LoadTopLevel(ID3DXFileEnumObject* enumeration) {
  SIZE_T n = 0;
  // A failed count is not reported here: with no root frame made, LoadFromMemory finds the model
  // empty and fails there.
  if (enumeration->GetChildren(&n) != S_OK) return true;
  for (SIZE_T i = 0; i < n; ++i) {
    ID3DXFileData* d = nullptr;
    if (enumeration->GetChild(i, &d) != S_OK || !d) continue;
    const GUID t = D3DXFileType(d);
    if (t == TID_D3DRMFrame) {
      auto* frame = new CFrame;
      // Counted when created, here and in LoadFrame, so that frame_count_ covers the frames the
      // array has to hold.
      ++frame_count_;
      LoadFrame(d, frame);
      model_->AddRootFrame(frame);
    } else if (t == TID_D3DRMMesh) {
      // Meshes hang on frames, so one found at the top level before any root exists gets a frame
      // made for it; otherwise it goes to the current root.
      if (!model_->GetRootFrame()) {
        auto* root = new CFrame;
        root->SetName("FRAME_ROOT");
        ++frame_count_;
        model_->AddRootFrame(root);
      }
      // Counted before loading, so a mesh that fails still adds one. The total is an upper limit,
      // which is enough for sizing the array.
      ++mesh_count_;
      LoadMesh(d, model_->GetRootFrame());
    } else if (t == TID_D3DRMAnimationSet) {
      auto* set = new CAnimationSet;
      sets_.Add(set);
      LoadAnimationSet(d, set);
    }
    d->Release();
  }
  return true;
}

bool CModelLoader::LoadFrame(ID3DXFileData* data, CFrame* frame) {
  char name[64];
  name_of(data, name, sizeof name);
  frame->SetName(name[0] ? name : "NO_NAME");
  D3DXFileEachChild(data, [&](ID3DXFileData* c) {
    const GUID t = D3DXFileType(c);
    if (t == TID_D3DRMFrameTransformMatrix) {
      LoadTransformMatrix(c, frame);
    } else if (t == TID_D3DRMFrame) {
      auto* child = new CFrame;
      ++frame_count_;
      // Recursion loads the whole subtree before the child is attached to its parent.
      LoadFrame(c, child);
      frame->AddChild(child);
    } else if (t == TID_D3DRMMesh) {
      ++mesh_count_;
      LoadMesh(c, frame);
    }
    return true;
  });
  return true;
}

void CModelLoader::LoadTransformMatrix(ID3DXFileData* data, CFrame* frame) {
  SIZE_T size = 0;
  const void* p = nullptr;
  if (data->Lock(&size, &p) != S_OK) return;
  // A 4 x 4 matrix of floats takes 16 x 4 = 64 bytes; a block of another size is ignored and the
  // frame's transform stays as it was.
  if (size == 64) {
    float m[16];
    std::memcpy(m, p, 64);
    frame->SetTransform(m);
  }
  data->Unlock();
}

void CModelLoader::LoadMesh(ID3DXFileData* data, CFrame* frame) {
  char name[64];
  name_of(data, name, sizeof name);
  if (!name[0]) std::strcpy(name, "NO_NAME");
  GameLog::PrintBlue("<--- メッシュのロード [ %s ]", name);
  GameLog::NewLine();
  ID3DXBuffer *adjacency = nullptr, *materials = nullptr, *effects = nullptr;
  DWORD count = 0;
  ID3DXSkinInfo* skin = nullptr;
  ID3DXMesh* mesh = nullptr;
  const HRESULT hr = D3DXLoadSkinMeshFromXof(data, D3DXMESH_SYSTEMMEM, Game3D::Device(), &adjacency, &materials,
                                             &effects, &count, &skin, &mesh);
  if (hr != D3D_OK) {
    GameLog::PrintRed("メッシュのロードに失敗 [ %s ]", Game3D::GetErrorText(hr));
    GameLog::NewLine();
    // Nothing has been created for the frame yet, so it goes without this mesh and the load
    // continues.
    return;
  }
  CBaseMesh* engine_mesh = nullptr;
  const uint32_t bones = skin ? skin->GetNumBones() : 0;
  // 48 bones pass and 49 are refused. The refusal skips the building but still reaches the
  // releases at the end.
  if (bones > kMaxBones) {
    GameLog::PrintRed("１つのメッシュに使えるボーン数は %d までです", int(kMaxBones));
    GameLog::NewLine();
  } else {
    if (bones > 0) {
      engine_mesh = new CBoneMesh(major_, minor_);
    } else {
      engine_mesh = new CMesh(major_, minor_);
    }
    engine_mesh->SetName(name);
    const auto* list = materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr;
    // Materials are attached before the geometry is loaded, and a failure there skips Load. The
    // skin is passed only if it has bones, matching the class chosen above.
    const bool ok = LoadMaterials(engine_mesh, count, list) &&
                    engine_mesh->Load(mesh, bones ? skin : nullptr,
                                      adjacency ? static_cast<const DWORD*>(adjacency->GetBufferPointer()) : nullptr);
    if (!ok) {
      engine_mesh->Release();
    } else if (frame->Mesh()) {
      // A frame keeps its first mesh only; the later one is not kept.
      engine_mesh->Release();
      GameLog::PrintGreen("Complete --->");
      GameLog::NewLine();
    } else {
      // There is no release after this: the creation reference goes to the frame.
      frame->SetMesh(engine_mesh);
      GameLog::PrintGreen("Complete --->");
      GameLog::NewLine();
    }
  }
  // These are the loader's own references, dropped on success and failure alike, so the engine
  // mesh must hold its own to whatever it keeps.
  if (adjacency) adjacency->Release();
  if (materials) materials->Release();
  if (effects) effects->Release();
  release(skin);
  release(mesh);
}

bool CModelLoader::LoadAnimationSet(ID3DXFileData* data, CAnimationSet* set) {
  char name[64];
  name_of(data, name, sizeof name);
  set->SetName(name);
  bool ok = true;
  D3DXFileEachChild(data, [&](ID3DXFileData* c) {
    // Children other than animations are passed over without ending the walk.
    if (!(D3DXFileType(c) == TID_D3DRMAnimation)) return true;
    auto* track = new CAnimation;
    set->AddChild(track);
    if (!LoadAnimation(c, track, set)) {
      track->Release();
      ok = false;
    }
    // Going back false after a failed track ends the set at that point, and LoadAnimationSet
    // returns the same value.
    return ok;
  });
  return ok;
}

bool CModelLoader::LoadAnimation(ID3DXFileData* data, CAnimation* track, CAnimationSet* set) {
  uint32_t longest = 0;
  bool ok = true;
  D3DXFileEachChild(data, [&](ID3DXFileData* c) {
    char name[260];
    name_of(c, name, sizeof name);
    // In a .x animation, a reference names the frame that the track moves, so the track takes that
    // name. A named child that is not a key block is used in the same way.
    if (c->IsReference() || (name[0] && !(D3DXFileType(c) == TID_D3DRMAnimationKey))) {
      if (name[0]) track->SetName(name);
      return true;
    }
    if (!(D3DXFileType(c) == TID_D3DRMAnimationKey)) return true;
    SIZE_T size = 0;
    const void* p = nullptr;
    if (c->Lock(&size, &p) != S_OK) return true;
    const auto* bytes = static_cast<const uint8_t*>(p);
    uint32_t type = 0, n = 0;
    // A block starts with two 4-byte words, the key type and the key count. A shorter block leaves
    // both at 0 and is rejected below.
    if (size >= 8) std::memcpy(&type, bytes, 4), std::memcpy(&n, bytes + 4, 4);
    // Fixed key sizes by type: time, value count, values.
    const size_t each = type == 0 ? 24 : (type == 1 || type == 2) ? 20 : type == 4 ? 72 : 0;
    // A block without keys has nothing to put in a curve.
    if (each == 0 || n == 0 || size < 8 || (size - 8) / each < n) {
      c->Unlock();
      return true;
    }
    auto key = [&](uint32_t i, float* values, uint32_t* time) {
      // With 20-byte keys, key 2 starts at 8 + 2 x 20 = 48 and its values at 56, past the time and
      // the value count.
      const uint8_t* k = bytes + 8 + size_t(i) * each;
      std::memcpy(time, k, 4);
      std::memcpy(values, k + 8, each - 8);
    };
    bool got = true;
    if (type == 0) {
      got = track->AllocChannel(2, n) && track->AllocQuaternions(n);
      for (uint32_t i = 0; got && i < n; ++i) {
        float v[4];
        uint32_t t;
        key(i, v, &t);
        // Curve 6 stores the key's index and not an angle, so evaluating it tells which quaternion
        // to use.
        AnimationTable::SetKey(track->curves[6], i, float(t), float(i), 0, 0);
        // The file stores w first and D3DX stores it last. Negating x, y and z gives the
        // conjugate, which is the opposite rotation.
        track->quaternions[i] = {-v[1], -v[2], -v[3], v[0]};
        longest = t > longest ? t : longest;
      }
    } else if (type == 1 || type == 2) {
      // Scale keys, type 1, go to channel 1 and curves 3 to 5; position keys, type 2, go to
      // channel 0 and curves 0 to 2.
      const int channel = type == 1 ? 1 : 0;
      got = track->AllocChannel(channel, n);
      for (uint32_t i = 0; got && i < n; ++i) {
        float v[3];
        uint32_t t;
        key(i, v, &t);
        for (int k = 0; k < 3; ++k) AnimationTable::SetKey(track->curves[channel * 3 + k], i, float(t), v[k], 0, 0);
        longest = t > longest ? t : longest;
      }
    } else {
      // A matrix key holds position, scale and rotation together, so it needs the three channels
      // as well as the quaternions.
      got = track->AllocChannel(0, n) && track->AllocChannel(1, n) && track->AllocChannel(2, n) &&
            track->AllocQuaternions(n);
      for (uint32_t i = 0; got && i < n; ++i) {
        CMatrix m, rotation;
        uint32_t t;
        key(i, m.m(), &t);
        float translation[3], inverse_scale[3];
        m.Decompose(translation, inverse_scale, &rotation);
        for (int k = 0; k < 3; ++k) {
          AnimationTable::SetKey(track->curves[k], i, float(t), translation[k], 0, 0);
          // Decompose returns the inverse scale, so 0.5 is stored as a scale of 2.
          AnimationTable::SetKey(track->curves[3 + k], i, float(t), 1.0f / inverse_scale[k], 0, 0);
        }
        AnimationTable::SetKey(track->curves[6], i, float(t), float(i), 0, 0);
        D3DXQuaternionRotationMatrix(&track->quaternions[i], reinterpret_cast<const D3DXMATRIX*>(rotation.m()));
        longest = t > longest ? t : longest;
      }
    }
    // Repeats the last quaternion in one extra slot, so that reading the entry after the last key
    // finds the same rotation. The array therefore needs n + 1 entries.
    if (got && track->quaternions && track->quaternion_count == n)
      track->quaternions[n] = track->quaternions[n - 1];
    // Unlocking comes before the check, so a failed allocation does not leave the block locked.
    c->Unlock();
    if (!got) {
      red_line("メモリの確保に失敗");
      ok = false;
    }
    return ok;
  });
  set->SetLength(longest);
  return ok;
}

bool CModelLoader::LoadMaterials(CBaseMesh* mesh, uint32_t count, const D3DXMATERIAL* materials) {
  // A null list counts as no materials and succeeds.
  for (uint32_t i = 0; i < count && materials; ++i) {
    auto* m = new (std::nothrow) CMaterial;
    if (!m) {
      red_line("メモリの確保に失敗");
      return false;
    }
    D3DMATERIAL9 colours = materials[i].MatD3D;
    if (const char* file = materials[i].pTextureFilename; file && file[0]) {
      // Only the part after the last backslash is kept, so "tex\wall.bmp" becomes "wall.bmp";
      // forward slashes are not treated as separators.
      const char* cut = std::strrchr(file, '\\');
      m->SetTextureName(0, cut ? cut + 1 : file);
      // White diffuse lets the texture show in its own colours. Alpha is left alone, so
      // transparency set in the file survives.
      colours.Diffuse.r = colours.Diffuse.g = colours.Diffuse.b = 1.0f;
    }
    colours.Ambient.r = colours.Diffuse.r * 0.3f;
    colours.Ambient.g = colours.Diffuse.g * 0.3f;
    colours.Ambient.b = colours.Diffuse.b * 0.3f;
    m->SetMaterial(&colours);
    // The material is not released here; its creation reference goes with it to the mesh.
    mesh->AddChild(m);
  }
  return true;
}

bool CModelLoader::EnsureNormals(ID3DXMesh** mesh) {
  // Nothing is cloned when the format already has normals, so those from the file are kept.
  if ((*mesh)->GetFVF() & D3DFVF_NORMAL) return true;
  ID3DXMesh* clone = nullptr;
  const HRESULT hr =
      (*mesh)->CloneMeshFVF((*mesh)->GetOptions(), (*mesh)->GetFVF() | D3DFVF_NORMAL, Game3D::Device(), &clone);
  // On failure *mesh still points to the original, which the caller goes on owning.
  if (hr != D3D_OK) {
    GameLog::PrintRed("メッシュのコンバートに失敗 [ %s ]", Game3D::GetErrorText(hr));
    GameLog::NewLine();
    return false;
  }
  (*mesh)->Release();
  *mesh = clone;
  // The clone has room for normals but no values in it, so they are computed from its faces after
  // the swap.
  D3DXComputeNormals(clone, nullptr);
  return true;
}

void CModelLoader::LinkBones() {
  // Each mesh gets the frames of the whole model, as its bones may lie in any branch of the tree.
  for (uint32_t i = 0; i < model_->GetMeshCount(); ++i)
    model_->GetMeshArray()[i]->BindBones(model_->Frames(), model_->GetFrameCount());
}
