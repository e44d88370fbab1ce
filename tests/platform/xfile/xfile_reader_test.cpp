// The .x reader on its own: templates a file defines, references, names,
// the 64-bit float form, and the malformed images it refuses with a code
// and a text rather than reading past their end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3dx_effect.h"
#include "platform/d3dx_mesh.h"
#include "platform/d3dx_xfile.h"

namespace {

// Each test gets a fresh file object with both template sets registered. The fixture holds one
// enum object at a time, released by the next Open or by TearDown; data objects got from Top or
// GetChild are released by the test.
class XFileReader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(D3DXFileCreate(&file_), S_OK);
    ASSERT_EQ(file_->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES), S_OK) << D3DXFileLastError();
    ASSERT_EQ(file_->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES), S_OK) << D3DXFileLastError();
  }
  void TearDown() override {
    if (enum_) enum_->Release();
    file_->Release();
  }
  // Several callers pass a temporary string, so the image bytes are gone once Open returns, and
  // the objects read afterwards through enum_ must not depend on them.
  HRESULT Open(const std::string& bytes) {
    if (enum_) enum_->Release();
    // Cleared before the load, so that a refused image leaves null here and TearDown does not
    // release the old object twice.
    enum_ = nullptr;
    D3DXF_FILELOADMEMORY m{bytes.data(), bytes.size()};
    return file_->CreateEnumObject(&m, D3DXF_FILELOAD_FROMMEMORY, &enum_);
  }
  ID3DXFileData* Top(SIZE_T i) {
    ID3DXFileData* d = nullptr;
    EXPECT_EQ(enum_->GetChild(i, &d), S_OK);
    return d;
  }
  ID3DXFile* file_ = nullptr;
  ID3DXFileEnumObject* enum_ = nullptr;
};

std::string name_of(ID3DXFileData* d) {
  char b[64];
  SIZE_T n = sizeof b;
  EXPECT_EQ(d->GetName(b, &n), S_OK);
  return b;
}

TEST_F(XFileReader, TemplatesReferencesAndNames) {
  const std::string text =
      "xof 0303txt 0032\n"
      "# a file's own template, with a string array\n"
      "template Tagged { <11111111-2222-3333-4444-555555555555> DWORD n; array STRING tags[n]; WORD w; }\n"
      "Tagged First { 2; \"a\", \"bc\"; 7; }\n"
      "Frame Holder { { First } // a reference\n"
      "  Tagged { 0; 1; } }\n";
  ASSERT_EQ(Open(text), S_OK) << D3DXFileLastError();
  SIZE_T n = 0;
  enum_->GetChildren(&n);
  ASSERT_EQ(n, 2u);
  ID3DXFileData* first = Top(0);
  SIZE_T size = 0;
  const void* data = nullptr;
  ASSERT_EQ(first->Lock(&size, &data), S_OK);
  // The members are packed with no padding: a DWORD, two string pointers and a WORD, so 4 + 16 + 2
  // = 22 bytes where pointers take eight.
  ASSERT_EQ(size, 4 + 2 * sizeof(char*) + 2);
  const auto* bytes = static_cast<const uint8_t*>(data);
  const char* tags[2];
  // Offset 4 is not aligned for an eight-byte pointer, hence the copy instead of a cast. The
  // strings are compared before Unlock, while the locked data is still valid.
  std::memcpy(tags, bytes + 4, sizeof tags);
  EXPECT_STREQ(tags[0], "a");
  EXPECT_STREQ(tags[1], "bc");
  uint16_t w;
  std::memcpy(&w, bytes + 4 + sizeof tags, 2);
  EXPECT_EQ(w, 7u);
  first->Unlock();
  // A name buffer one short of the terminator is refused.
  char small[5];
  SIZE_T small_size = sizeof small;
  EXPECT_EQ(first->GetName(small, &small_size), D3DXFERR_BADVALUE);
  first->Release();

  ID3DXFileData* holder = Top(1);
  GUID type{};
  holder->GetType(&type);
  EXPECT_TRUE(type == TID_D3DRMFrame);
  ID3DXFileData* ref = nullptr;
  ASSERT_EQ(holder->GetChild(0, &ref), S_OK);
  EXPECT_TRUE(ref->IsReference());
  EXPECT_EQ(name_of(ref), "First");
  ref->Lock(&size, &data);
  EXPECT_EQ(size, 4 + 2 * sizeof(char*) + 2);  // what it names
  ref->Unlock();
  ref->Release();
  ID3DXFileData* unnamed = nullptr;
  ASSERT_EQ(holder->GetChild(1, &unnamed), S_OK);
  EXPECT_FALSE(unnamed->IsReference());
  EXPECT_EQ(name_of(unnamed), "");
  unnamed->Release();
  EXPECT_EQ(holder->GetChild(2, &unnamed), D3DXFERR_NOTFOUND);
  holder->Release();
}

