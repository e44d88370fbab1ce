/*
 * Turns one HLSL shader function into GLSL text in two stages. to_spirv has glslang parse, link
 * and map the function into SPIR-V words; to_glsl hands those words to SPIRV-Cross, which writes
 * GLSL 3.30. On the way the stage variables and samplers get names built from their locations and
 * registers, so a program that wraps the function can connect to it without knowing the HLSL
 * names. The second stage runs only when the first succeeded.
 */
#include "platform/d3dx_effect_compile.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross_c.h>

#include <cstdio>
#include <mutex>

namespace {

void init_once() {
  static std::once_flag once;
  // glslang needs its process-wide setup before the first shader is made; call_once also makes
  // concurrent first callers wait until it is finished.
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

bool to_spirv(const std::string& hlsl, const std::string& entry, bool vertex, std::vector<unsigned>* spirv,
              std::string* log) {
  init_once();
  const EShLanguage stage = vertex ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(stage);
  const char* text = hlsl.c_str();
  const int length = int(hlsl.size());
  const char* name = "memory";
  // glslang keeps these pointers instead of copying the text, so text, length and name have to
  // stay alive until parse has returned. The name "memory" is what its messages show as the file.
  shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
  shader.setEntryPoint(entry.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
  shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Stage variables without an explicit location, and resources without a binding, get one in
  // mapIO below; rename_list and to_glsl later read those numbers back.
  shader.setAutoMapLocations(true);
  shader.setAutoMapBindings(true);
  const auto messages =
      EShMessages(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules | EShMsgHlslDX9Compatible);
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    *log = shader.getInfoLog();
    return false;
  }
  // Declared after the shader so that it is destroyed first: the program refers to what the shader
  // owns.
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages) || !program.mapIO()) {
    *log = std::string(shader.getInfoLog()) + program.getInfoLog();
    return false;
  }
  glslang::SpvOptions options;
  options.disableOptimizer = false;  // HLSL needs the legalisation passes
  spv::SpvBuildLogger logger;
  glslang::GlslangToSpv(*program.getIntermediate(stage), *spirv, &logger, &options);
  // The translation returns no status, so an empty result is taken as its failure.
  if (spirv->empty()) {
    *log = logger.getAllMessages();
    return false;
  }
  return true;
}

unsigned components_of(spvc_compiler c, spvc_type_id type) {
  const unsigned n = spvc_type_get_vector_size(spvc_compiler_get_type_handle(c, type));
  return n ? n : 1;
}

// Renames the stage variables of one kind and records them.
void rename_list(spvc_compiler c, spvc_resources r, spvc_resource_type kind, const char* prefix,
                 std::vector<EffectShaderVar>* out) {
  const spvc_reflected_resource* list = nullptr;
  size_t count = 0;
  if (spvc_resources_get_resource_list_for_type(r, kind, &list, &count) != SPVC_SUCCESS) return;
  for (size_t i = 0; i < count; ++i) {
    // The location becomes the suffix: location 2 with the prefix "qm_in" gives "qm_in2". The same
    // number is stored in the record, so name and location cannot drift apart.
    const unsigned location = spvc_compiler_get_decoration(c, list[i].id, SpvDecorationLocation);
    const std::string name = prefix + std::to_string(location);
    spvc_compiler_set_name(c, list[i].id, name.c_str());
    if (out) out->push_back({name, location, components_of(c, list[i].type_id)});
  }
}

// The context owns every SPIRV-Cross object made here, the result text included. One destroy at
// the end therefore frees them all, and both the text and the error string must be copied out
// before it.
bool to_glsl(const std::vector<unsigned>& spirv, bool vertex, EffectShaderCode* out, std::string* log) {
  spvc_context context = nullptr;
  if (spvc_context_create(&context) != SPVC_SUCCESS) return false;
  bool ok = false;
  spvc_parsed_ir ir = nullptr;
  spvc_compiler c = nullptr;
  spvc_resources r = nullptr;
  spvc_compiler_options options = nullptr;
  const char* text = nullptr;
  if (spvc_context_parse_spirv(context, spirv.data(), spirv.size(), &ir) == SPVC_SUCCESS &&
      spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &c) ==
          SPVC_SUCCESS &&
      spvc_compiler_create_shader_resources(c, &r) == SPVC_SUCCESS) {
    // Vertex inputs are the device's attributes; pixel inputs are fed by the
    // program's vertex side under names of their own.
    rename_list(c, r, SPVC_RESOURCE_TYPE_STAGE_INPUT, vertex ? "qm_in" : "qm_pin", &out->inputs);
    rename_list(c, r, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, vertex ? "qm_out" : "qm_pout", &out->outputs);
    const spvc_reflected_resource* samplers = nullptr;
    size_t count = 0;
    spvc_resources_get_resource_list_for_type(r, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &samplers, &count);
    for (size_t i = 0; i < count; ++i) {
      // The register moves into the name, so register 3 becomes qm_s3, and into sampler_registers.
      // The binding decoration is then dropped, as plain GLSL 3.30 has no binding layout to
      // express it.
      const unsigned reg = spvc_compiler_get_decoration(c, samplers[i].id, SpvDecorationBinding);
      spvc_compiler_set_name(c, samplers[i].id, ("qm_s" + std::to_string(reg)).c_str());
      spvc_compiler_unset_decoration(c, samplers[i].id, SpvDecorationBinding);
      out->sampler_registers.push_back(reg);
    }
    spvc_compiler_create_compiler_options(c, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    // Makes the parameters an ordinary uniform struct, which can be set member by member by name
    // without a buffer object.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS,
                                   SPVC_TRUE);
    spvc_compiler_install_compiler_options(c, options);
    ok = spvc_compiler_compile(c, &text) == SPVC_SUCCESS;
  }
  if (ok) {
    out->glsl = text;
    // The function becomes part of the device's program, whose main wraps it.
    const std::string from = "void main()";
    const size_t at = out->glsl.find(from);
    if (at != std::string::npos) out->glsl.replace(at, from.size(), "void qm_main()");
    // The device's program supplies the version line.
    if (out->glsl.compare(0, 9, "#version ") == 0) out->glsl.erase(0, out->glsl.find('\n') + 1);
  } else {
    *log = spvc_context_get_last_error_string(context);
  }
  spvc_context_destroy(context);
  return ok;
}

}  // namespace

bool effect_compile_function(const std::string& hlsl, const std::string& entry, bool vertex, EffectShaderCode* out,
                             std::string* log) {
  *out = EffectShaderCode{};
  std::vector<unsigned> spirv;
  // When the GLSL step fails late, out may already hold inputs, outputs and registers, so callers
  // must go by the return value and not by what out contains.
  return to_spirv(hlsl, entry, vertex, &spirv, log) && to_glsl(spirv, vertex, out, log);
}
