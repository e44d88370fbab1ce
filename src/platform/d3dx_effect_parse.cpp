/*
 * Splits an effect text into its framework and its shader code. The text is cut into tokens once,
 * then a recursive-descent parser walks them with a single cursor, filling the EffectDesc with
 * parameters, function signatures, techniques and passes. Framework parts that plain HLSL has no
 * use for are overwritten with spaces in the description's copy of the text, which leaves the
 * shader code at its old lines and columns. The first error stops the walk, and effect_parse
 * returns its message.
 */
#include "platform/d3dx_effect_parse.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The offset ties a token to the source so that blank can erase it there. The string flag keeps
// quoted text apart from identifiers and numbers; the text itself still includes its quotes.
struct Token {
  std::string text;
  size_t at;  // offset in the source
  int line, column;
  bool string;
};

// Identifiers and numbers (with their dots and suffixes), quoted strings and
// single punctuation characters; comments and preprocessor lines dropped.
std::vector<Token> tokenize(const std::string& s) {
  std::vector<Token> out;
  int line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = uint8_t(s[i]);
    const int column = int(i - line_start) + 1;
    size_t end = i + 1;
    bool keep = true, quoted = false;
    if (c == '\n' || std::isspace(c)) {
      keep = false;
    } else if (s.compare(i, 2, "//") == 0 || (c == '#' && column == 1)) {
      end = s.find('\n', i);
      if (end == std::string::npos) end = s.size();
      keep = false;
    } else if (s.compare(i, 2, "/*") == 0) {
      end = s.find("*/", i + 2);
      end = end == std::string::npos ? s.size() : end + 2;
      keep = false;
    } else if (c == '"') {
      end = s.find('"', i + 1);
      end = end == std::string::npos ? s.size() : end + 1;
      quoted = true;
    } else if (std::isalnum(c) || c == '_' || (c == '.' && i + 1 < s.size() && std::isdigit(uint8_t(s[i + 1])))) {
      while (end < s.size() && (std::isalnum(uint8_t(s[end])) || s[end] == '_' || s[end] == '.')) ++end;
    }
    if (keep) out.push_back({s.substr(i, end - i), i, line, column, quoted});
    // Counts newlines inside the whole piece, so a comment over several lines still leaves the
    // right line and column for the tokens after it.
    for (size_t k = i; k < end; ++k)
      if (s[k] == '\n') ++line, line_start = k + 1;
    i = end;
  }
  return out;
}

class Parser {
 public:
  // The tokens are cut from the same text that is copied into hlsl. Their offsets stay valid for
  // that copy because blank replaces characters and never inserts or removes one.
  Parser(const std::string& text, EffectDesc* out) : t_(tokenize(text)), out_(out) { out_->hlsl = text; }

  bool run(std::string* error) {
    while (ok_ && p_ < t_.size()) top_level();
    if (!ok_) *error = error_;
    return ok_;
  }

