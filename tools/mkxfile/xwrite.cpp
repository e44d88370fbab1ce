/*
 * Builds trees of .x data objects and writes a list of them as text or as binary. The builder
 * functions append values and separators to an object's items in the order the text form needs,
 * and put nested objects and references among its children. The text writer prints the items as
 * they stand, so the separators must be right when the object is built. The binary writer drops
 * those around numbers and packs the numbers into counted lists. Both walk the same tree depth
 * first, an object's own items before its children.
 */
#include "mkxfile/xwrite.h"

#include <cstdio>
#include <cstring>

namespace xwrite {

// A const at namespace scope is local to its file unless declared extern, so this needs the
// header's declaration above it to be visible elsewhere.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Object& Object::i(uint32_t v, char sep_char) {
  items.push_back({Item::Int, v, 0, {}});
  return sep(sep_char);
}
Object& Object::f(float v, char sep_char) {
  items.push_back({Item::Float, 0, v, {}});
  return sep(sep_char);
}
Object& Object::s(const std::string& v, char sep_char) {
  items.push_back({Item::String, 0, 0, v});
  return sep(sep_char);
}
// A zero character appends nothing, so i(v, 0) leaves a value with no separator behind it.
Object& Object::sep(char c) {
  if (c) items.push_back({Item::Sep, 0, 0, std::string(1, c)});
  return *this;
}
Object& Object::add(Object child) {
  children.push_back(std::move(child));
  return *this;
}
Object& Object::ints(const std::vector<uint32_t>& v) {
  for (size_t k = 0; k < v.size(); ++k) i(v[k], k + 1 < v.size() ? ',' : ';');
  return *this;
}
Object& Object::floats(const std::vector<float>& v) {
  for (size_t k = 0; k < v.size(); ++k) f(v[k], k + 1 < v.size() ? ',' : ';');
  return *this;
}

Object ref(const std::string& name) {
  Object o;
  o.name = name;
  o.reference = true;
  return o;
}

namespace {

Object make(const char* type, const std::string& name = {}) {
  Object o;
  o.type = type;
  o.name = name;
  return o;
}

// The last value ends with ';' and the matrix itself with another, so the text closes with ";;".
void matrix(Object& o, const float m[16]) {
  for (int k = 0; k < 16; ++k) o.f(m[k], k < 15 ? ',' : ';');
  o.sep(';');
}

// Structures in an array: each ends with ';' on its own fields, then ','
// between elements and ';' after the last.
template <class T, class F>
void structs(Object& o, const std::vector<T>& v, F field) {
  for (size_t k = 0; k < v.size(); ++k) {
    field(v[k]);
    o.sep(k + 1 < v.size() ? ',' : ';');
  }
}

// Two faces {0,1,2} and {2,1,3} come out as "2;3;0,1,2;,3;2,1,3;;": the count, then each face with
// its own size, ',' between them and ';' at the end.
void faces(Object& o, const std::vector<std::vector<uint32_t>>& f) {
  o.i(uint32_t(f.size()));
  structs(o, f, [&](const std::vector<uint32_t>& face) {
    o.i(uint32_t(face.size()));
    o.ints(face);
  });
}

void vectors(Object& o, const std::vector<Vec3>& v) {
  o.i(uint32_t(v.size()));
  structs(o, v, [&](const Vec3& p) { o.f(p.x).f(p.y).f(p.z); });
}

}  // namespace

// The matrix goes in as the first child, so whatever the caller adds later follows it.
Object frame(const std::string& name, const float m[16]) {
  Object o = make("Frame", name);
  o.add(transform(m));
  return o;
}

Object transform(const float m[16]) {
  Object o = make("FrameTransformMatrix");
  matrix(o, m);
  return o;
}

Object mesh(const std::string& name, const std::vector<Vec3>& positions, const std::vector<std::vector<uint32_t>>& f) {
  Object o = make("Mesh", name);
  vectors(o, positions);
  faces(o, f);
  return o;
}

// The faces here index the normals in n, not the mesh's positions.
Object normals(const std::vector<Vec3>& n, const std::vector<std::vector<uint32_t>>& f) {
  Object o = make("MeshNormals");
  vectors(o, n);
  faces(o, f);
  return o;
}

Object texcoords(const std::vector<std::pair<float, float>>& uv) {
  Object o = make("MeshTextureCoords");
  o.i(uint32_t(uv.size()));
  structs(o, uv, [&](const std::pair<float, float>& c) { o.f(c.first).f(c.second); });
  return o;
}

// No component count is written, so each colour must hold the four floats the template expects.
// The extra ';' closes the colour inside its element: index 0 with red gives
// "0;1.000000;0.000000;0.000000;1.000000;;" before the array's own separator.
Object vertex_colors(const std::vector<std::pair<uint32_t, std::vector<float>>>& colours) {
  Object o = make("MeshVertexColors");
  o.i(uint32_t(colours.size()));
  structs(o, colours, [&](const std::pair<uint32_t, std::vector<float>>& c) {
    o.i(c.first);
    for (float x : c.second) o.f(x);
    o.sep(';');
  });
  return o;
}

// Each colour is a nested structure and takes a second ';' after its last component, while the
// power is a plain number and takes one.
Object material(const std::string& name, const float rgba[4], float power, const float specular[3],
                const float emissive[3], const std::string& texture) {
  Object o = make("Material", name);
  o.f(rgba[0]).f(rgba[1]).f(rgba[2]).f(rgba[3]).sep(';');
  o.f(power);
  o.f(specular[0]).f(specular[1]).f(specular[2]).sep(';');
  o.f(emissive[0]).f(emissive[1]).f(emissive[2]).sep(';');
  if (!texture.empty()) o.add(make("TextureFilename").s(texture));
  return o;
}

