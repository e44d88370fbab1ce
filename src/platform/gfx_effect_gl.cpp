// The GL program of an effect pass. The pass's compiled functions keep their
// own stage variables; the program's vertex side wraps them and hands what
// the vertex stage (compiled, or the fixed-function transform) produced to
// what the pixel stage (compiled, or the fixed-function texture stages)
// reads, matched by semantic.
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/d3d9_api.h"
#include "platform/d3dx_effect.h"
#include "platform/d3dx_effect_compile.h"
#include "platform/gfx_internal.h"

namespace {

const char* type_of(unsigned components) {
  static const char* names[] = {"float", "float", "vec2", "vec3", "vec4"};
  return names[components > 4 ? 4 : components];
}

std::string widened(const std::string& v, unsigned components) {
  switch (components) {
    case 1: return "vec4(" + v + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + v + ", 0.0, 1.0)";
    case 3: return "vec4(" + v + ", 1.0)";
    default: return v;
  }
}

std::string narrowed(const std::string& v, unsigned components) {
  static const char* parts[] = {"", ".x", ".xy", ".xyz", ""};
  return "(" + v + ")" + parts[components > 4 ? 4 : components];
}

// What the vertex side produced, by semantic, as vec4 expressions.
struct Sources {
  std::map<std::string, std::string> by_semantic;
  std::string fog;  // empty: none produced
  std::string at(const std::string& semantic) const {
    auto it = by_semantic.find(semantic);
    if (it != by_semantic.end()) return it->second;
    if (semantic == "COLOR0") return "vec4(1.0)";
    if (semantic.compare(0, 8, "TEXCOORD") == 0) return "vec4(0.0, 0.0, 0.0, 1.0)";
    return "vec4(0.0)";
  }
};

// The hand-over to the fixed-function texture stages: the colours, the two
// coordinate sets the stages' indices choose, the fog factor as the
// specular alpha.
std::string fixed_sink(const Sources& s) {
  std::string out = "out vec4 v_diffuse;\nout vec4 v_specular;\nout vec2 v_tc0;\nout vec2 v_tc1;\n"
                    "uniform ivec2 u_tc_index;\nvec4 qm_tc(int i) {\n";
  for (int i = 0; i < 8; ++i) out += "  if (i == " + std::to_string(i) + ") return " + s.at("TEXCOORD" + std::to_string(i)) + ";\n";
  out += "  return vec4(0.0);\n}\nvoid qm_hand_over() {\n";
  out += "  v_diffuse = " + s.at("COLOR0") + ";\n";
  out += "  v_specular = vec4((" + s.at("COLOR1") + ").rgb, " + (s.fog.empty() ? "(" + s.at("COLOR1") + ").a" : s.fog) +
         ");\n";
  out += "  v_tc0 = qm_tc(u_tc_index.x).xy;\n  v_tc1 = qm_tc(u_tc_index.y).xy;\n}\n";
  return out;
}

// The hand-over to a compiled pixel function's inputs.
std::string pixel_sink(const EffectPassProgram& pass, const Sources& s) {
  std::string decls, body;
  for (const EffectShaderVar& v : pass.pixel->inputs) {
    const std::string& semantic = v.location < pass.pixel_inputs->size() ? (*pass.pixel_inputs)[v.location] : "";
    decls += std::string("out ") + type_of(v.components) + " " + v.name + ";\n";
    const std::string value = semantic == "FOG0" && !s.fog.empty() ? "vec4(" + s.fog + ")" : s.at(semantic);
    body += "  " + v.name + " = " + narrowed(value, v.components) + ";\n";
  }
  return decls + "void qm_hand_over() {\n" + body + "}\n";
}


}  // namespace

std::string gfx_effect_vertex_text(const EffectPassProgram& pass) {
  Sources s;
  std::string text = "#version 330 core\n", position;
  if (pass.vertex) {
    text += pass.vertex->glsl;
    position = "gl_Position";
    for (const EffectShaderVar& v : pass.vertex->outputs) {
      const std::string& semantic = v.location < pass.vertex_outputs->size() ? (*pass.vertex_outputs)[v.location] : "";
      if (semantic == "POSITION0") position = v.name;
      else if (semantic == "FOG0") s.fog = v.components == 1 ? v.name : v.name + ".x";
      else s.by_semantic[semantic] = widened(v.name, v.components);
    }
    position = "vec4 P = " + position + ";\n  gl_Position = vec4(P.x, -P.y, 2.0 * P.z - P.w, P.w);\n";
  } else {
    text += kGfxFixedTransform;
    s.by_semantic["COLOR0"] = "a_diffuse";
    s.by_semantic["COLOR1"] = "a_specular";
    for (int i = 0; i < 8; ++i)
      s.by_semantic["TEXCOORD" + std::to_string(i)] = "vec4(a_tc[" + std::to_string(i) + "], 0.0, 1.0)";
    position = "gl_Position = qm_position();\n";
  }
  text += pass.pixel ? pixel_sink(pass, s) : fixed_sink(s);
  text += "void main() {\n";
  if (pass.vertex) text += "  qm_main();\n";
  text += "  " + position + "  qm_hand_over();\n}\n";
  return text;
}

std::string gfx_effect_pixel_text(const EffectPassProgram& pass) {
  return "#version 330 core\n" + pass.pixel->glsl + "void main() { qm_main(); }\n";
}

bool gfx_semantic_usage(const std::string& semantic, uint8_t* usage, uint8_t* index) {
  static const std::pair<const char*, uint8_t> names[] = {
      {"POSITION", D3DDECLUSAGE_POSITION}, {"BLENDWEIGHT", D3DDECLUSAGE_BLENDWEIGHT},
      {"BLENDINDICES", D3DDECLUSAGE_BLENDINDICES}, {"NORMAL", D3DDECLUSAGE_NORMAL},
      {"TEXCOORD", D3DDECLUSAGE_TEXCOORD}, {"TANGENT", D3DDECLUSAGE_TANGENT},
      {"BINORMAL", D3DDECLUSAGE_BINORMAL}, {"COLOR", D3DDECLUSAGE_COLOR}};
  for (const auto& [name, u] : names) {
    const size_t n = std::char_traits<char>::length(name);
    if (semantic.compare(0, n, name) != 0 || semantic.size() == n || !std::isdigit(uint8_t(semantic[n]))) continue;
    *usage = u;
    *index = uint8_t(std::atoi(semantic.c_str() + n));
    return true;
  }
  return false;
}
