// The terrain table: releasing entries whatever their references, and the
// device buffers that a loss drops and a reset rebuilds from the sources.
#include <gtest/gtest.h>

#include <cstring>

#include "engine3d/Terrain.h"
#include "framework/CTexture.h"
#include "framework/GameLog.h"
#include "framework/game3d_fixture.h"

namespace {

// Fills terrain entries by hand and follows their device buffers through loss, reset and release.
// Build supplies the source vertices and indices, OnResetDevice makes buffers from them, and
// OnLostDevice drops the buffers but keeps the sources, so a second reset can rebuild the same
// bytes. The blocks come from MemAllocZero and pass to the table, which frees them when the entry
// is released. The tests share the static table, so each one initializes it in set-up and releases
// it before the base fixture is torn down.
class TerrainTable : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    // With 0 configured, Initialize falls back to 64 entries, the count the first test expects.
    Terrain::ConfiguredCount = 0;
    ASSERT_TRUE(Terrain::Initialize());
  }
  void TearDown() override {
    // The last test has already released the table, so Release must also accept a second call.
    Terrain::Release();
    Game3DFixture::TearDown();
  }

  // A 2 x 2 grid whose cell (1, 0) has no vertices.
  TerrainEntry& Build(int index, bool long_vertices) {
    TerrainEntry& e = Terrain::Table()[index];
    e.in_use = 1;
    e.references = 1;
    e.side = 2;
    e.long_vertices = long_vertices;
    // Zeroed memory matters: pointers not set below stay null, which is how the skipped cell ends
    // up without sources.
    e.cells = static_cast<TerrainCell*>(MemAllocZero(4 * sizeof(TerrainCell)));
    e.extra = MemAllocZero(32);
    e.root = static_cast<TerrainNode*>(MemAllocZero(sizeof(TerrainNode)));
    // A child and a grandchild in different slots, so the release has to walk down the tree and
    // not just free the root.
    e.root->children[1] = static_cast<TerrainNode*>(MemAllocZero(sizeof(TerrainNode)));
    e.root->children[1]->children[3] = static_cast<TerrainNode*>(MemAllocZero(sizeof(TerrainNode)));
    for (int k = 0; k < 4; ++k) {
      TerrainCell& c = e.cells[k];
      if (k == 2) continue;
      c.vertex_count = 3;
      c.index_count = 3;
      c.vertices = static_cast<TerrainVertex*>(MemAllocZero(3 * sizeof(TerrainVertex)));
      c.indices = static_cast<uint16_t*>(MemAllocZero(3 * sizeof(uint16_t)));
      c.blocks[0] = MemAllocZero(8);
      for (int v = 0; v < 3; ++v) {
        TerrainVertex& tv = c.vertices[v];
        // Values differ by cell and vertex (cell 3, vertex 1 holds 31), so a copy from the wrong
        // place shows up in the byte comparisons.
        for (int i = 0; i < 3; ++i) tv.position[i] = float(k * 10 + v), tv.normal[i] = 1, tv.tangent[i] = 2;
        tv.colour = 0xFF000000u | uint32_t(k);
        tv.uv[0] = 0.5f;
        tv.uv[1] = float(v);
        // Indices run 2, 1, 0, which neither a zeroed buffer nor a plain ascending fill would
        // match.
        c.indices[v] = uint16_t(2 - v);
      }
    }
    return e;
  }

  static std::vector<uint8_t> Bytes(IDirect3DVertexBuffer9* vb) {
    D3DVERTEXBUFFER_DESC d;
    // The description gives the size, as a lock of offset 0 and size 0 covers the whole buffer
    // without reporting its length.
    vb->GetDesc(&d);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + d.Size);
    vb->Unlock();
    return out;
  }
};

TEST_F(TerrainTable, AnEmptyTableWalksAllEntriesAndDoesNothing) {
  EXPECT_EQ(Terrain::Count(), 64u);
  Record(true);
  Terrain::OnLostDevice();
  Terrain::OnResetDevice();
  EXPECT_TRUE(gfx_call_log().empty());
  // An unused entry and a negative index both return false instead of touching memory.
  EXPECT_FALSE(Terrain::ReleaseEntry(5));
  EXPECT_FALSE(Terrain::ReleaseEntry(-1));
}

