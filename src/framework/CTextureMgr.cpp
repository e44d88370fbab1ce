// The texture manager: creation by kind with the texture's name, and the
// find-by-name of file and archive textures.
#include <cstdio>
#include <new>

#include "framework/CCriticalSection.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "framework/Managers.h"
#include "platform/codepage.h"

namespace {

// Allocates a texture, runs its create operation and names it; a failed
// creation gives its reference back and leaves nothing in the list.
template <class Op, class Name>
CTexture* make(CTextureMgr* mgr, Op&& op, Name&& name) {
  // The nothrow form turns a failed allocation into a null return, the same result callers get
  // from a failed creation.
  auto* t = new (std::nothrow) CTexture(mgr);
  if (!t) return nullptr;
  // The operation runs before the naming step because the namers for Create and CreateRenderTarget
  // ask the finished texture for its format.
  if (!op(t)) {
    t->Release();
    return nullptr;
  }
  char text[260];
  name(t, text, sizeof text);
  t->SetName(text);
  return t;
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

// Compares two Shift-JIS names, ignoring case for ASCII letters only. A double-byte character must
// match in both bytes: its second byte can fall in the letter range, so folding it would make 83
// 41 equal 83 61, which are different characters.
bool texture_name_equal(const char* a, const char* b) {
  while (*a && *b) {
    if (sjis_lead(static_cast<unsigned char>(*a))) {
      if (*a != *b || a[1] != b[1]) return false;
      // Both strings end right after a lead byte here. Stopping now keeps the two-byte step from
      // jumping over the terminators.
      if (!a[1]) return true;
      a += 2;
      b += 2;
      continue;
    }
    if (fold(*a) != fold(*b)) return false;
    ++a;
    ++b;
  }
  // At least one string has ended, so they are equal only if both have: "ab" against "abc"
  // compares 0 with 'c' and fails.
  return *a == *b;
}

CTexture* CTextureMgr::Find(const char* key) {
  // Walks the list from its head and returns the first match without adding a reference, so the
  // FindOrCreate methods call AddRef themselves. The cast relies on the list holding nothing but
  // textures.
  for (CBaseObject* o = Head(); o; o = o->Next())
    if (texture_name_equal(o->Name(), key)) return static_cast<CTexture*>(o);
  return nullptr;
}

CTexture* CTextureMgr::Create(int w, int h, uint32_t category) {
  return make(this, [&](CTexture* t) { return t->Create(w, h, category); },
              [&](CTexture* t, char* out, size_t n) {
                snprintf(out, n, "OFFSCREEN [%dx%d] %s", w, h, Game3D::GetFormatName(t->GetFormat()));
              });
}

CTexture* CTextureMgr::CreateEx(int w, int h, uint32_t levels, DWORD usage, D3DFORMAT f, D3DPOOL pool) {
  return make(this, [&](CTexture* t) { return t->CreateEx(w, h, levels, usage, f, pool); },
              [&](CTexture*, char* out, size_t n) {
                snprintf(out, n, "OFFSCREEN_EX [%dx%d] %s", w, h, Game3D::GetFormatName(f));
              });
}

CTexture* CTextureMgr::CreateRenderTarget(int w, int h, uint32_t category) {
  return make(this, [&](CTexture* t) { return t->CreateRenderTarget(w, h, category); },
              [&](CTexture* t, char* out, size_t n) {
                snprintf(out, n, "RENDER_TARGET [%dx%d] %s", w, h, Game3D::GetFormatName(t->GetFormat()));
              });
}

CTexture* CTextureMgr::CreateCopy(CTexture* src) {
  // The source must not be null, since the naming step reads its size and format after the copy is
  // made.
  return make(this, [&](CTexture* t) { return t->CreateCopy(src); },
              [&](CTexture*, char* out, size_t n) {
                snprintf(out, n, "RENDER_TARGET [%dx%d] %s", int(src->GetWidth()), int(src->GetHeight()),
                         Game3D::GetFormatName(src->GetFormat()));
              });
}

CTexture* CTextureMgr::FindOrCreateFromLAG(const char* archive, const char* entry, uint32_t category) {
  char path[260], key[520];
  if (!GameFile::ResolvePath(path, archive)) return nullptr;
  // The key joins the resolved archive path and the entry, as in "path[entry]", so entries of one
  // archive stay distinct.
  snprintf(key, sizeof key, "%s[%s]", path, entry);
  if (CTexture* found = Find(key)) {
    // The caller receives a reference of its own whether the texture was found or newly made, and
    // releases it the same way in both cases.
    found->AddRef();
    return found;
  }
  // The precision limits the name to 259 bytes, which with the terminator fills the 260-byte
  // buffer in make.
  return make(this, [&](CTexture* t) { return t->CreateFromLAG(path, entry, category); },
              [&](CTexture*, char* out, size_t n) { snprintf(out, n, "%.259s", key); });
}

CTexture* CTextureMgr::FindOrCreateFromFile(const char* name, uint32_t category, D3DCOLOR key) {
  char path[260];
  if (!GameFile::ResolvePath(path, name)) return nullptr;
  // The lookup goes by path alone, so a hit returns the texture as first loaded, whatever category
  // and colour key are passed now.
  if (CTexture* found = Find(path)) {
    found->AddRef();
    return found;
  }
  return make(this, [&](CTexture* t) { return t->CreateFromFile(name, category, key); },
              [&](CTexture*, char* out, size_t n) { snprintf(out, n, "%s", path); });
}

CTexture* CTextureMgr::CreateFromMemory(const void* data, uint32_t size, uint32_t category, D3DCOLOR key,
                                        bool default_pool) {
  // The name is left empty, so a search for a non-empty path never matches a texture made from
  // memory.
  return make(this, [&](CTexture* t) { return t->CreateFromMemory(data, size, category, key, default_pool); },
              [&](CTexture*, char* out, size_t) { out[0] = '\0'; });
}

CTexture* LoadTextureFromFile(const char* name, uint32_t category, D3DCOLOR key) {
  // The lock spans both the search and the creation, so two threads entering here with the same
  // file cannot both miss and load it twice. The manager's methods take no lock themselves.
  ScopedLock lock(&TextureLock);
  return g_texture_mgr ? g_texture_mgr->FindOrCreateFromFile(name, category, key) : nullptr;
}

CTexture* LoadTextureFromMemory(const void* data, uint32_t size, uint32_t category, bool default_pool) {
  ScopedLock lock(&TextureLock);
  return g_texture_mgr ? g_texture_mgr->CreateFromMemory(data, size, category, 0, default_pool) : nullptr;
}
