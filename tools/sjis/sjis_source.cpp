/*
 * Copies a C++ source in one pass from left to right, changing only the characters outside ASCII
 * in narrow quoted literals, which a Converter turns into code page 932 bytes. Each turn of the
 * main loop takes one comment, number, word, literal or single character, so a quote mark inside a
 * comment or number is not taken for the start of a literal. Newlines are copied as they are,
 * which keeps the line numbers of the result equal to those of the input. The running line count
 * serves the error messages, and the first error ends the pass with the text emptied.
 */
#include "sjis_source.h"

#include <iconv.h>

#include <cstdio>

namespace {

// Bytes from 0x80 up count as part of a word, so a name with UTF-8 letters stays in one piece.
bool ident_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (static_cast<unsigned char>(c) >= 0x80);
}
bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of the UTF-8 sequence that starts with lead, 0 if lead cannot start one.
size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // Continuation bytes (0x80 to 0xBF) and values from 0xF8 up end here.
  return 0;
}

// Owns one iconv descriptor for its lifetime. Copying is deleted because two owners would close
// the same descriptor. ok() must hold before convert() is called.
class Converter {
 public:
  Converter() : cd_(iconv_open("CP932", "UTF-8")) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts one character; false when code page 932 has no form for it.
  bool convert(std::string_view ch, std::string& out) {
    // Puts the descriptor back in its initial state, so nothing carries over from the character
    // before.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[8];
    char* in = const_cast<char*>(ch.data());
    size_t in_left = ch.size(), out_left = sizeof buf;
    char* o = buf;
    if (iconv(cd_, &in, &in_left, &o, &out_left) == size_t(-1) || in_left != 0) return false;
    out.assign(buf, size_t(o - buf));
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

SjisSourceResult sjis_source(std::string_view s) {
  SjisSourceResult r;
  Converter conv;
  if (!conv.ok()) {
    r.error = "line 0: this system cannot convert UTF-8 to code page 932";
    return r;
  }
  std::string& out = r.text;
  out.reserve(s.size() + s.size() / 8);
  int line = 1;
  // Empties the text before reporting, since part of it has been written by then; line is read at
  // the moment of the call.
  auto fail = [&](const char* what) {
    r.text.clear();
    r.error = "line " + std::to_string(line) + ": " + what;
    return r;
  };
  size_t i = 0, n = s.size();
  while (i < n) {
    char c = s[i];
    // Counts only newlines met at the top of the loop. Branches that step over newlines inside a
    // token add those themselves, and a line comment stops before its newline so that it is
    // counted here.
    if (c == '\n') ++line;
    // Comments pass through untouched.
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      size_t e = s.find('\n', i);
      if (e == std::string_view::npos) e = n;
      out.append(s.substr(i, e - i));
      i = e;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      e = e == std::string_view::npos ? n : e + 2;
      for (size_t k = i; k < e; ++k) line += s[k] == '\n';
      out.append(s.substr(i, e - i));
      i = e;
      continue;
    }
    // Numbers, with their digit separators.
    if (c >= '0' && c <= '9' && (i == 0 || !ident_char(s[i - 1]))) {
      // Taking the number whole keeps the separator in 1'000 from opening a character literal. A
      // sign belongs to it only right after e or p, as in 1e+5; the 0x20 bit folds upper case to
      // lower.
      size_t e = i;
      while (e < n && (ident_char(s[e]) || s[e] == '.' || s[e] == '\'' ||
                       ((s[e] == '+' || s[e] == '-') && e > i && (s[e - 1] | 0x20) == 'e') ||
                       ((s[e] == '+' || s[e] == '-') && e > i && (s[e - 1] | 0x20) == 'p')))
        ++e;
      out.append(s.substr(i, e - i));
      i = e;
      continue;
    }
    // Identifiers, which may be a literal's prefix.
    std::string_view prefix;
    if (ident_char(c)) {
      size_t e = i;
      while (e < n && ident_char(s[e])) ++e;
      std::string_view word = s.substr(i, e - i);
      // The word goes out before it is known to be a prefix, so the literal branches below begin
      // at the quote and must not write the prefix again.
      out.append(word);
      i = e;
      if (i >= n || (s[i] != '"' && s[i] != '\'')) continue;
      for (std::string_view p : {"u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR"})
        if (word == p) prefix = word;
      if (prefix.empty()) continue;  // a literal's user-defined suffix, or a macro name before it
      c = s[i];
    }
    if (c != '"' && c != '\'') {
      out.push_back(c);
      ++i;
      continue;
    }
    bool raw = !prefix.empty() && prefix.back() == 'R';
    bool narrow = prefix.empty() || prefix == "R";
    if (raw) {
      size_t open = s.find('(', i + 1);
      if (open == std::string_view::npos) return fail("raw string without its opening parenthesis");
      // For R"ab(x)ab" the delimiter is ab and the end to look for is )ab", so a quote or
      // parenthesis within the body does not end it.
      std::string close = ")" + std::string(s.substr(i + 1, open - i - 1)) + "\"";
      size_t e = s.find(close, open);
      if (e == std::string_view::npos) return fail("raw string without its end");
      e += close.size();
      std::string_view body = s.substr(i, e - i);
      // Escapes have no meaning in a raw string, so there is no way to write converted bytes here.
      // Prefixed raw strings keep theirs.
      for (char b : body) {
        if (narrow && static_cast<unsigned char>(b) >= 0x80)
          return fail("a narrow raw string cannot hold a character outside ASCII: write it as a plain string");
        line += b == '\n';
      }
      out.append(body);
      i = e;
      continue;
    }
    // A quoted literal: the escapes are copied, characters outside ASCII
    // become \x escapes of their code page 932 bytes in a narrow one.
    char quote = c;
    out.push_back(quote);
    ++i;
    bool after_hex = false;
    // Stopping at a newline confines a lone apostrophe, as in the text of an #error line, to its
    // own line.
    while (i < n && s[i] != quote && s[i] != '\n') {
      unsigned char b = static_cast<unsigned char>(s[i]);
      if (b == '\\' && i + 1 < n) {
        out.append(s.substr(i, 2));
        line += s[i + 1] == '\n';
        i += 2;
        after_hex = false;
        continue;
      }
      if (b < 0x80 || !narrow) {
        // A \x escape swallows every hex digit after it. U+3042 followed by 1 would end in \xa01,
        // so it is written "\x82\xa0" "1" and the compiler joins the two strings.
        if (after_hex && hex_digit(s[i])) {
          if (quote == '\'') return fail("a character literal cannot go on with a hex digit after a converted character");
          out.append("\" \"");  // ends the escape before the digit
        }
        out.push_back(s[i]);
        ++i;
        after_hex = false;
        continue;
      }
      size_t len = utf8_length(b);
      if (len == 0 || i + len > n) return fail("a literal holds bytes that are not UTF-8");
      std::string bytes;
      if (!conv.convert(s.substr(i, len), bytes)) return fail("a literal holds a character code page 932 cannot express");
      // The unsigned type matters: a negative char would print as ffffff82 instead of 82. Each
      // escape is four characters plus the terminator.
      for (unsigned char x : bytes) {
        char esc[5];
        std::snprintf(esc, sizeof esc, "\\x%02x", x);
        out.append(esc);
      }
      i += len;
      after_hex = true;
    }
    if (i < n && s[i] == quote) {
      out.push_back(quote);
      ++i;
    }
  }
  return r;
}