TEST_F(TerrainTable, LossAndResetRebuildTheBuffersFromTheSources) {
  TerrainEntry& e = Build(3, false);
  // The first reset also creates the buffers, since Build leaves only sources behind.
  Terrain::OnResetDevice();
  for (int k : {0, 1, 3}) ASSERT_NE(e.cells[k].vertex_buffer, nullptr) << k;
  EXPECT_EQ(e.cells[2].vertex_buffer, nullptr);
  EXPECT_EQ(e.cells[2].declaration, nullptr);
  Terrain::OnLostDevice();
  EXPECT_EQ(e.cells[0].vertex_buffer, nullptr);
  EXPECT_EQ(e.cells[0].index_buffer, nullptr);
  EXPECT_NE(e.cells[0].declaration, nullptr);  // declarations survive a loss
  Terrain::OnResetDevice();
  const TerrainCell& c = e.cells[3];
  std::vector<uint8_t> got = Bytes(c.vertex_buffer);
  // The short form has 36 bytes: position 12, normal 12, colour 4 and coordinates 8.
  ASSERT_EQ(got.size(), 3u * 36);
  for (int v = 0; v < 3; ++v) {
    const auto* src = reinterpret_cast<const uint8_t*>(&c.vertices[v]);
    EXPECT_EQ(std::memcmp(got.data() + v * 36, src, 24), 0);
    // A source vertex has 60 bytes. The short form takes bytes 0 to 23, skips 24 to 47, where the
    // tangent lies, and takes the last 12 from offset 48.
    EXPECT_EQ(std::memcmp(got.data() + v * 36 + 24, src + 48, 12), 0);
  }
  void* p = nullptr;
  ASSERT_EQ(c.index_buffer->Lock(0, 0, &p, 0), D3D_OK);
  EXPECT_EQ(std::memcmp(p, c.indices, 6), 0);
  c.index_buffer->Unlock();
  D3DVERTEXELEMENT9 elements[8];
  UINT n = 0;
  c.declaration->GetDeclaration(elements, &n);
  EXPECT_EQ(n, 5u);  // position, normal, colour, coordinates and the end
  EXPECT_EQ(elements[2].Offset, 24);
}

TEST_F(TerrainTable, LongVerticesAreCopiedWholeAndOldShadersGetSystemMemory) {
  TerrainEntry& e = Build(0, true);
  e.vs_major = 9;  // above any device
  Terrain::OnResetDevice();
  const TerrainCell& c = e.cells[1];
  std::vector<uint8_t> got = Bytes(c.vertex_buffer);
  ASSERT_EQ(got.size(), 3u * 60);
  EXPECT_EQ(std::memcmp(got.data(), c.vertices, 180), 0);
  D3DVERTEXBUFFER_DESC d;
  c.vertex_buffer->GetDesc(&d);
  // The required shader version exceeds the device's, so vertices are to be processed in software
  // and their buffer goes to system memory. The index buffer does not get the software flag.
  EXPECT_EQ(d.Pool, D3DPOOL_SYSTEMMEM);
  EXPECT_EQ(d.Usage, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING);
  D3DINDEXBUFFER_DESC id;
  c.index_buffer->GetDesc(&id);
  EXPECT_EQ(id.Usage, D3DUSAGE_WRITEONLY);
}

TEST_F(TerrainTable, AnEntryIsReleasedWithItsLastReference) {
  TerrainEntry& e = Build(7, false);
  CTexture* t = g_texture_mgr->Create(8, 8, 12);
  ASSERT_NE(t, nullptr);
  // This second reference belongs to the entry; the first stays with the test, so a count of 1 at
  // the end shows the entry gave back its own.
  t->AddRef();
  e.materials = static_cast<TerrainMaterial*>(MemAllocZero(sizeof(TerrainMaterial)));
  e.material_count = 1;
  e.materials[0].textures[2] = t;
  e.references = 2;
  Terrain::OnResetDevice();
  // False here means that a reference remains: 2 drops to 1 and the entry stays in use. The next
  // call reaches 0, frees the contents and returns true.
  EXPECT_FALSE(Terrain::ReleaseEntry(7));
  EXPECT_EQ(e.in_use, 1);
  EXPECT_TRUE(Terrain::ReleaseEntry(7));
  EXPECT_EQ(e.in_use, 0);
  // The reference e is still valid, because releasing an entry clears its slot but leaves the
  // table in place.
  EXPECT_EQ(e.cells, nullptr);
  EXPECT_EQ(t->RefCount(), 1);
  t->Release();
}

TEST_F(TerrainTable, ReleaseOfTheTableReleasesEveryEntryWhateverItsReferences) {
  // Five references would outlast a single ReleaseEntry, so the table's release must not depend on
  // the count.
  Build(1, false).references = 5;
  Build(2, true);
  Terrain::OnResetDevice();
  Terrain::Release();  // the sanitizer build sees any block left behind
  EXPECT_EQ(Terrain::Table(), nullptr);
}

}  // namespace