 private:
  // ---- tokens ----
  bool at_end() const { return p_ >= t_.size(); }
  // Past the end this gives an empty string, which no real token has, so comparisons need no
  // bounds check. Loops that run until some token is not found must test at_end themselves, or
  // they would never stop.
  const std::string& peek(size_t ahead = 0) const {
    static const std::string none;
    return p_ + ahead < t_.size() ? t_[p_ + ahead].text : none;
  }
  bool accept(const char* s) {
    if (peek() != s) return false;
    ++p_;
    return true;
  }
  // Only the first error is kept, since later ones would follow from it. The message takes its
  // position from the cursor, so call this before stepping past the offending token. After it ok_
  // is false, which ends the parsing loops.
  void fail(const char* what) {
    if (!ok_) return;
    ok_ = false;
    char buf[256];
    if (at_end())
      std::snprintf(buf, sizeof buf, "memory: error X3000: syntax error: unexpected end of file, expecting %s", what);
    else
      std::snprintf(buf, sizeof buf, "memory(%d,%d): error X3000: syntax error: unexpected token '%s', expecting %s",
                    t_[p_].line, t_[p_].column, t_[p_].text.c_str(), what);
    error_ = buf;
  }
  void expect(const char* s) {
    if (!accept(s)) fail(s);
  }
  // On a mismatch the cursor stays put and the result is empty; callers may carry on and check ok_
  // later.
  std::string name(const char* what) {
    if (at_end() || t_[p_].string || !(std::isalpha(uint8_t(peek()[0])) || peek()[0] == '_')) {
      fail(what);
      return {};
    }
    return t_[p_++].text;
  }
  // Skips a balanced group starting at the open character.
  void skip_group(const char* open, const char* close) {
    // The test comes last because depth is 0 until the first open character is read. For "{ { } }"
    // it goes 1, 2, 1, 0 and the cursor ends behind the last brace.
    int depth = 0;
    do {
      if (at_end()) return fail(close);
      if (peek() == open) ++depth;
      else if (peek() == close) --depth;
      ++p_;
    } while (depth > 0);
  }
  // Blanks the source from token a up to (not including) token b.
  void blank(size_t a, size_t b) {
    // The range runs up to the start of token b, so comments between the two are erased as well.
    // Newlines are kept so that the positions in later compiler messages still fit the original
    // text.
    const size_t from = t_[a].at, to = b < t_.size() ? t_[b].at : out_->hlsl.size();
    for (size_t i = from; i < to; ++i)
      if (out_->hlsl[i] != '\n') out_->hlsl[i] = ' ';
  }

  // ---- pieces ----
  std::vector<EffectAnnotation> annotations() {
    std::vector<EffectAnnotation> list;
    if (!accept("<")) return list;
    while (ok_ && !accept(">")) {
      EffectAnnotation a;
      a.type = name("an annotation type");
      a.name = name("an annotation name");
      expect("=");
      while (ok_ && !at_end() && peek() != ";") {
        // Quotes are stripped and the pieces joined without spaces: "ab" "cd" becomes abcd, and
        // the tokens - and 1.5 become -1.5.
        if (t_[p_].string) a.value += t_[p_].text.substr(1, t_[p_].text.size() - 2);
        else a.value += peek();
        ++p_;
      }
      expect(";");
      list.push_back(a);
    }
    return list;
  }

  // Sets kind and dimensions from the type's name. False means a type that cannot be a parameter
  // here, such as a structure; variable then leaves it out of params.
  static bool shape_of(const std::string& type, EffectParam* p) {
    static const std::pair<const char*, EffectParamKind> bases[] = {
        {"float", EffectParamKind::Float}, {"half", EffectParamKind::Float}, {"double", EffectParamKind::Float},
        {"int", EffectParamKind::Int},     {"uint", EffectParamKind::Int},   {"bool", EffectParamKind::Bool},
        {"dword", EffectParamKind::Int}};
    if (type == "matrix") return p->rows = p->cols = 4, true;
    if (type == "vector") return p->cols = 4, true;
    if (type == "string") return p->kind = EffectParamKind::String, true;
    if (type.compare(0, 7, "texture") == 0 || type.compare(0, 7, "Texture") == 0)
      return p->kind = EffectParamKind::Texture, true;
    if (type.compare(0, 7, "sampler") == 0 || type == "SamplerState") return p->kind = EffectParamKind::Sampler, true;
    for (const auto& [base, kind] : bases) {
      const size_t n = std::strlen(base);
      if (type.compare(0, n, base) != 0) continue;
      // For "float4x3" the rest is "4x3", giving 4 rows and 3 columns. "float3" sets only the
      // columns to 3, and plain "float" keeps the default dimensions.
      const std::string dims = type.substr(n);
      p->kind = kind;
      if (dims.empty()) return true;
      if (dims.size() == 1 && dims[0] >= '1' && dims[0] <= '4') return p->cols = unsigned(dims[0] - '0'), true;
      if (dims.size() == 3 && dims[1] == 'x' && dims[0] >= '1' && dims[0] <= '4' && dims[2] >= '1' && dims[2] <= '4') {
        p->rows = unsigned(dims[0] - '0');
        p->cols = unsigned(dims[2] - '0');
        return true;
      }
    }
    return false;
  }

