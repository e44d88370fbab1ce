// Authoring of .x model files in the text and the binary form from one
// description: data objects with a template type, an optional name, their
// values in template order (with the separators of the text form) and their
// children, nested objects or references to named objects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace xwrite {

struct Item {
  enum Kind { Int, Float, String, Sep } kind;
  uint32_t i = 0;
  float f = 0;
  std::string s;  // a string's text, or the separator character
};

struct Object {
  std::string type;
  std::string name;
  std::vector<Item> items;
  std::vector<Object> children;
  bool reference = false;  // then only `name` counts

  Object& i(uint32_t v, char sep = ';');
  Object& f(float v, char sep = ';');
  Object& s(const std::string& v, char sep = ';');
  Object& sep(char c);
  Object& add(Object child);
  // An array of DWORDs: "a,b,c;" (an empty one writes ";").
  Object& ints(const std::vector<uint32_t>& v);
  Object& floats(const std::vector<float>& v);
};

Object ref(const std::string& name);

struct Vec3 {
  float x, y, z;
};

// The standard objects.
Object frame(const std::string& name, const float matrix[16]);
Object transform(const float matrix[16]);
Object mesh(const std::string& name, const std::vector<Vec3>& positions, const std::vector<std::vector<uint32_t>>& faces);
Object normals(const std::vector<Vec3>& normals, const std::vector<std::vector<uint32_t>>& faces);
Object texcoords(const std::vector<std::pair<float, float>>& uv);
Object vertex_colors(const std::vector<std::pair<uint32_t, std::vector<float>>>& colours);
Object material(const std::string& name, const float rgba[4], float power, const float specular[3],
                const float emissive[3], const std::string& texture);
Object material_list(uint32_t count, const std::vector<uint32_t>& face_materials);
struct Key {
  uint32_t time;
  std::vector<float> values;
};
Object animation_key(uint32_t type, const std::vector<Key>& keys);
Object animation(const std::string& name, const std::string& frame);
Object animation_set(const std::string& name);
Object skin_header(uint32_t per_vertex, uint32_t per_face, uint32_t bones);
Object skin_weights(const std::string& bone, const std::vector<uint32_t>& vertices, const std::vector<float>& weights,
                    const float offset[16]);

// The files. Binary puts consecutive integers and floats into lists.
std::string text(const std::vector<Object>& top);
std::string binary(const std::vector<Object>& top);

extern const float kIdentity[16];

}  // namespace xwrite
