// The mesh and frame-hierarchy part of the Direct3D utility library that
// the engine's model table uses: meshes of a flexible vertex format held in
// system memory (cloning, normals, attribute tables), skin information,
// and the frame hierarchy destroyed through an allocation interface.
#pragma once
#include "platform/d3dx_math.h"

struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Emissive;
  float Power;
};

struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  char* pTextureFilename;
};

struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};

inline constexpr DWORD D3DXMESH_32BIT = 0x001;
inline constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
inline constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
inline constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
inline constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
// Position with blend values: XYZB1..XYZB5 carry 1..5 floats after the
// position; with D3DFVF_LASTBETA_UBYTE4 the last of them is four palette
// index bytes.
inline constexpr DWORD D3DFVF_XYZB1 = 0x006;
inline constexpr DWORD D3DFVF_XYZB2 = 0x008;
inline constexpr DWORD D3DFVF_XYZB3 = 0x00A;
inline constexpr DWORD D3DFVF_XYZB4 = 0x00C;
inline constexpr DWORD D3DFVF_XYZB5 = 0x00E;
inline constexpr DWORD D3DFVF_LASTBETA_UBYTE4 = 0x1000;

class ID3DXBuffer;
inline constexpr DWORD D3DXMESH_MANAGED = 0x220;
inline constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;

enum D3DXMESHDATATYPE : DWORD { D3DXMESHTYPE_MESH = 1, D3DXMESHTYPE_PMESH = 2, D3DXMESHTYPE_PATCHMESH = 3 };

// Faces are three indices each, 16-bit, or 32-bit with D3DXMESH_32BIT;
// every face carries an attribute id.
class ID3DXMesh : public IUnknownLike {
 public:
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  virtual DWORD GetOptions() = 0;
  virtual DWORD GetNumBytesPerVertex() = 0;
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  // The same vertices in another format: the parts both formats have are
  // copied, new parts are zero.
  virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** out) = 0;
  virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
  virtual HRESULT UnlockAttributeBuffer() = 0;
  // The runs of faces of one attribute id; with a null table only the size.
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) = 0;
  // Three entries per face: the face across each edge (corners 0-1, 1-2,
  // 2-0), or 0xFFFFFFFF. Corners within epsilon of each other count as one.
  virtual HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) = 0;
  // Attribute sort (stable) for every flag; VERTEXCACHE also renumbers the
  // vertices in the order the faces first use them. The adjacency out
  // follows the new face order; the remaps give the old number of each new
  // face and vertex.
  virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                                  ID3DXBuffer** vertex_remap) = 0;
};

struct D3DXBONECOMBINATION {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
  DWORD* BoneId;  // palette-size entries, 0xFFFFFFFF where unused
};

struct D3DXMESHDATA {
  D3DXMESHDATATYPE Type;
  ID3DXMesh* pMesh;
};

class ID3DXSkinInfo : public IUnknownLike {
 public:
  virtual DWORD GetNumBones() = 0;
  virtual const D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) = 0;
  virtual HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* matrix) = 0;
  virtual const char* GetBoneName(DWORD bone) = 0;
  virtual HRESULT SetBoneName(DWORD bone, const char* name) = 0;
  virtual DWORD GetNumBoneInfluences(DWORD bone) = 0;
  virtual HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const float* weights) = 0;
  virtual HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) = 0;
  // The most bones acting on one vertex.
  virtual HRESULT GetMaxVertexInfluences(DWORD* count) = 0;
  // The mesh for indexed vertex blending: each vertex carries its (at most
  // four, heaviest first) bones' weights, the last given as what remains,
  // and their palette indices; faces are grouped into combinations of one
  // attribute whose bones fit the palette (vertices are copied into each
  // combination that uses them). The output format is XYZB4 with
  // LASTBETA_UBYTE4 plus the input's normal, colours and coordinates.
  virtual HRESULT ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD palette_size,
                                              const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                                              ID3DXBuffer** vertex_remap, DWORD* max_face_influences,
                                              DWORD* combination_count, ID3DXBuffer** combinations,
                                              ID3DXMesh** out) = 0;
};

class ID3DXAnimationController : public IUnknownLike {};

struct D3DXMESHCONTAINER;

struct D3DXFRAME {
  char* Name;
  D3DXMATRIX TransformationMatrix;
  D3DXMESHCONTAINER* pMeshContainer;
  D3DXFRAME* pFrameSibling;
  D3DXFRAME* pFrameFirstChild;
};

struct D3DXMESHCONTAINER {
  char* Name;
  D3DXMESHDATA MeshData;
  D3DXMATERIAL* pMaterials;
  void* pEffects;
  DWORD NumMaterials;
  DWORD* pAdjacency;
  ID3DXSkinInfo* pSkinInfo;
  D3DXMESHCONTAINER* pNextMeshContainer;
};

class ID3DXAllocateHierarchy {
 public:
  virtual HRESULT CreateFrame(const char* name, D3DXFRAME** out) = 0;
  virtual HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* mesh, const D3DXMATERIAL* materials,
                                      const void* effects, DWORD material_count, const DWORD* adjacency,
                                      ID3DXSkinInfo* skin, D3DXMESHCONTAINER** out) = 0;
  virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
  virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) = 0;

 protected:
  ~ID3DXAllocateHierarchy() = default;
};

// Bytes of one vertex of the format (positions, normal, point size,
// colours and two-value texture coordinates).
DWORD D3DXGetFVFVertexSize(DWORD fvf);
HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** out);
// Vertex normals as the normalised sum of the normals of the faces that
// use the vertex; the format must hold a normal.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);
HRESULT D3DXCreateSkinInfoFVF(DWORD vertices, DWORD fvf, DWORD bones, ID3DXSkinInfo** out);
// Every container of every frame first, children and siblings after.
HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* alloc);
