// The shader functions of an effect, compiled from HLSL (DX9 rules) to
// SPIR-V and written out as GLSL 3.30 for the device's programs.
#pragma once
#include <string>
#include <vector>

struct EffectShaderVar {
  std::string name;      // in the GLSL text
  unsigned location;     // the compiler's place, in declaration order
  unsigned components;   // 1..4
};

struct EffectShaderCode {
  // The function as GLSL: its main is renamed qm_main, its stage inputs are
  // qm_in<location> (qm_pin of a pixel function), its outputs
  // qm_out<location> (qm_pout) and its samplers
  // qm_s<register>; the parameters keep their names inside one uniform
  // struct (reflected as "<instance>.<name>").
  std::string glsl;
  std::vector<EffectShaderVar> inputs, outputs;
  std::vector<unsigned> sampler_registers;
};

// Compiles `entry` of the HLSL text for the vertex or the pixel stage. On
// failure `log` holds the compiler's own messages.
bool effect_compile_function(const std::string& hlsl, const std::string& entry, bool vertex, EffectShaderCode* out,
                             std::string* log);
