// The .x file interface of the Direct3D utility library: a file object
// that holds registered templates, an enumeration over the top-level data
// objects of a text or binary .x image, and data objects with a name, a
// template type, their packed data and their children (nested objects and
// references to named objects).
//
// Packed data is laid out member by member in template order with no
// padding: WORD 2 bytes, DWORD and FLOAT 4, DOUBLE 8, CHAR, UCHAR and BYTE
// 1, strings as a pointer to a terminated text owned by the data object.
// Members of a template type are laid out in place; arrays repeat their
// element as often as their dimensions say.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/d3d9_api.h"
#include "platform/win32_types.h"

using SIZE_T = size_t;

inline constexpr HRESULT MakeXFileErr(int code) { return HRESULT(0x88760000u | unsigned(code)); }
inline constexpr HRESULT D3DXFERR_BADOBJECT = MakeXFileErr(900);
inline constexpr HRESULT D3DXFERR_BADVALUE = MakeXFileErr(901);
inline constexpr HRESULT D3DXFERR_BADTYPE = MakeXFileErr(902);
inline constexpr HRESULT D3DXFERR_NOTFOUND = MakeXFileErr(903);
inline constexpr HRESULT D3DXFERR_FILENOTFOUND = MakeXFileErr(905);
inline constexpr HRESULT D3DXFERR_BADFILETYPE = MakeXFileErr(908);
inline constexpr HRESULT D3DXFERR_BADFILEVERSION = MakeXFileErr(909);
inline constexpr HRESULT D3DXFERR_BADFILEFLOATSIZE = MakeXFileErr(910);
inline constexpr HRESULT D3DXFERR_BADFILE = MakeXFileErr(911);
inline constexpr HRESULT D3DXFERR_PARSEERROR = MakeXFileErr(912);
inline constexpr HRESULT D3DXFERR_BADARRAYSIZE = MakeXFileErr(913);
inline constexpr HRESULT D3DXFERR_BADDATAREFERENCE = MakeXFileErr(914);

inline constexpr DWORD D3DXF_FILELOAD_FROMFILE = 0;
inline constexpr DWORD D3DXF_FILELOAD_FROMMEMORY = 2;

struct D3DXF_FILELOADMEMORY {
  const void* lpMemory;
  SIZE_T dSize;
};