  void top_level() {
    // Remembered before the qualifiers are read, so that blanking a declaration also removes a
    // leading "uniform" or "shared".
    const size_t start = p_;
    if (accept(";")) return;
    if (peek() == "technique" || peek() == "technique10") return technique(start);
    if (peek() == "struct" && peek(2) == "{") return structure();
    bool is_static = false;
    static const char* qualifiers[] = {"static", "uniform", "const", "extern", "shared", "volatile",
                                       "row_major", "column_major", "inline"};
    // Qualifiers may come in any order and number. Only "static" has an effect here: such a
    // variable is not offered as a parameter.
    for (bool more = true; more;) {
      more = false;
      for (const char* q : qualifiers)
        if (accept(q)) {
          is_static |= std::strcmp(q, "static") == 0;
          more = true;
        }
    }
    const std::string type = name("a type");
    const std::string id = name("an identifier");
    if (!ok_) return;
    if (peek() == "(") return function(type, id);
    variable(start, type, id, is_static);
  }

  void structure() {
    ++p_;
    const std::string id = name("a structure name");
    expect("{");
    // Kept in declaration order, because places later expands the structure member by member in
    // that order. A structure has to be read before the functions that use it, as they look it up
    // while being parsed.
    std::vector<std::pair<std::string, unsigned>> members;  // semantic, places
    while (ok_ && !accept("}")) {
      while (peek() == "linear" || peek() == "centroid" || peek() == "nointerpolation" || peek() == "noperspective")
        ++p_;
      name("a member type");
      unsigned places = 1;
      const std::string semantic = declarator("a member name", &places);
      expect(";");
      members.push_back({semantic, places ? places : 1});
    }
    accept(";");
    structs_[id] = members;
  }
  // A name with an optional array size and semantic; the semantic.
  std::string declarator(const char* what, unsigned* count) {
    name(what);
    if (accept("[")) {
      *count = unsigned(std::strtoul(peek().c_str(), nullptr, 10));
      // The cursor is still on the size, which this skips along with the bracket. A size that is
      // not a number reads as 0, and the callers count that as one place.
      skip_group_rest("]");
    }
    return accept(":") ? name("a semantic") : std::string();
  }
  // Unlike skip_group this ignores nesting: it stops behind the first closing token.
  void skip_group_rest(const char* close) {
    while (ok_ && !accept(close)) {
      if (at_end()) return fail(close);
      ++p_;
    }
  }

  // Brings semantics to one spelling so that they can be compared as strings: upper case, with an
  // index always present. "texcoord" with offset 0 becomes TEXCOORD0, "TEXCOORD2" with offset 1
  // becomes TEXCOORD3, and "SV_Position" becomes POSITION0.
  static std::string normal_semantic(std::string s, unsigned offset) {
    for (char& c : s) c = char(std::toupper(uint8_t(c)));
    if (s == "SV_POSITION") s = "POSITION";
    if (s == "SV_TARGET") s = "COLOR";
    size_t digits = s.size();
    while (digits > 0 && std::isdigit(uint8_t(s[digits - 1]))) --digits;
    const unsigned index = digits < s.size() ? unsigned(std::atoi(s.c_str() + digits)) : 0;
    return s.substr(0, digits) + std::to_string(index + offset);
  }
  // The stage variables of a value of this type with this semantic.
  void places(const std::string& type, const std::string& semantic, unsigned count, std::vector<std::string>* out) {
    // A structure contributes the semantics of its members, and the semantic and count given for
    // the value itself are then not used. Otherwise an array takes one entry per element with
    // rising indices.
    auto s = structs_.find(type);
    if (s != structs_.end()) {
      for (const auto& [member, n] : s->second)
        for (unsigned i = 0; i < n; ++i) out->push_back(normal_semantic(member, i));
      return;
    }
    for (unsigned i = 0; i < count; ++i) out->push_back(normal_semantic(semantic, i));
  }

