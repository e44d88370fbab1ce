// The framework's terrain table: grid meshes of N x N cells, each cell with
// device buffers rebuilt from source arrays kept in memory, a quadtree over
// the cells, materials of four textures and one effect.
#pragma once
#include <cstdint>

#include "platform/d3d9_api.h"

class CShader;
class CTexture;

// 60 bytes: position, normal, tangent, binormal, colour, texture coordinates.
struct TerrainVertex {
  float position[3];
  float normal[3];
  float tangent[3];
  float binormal[3];
  uint32_t colour;
  float uv[2];
};
static_assert(sizeof(TerrainVertex) == 60);

struct TerrainCell {
  uint8_t reserved[24];
  IDirect3DVertexDeclaration9* declaration;
  IDirect3DVertexBuffer9* vertex_buffer;
  IDirect3DIndexBuffer9* index_buffer;
  TerrainVertex* vertices;  // source, kept for every restore
  uint16_t* indices;        // source
  uint32_t vertex_count;
  uint32_t index_count;
  void* blocks[2];  // freed with the cell
};

struct TerrainNode {
  TerrainNode* children[4];
};

struct TerrainMaterial {
  CTexture* textures[4];
};

struct TerrainEntry {
  uint8_t in_use;
  uint32_t references;
  uint32_t side;        // N: the entry has N x N cells
  TerrainCell* cells;   // row by row
  void* extra;          // freed with the entry
  uint8_t long_vertices;  // 60-byte vertices with the tangent frame, else 36
  TerrainNode* root;
  TerrainMaterial* materials;
  uint32_t material_count;
  uint16_t vs_major;
  uint16_t vs_minor;
  CShader* effect;
};

namespace Terrain {

// Entries made by the next Initialize; 0 means the default of 64.
extern uint32_t ConfiguredCount;

bool Initialize();
void Release();
void OnLostDevice();
void OnResetDevice();
bool ReleaseEntry(int32_t index);
bool RestoreEntry(int32_t index);
void ReleaseNode(TerrainNode* node);
void ReleaseCell(TerrainCell* cell);
TerrainEntry* Table();
uint32_t Count();

}  // namespace Terrain
