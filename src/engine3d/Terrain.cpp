/*
 * Keeps a zero-filled array of terrain entries and moves their meshes between source arrays in
 * memory and Direct3D buffers. Initialize makes the array, and Release empties it entry by entry
 * through ReleaseEntry. When the device is lost, OnLostDevice drops the cell buffers;
 * OnResetDevice then has RestoreEntry rebuild them from the vertices and indices that each cell
 * still holds. Both device handlers hold TerrainLock while they walk the table. Unused slots need
 * no special case there, because their cell pointer is null.
 */
#include "engine3d/Terrain.h"

#include <cstring>

#include "engine3d/TableBlock.h"
#include "framework/CCriticalSection.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"
#include "framework/VexaShaderFx.h"

namespace Terrain {

uint32_t ConfiguredCount = 0;

namespace {

constexpr uint32_t kDefaultEntries = 64;
TerrainEntry* g_table = nullptr;
uint32_t g_count = 0;

// Offsets follow TerrainVertex exactly, so a source vertex can be copied whole: four 12-byte
// vectors end at 48, the colour at 52, the coordinates at 60. A change to the struct must be
// matched here.
constexpr D3DVERTEXELEMENT9 kLongLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    {0, 48, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 52, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};
// Leaves out tangent and binormal, so the colour moves from offset 48 to 24 and the vertex shrinks
// to 36 bytes; restore_cell does the same repacking.
constexpr D3DVERTEXELEMENT9 kShortLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

template <class T>
void release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

void free_block(void*& block) {
  MemFree(block);
  block = nullptr;
}

void drop_device_objects(TerrainCell& c) {
  release(c.index_buffer);
  release(c.vertex_buffer);
  release(c.declaration);
}

void red(const char* fmt, HRESULT hr) {
  GameLog::PrintRed(fmt, Game3D::GetErrorText(hr));
  GameLog::NewLine();
}

// The format must take two %d and then one %s, in that order; the casts to int match the %d.
void red_at(const char* fmt, uint32_t row, uint32_t col, HRESULT hr) {
  GameLog::PrintRed(fmt, int(row), int(col), Game3D::GetErrorText(hr));
  GameLog::NewLine();
}

// Builds one cell's declaration and buffers; false leaves it without any.
bool restore_cell(IDirect3DDevice9* d, const TerrainEntry& e, TerrainCell& c, uint32_t row, uint32_t col) {
  const DeviceCaps& caps = g_adapter_info.caps;
  // Software processing is chosen when the card lacks hardware transform and lighting or its
  // vertex shader version is below the one this entry asks for.
  bool software = !caps.hw_tnl || caps.vertex_shader_version < D3DVS_VERSION(e.vs_major, e.vs_minor);
  DWORD usage = software ? D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING : D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
  // Buffers in the default pool do not survive a device reset, which is why OnLostDevice releases
  // them first.
  D3DPOOL pool = software ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
  HRESULT hr = d->CreateVertexDeclaration(e.long_vertices ? kLongLayout : kShortLayout, &c.declaration);
  if (FAILED(hr)) {
    red("頂点シェーダ宣言の生成に失敗 [ %s ]", hr);
    return false;
  }
  // Must equal the size of the layout chosen above.
  const uint32_t stride = e.long_vertices ? 60 : 36;
  hr = d->CreateVertexBuffer(c.vertex_count * stride, usage, 0, pool, &c.vertex_buffer, nullptr);
  if (FAILED(hr)) {
    red_at("頂点バッファの生成に失敗 (%d,%d) [ %s ]", row, col, hr);
    return false;
  }
  void* bits = nullptr;
  hr = c.vertex_buffer->Lock(0, 0, &bits, 0);
  if (FAILED(hr)) {
    red_at("頂点バッファのロックに失敗 (%d,%d) [ %s ]", row, col, hr);
    return false;
  }
  auto* out = static_cast<uint8_t*>(bits);
  for (uint32_t i = 0; i < c.vertex_count; ++i) {
    const auto* src = reinterpret_cast<const uint8_t*>(&c.vertices[i]);
    if (e.long_vertices) {
      std::memcpy(out + size_t(i) * 60, src, 60);
    } else {
      // Short vertices take bytes 0-23 (position, normal) and 48-59 (colour, coordinates),
      // skipping the tangent frame. Vertex 2 thus starts at byte 72 and its colour lands at 96.
      std::memcpy(out + size_t(i) * 36, src, 24);
      std::memcpy(out + size_t(i) * 36 + 24, src + 48, 12);
    }
  }
  c.vertex_buffer->Unlock();
  // Indices are 16-bit, hence two bytes each. The software-processing flag is masked out, while
  // the pool stays the one chosen for the vertices.
  hr = d->CreateIndexBuffer(c.index_count * 2, usage & ~D3DUSAGE_SOFTWAREPROCESSING, D3DFMT_INDEX16, pool,
                            &c.index_buffer, nullptr);
  if (FAILED(hr)) {
    red_at("インデックスバッファの生成に失敗 (%d,%d) [ %s ]", row, col, hr);
    return false;
  }
  hr = c.index_buffer->Lock(0, 0, &bits, 0);
  if (FAILED(hr)) {
    red_at("インデックスバッファのロックに失敗 (%d,%d) [ %s ]", row, col, hr);
    return false;
  }
  std::memcpy(bits, c.indices, size_t(c.index_count) * 2);
  c.index_buffer->Unlock();
  return true;
}

}  // namespace

bool Initialize() {
  // table_make overwrites the pointer, so an earlier table has to be released first.
  if (g_table) Release();
  return table_make(g_table, g_count, ConfiguredCount, kDefaultEntries);
}

void Release() {
  table_free(g_table, g_count, [](uint32_t i) {
    // Forcing the count to 1 makes the decrement in ReleaseEntry reach zero, so the entry goes
    // however many users it had. table_free clears pointer and count only after this loop, so the
    // range check there still passes.
    g_table[i].references = 1;
    ReleaseEntry(int32_t(i));
  });
}

// Returns true only when the contents were freed. With 2 references the count drops to 1 and the
// result is false; the next call reaches 0 and frees. A count already at 0 is not decremented and
// frees at once.
bool ReleaseEntry(int32_t index) {
  if (!g_table || index < 0 || uint32_t(index) >= g_count) return false;
  TerrainEntry& e = g_table[index];
  if (!e.in_use) return false;
  if (e.references > 0 && --e.references != 0) return false;
  for (uint32_t m = 0; e.materials && m < e.material_count; ++m)
    for (CTexture*& t : e.materials[m].textures) {
      ScopedLock lock(&TextureLock);
      release(t);
    }
  VexaShaderFx::Release(e.effect);
  e.effect = nullptr;
  if (e.root) {
    for (TerrainNode* child : e.root->children) ReleaseNode(child);
    MemFree(e.root);
  }
  // Cells release their own contents before the array that holds them is freed.
  for (uint32_t i = 0; e.cells && i < e.side * e.side; ++i) ReleaseCell(&e.cells[i]);
  MemFree(e.materials);
  MemFree(e.extra);
  MemFree(e.cells);
  // Clearing in_use and the pointers makes a second release of this slot return false.
  e = TerrainEntry{};
  return true;
}

void ReleaseNode(TerrainNode* node) {
  if (!node) return;
  // Children go first, since their pointers are stored in the node being freed.
  for (TerrainNode* child : node->children) ReleaseNode(child);
  MemFree(node);
}

// Frees what the cell owns but not the cell itself, which lies inside the entry's array.
void ReleaseCell(TerrainCell* c) {
  drop_device_objects(*c);
  free_block(c->blocks[0]);
  free_block(c->blocks[1]);
  MemFree(c->vertices);
  c->vertices = nullptr;
  MemFree(c->indices);
  c->indices = nullptr;
}

void OnLostDevice() {
  ScopedLock lock(&TerrainLock);
  for (uint32_t i = 0; g_table && i < g_count; ++i) {
    TerrainEntry& e = g_table[i];
    for (uint32_t k = 0; e.cells && k < e.side * e.side; ++k) {
      // Declarations stay here; RestoreEntry replaces them along with the buffers.
      release(e.cells[k].vertex_buffer);
      release(e.cells[k].index_buffer);
    }
  }
}

void OnResetDevice() {
  ScopedLock lock(&TerrainLock);
  for (uint32_t i = 0; g_table && i < g_count; ++i) RestoreEntry(int32_t(i));
}

// The result is true even for a bad index or a failed cell; a failure shows only in the red log
// and in the cell's null device objects.
bool RestoreEntry(int32_t index) {
  if (!g_table || index < 0 || uint32_t(index) >= g_count) return true;
  TerrainEntry& e = g_table[index];
  IDirect3DDevice9* d = Game3D::Device();
  for (uint32_t r = 0; e.cells && r < e.side; ++r)
    for (uint32_t c = 0; c < e.side; ++c) {
      TerrainCell& cell = e.cells[r * e.side + c];
      drop_device_objects(cell);
      // An empty cell, or a missing device, leaves the cell without device objects, as the old
      // ones are already dropped.
      if (cell.vertex_count == 0 || !d) continue;
      // restore_cell may stop halfway, for example with a declaration but no buffers, so the
      // partial set is dropped here.
      if (!restore_cell(d, e, cell, r, c)) drop_device_objects(cell);
    }
  return true;
}

TerrainEntry* Table() { return g_table; }
uint32_t Count() { return g_count; }

}  // namespace Terrain