TEST_F(XFileReader, BinaryWithDoubleFloats) {
  std::string b = "xof 0303bin 0064";
  auto word = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
  auto dword = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  word(1), dword(6), b += "Vector";
  word(10);
  // Token 7 opens a float list: the count 3, then the values, eight bytes each because the header
  // ends in 0064.
  word(7), dword(3);
  for (double v : {1.5, -2.0, 3.25}) b.append(reinterpret_cast<const char*>(&v), 8);
  word(11);
  ASSERT_EQ(Open(b), S_OK) << D3DXFileLastError();
  ID3DXFileData* v = Top(0);
  SIZE_T size = 0;
  const void* data = nullptr;
  v->Lock(&size, &data);
  ASSERT_EQ(size, 12u);  // FLOAT members stay four bytes
  float f[3];
  std::memcpy(f, data, 12);
  EXPECT_EQ(f[0], 1.5f);
  EXPECT_EQ(f[1], -2.0f);
  EXPECT_EQ(f[2], 3.25f);
  v->Unlock();
  v->Release();
}

// The five letters of Frame follow whatever length is claimed. With 0xFFFFFFF0 the name runs far
// past the image, and since it starts at byte 22 (16 + 2 + 4), a 32-bit sum of start and length
// would wrap to 6 and look in range.
std::string binary_name(uint32_t claimed) {
  std::string b = "xof 0303bin 0032";
  const uint16_t token = 1;
  b.append(reinterpret_cast<const char*>(&token), 2);
  b.append(reinterpret_cast<const char*>(&claimed), 4);
  return b + "Frame";
}

// The braces balance at any depth, so in the 200-deep case it is the nesting itself that is
// refused.
std::string nested_frames(int depth) {
  std::string t = "xof 0303txt 0032\n";
  for (int i = 0; i < depth; ++i) t += "Frame {";
  for (int i = 0; i < depth; ++i) t += "}";
  return t;
}

TEST_F(XFileReader, MalformedImagesAreRefused) {
  // The first four rows fail in the header. The Mesh row's count of 4,000,000,000 fits a DWORD,
  // but at 12 bytes a vertex it asks for 48 GB. Cutting binary_name(5) at 22 bytes keeps the
  // length and drops the letters.
  const struct {
    std::string bytes;
    HRESULT code;
  } cases[] = {
      {"", D3DXFERR_BADFILETYPE},
      {"xof 0303tzip0032", D3DXFERR_BADFILETYPE},
      {"xof 0201txt 0032", D3DXFERR_BADFILEVERSION},
      {"xof 0303txt 0016", D3DXFERR_BADFILEFLOATSIZE},
      {"xof 0303txt 0032 Frame Root {", D3DXFERR_PARSEERROR},
      {"xof 0303txt 0032 TextureFilename { \"open", D3DXFERR_PARSEERROR},
      {"xof 0303txt 0032 Unknown { }", D3DXFERR_BADTYPE},
      {"xof 0303txt 0032 Mesh { 4000000000; 0;0;0;; }", D3DXFERR_BADARRAYSIZE},
      {"xof 0303txt 0032 template Self { <11111111-2222-3333-4444-555555555555> Self s; }", D3DXFERR_BADTYPE},
      {"xof 0303txt 0032 template Empty { <11111111-2222-3333-4444-555555555555> }\n"
       "template Many { <11111111-2222-3333-4444-555555555556> DWORD n; array Empty e[n]; }\n"
       "Many { 3; }",
       D3DXFERR_BADTYPE},
      {binary_name(0xFFFFFFF0u), D3DXFERR_BADFILE},
      {binary_name(5).substr(0, 22), D3DXFERR_BADFILE},
      {std::string("xof 0303bin 0032") + "\x07\x00\xFF\xFF\xFF\x0F", D3DXFERR_BADFILE},
      {std::string("xof 0303bin 0032") + "\x63\x00", D3DXFERR_BADFILE},
      {nested_frames(200), D3DXFERR_PARSEERROR},
  };
  // The rows share one file_, so anything a refused image left behind could upset the rows after
  // it.
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.bytes), c.code) << c.bytes.substr(0, 60) << " : " << D3DXFileLastError();
    EXPECT_EQ(enum_, nullptr);
    EXPECT_STRNE(D3DXFileLastError(), "");
  }
  // The template registry stays as it was after a refused image.
  EXPECT_EQ(Open("xof 0303txt 0032 Frame { }"), S_OK);
}

TEST_F(XFileReader, MalformedMeshesAreRefused) {
  // These images parse, so Open succeeds and it is the mesh loader that must refuse them. The last
  // four rows have in turn normals for two faces where the mesh has one, material 4 in a list of
  // one, a weight on vertex 9 of three, and no vertices at all.
  const std::string cases[] = {
      "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,3;; }",   // an index past the vertices
      "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2; 0,1;; }",     // a face of two corners
      "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3; 0,0,0;, 3; 0,0,0;; } }",
      "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 1; 1; 4;; } }",
      "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; SkinWeights { \"B\"; 1; 9; 1.0; "
      "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }",
      "Mesh { 0;; 0;; }",
  };
  for (const std::string& body : cases) {
    ASSERT_EQ(Open("xof 0303txt 0032\n" + body), S_OK) << body << " : " << D3DXFileLastError();
    ID3DXFileData* d = Top(0);
    ID3DXMesh* mesh = nullptr;
    ID3DXSkinInfo* skin = nullptr;
    EXPECT_EQ(D3DXLoadSkinMeshFromXof(d, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &skin, &mesh),
              D3DXFERR_BADVALUE)
        << body;
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(skin, nullptr);
    d->Release();
  }
}

}  // namespace
