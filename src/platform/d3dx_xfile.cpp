/*
 * Reads .x files, text or uncompressed binary, into a tree of data objects and serves it through
 * reference-counted interfaces. The image becomes a token list, Parser turns that into templates
 * and Nodes whose values are packed as bytes, and references are linked last. A data object can be
 * read only if its template was registered with the File or defined earlier in the same image.
 * Parsing errors travel as a thrown Failure up to File::load, which turns them into result codes.
 * FileData keeps its EnumObject alive, and that keeps the File and the Document.
 */
#include "platform/d3dx_xfile.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One message for the whole process, shared by all File objects. It is replaced on failure but not
// cleared on success, so it means something only right after a call that failed.
std::string g_last_error;

// ---------------------------------------------------------------------------
// Tokens. Both formats become one stream: keywords and names are names,
// numbers of the text form keep their text, the lists of the binary form
// become one number each.

enum class Tok { Name, String, Number, Int, Float, Guid, OBrace, CBrace, OBracket, CBracket, Comma, Semicolon, Other };

// Number tokens carry text and are converted when a member is read; Int fills both i and f, Float
// fills f alone. The offset is kept for error messages.
struct Token {
  Tok kind;
  size_t at;  // byte offset in the image
  std::string text;
  uint32_t i = 0;
  double f = 0;
  GUID guid{};
};

struct Failure {
  HRESULT code;
};

// Records the message and leaves by exception, so callers need no return after it. File::load is
// where the exception is caught; code that runs the tokenizer or Parser outside it must catch
// Failure itself.
[[noreturn]] void fail(HRESULT code, size_t at, const char* what) {
  char b[160];
  std::snprintf(b, sizeof b, "%s (byte %zu)", what, at);
  g_last_error = b;
  throw Failure{code};
}

// Expects the 36 characters between the angle brackets, with outer spaces already removed. The
// last two groups, of two and six bytes, go into Data4 in written order.
bool parse_guid(const std::string& s, GUID* g) {
  unsigned a, b, c, d[8];
  if (s.size() != 36 ||
      std::sscanf(s.c_str(), "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x", &a, &b, &c, &d[0], &d[1], &d[2], &d[3], &d[4],
                  &d[5], &d[6], &d[7]) != 11)
    return false;
  g->Data1 = a;
  g->Data2 = uint16_t(b);
  g->Data3 = uint16_t(c);
  for (int k = 0; k < 8; ++k) g->Data4[k] = uint8_t(d[k]);
  return true;
}

// Digits, '-' and '.' count as name characters so that names and numbers can be scanned by one
// loop; bytes from 0x80 up let non-ASCII names through.
bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || (unsigned char)c >= 0x80;
}