// Template identities of the standard and skinning templates.
inline constexpr GUID TID_D3DRMHeader = {0x3D82AB43, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMMesh = {0x3D82AB44, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMFrame = {0x3D82AB46, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMMaterial = {0x3D82AB4D, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMAnimation = {0x3D82AB4F, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMAnimationSet = {0x3D82AB50, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMMeshTextureCoords = {0xF6F23F40, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMFrameTransformMatrix = {0xF6F23F41, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMeshMaterialList = {0xF6F23F42, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMeshNormals = {0xF6F23F43, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMeshVertexColors = {0x1630B821, 0x7842, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMTextureFilename = {0xA42790E1, 0x7810, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMAnimationKey = {0x10DD46A8, 0x775B, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMAnimationOptions = {0xE2BF56C0, 0x840F, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID DXFILEOBJ_XSkinMeshHeader = {0x3CF169CE, 0xFF7C, 0x44AB, {0x93, 0xC0, 0xF7, 0x8F, 0x62, 0xD1, 0x72, 0xE2}};
inline constexpr GUID DXFILEOBJ_VertexDuplicationIndices = {0xB8D65549, 0xD7C9, 0x4995, {0x89, 0xCF, 0x53, 0xA9, 0xA8, 0xB0, 0x31, 0xE3}};
inline constexpr GUID DXFILEOBJ_SkinWeights = {0x6F0D123B, 0xBAD2, 0x4167, {0xA0, 0xD0, 0x80, 0x22, 0x4F, 0x25, 0xFA, 0xBB}};

// The template blocks the loaders register: the standard templates and the
// skinning templates, as .x text images of this library's own.
extern const char D3DRM_XTEMPLATES[];
extern const SIZE_T D3DRM_XTEMPLATE_BYTES;
extern const char XSKINEXP_TEMPLATES[];
extern const SIZE_T XSKINEXP_TEMPLATE_BYTES;

class ID3DXFile;
class ID3DXFileEnumObject;

class ID3DXFileData : public IUnknownLike {
 public:
  virtual HRESULT GetEnum(ID3DXFileEnumObject** out) = 0;
  // With a null buffer *size gets the length with the terminator; a buffer
  // smaller than that fails with D3DXFERR_BADVALUE. No name is "".
  virtual HRESULT GetName(char* name, SIZE_T* size) = 0;
  virtual HRESULT GetId(GUID* id) = 0;
  virtual HRESULT Lock(SIZE_T* size, const void** data) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetType(GUID* type) = 0;
  virtual BOOL IsReference() = 0;
  virtual HRESULT GetChildren(SIZE_T* count) = 0;
  virtual HRESULT GetChild(SIZE_T index, ID3DXFileData** out) = 0;
};

class ID3DXFileEnumObject : public IUnknownLike {
 public:
  virtual HRESULT GetFile(ID3DXFile** out) = 0;
  virtual HRESULT GetChildren(SIZE_T* count) = 0;
  virtual HRESULT GetChild(SIZE_T index, ID3DXFileData** out) = 0;
  virtual HRESULT GetDataObjectByName(const char* name, ID3DXFileData** out) = 0;
};

class ID3DXFile : public IUnknownLike {
 public:
  // source: a D3DXF_FILELOADMEMORY with D3DXF_FILELOAD_FROMMEMORY, a path
  // with D3DXF_FILELOAD_FROMFILE. The whole image is parsed here; a
  // malformed one fails with a D3DXFERR code (the text: D3DXFileLastError).
  virtual HRESULT CreateEnumObject(const void* source, DWORD options, ID3DXFileEnumObject** out) = 0;
  virtual HRESULT RegisterTemplates(const void* data, SIZE_T size) = 0;
  virtual HRESULT RegisterEnumTemplates(ID3DXFileEnumObject* enumeration) = 0;
};

HRESULT D3DXFileCreate(ID3DXFile** out);

// Helpers of this layer: an object's template identity, and a walk over its
// children (each released after f; an f that returns false stops it).
inline GUID D3DXFileType(ID3DXFileData* d) {
  GUID g{};
  d->GetType(&g);
  return g;
}
template <class F>
void D3DXFileEachChild(ID3DXFileData* d, F f) {
  SIZE_T n = 0;
  if (d->GetChildren(&n) != S_OK) return;
  for (SIZE_T i = 0; i < n; ++i) {
    ID3DXFileData* c = nullptr;
    if (d->GetChild(i, &c) != S_OK || !c) continue;
    bool go_on = true;
    if constexpr (std::is_void_v<decltype(f(c))>) {
      f(c);
    } else {
      go_on = f(c);
    }
    c->Release();
    if (!go_on) return;
  }
}
// What the last failed parse met and where (byte offset), for logs and tests.
const char* D3DXFileLastError();

struct D3DXMATERIAL;
class ID3DXBuffer;
class ID3DXMesh;
class ID3DXSkinInfo;
// A Mesh data object as a mesh of triangles (polygons are split into fans,
// vertices are split where a corner's normal differs from the others of its
// position), with one attribute per face from the material list, a buffer
// of D3DXMATERIAL records followed by their texture names, the adjacency
// (three entries per face) and skin information from the SkinWeights
// children. 32-bit indices are used when the vertices need them.
HRESULT D3DXLoadSkinMeshFromXof(ID3DXFileData* data, DWORD options, IDirect3DDevice9* device,
                                ID3DXBuffer** adjacency, ID3DXBuffer** materials, ID3DXBuffer** effects,
                                DWORD* material_count, ID3DXSkinInfo** skin, ID3DXMesh** mesh);

class ID3DXAllocateHierarchy;
class ID3DXAnimationController;
struct D3DXFRAME;
// The frames and meshes of a .x image as a tree made through the allocator:
// every Frame becomes a frame (its FrameTransformMatrix as its matrix,
// children and siblings in file order), every Mesh a mesh container of its
// frame; a top-level Mesh gets an unnamed frame of its own, and top-level
// frames are siblings. No animation controller is made (*controller null).
// A failure hands everything built back to the allocator.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* alloc, void* user_data, D3DXFRAME** root,
                                           ID3DXAnimationController** controller);
