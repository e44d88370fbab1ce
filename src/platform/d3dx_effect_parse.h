// The effect form around the HLSL functions: parameters with semantics,
// annotations and initial values, techniques, passes and their state
// assignments, and the stage interfaces of the shader functions. What the
// HLSL compiler does not read (techniques, texture and string parameters,
// annotations, sampler states) is blanked out of the text it is given, so
// its messages keep their lines and columns.
#pragma once
#include <map>
#include <string>
#include <vector>

struct EffectAnnotation {
  std::string type, name, value;
};

enum class EffectParamKind { Float, Int, Bool, String, Texture, Sampler };

struct EffectParam {
  std::string name, semantic;
  EffectParamKind kind = EffectParamKind::Float;
  unsigned rows = 1, cols = 1;
  unsigned count = 0;  // array elements; 0 when not an array
  std::vector<EffectAnnotation> annotations;
  std::vector<float> initial;  // numbers of the initialiser, in order
  std::string text;            // a string parameter's value
  std::string sampler_texture; // the texture a sampler's states name
  unsigned elements() const { return count ? count : 1; }
  unsigned element_values() const { return rows * cols; }
};

struct EffectState {
  std::string name;
  unsigned index = 0;
  std::string value;
};

struct EffectShaderRef {
  bool present = false;
  std::string profile, entry;
};

struct EffectPass {
  std::string name;
  std::vector<EffectAnnotation> annotations;
  std::vector<EffectState> states;
  EffectShaderRef vertex, pixel;
};

struct EffectTechnique {
  std::string name;
  std::vector<EffectAnnotation> annotations;
  std::vector<EffectPass> passes;
};

// A stage variable of a shader function: its semantic ("POSITION",
// "COLOR0", "TEXCOORD3", ...) in the order the compiler places them.
struct EffectFunction {
  std::vector<std::string> inputs, outputs;
};

struct EffectDesc {
  std::string hlsl;  // the text for the HLSL compiler
  std::vector<EffectParam> params;
  std::vector<EffectTechnique> techniques;
  std::map<std::string, EffectFunction> functions;
};

// False with a message in the effect compiler's form on a malformed effect.
bool effect_parse(const std::string& text, EffectDesc* out, std::string* error);