  void function(const std::string& type, const std::string& id) {
    EffectFunction f;
    expect("(");
    while (ok_ && !accept(")")) {
      // A parameter without a direction is an input. "out" withdraws that, while "inout" puts the
      // parameter into both lists.
      bool in = true, out = false, is_uniform = false;
      for (bool more = true; more;) {
        more = true;
        if (accept("in")) in = true;
        else if (accept("out")) out = true, in = false;
        else if (accept("inout")) in = out = true;
        else if (accept("uniform")) is_uniform = true;
        else if (!accept("const")) more = false;
      }
      const std::string ptype = name("a parameter type");
      unsigned count = 1;
      const std::string semantic = declarator("a parameter name", &count);
      while (ok_ && !at_end() && peek() != "," && peek() != ")") ++p_;  // default values
      accept(",");
      // A uniform parameter is no stage variable. It is skipped only here, after its tokens and
      // the comma are consumed, so that the loop goes on at the next parameter.
      if (is_uniform) continue;
      if (in) places(ptype, semantic, count ? count : 1, &f.inputs);
      if (out) places(ptype, semantic, count ? count : 1, &f.outputs);
    }
    std::string semantic;
    if (accept(":")) semantic = name("a semantic");
    // The return value is listed after the outputs that came from the parameters.
    if (type != "void") places(type, semantic, 1, &f.outputs);
    if (accept(";")) return;  // a prototype
    if (peek() != "{") return fail("'{'");
    // The body is stepped over unread and stays in the text, where the HLSL compiler checks it.
    skip_group("{", "}");
    out_->functions[id] = f;
  }

  // Flattens the numbers in source order; braces only count depth and names such as float4 are
  // passed over. "{ {1, 2}, {3, -4} }" gives 1, 2, 3, -4, the sign coming from the token before
  // the number.
  void initial_values(EffectParam* p) {
    const bool braced = accept("{");
    int depth = braced ? 1 : 0;
    while (ok_ && !at_end()) {
      if (peek() == ";" && depth == 0) break;
      if (peek() == "{") ++depth;
      if (peek() == "}" && --depth == 0 && braced) {
        ++p_;
        break;
      }
      const std::string& w = peek();
      if (t_[p_].string) p->text = w.substr(1, w.size() - 2);
      else if (w == "true" || w == "TRUE") p->initial.push_back(1);
      else if (w == "false" || w == "FALSE") p->initial.push_back(0);
      else if (std::isdigit(uint8_t(w[0])) || w[0] == '.') {
        float v = std::strtof(w.c_str(), nullptr);
        if (p_ > 0 && t_[p_ - 1].text == "-") v = -v;
        p->initial.push_back(v);
      }
      ++p_;
    }
  }

  void sampler_states(EffectParam* p) {
    expect("{");
    while (ok_ && !accept("}")) {
      // Only the texture's name is kept, written as <name>, (name) or bare. For the other states
      // everything up to the semicolon is skipped.
      const std::string state = name("a sampler state");
      expect("=");
      if (state == "Texture" || state == "texture") {
        if (accept("<") || accept("(")) {
          p->sampler_texture = name("a texture");
          if (!accept(">")) expect(")");
        } else {
          p->sampler_texture = name("a texture");
        }
      }
      skip_group_rest(";");
    }
  }

