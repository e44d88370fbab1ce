// The mesh vertex and index buffers: the packed device records of the eight
// vertex kinds, their declarations, the pool choice and the rebuild after a
// device loss.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine3d/CVertexBuffer.h"
#include "framework/game3d_fixture.h"

namespace {

// Starts a device for each test and fixes the adapter caps that buffer creation goes by: hardware
// vertex processing on, vertex shader 2.0 at most.
class MeshBuffers : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    // The caps are a global shared by the whole test program, so the original is kept here and
    // TearDown puts it back. Without that, the values forced below would reach later tests.
    saved_caps_ = g_adapter_info.caps;
    g_adapter_info.caps.hw_tnl = 1;
    g_adapter_info.caps.vertex_shader_version = D3DVS_VERSION(2, 0);
  }
  void TearDown() override {
    g_adapter_info.caps = saved_caps_;
    Game3DFixture::TearDown();
  }
  // Returns a copy of the whole buffer: the size comes from the description, and a lock of offset
  // 0 and size 0 maps all of it. Being a copy, it can still be compared after the device part has
  // been dropped.
  static std::vector<uint8_t> Bytes(IDirect3DVertexBuffer9* vb) {
    D3DVERTEXBUFFER_DESC d{};
    vb->GetDesc(&d);
    void* p = nullptr;
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + d.Size);
    vb->Unlock();
    return out;
  }
  DeviceCaps saved_caps_;
};

// Every field a distinct value, so a field out of place shows.
MeshVertex Sample(int i) {
  // Each field has its own range within a vertex, and vertices lie 100 apart: morph_normal[2] of
  // vertex 1 is 100 + 30 + 2 = 132. The blend indices run on from vertex to vertex, so vertex 2
  // holds 8 to 11.
  MeshVertex v{};
  for (int k = 0; k < 3; ++k) {
    v.position[k] = float(100 * i + k);
    v.normal[k] = float(100 * i + 10 + k);
    v.morph_position[k] = float(100 * i + 20 + k);
    v.morph_normal[k] = float(100 * i + 30 + k);
    v.blend_weights[k] = 0.1f * float(k + 1);
  }
  for (int k = 0; k < 4; ++k) v.blend_indices[k] = uint8_t(4 * i + k);
  v.colour = 0xFF102030u + uint32_t(i);
  v.uv[0] = 0.25f + float(i);
  v.uv[1] = 0.75f;
  return v;
}

struct Element {
  uint16_t offset;
  uint8_t type, usage, index;
};

struct KindCase {
  uint32_t kind, stride;
  std::vector<Element> elements;
};

constexpr uint8_t F1 = D3DDECLTYPE_FLOAT1, F2 = D3DDECLTYPE_FLOAT2, F3 = D3DDECLTYPE_FLOAT3,
                  C = D3DDECLTYPE_D3DCOLOR;
constexpr uint8_t POS = D3DDECLUSAGE_POSITION, NRM = D3DDECLUSAGE_NORMAL, BW = D3DDECLUSAGE_BLENDWEIGHT,
                  BI = D3DDECLUSAGE_BLENDINDICES, COL = D3DDECLUSAGE_COLOR, TEX = D3DDECLUSAGE_TEXCOORD;