// Writes only the count and one material index per face; the caller adds the materials as
// children, and their number must agree with count.
Object material_list(uint32_t count, const std::vector<uint32_t>& face_materials) {
  Object o = make("MeshMaterialList");
  o.i(count).i(uint32_t(face_materials.size())).ints(face_materials);
  return o;
}

// Each key carries its own value count. A key at time 10 with values 1, 2, 3 gives
// "10;3;1.000000,2.000000,3.000000;;", then ',' or ';' from the array.
Object animation_key(uint32_t type, const std::vector<Key>& keys) {
  Object o = make("AnimationKey");
  o.i(type).i(uint32_t(keys.size()));
  structs(o, keys, [&](const Key& k) {
    o.i(k.time).i(uint32_t(k.values.size()));
    o.floats(k.values);
    o.sep(';');
  });
  return o;
}

Object animation(const std::string& name, const std::string& frame_name) {
  Object o = make("Animation", name);
  o.add(ref(frame_name));
  return o;
}

Object animation_set(const std::string& name) { return make("AnimationSet", name); }

Object skin_header(uint32_t per_vertex, uint32_t per_face, uint32_t bones) {
  Object o = make("XSkinMeshHeader");
  o.i(per_vertex).i(per_face).i(bones);
  return o;
}

// One count serves both arrays, so weights must be as long as vertices. In binary the weights and
// the matrix form a single float list: two weights give a list of 18.
Object skin_weights(const std::string& bone, const std::vector<uint32_t>& vertices, const std::vector<float>& weights,
                    const float offset[16]) {
  Object o = make("SkinWeights");
  o.s(bone).i(uint32_t(vertices.size())).ints(vertices).floats(weights);
  matrix(o, offset);
  return o;
}

namespace {

void text_of(const Object& o, int depth, std::string* out) {
  const std::string pad(size_t(depth) * 1, ' ');
  if (o.reference) {
    *out += pad + "{ " + o.name + " }\n";
    return;
  }
  *out += pad + o.type + (o.name.empty() ? "" : " " + o.name) + " {\n" + pad + " ";
  // Just large enough for the longest float: a sign, 39 digits, the point, six decimals and the
  // terminator make 48.
  char b[48];
  for (const Item& it : o.items) {
    switch (it.kind) {
      case Item::Int: std::snprintf(b, sizeof b, "%u", it.i); *out += b; break;
      case Item::Float: std::snprintf(b, sizeof b, "%.6f", double(it.f)); *out += b; break;
      case Item::String: *out += "\"" + it.s + "\""; break;
      case Item::Sep: *out += it.s; break;
    }
  }
  *out += "\n";
  for (const Object& c : o.children) text_of(c, depth + 1, out);
  *out += pad + "}\n";
}

// Copies the bytes in the host's order, which gives the format's little-endian values on a
// little-endian host.
void word(std::string* out, uint16_t v) { out->append(reinterpret_cast<const char*>(&v), 2); }
void dword(std::string* out, uint32_t v) { out->append(reinterpret_cast<const char*>(&v), 4); }
void name(std::string* out, const std::string& s) {
  word(out, 1);
  dword(out, uint32_t(s.size()));
  *out += s;
}

void binary_of(const Object& o, std::string* out) {
  if (o.reference) {
    word(out, 10);
    name(out, o.name);
    word(out, 11);
    return;
  }
  name(out, o.type);
  if (!o.name.empty()) name(out, o.name);
  word(out, 10);
  // No step in the loop header: each branch moves k past what it has consumed.
  for (size_t k = 0; k < o.items.size();) {
    const Item& it = o.items[k];
    // Reached after a string, whose separator has already been written as a token.
    if (it.kind == Item::Sep) {
      ++k;
      continue;
    }
    if (it.kind == Item::String) {
      word(out, 2);
      dword(out, uint32_t(it.s.size()));
      *out += it.s;
      const bool comma = k + 1 < o.items.size() && o.items[k + 1].kind == Item::Sep && o.items[k + 1].s == ",";
      word(out, comma ? 19 : 20);  // the separator as a token of its own
      ++k;
      continue;
    }
    // A run of numbers of one kind, separators between them skipped.
    std::vector<const Item*> run;
    // The run crosses structure borders. A mesh of three positions and one face becomes the
    // integer list {3}, a list of nine floats and the integer list {1,3,0,1,2}.
    size_t j = k;
    for (; j < o.items.size(); ++j) {
      if (o.items[j].kind == Item::Sep) continue;
      if (o.items[j].kind != it.kind) break;
      run.push_back(&o.items[j]);
    }
    word(out, it.kind == Item::Int ? 6 : 7);
    dword(out, uint32_t(run.size()));
    for (const Item* r : run) {
      if (r->kind == Item::Int) {
        dword(out, r->i);
      } else {
        out->append(reinterpret_cast<const char*>(&r->f), 4);
      }
    }
    // j stands on the first item of another kind or at the end, so separators after the run are
    // passed over too.
    k = j;
  }
  for (const Object& c : o.children) binary_of(c, out);
  word(out, 11);
}

}  // namespace

std::string text(const std::vector<Object>& top) {
  std::string out = "xof 0303txt 0032\n";
  for (const Object& o : top) text_of(o, 0, &out);
  return out;
}

std::string binary(const std::vector<Object>& top) {
  // Exactly 16 bytes with no newline, since the first token follows directly.
  std::string out = "xof 0303bin 0032";
  for (const Object& o : top) binary_of(o, &out);
  return out;
}

}  // namespace xwrite