  void variable(size_t start, const std::string& type, const std::string& id, bool is_static) {
    EffectParam p;
    p.name = id;
    const bool known = shape_of(type, &p);
    if (accept("[")) {
      p.count = unsigned(std::strtoul(peek().c_str(), nullptr, 10));
      skip_group_rest("]");
    }
    // Strings and untyped textures exist only for the framework, so their whole declaration is
    // erased. Typed ones such as Texture2D stay in the HLSL.
    bool blank_all = p.kind == EffectParamKind::String || (p.kind == EffectParamKind::Texture && type == "texture");
    if (accept(":")) {
      if (peek() == "register") skip_group_rest(")");
      else p.semantic = name("a semantic");
    }
    const size_t annotations_at = p_;
    p.annotations = annotations();
    // The variable itself must survive for the functions that use it, so only its annotations go.
    if (!blank_all && p_ > annotations_at) blank(annotations_at, p_);
    if (accept("=")) {
      // Points at the "=" token, so that "sampler s = sampler_state {...};" is left as "sampler s
      // ;" in the HLSL.
      const size_t init_at = p_ - 1;
      if (accept("sampler_state")) {
        sampler_states(&p);
        blank(init_at, p_);
      } else {
        initial_values(&p);
      }
    }
    if (accept(",")) return fail("';' (one declaration per statement)");
    expect(";");
    // Waits for the semicolon, because only then is the end of the declaration known.
    if (blank_all && ok_) blank(start, p_);
    if (known && !is_static && ok_) out_->params.push_back(p);
  }

  void technique(size_t start) {
    ++p_;
    EffectTechnique t;
    // The name is optional: a brace or an annotation list may follow the keyword directly.
    if (peek() != "{" && peek() != "<") t.name = name("a technique name");
    t.annotations = annotations();
    expect("{");
    while (ok_ && !accept("}")) {
      if (!accept("pass")) return fail("'pass'");
      EffectPass pass;
      if (peek() != "{" && peek() != "<") pass.name = name("a pass name");
      pass.annotations = annotations();
      expect("{");
      while (ok_ && !accept("}")) state(&pass);
      t.passes.push_back(pass);
    }
    accept(";");
    if (!ok_) return;
    // Erases the whole block, passes included, once it has parsed without error; a failed one
    // leaves the text as it was.
    blank(start, p_);
    out_->techniques.push_back(t);
  }

  void state(EffectPass* pass) {
    EffectState s;
    s.name = name("a state name");
    if (accept("[")) {
      s.index = unsigned(std::strtoul(peek().c_str(), nullptr, 10));
      skip_group_rest("]");
    }
    expect("=");
    // State names match in any letter case, but the pass keeps the spelling of the source.
    std::string lower = s.name;
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    EffectShaderRef* shader = lower == "vertexshader" ? &pass->vertex : lower == "pixelshader" ? &pass->pixel : nullptr;
    // "VertexShader = compile vs_2_0 VS();" sets the profile to vs_2_0 and the entry to VS.
    // Arguments in the parentheses are skipped and not stored.
    if (shader && accept("compile")) {
      shader->present = true;
      shader->profile = name("a shader profile");
      shader->entry = name("a shader function");
      if (peek() == "(") skip_group("(", ")");
      expect(";");
      return;
    }
    while (ok_ && !at_end() && peek() != ";") s.value += t_[p_++].text;
    expect(";");
    if (shader && s.value != "NULL" && s.value != "null") return fail("'compile' or NULL");
    // A shader set to NULL passes the check above but is not recorded as a state, and its
    // reference in the pass stays untouched.
    if (!shader) pass->states.push_back(s);
  }

  std::vector<Token> t_;
  EffectDesc* out_;
  size_t p_ = 0;
  bool ok_ = true;
  std::string error_;
  // By structure name: the semantic and number of places of each member.
  std::map<std::string, std::vector<std::pair<std::string, unsigned>>> structs_;
};

}  // namespace

// Any earlier content of out is discarded first, so text must not be a reference to out's own
// hlsl. On failure out keeps what was read up to the error, and error is written only in that
// case.
bool effect_parse(const std::string& text, EffectDesc* out, std::string* error) {
  *out = EffectDesc{};
  Parser parser(text, out);
  return parser.run(error);
}