// Offsets are running sums of the field sizes. Kind 0 is 12 + 12 + 4 + 8 = 36 bytes; kind 1 adds a
// second position and normal, 24 more. Kinds 2 to 4 add one to three weights and four index bytes
// to kind 0, and kinds 5 to 7 add the same to kind 1, so kind 7 ends at 60 + 12 + 4 = 76.
const KindCase kKinds[] = {
    {0, 36, {{0, F3, POS, 0}, {12, F3, NRM, 0}, {24, C, COL, 0}, {28, F2, TEX, 0}}},
    {1, 60, {{0, F3, POS, 0}, {12, F3, NRM, 0}, {24, F3, POS, 1}, {36, F3, NRM, 1}, {48, C, COL, 0}, {52, F2, TEX, 0}}},
    {2, 44, {{0, F3, POS, 0}, {12, F3, NRM, 0}, {24, F1, BW, 0}, {28, C, BI, 0}, {32, C, COL, 0}, {36, F2, TEX, 0}}},
    {3, 48, {{0, F3, POS, 0}, {12, F3, NRM, 0}, {24, F2, BW, 0}, {32, C, BI, 0}, {36, C, COL, 0}, {40, F2, TEX, 0}}},
    {4, 52, {{0, F3, POS, 0}, {12, F3, NRM, 0}, {24, F3, BW, 0}, {36, C, BI, 0}, {40, C, COL, 0}, {44, F2, TEX, 0}}},
    {5, 68, {{0, F3, POS, 0}, {12, F3, NRM, 0}, {24, F3, POS, 1}, {36, F3, NRM, 1}, {48, F1, BW, 0}, {52, C, BI, 0},
             {56, C, COL, 0}, {60, F2, TEX, 0}}},
    {6, 72, {{0, F3, POS, 0}, {12, F3, NRM, 0}, {24, F3, POS, 1}, {36, F3, NRM, 1}, {48, F2, BW, 0}, {56, C, BI, 0},
             {60, C, COL, 0}, {64, F2, TEX, 0}}},
    {7, 76, {{0, F3, POS, 0}, {12, F3, NRM, 0}, {24, F3, POS, 1}, {36, F3, NRM, 1}, {48, F3, BW, 0}, {60, C, BI, 0},
             {64, C, COL, 0}, {68, F2, TEX, 0}}},
};

// Where each usage's bytes come from in MeshVertex.
size_t SourceOf(uint8_t usage, uint8_t index) {
  // The usage index matters only for positions and normals, where 1 means the morph target. The
  // default serves the texture coordinates, the one usage left in the table.
  switch (usage) {
    case POS: return index ? offsetof(MeshVertex, morph_position) : offsetof(MeshVertex, position);
    case NRM: return index ? offsetof(MeshVertex, morph_normal) : offsetof(MeshVertex, normal);
    case BW: return offsetof(MeshVertex, blend_weights);
    case BI: return offsetof(MeshVertex, blend_indices);
    case COL: return offsetof(MeshVertex, colour);
    default: return offsetof(MeshVertex, uv);
  }
}

// The float types are numbered from 0, so F3, which is 2, gives 4 * 3 = 12 bytes. The colour type
// follows FLOAT4 in that numbering and would come out as 20, hence its own case.
uint32_t SizeOf(uint8_t type) { return type == C ? 4 : 4u * (type + 1u); }

TEST_F(MeshBuffers, EveryKindPacksItsFieldsAndDeclaresThem) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(MeshVertexStride(k.kind), k.stride);
    CVertexBuffer* vb = new CVertexBuffer(3);
    ASSERT_EQ(vb->GetCount(), 3u);
    // The array is filled before Create, because Create packs the device buffer from it.
    for (int i = 0; i < 3; ++i) vb->GetData()[i] = Sample(i);
    ASSERT_TRUE(vb->Create(1, 1, k.kind));

    D3DVERTEXELEMENT9 declared[16];
    UINT n = 0;
    ASSERT_EQ(vb->Declaration()->GetDeclaration(declared, &n), D3D_OK);
    // The count includes the end marker, whose stream is 0xFF, so it is one more than the elements
    // listed.
    ASSERT_EQ(n, k.elements.size() + 1);
    EXPECT_EQ(declared[n - 1].Stream, 0xFF);
    const std::vector<uint8_t> bytes = Bytes(vb->Buffer());
    ASSERT_EQ(bytes.size(), 3u * k.stride);
    for (size_t e = 0; e < k.elements.size(); ++e) {
      const Element& want = k.elements[e];
      EXPECT_EQ(declared[e].Stream, 0);
      EXPECT_EQ(declared[e].Offset, want.offset);
      EXPECT_EQ(declared[e].Type, want.type);
      EXPECT_EQ(declared[e].Usage, want.usage);
      EXPECT_EQ(declared[e].UsageIndex, want.index);
      for (int i = 0; i < 3; ++i) {
        const MeshVertex v = Sample(i);
        // Only the bytes the element declares are compared. For kind 2, vertex 1 has its weight at
        // 1 * 44 + 24 = 68, and just the first of the three source weights is checked there.
        EXPECT_EQ(std::memcmp(&bytes[size_t(i) * k.stride + want.offset],
                              reinterpret_cast<const uint8_t*>(&v) + SourceOf(want.usage, want.index),
                              SizeOf(want.type)),
                  0)
            << "element " << e << " of vertex " << i;
      }
    }

    // The device part comes back from the array, byte for byte.
    vb->OnLostDevice();
    EXPECT_EQ(vb->Buffer(), nullptr);
    EXPECT_EQ(vb->Declaration(), nullptr);
    // The reset takes no arguments, so the buffer must remember the kind given to Create.
    ASSERT_TRUE(vb->OnResetDevice());
    EXPECT_EQ(Bytes(vb->Buffer()), bytes);
    EXPECT_EQ(vb->Kind(), k.kind);
    vb->Release();
  }
}