void tokenize_text(const char* d, size_t n, size_t at, std::vector<Token>* out) {
  while (at < n) {
    const char c = d[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0') {
      ++at;
      continue;
    }
    if (c == '#' || (c == '/' && at + 1 < n && d[at + 1] == '/')) {
      while (at < n && d[at] != '\n') ++at;
      continue;
    }
    Token t{Tok::Other, at, {}};
    switch (c) {
      case '{': t.kind = Tok::OBrace; break;
      case '}': t.kind = Tok::CBrace; break;
      case '[': t.kind = Tok::OBracket; break;
      case ']': t.kind = Tok::CBracket; break;
      case ',': t.kind = Tok::Comma; break;
      case ';': t.kind = Tok::Semicolon; break;
      default: break;
    }
    if (t.kind != Tok::Other) {
      out->push_back(t);
      ++at;
      continue;
    }
    if (c == '"') {
      size_t end = at + 1;
      while (end < n && d[end] != '"') ++end;
      if (end >= n) fail(D3DXFERR_PARSEERROR, at, "unterminated string");
      t.kind = Tok::String;
      t.text.assign(d + at + 1, end - at - 1);
      out->push_back(std::move(t));
      at = end + 1;
      continue;
    }
    if (c == '<') {
      size_t end = at + 1;
      while (end < n && d[end] != '>' && end - at < 64) ++end;
      // The scan above also stops after 64 characters, so a stray '<' does not swallow the rest of
      // the image; both ways of missing the '>' end here.
      if (end >= n || d[end] != '>') fail(D3DXFERR_PARSEERROR, at, "unterminated identity");
      std::string s(d + at + 1, end - at - 1);
      while (!s.empty() && s.front() == ' ') s.erase(s.begin());
      while (!s.empty() && s.back() == ' ') s.pop_back();
      if (!parse_guid(s, &t.guid)) fail(D3DXFERR_PARSEERROR, at, "malformed identity");
      t.kind = Tok::Guid;
      out->push_back(t);
      at = end + 1;
      continue;
    }
    if (!name_char(c) && c != '+') fail(D3DXFERR_PARSEERROR, at, "unexpected character");
    size_t end = at;
    while (end < n && (name_char(d[end]) || d[end] == '+')) ++end;
    t.text.assign(d + at, end - at);
    const char first = t.text[0];
    // The first character alone decides: "-1.5" and "3x" become numbers, "x3" a name. Whether the
    // digits make sense is checked later, in number_u32 and number_f.
    t.kind = (first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9')) ? Tok::Number : Tok::Name;
    out->push_back(std::move(t));
    at = end;
  }
}

uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

const char* binary_keyword(unsigned id) {
  switch (id) {
    case 31: return "template";
    case 40: return "WORD";
    case 41: return "DWORD";
    case 42: return "FLOAT";
    case 43: return "DOUBLE";
    case 44: return "CHAR";
    case 45: return "UCHAR";
    case 46: return "SWORD";
    case 47: return "SDWORD";
    case 48: return "void";
    case 49: return "STRING";
    case 50: return "UNICODE";
    case 51: return "CSTRING";
    case 52: return "array";
    default: return nullptr;
  }
}

void tokenize_binary(const uint8_t* d, size_t n, size_t at, bool doubles, std::vector<Token>* out) {
  // at never passes n, so n - at cannot wrap, whereas at + bytes could for a huge length read from
  // the file.
  auto need = [&](size_t bytes) {
    if (bytes > n - at) fail(D3DXFERR_BADFILE, at, "token cut short");
  };
  while (at < n) {
    const size_t start = at;
    need(2);
    const unsigned id = unsigned(d[at]) | unsigned(d[at + 1]) << 8;
    at += 2;
    Token t{Tok::Other, start, {}};
    switch (id) {
      case 1:
      case 2: {  // name, string
        need(4);
        const uint32_t len = rd32(d + at);
        at += 4;
        need(len);
        t.kind = id == 1 ? Tok::Name : Tok::String;
        t.text.assign(reinterpret_cast<const char*>(d + at), len);
        at += len;
        if (id == 2) {
          // The separator that ends the string: a token word, which some
          // writers widen to a double word.
          need(2);
          const unsigned sep = unsigned(d[at]) | unsigned(d[at + 1]) << 8;
          if (sep != 19 && sep != 20) fail(D3DXFERR_BADFILE, at, "a string without its separator");
          // Token id 0 does not exist, so two zero bytes after the separator can only be its upper
          // half. The bytes 14 00 00 00 are one semicolon of four bytes; 14 00 followed by 0B 00
          // is a semicolon and then a closing brace.
          at += (n - at >= 4 && d[at + 2] == 0 && d[at + 3] == 0) ? 4 : 2;
          out->push_back(std::move(t));
          out->push_back(Token{sep == 19 ? Tok::Comma : Tok::Semicolon, at, {}});
          continue;
        }
        break;
      }
      case 3:
        need(4);
        t.kind = Tok::Int;
        t.i = rd32(d + at);
        t.f = t.i;
        at += 4;
        break;
      case 5:
        need(16);
        t.kind = Tok::Guid;
        t.guid.Data1 = rd32(d + at);
        t.guid.Data2 = uint16_t(d[at + 4] | d[at + 5] << 8);
        t.guid.Data3 = uint16_t(d[at + 6] | d[at + 7] << 8);
        std::memcpy(t.guid.Data4, d + at + 8, 8);
        at += 16;
        break;
      case 6:
      case 7: {  // integer list, float list
        need(4);
        const uint32_t count = rd32(d + at);
        at += 4;
        const size_t each = id == 6 ? 4 : (doubles ? 8 : 4);
        // Dividing the remaining bytes avoids the overflow that count * each could give, and stops
        // a false count before any token is made.
        if (count > (n - at) / each) fail(D3DXFERR_BADFILE, start, "list longer than the file");
        for (uint32_t k = 0; k < count; ++k, at += each) {
          Token v{id == 6 ? Tok::Int : Tok::Float, at, {}};
          if (id == 6) {
            v.i = rd32(d + at);
            v.f = v.i;
          } else if (doubles) {
            std::memcpy(&v.f, d + at, 8);
          } else {
            float f;
            std::memcpy(&f, d + at, 4);
            v.f = f;
          }
          out->push_back(std::move(v));
        }
        // The list elements are already pushed; going on to the push below would add a stray Other
        // token.
        continue;
      }
      case 10: t.kind = Tok::OBrace; break;
      case 11: t.kind = Tok::CBrace; break;
      case 14: t.kind = Tok::OBracket; break;
      case 15: t.kind = Tok::CBracket; break;
      case 19: t.kind = Tok::Comma; break;
      case 20: t.kind = Tok::Semicolon; break;
      // These have no use in the grammar, but may stand inside a template's bracketed
      // restrictions, which the parser skips whole.
      case 12: case 13: case 16: case 17: case 18: t.kind = Tok::Other; t.text = id == 18 ? "." : ""; break;
      default: {
        // Keywords become names with the spelling of the text form, so the parser needs no case of
        // its own for binary files.
        const char* kw = binary_keyword(id);
        if (!kw) fail(D3DXFERR_BADFILE, start, "unknown binary token");
        t.kind = Tok::Name;
        t.text = kw;
        break;
      }
    }
    out->push_back(std::move(t));
  }
}

// ---------------------------------------------------------------------------
// Templates.

enum class Prim { Word, Dword, Float, Double, Char, Uchar, String, Template };

// Empty dims mean a single value. With several dims the element count is their product.
struct Member {
  Prim prim;
  std::string type;  // the template of a template-typed member
  std::string name;
  std::vector<std::string> dims;  // constant or an earlier member's name
};

struct Template {
  std::string name;
  GUID guid{};
  std::vector<Member> members;
};

using TemplateMap = std::map<std::string, Template>;

// Signed types share the unsigned kind of the same width, because the stored bytes are equal: -1
// as SWORD is FF FF either way. A false return means that the type has to be the name of a
// template.
bool prim_of(const std::string& s, Prim* p) {
  static const std::map<std::string, Prim> kinds = {
      {"WORD", Prim::Word},   {"SWORD", Prim::Word},    {"DWORD", Prim::Dword},   {"SDWORD", Prim::Dword},
      {"FLOAT", Prim::Float}, {"DOUBLE", Prim::Double}, {"CHAR", Prim::Char},     {"UCHAR", Prim::Uchar},
      {"BYTE", Prim::Uchar},  {"STRING", Prim::String}, {"CSTRING", Prim::String}, {"LPSTR", Prim::String},
      {"UNICODE", Prim::String}};
  auto it = kinds.find(s);
  if (it == kinds.end()) return false;
  *p = it->second;
  return true;
}

// ---------------------------------------------------------------------------
// Data objects.

struct Node {
  std::string type;  // template name; empty for an unresolved reference
  GUID guid{};
  std::string name;
  GUID id{};
  bool reference = false;
  const Node* target = nullptr;  // what a reference names
  // Values in template order with no padding. A WORD followed by a DWORD takes six bytes, with the
  // DWORD at offset 2, so readers must not rely on alignment.
  std::vector<uint8_t> data;
  // Owns the text that string members in data point to. Each string has its own allocation, since
  // short strings held directly in the vector would move when it grows and leave those pointers
  // dangling.
  std::vector<std::unique_ptr<std::string>> strings;
  std::vector<std::unique_ptr<Node>> children;
};

// Owns the whole tree. Reference targets and the string pointers inside data point into it, so it
// has to outlive all users of either.
struct Document {
  std::vector<std::unique_ptr<Node>> top;
  std::vector<Template> templates;  // those the image itself defines
};

// Bounds the recursion over nested objects and templates, so that a file cannot exhaust the stack.
constexpr int kMaxDepth = 64;
// 256 MiB, the limit for the packed values of one data object; children have their own.
constexpr size_t kMaxData = size_t(256) << 20;

class Parser {
 public:
  // The registered templates are borrowed, not copied, and must outlive the parser. Definitions
  // found in the image go to local_ and leave the registered set unchanged.
  Parser(std::vector<Token> tokens, const TemplateMap* known) : t_(std::move(tokens)), known_(known) {}

  void parse(Document* doc) {
    while (pos_ < t_.size()) {
      const Token& tk = t_[pos_];
      if (tk.kind == Tok::Name && tk.text == "template") {
        parse_template(&doc->templates);
      } else if (tk.kind == Tok::Name) {
        doc->top.push_back(parse_object(0));
      } else {
        fail(D3DXFERR_PARSEERROR, tk.at, "a template or a data object was expected");
      }
    }
    // Linking waits until all objects are read, so a reference may name an object that comes later
    // in the file.
    for (auto& n : doc->top) resolve(n.get(), doc);
  }

 private:
  // Throws at the end of the tokens, which is what ends the open loops below on a truncated file.
  // The token list is not changed after construction, so returned references stay valid while pos_
  // moves on.
  const Token& peek() {
    if (pos_ >= t_.size()) fail(D3DXFERR_PARSEERROR, t_.empty() ? 0 : t_.back().at, "unexpected end of file");
    return t_[pos_];
  }
  const Token& take(Tok kind, const char* what) {
    const Token& tk = peek();
    if (tk.kind != kind) fail(D3DXFERR_PARSEERROR, tk.at, what);
    ++pos_;
    return tk;
  }
  void skip_separators() {
    while (pos_ < t_.size() && (t_[pos_].kind == Tok::Comma || t_[pos_].kind == Tok::Semicolon)) ++pos_;
  }

  // The image's own definition wins over a registered one of the same name.
  const Template* find(const std::string& name) {
    auto it = local_.find(name);
    if (it != local_.end()) return &it->second;
    auto k = known_->find(name);
    return k == known_->end() ? nullptr : &k->second;
  }

  // Called with pos_ on the word "template". The finished definition is stored twice: in local_
  // for lookups during this parse, and in the document so that it can be registered afterwards.
  void parse_template(std::vector<Template>* out) {
    ++pos_;
    Template tp;
    tp.name = take(Tok::Name, "a template name was expected").text;
    take(Tok::OBrace, "'{' was expected after the template name");
    if (peek().kind == Tok::Guid) tp.guid = t_[pos_++].guid;
    for (;;) {
      const Token& tk = peek();
      if (tk.kind == Tok::CBrace) {
        ++pos_;
        break;
      }
      if (tk.kind == Tok::OBracket) {  // restrictions: not enforced
        while (peek().kind != Tok::CBracket) ++pos_;
        ++pos_;
        continue;
      }
      Member m;
      bool array = false;
      if (tk.kind == Tok::Name && tk.text == "array") array = true, ++pos_;
      const Token& type = take(Tok::Name, "a member type was expected");
      if (!prim_of(type.text, &m.prim)) {
        m.prim = Prim::Template;
        m.type = type.text;
        // Member templates must already be defined. Redefining a name can still close a circle (A
        // empty, B holding A, then A holding B), and the depth check in read_members stops that
        // one.
        if (m.type != tp.name && !find(m.type)) fail(D3DXFERR_BADTYPE, type.at, "a member names an unknown template");
        if (m.type == tp.name) fail(D3DXFERR_BADTYPE, type.at, "a template holds itself");
      }
      m.name = take(Tok::Name, "a member name was expected").text;
      while (array && peek().kind == Tok::OBracket) {
        ++pos_;
        const Token& d = peek();
        if (d.kind == Tok::Int) {
          // Turned back into text so that read_members handles constants from both file forms
          // alike.
          m.dims.push_back(std::to_string(d.i));
        } else if (d.kind == Tok::Number || d.kind == Tok::Name) {
          m.dims.push_back(d.text);
        } else {
          fail(D3DXFERR_PARSEERROR, d.at, "an array dimension was expected");
        }
        ++pos_;
        take(Tok::CBracket, "']' was expected");
      }
      if (array && m.dims.empty()) fail(D3DXFERR_PARSEERROR, type.at, "an array without a dimension");
      take(Tok::Semicolon, "';' was expected after a member");
      tp.members.push_back(std::move(m));
    }
    local_[tp.name] = tp;
    out->push_back(std::move(tp));
  }

  // Tells whether one element of the template is sure to use up at least one token. Arrays do not
  // count, since their length may be zero; nesting past the limit counts as no.
  bool has_leaf(const Template& tp, int depth) {
    if (depth > kMaxDepth) return false;
    for (const Member& m : tp.members) {
      if (!m.dims.empty()) continue;  // an array may be empty
      if (m.prim != Prim::Template) return true;
      const Template* sub = find(m.type);
      if (sub && has_leaf(*sub, depth + 1)) return true;
    }
    return false;
  }

  // Reads one object: type, optional name and identity, then the values its template prescribes,
  // then children and references up to the closing brace. An identity may stand before or inside
  // the brace; the inner one wins if both are given.
  std::unique_ptr<Node> parse_object(int depth) {
    if (depth > kMaxDepth) fail(D3DXFERR_PARSEERROR, peek().at, "data objects nested too deep");
    const Token& type = take(Tok::Name, "a data object type was expected");
    const Template* tp = find(type.text);
    if (!tp) fail(D3DXFERR_BADTYPE, type.at, "a data object of an unknown template");
    auto node = std::make_unique<Node>();
    node->type = tp->name;
    node->guid = tp->guid;
    if (peek().kind == Tok::Name) node->name = t_[pos_++].text;
    if (peek().kind == Tok::Guid) node->id = t_[pos_++].guid;
    take(Tok::OBrace, "'{' was expected");
    if (peek().kind == Tok::Guid) node->id = t_[pos_++].guid;
    // Integer members read so far, by name, for use as array lengths. The scope starts empty for
    // each object, so a length cannot come from the parent.
    std::map<std::string, uint32_t> scope;
    read_members(*tp, node.get(), &scope, 0);
    for (;;) {
      skip_separators();
      const Token& tk = peek();
      if (tk.kind == Tok::CBrace) {
        ++pos_;
        break;
      }
      // A brace without a type in front is a reference. It is stored as a child in its place,
      // which keeps the order of the file, and gets its target in resolve.
      if (tk.kind == Tok::OBrace) {
        ++pos_;
        auto ref = std::make_unique<Node>();
        ref->reference = true;
        if (peek().kind == Tok::Name) ref->name = t_[pos_++].text;
        if (peek().kind == Tok::Guid) ref->id = t_[pos_++].guid;
        take(Tok::CBrace, "'}' was expected after a reference");
        node->children.push_back(std::move(ref));
        continue;
      }
      if (tk.kind != Tok::Name) fail(D3DXFERR_PARSEERROR, tk.at, "a child object or '}' was expected");
      node->children.push_back(parse_object(depth + 1));
    }
    return node;
  }

  // Whole numbers are tried first and wrap to 32 bits, so "-1" gives 0xFFFFFFFF. Text such as
  // "2.0" stops the integer parse at the point and is then read as a double and cut to 2.
  uint32_t number_u32(const Token& tk) {
    if (tk.kind == Tok::Int) return tk.i;
    if (tk.kind == Tok::Float) return uint32_t(int64_t(tk.f));
    char* end = nullptr;
    const long long v = std::strtoll(tk.text.c_str(), &end, 10);
    if (end && *end == '\0') return uint32_t(v);
    const double f = std::strtod(tk.text.c_str(), &end);
    if (!end || *end != '\0') fail(D3DXFERR_PARSEERROR, tk.at, "a malformed number");
    return uint32_t(int64_t(f));
  }
  double number_f(const Token& tk) {
    if (tk.kind == Tok::Int || tk.kind == Tok::Float) return tk.f;
    char* end = nullptr;
    const double f = std::strtod(tk.text.c_str(), &end);
    if (!end || *end != '\0') fail(D3DXFERR_PARSEERROR, tk.at, "a malformed number");
    return f;
  }
  // Separators are skipped in whatever number they come, so "1;2;;3" gives three values. The
  // template, not the punctuation, decides where a member ends.
  const Token& value() {
    skip_separators();
    const Token& tk = peek();
    if (tk.kind != Tok::Int && tk.kind != Tok::Float && tk.kind != Tok::Number && tk.kind != Tok::String)
      fail(D3DXFERR_PARSEERROR, tk.at, "a value was expected");
    ++pos_;
    return tk;
  }

  // Appends the raw bytes of v. The copy goes through memcpy because the end of data may not be
  // aligned for T.
  template <class T>
  void put(Node* node, T v) {
    if (node->data.size() + sizeof v > kMaxData) fail(D3DXFERR_BADARRAYSIZE, peek().at, "data too large");
    const size_t at = node->data.size();
    node->data.resize(at + sizeof v);
    std::memcpy(node->data.data() + at, &v, sizeof v);
  }

  // Reads one value, or one nested template straight into the same node. keep is set for single
  // members but not for array elements, which cannot serve as a length.
  void read_one(const Member& m, Node* node, std::map<std::string, uint32_t>* scope, int depth, bool keep) {
    switch (m.prim) {
      case Prim::Template: {
        const Template* sub = find(m.type);
        if (!sub) fail(D3DXFERR_BADTYPE, peek().at, "a member of an unknown template");
        // A nested template gets a fresh scope: its arrays take their lengths from its own
        // members, and its members do not hide those outside.
        std::map<std::string, uint32_t> inner;
        read_members(*sub, node, &inner, depth + 1);
        return;
      }
      case Prim::String: {
        const Token& tk = value();
        if (tk.kind != Tok::String) fail(D3DXFERR_PARSEERROR, tk.at, "a string was expected");
        node->strings.push_back(std::make_unique<std::string>(tk.text));
        // Stores a pointer, not characters, so the member takes the size of a pointer in data.
        put(node, node->strings.back()->c_str());
        return;
      }
      default: break;
    }
    const Token& tk = value();
    if (tk.kind == Tok::String) fail(D3DXFERR_PARSEERROR, tk.at, "a number was expected");
    switch (m.prim) {
      case Prim::Word: {
        const uint32_t v = number_u32(tk);
        put(node, uint16_t(v));
        // Masked so that the length used for arrays equals the 16-bit value that was stored.
        if (keep) (*scope)[m.name] = v & 0xFFFF;
        break;
      }
      case Prim::Dword: {
        const uint32_t v = number_u32(tk);
        put(node, v);
        if (keep) (*scope)[m.name] = v;
        break;
      }
      case Prim::Float: put(node, float(number_f(tk))); break;
      case Prim::Double: put(node, number_f(tk)); break;
      case Prim::Char:
      case Prim::Uchar: put(node, uint8_t(number_u32(tk))); break;
      default: break;
    }
  }

  // Reads the members in order, as a length must be known before its array. With n read as 3, an
  // array sized [n][2] multiplies up to 6 elements, read one after the other without a length in
  // front.
  void read_members(const Template& tp, Node* node, std::map<std::string, uint32_t>* scope, int depth) {
    if (depth > kMaxDepth) fail(D3DXFERR_BADTYPE, peek().at, "templates nested too deep");
    for (const Member& m : tp.members) {
      if (m.dims.empty()) {
        read_one(m, node, scope, depth, true);
        continue;
      }
      uint64_t count = 1;
      for (const std::string& d : m.dims) {
        uint64_t v;
        // An earlier member of that name is tried first; failing that, the text must be a whole
        // constant.
        auto it = scope->find(d);
        if (it != scope->end()) {
          v = it->second;
        } else {
          char* end = nullptr;
          v = std::strtoull(d.c_str(), &end, 10);
          if (!end || *end != '\0' || d.empty()) fail(D3DXFERR_BADARRAYSIZE, peek().at, "an array dimension names no member");
        }
        count *= v;
        // Elements use at least one token each, so a count above the number of tokens cannot be
        // genuine. Testing here avoids a long loop driven by a false length.
        if (count > t_.size()) fail(D3DXFERR_BADARRAYSIZE, peek().at, "an array longer than the data");
      }
      if (count && m.prim == Prim::Template) {
        const Template* sub = find(m.type);
        // Such elements would use no tokens, and the bound above would then say nothing about the
        // work done.
        if (!sub || !has_leaf(*sub, 0)) fail(D3DXFERR_BADTYPE, peek().at, "an array of a template without values");
      }
      for (uint64_t k = 0; k < count; ++k) read_one(m, node, scope, depth, false);
    }
  }

  // Depth first, with a parent before its children, so the first match in file order wins among
  // duplicates. References are passed over, so a target is a real object.
  static const Node* find_named(const std::vector<std::unique_ptr<Node>>& nodes, const std::string& name, int depth) {
    if (depth > kMaxDepth) return nullptr;
    for (const auto& n : nodes) {
      if (n->reference) continue;
      if (n->name == name) return n.get();
      if (const Node* c = find_named(n->children, name, depth + 1)) return c;
    }
    return nullptr;
  }

  // Walks real children only and does not enter targets, so a reference to its own ancestor cannot
  // make it loop. With no match the target stays null and the type empty, which is not an error.
  void resolve(Node* n, Document* doc) {
    for (auto& c : n->children) {
      if (c->reference) {
        c->target = find_named(doc->top, c->name, 0);
        if (c->target) c->type = c->target->type, c->guid = c->target->guid;
      } else {
        resolve(c.get(), doc);
      }
    }
  }

  std::vector<Token> t_;
  size_t pos_ = 0;
  const TemplateMap* known_;
  TemplateMap local_;
};

// Header "xof " version(4) format(4) float size(4).
void tokenize(const uint8_t* d, size_t n, std::vector<Token>* out) {
  // A text file may start with "xof 0302txt 0032": any 03xx version is accepted. The length test
  // comes first, so the fixed offsets below are inside the image.
  if (n < 16 || std::memcmp(d, "xof ", 4) != 0) fail(D3DXFERR_BADFILETYPE, 0, "not an .x file");
  if (!std::isdigit(d[4]) || !std::isdigit(d[5]) || !std::isdigit(d[6]) || !std::isdigit(d[7]) || d[4] != '0' ||
      d[5] != '3')
    fail(D3DXFERR_BADFILEVERSION, 4, "an unknown .x version");
  bool doubles;
  if (std::memcmp(d + 12, "0032", 4) == 0) {
    doubles = false;
  } else if (std::memcmp(d + 12, "0064", 4) == 0) {
    doubles = true;
  } else {
    fail(D3DXFERR_BADFILEFLOATSIZE, 12, "an unknown float size");
  }
  if (std::memcmp(d + 8, "txt ", 4) == 0) {
    tokenize_text(reinterpret_cast<const char*>(d), n, 16, out);
  } else if (std::memcmp(d + 8, "bin ", 4) == 0) {
    tokenize_binary(d, n, 16, doubles, out);
  } else {
    fail(D3DXFERR_BADFILETYPE, 8, "compressed or unknown .x format");
  }
}

// ---------------------------------------------------------------------------
// The interface objects.

class FileData;

class EnumObject;

// Holds the registered templates and starts with one reference, which belongs to the creator.
class File final : public ID3DXFile {
 public:
  ULONG AddRef() override { return ULONG(++refs_); }
  ULONG Release() override {
    // The count is copied because the object may be gone by the return.
    const int n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
  }
  HRESULT CreateEnumObject(const void* source, DWORD options, ID3DXFileEnumObject** out) override;
  HRESULT RegisterTemplates(const void* data, SIZE_T size) override {
    if (!data) return D3DERR_INVALIDCALL;
    Document doc;
    const HRESULT hr = load(static_cast<const uint8_t*>(data), size, &doc);
    if (hr != S_OK) return hr;
    if (!doc.top.empty()) {
      g_last_error = "a template block holds data objects";
      return D3DXFERR_PARSEERROR;
    }
    // Reached only after the whole block has parsed, so a failed call leaves the registered
    // templates as they were. A name already present is replaced.
    for (Template& t : doc.templates) templates_[t.name] = t;
    return S_OK;
  }
  HRESULT RegisterEnumTemplates(ID3DXFileEnumObject* e) override;

  // The border between exceptions and result codes. On failure doc may be partly filled and should
  // be dropped. Templates defined in the image do not enter templates_ here; that takes
  // RegisterTemplates or RegisterEnumTemplates.
  HRESULT load(const uint8_t* data, size_t size, Document* doc) {
    try {
      std::vector<Token> tokens;
      tokenize(data, size, &tokens);
      Parser(std::move(tokens), &templates_).parse(doc);
      return S_OK;
    } catch (const Failure& f) {
      return f.code;
    } catch (const std::bad_alloc&) {
      g_last_error = "out of memory";
      return E_OUTOFMEMORY;
    }
  }

 private:
  std::atomic<int> refs_{1};
  TemplateMap templates_;
};

// A parsed image. Nodes carry their own copy of type name and identity, so later changes to the
// File's templates do not affect it.
class EnumObject final : public ID3DXFileEnumObject {
 public:
  EnumObject(File* file, std::shared_ptr<Document> doc) : file_(file), doc_(std::move(doc)) { file_->AddRef(); }
  ~EnumObject() { file_->Release(); }
  ULONG AddRef() override { return ULONG(++refs_); }
  ULONG Release() override {
    const int n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
  }
  HRESULT GetFile(ID3DXFile** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    file_->AddRef();
    *out = file_;
    return S_OK;
  }
  HRESULT GetChildren(SIZE_T* count) override {
    if (!count) return D3DERR_INVALIDCALL;
    *count = doc_->top.size();
    return S_OK;
  }
  HRESULT GetChild(SIZE_T index, ID3DXFileData** out) override;
  HRESULT GetDataObjectByName(const char* name, ID3DXFileData** out) override;
  const std::shared_ptr<Document>& doc() const { return doc_; }

 private:
  std::atomic<int> refs_{1};
  File* file_;
  std::shared_ptr<Document> doc_;
};

// A light view of one Node, made anew for each request. The reference on the enum object keeps the
// document, and with it node_, alive.
class FileData final : public ID3DXFileData {
 public:
  FileData(EnumObject* e, const Node* n) : enum_(e), node_(n) { enum_->AddRef(); }
  ~FileData() { enum_->Release(); }
  ULONG AddRef() override { return ULONG(++refs_); }
  ULONG Release() override {
    const int n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
  }
  HRESULT GetEnum(ID3DXFileEnumObject** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    enum_->AddRef();
    *out = enum_;
    return S_OK;
  }
  // A null name asks for the size, which includes the terminator: 5 for "Body". A buffer that is
  // too small fails and leaves both arguments unwritten. A reference gives the name it was written
  // with.
  HRESULT GetName(char* name, SIZE_T* size) override {
    if (!size) return D3DERR_INVALIDCALL;
    const std::string& s = node_->name;
    if (!name) {
      *size = s.size() + 1;
      return S_OK;
    }
    if (*size < s.size() + 1) return D3DXFERR_BADVALUE;
    std::memcpy(name, s.c_str(), s.size() + 1);
    *size = s.size() + 1;
    return S_OK;
  }
  HRESULT GetId(GUID* id) override {
    if (!id) return D3DERR_INVALIDCALL;
    *id = node_->id;
    return S_OK;
  }
  // Hands out the node's own bytes without a copy, so they stay valid as long as the document does
  // and Unlock has nothing to do. An unresolved reference succeeds with size 0 and a null pointer.
  HRESULT Lock(SIZE_T* size, const void** data) override {
    if (!size || !data) return D3DERR_INVALIDCALL;
    const Node* n = body();
    *size = n ? n->data.size() : 0;
    *data = n && !n->data.empty() ? n->data.data() : nullptr;
    return S_OK;
  }
  HRESULT Unlock() override { return S_OK; }
  HRESULT GetType(GUID* type) override {
    if (!type) return D3DERR_INVALIDCALL;
    *type = node_->guid;
    return S_OK;
  }
  BOOL IsReference() override { return node_->reference ? TRUE : FALSE; }
  HRESULT GetChildren(SIZE_T* count) override {
    if (!count) return D3DERR_INVALIDCALL;
    const Node* n = body();
    *count = n ? n->children.size() : 0;
    return S_OK;
  }
  // The child holds the enum object, not this one, so the caller may release the parent first.
  // Children of a reference are those of its target.
  HRESULT GetChild(SIZE_T index, ID3DXFileData** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    const Node* n = body();
    if (!n || index >= n->children.size()) return D3DXFERR_NOTFOUND;
    *out = new FileData(enum_, n->children[index].get());
    return S_OK;
  }

 private:
  // A reference answers with what it names.
  const Node* body() const { return node_->reference ? node_->target : node_; }
  std::atomic<int> refs_{1};
  EnumObject* enum_;
  const Node* node_;
};

HRESULT EnumObject::GetChild(SIZE_T index, ID3DXFileData** out) {
  if (!out) return D3DERR_INVALIDCALL;
  if (index >= doc_->top.size()) return D3DXFERR_NOTFOUND;
  *out = new FileData(this, doc_->top[index].get());
  return S_OK;
}

// Looks at top-level objects only, unlike find_named, and returns the first exact match with one
// reference for the caller.
HRESULT EnumObject::GetDataObjectByName(const char* name, ID3DXFileData** out) {
  if (!out || !name) return D3DERR_INVALIDCALL;
  for (const auto& n : doc_->top)
    if (!n->reference && n->name == name) {
      *out = new FileData(this, n.get());
      return S_OK;
    }
  return D3DXFERR_NOTFOUND;
}

HRESULT File::CreateEnumObject(const void* source, DWORD options, ID3DXFileEnumObject** out) {
  if (!source || !out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // Needed just until load returns, since tokens and nodes copy what they keep. Memory passed in
  // by the caller can likewise be freed after this call.
  std::vector<uint8_t> owned;
  const uint8_t* data;
  size_t size;
  if (options == D3DXF_FILELOAD_FROMMEMORY) {
    const auto* m = static_cast<const D3DXF_FILELOADMEMORY*>(source);
    // A null pointer with size 0 goes on, and tokenize rejects it by length before reading a byte.
    if (!m->lpMemory && m->dSize) return D3DERR_INVALIDCALL;
    data = static_cast<const uint8_t*>(m->lpMemory);
    size = m->dSize;
  } else if (options == D3DXF_FILELOAD_FROMFILE) {
    std::ifstream in(static_cast<const char*>(source), std::ios::binary);
    if (!in) {
      g_last_error = "the file cannot be opened";
      return D3DXFERR_FILENOTFOUND;
    }
    owned.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    data = owned.data();
    size = owned.size();
  } else {
    return D3DERR_INVALIDCALL;
  }
  auto doc = std::make_shared<Document>();
  const HRESULT hr = load(data, size, doc.get());
  if (hr != S_OK) return hr;
  *out = new EnumObject(this, std::move(doc));
  return S_OK;
}

HRESULT File::RegisterEnumTemplates(ID3DXFileEnumObject* e) {
  if (!e) return D3DERR_INVALIDCALL;
  // The cast is unchecked, so e must come from this implementation's CreateEnumObject. This makes
  // the templates of one loaded file usable for files loaded later.
  for (const Template& t : static_cast<EnumObject*>(e)->doc()->templates) templates_[t.name] = t;
  return S_OK;
}

}  // namespace

HRESULT D3DXFileCreate(ID3DXFile** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = new File;
  return S_OK;
}

// The pointer is into the shared message, so copy the text before another call can fail and
// replace it. Calls rejected with D3DERR_INVALIDCALL do not set it.
const char* D3DXFileLastError() { return g_last_error.c_str(); }