TEST_F(MeshBuffers, AKindWithoutALayoutFails) {
  CVertexBuffer* vb = new CVertexBuffer(2);
  // 8 is the first number past the table, and 0xFFFFFFFF would turn into -1 in a signed
  // comparison.
  for (uint32_t kind : {8u, 9u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(vb->Create(1, 1, kind));
    EXPECT_EQ(vb->Buffer(), nullptr);
    EXPECT_EQ(vb->Declaration(), nullptr);
  }
  EXPECT_TRUE(Logged("頂点バッファの生成に失敗"));
  // The array is untouched, so the next build works.
  EXPECT_TRUE(vb->Create(1, 1, 0));
  vb->Release();
}

TEST_F(MeshBuffers, PoolsFollowTheDeviceAndTheShaderVersion) {
  struct Case {
    uint8_t hw_tnl;
    uint16_t major, minor;
    D3DPOOL pool;
    DWORD vertex_usage;
  };
  // The default pool needs both hardware vertex processing and a requested version within the
  // caps' 2.0. 3.0 exceeds it by the major number and 2.1 by the minor alone; the last row fits
  // the version but lacks the hardware.
  const Case cases[] = {
      {1, 2, 0, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY},
      {1, 1, 1, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY},
      {1, 3, 0, D3DPOOL_SYSTEMMEM, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING},
      {1, 2, 1, D3DPOOL_SYSTEMMEM, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING},
      {0, 1, 1, D3DPOOL_SYSTEMMEM, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.hw_tnl) << " " << c.major << "." << c.minor);
    g_adapter_info.caps.hw_tnl = c.hw_tnl;
    CVertexBuffer* vb = new CVertexBuffer(4);
    CMeshIndex* ib = new CMeshIndex(6);
    ASSERT_TRUE(vb->Create(c.major, c.minor, 0));
    ASSERT_TRUE(ib->Create(c.major, c.minor));
    D3DVERTEXBUFFER_DESC vd{};
    vb->Buffer()->GetDesc(&vd);
    EXPECT_EQ(vd.Pool, c.pool);
    EXPECT_EQ(vd.Usage, c.vertex_usage);
    EXPECT_EQ(vd.FVF, 0u);
    D3DINDEXBUFFER_DESC id{};
    ib->Buffer()->GetDesc(&id);
    EXPECT_EQ(id.Pool, c.pool);
    // Unlike the vertex buffer, the index buffer keeps the same usage in either pool. Its size is
    // 6 indices of 2 bytes.
    EXPECT_EQ(id.Usage, D3DUSAGE_WRITEONLY);
    EXPECT_EQ(id.Format, D3DFMT_INDEX16);
    EXPECT_EQ(id.Size, 12u);
    ib->Release();
    vb->Release();
  }
}

TEST_F(MeshBuffers, IndicesComeBackAfterALoss) {
  CMeshIndex* ib = new CMeshIndex(5);
  // 65535 is the largest 16-bit index and must come back unchanged.
  const uint16_t want[5] = {0, 1, 2, 65535, 7};
  std::memcpy(ib->GetData(), want, sizeof want);
  ASSERT_TRUE(ib->Create(1, 1));
  ib->OnLostDevice();
  EXPECT_EQ(ib->Buffer(), nullptr);
  ASSERT_TRUE(ib->OnResetDevice());
  void* p = nullptr;
  ASSERT_EQ(ib->Buffer()->Lock(0, 0, &p, 0), D3D_OK);
  EXPECT_EQ(std::memcmp(p, want, sizeof want), 0);
  ib->Buffer()->Unlock();
  // Recording is switched on just before Set, so that the bind is in the log.
  Record(true);
  ib->Set();
  EXPECT_EQ(gfx_call_log_matching("SetIndices").size(), 1u);
  ib->Release();
}

}  // namespace
