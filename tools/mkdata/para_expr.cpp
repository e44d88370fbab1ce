/*
 * Turns the written per-level values of a technique into numbers and puts those numbers into its
 * description. parse_level_exprs splits a row into expression strings, eval_level computes them
 * for one level through eval_expr, and fill_desc and zero_named_para read the resulting
 * LevelValues. Splitting does not check the arithmetic, so a bad expression only shows up at
 * evaluation. A failure returns false with a message in err, and nothing is kept between calls.
 */
#include "mkdata/para_expr.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace qmtool {

namespace {

// Recursive descent over + - * / ( ), integers and L.
struct Parser {
  // Borrowed, so the text must outlive the parser.
  const std::string& s;
  int level;
  size_t i = 0;
  bool ok = true;

  void skip() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  int64_t factor() {
    skip();
    if (i >= s.size()) return ok = false, 0;
    // The sign binds tighter than * and /: -7/2 is (-7)/2, which truncates to -3.
    if (s[i] == '-') return ++i, -factor();
    if (s[i] == '(') {
      ++i;
      int64_t v = expr();
      skip();
      if (i >= s.size() || s[i] != ')') ok = false;
      ++i;
      return v;
    }
    if (s[i] == 'L') return ++i, level;
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return ok = false, 0;
    // Reading stops once v reaches 1000000000, so a digit beyond that stays unread and eval_expr
    // refuses the text.
    int64_t v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && v < 1000000000) v = v * 10 + (s[i++] - '0');
    return v;
  }
  int64_t term() {
    int64_t v = factor();
    for (skip(); ok && i < s.size() && (s[i] == '*' || s[i] == '/'); skip()) {
      const char op = s[i++];
      const int64_t r = factor();
      if (op == '/' && r == 0) return ok = false, 0;
      v = op == '*' ? v * r : v / r;
    }
    return v;
  }
  int64_t expr() {
    int64_t v = term();
    for (skip(); ok && i < s.size() && (s[i] == '+' || s[i] == '-'); skip()) {
      const char op = s[i++];
      const int64_t r = term();
      v = op == '+' ? v + r : v - r;
    }
    return v;
  }
};

bool eval_list(const std::string& s, int level, int32_t& out, std::string& err) {
  std::vector<std::string> parts;
  std::stringstream ss(s);
  for (std::string p; std::getline(ss, p, ',');) parts.push_back(p);
  if (parts.size() != 11) {
    err = "a list needs eleven values (levels 0..10): \"" + s + "\"";
    return false;
  }
  // Only this level's entry is evaluated, and it may use L itself. It holds no comma, so eval_expr
  // does not come back here. The level must be 0..10, as it is the index.
  return eval_expr(parts[size_t(level)], level, out, err);
}

}  // namespace

bool eval_expr(const std::string& expr, int level, int32_t& out, std::string& err) {
  if (expr.find(',') != std::string::npos) return eval_list(expr, level, out, err);
  Parser p{expr, level};
  const int64_t v = p.expr();
  p.skip();
  // The text must be used up: "2L" fails because L is left unread. The range test has to come
  // before the narrowing to int32.
  if (!p.ok || p.i != expr.size() || v < INT32_MIN || v > INT32_MAX) {
    err = "bad expression \"" + expr + "\"";
    return false;
  }
  out = int32_t(v);
  return true;
}

bool parse_level_exprs(const std::string& sp_a, const std::string& sp_b, const std::string& gauge,
                       const std::string& params, LevelExprs& out, std::string& err) {
  out = LevelExprs{sp_a, sp_b, gauge, {}};
  if (params == "-" || params.empty()) return true;
  std::stringstream ss(params);
  for (std::string item; ss >> item;) {
    const size_t eq = item.find('=');
    int n = -1;
    // "3=10+5*L" has '=' at 1, so n is 3 and the slot gets "10+5*L". Without a usable number n
    // stays -1 and is refused below.
    if (eq != std::string::npos && eq > 0 && eq <= 2 && std::isdigit(static_cast<unsigned char>(item[0])))
      n = std::stoi(item.substr(0, eq));
    // A filled slot marks a repeated N. That works because an empty value is refused too.
    if (n < 0 || n >= 32 || !out.para[size_t(n)].empty() || eq + 1 >= item.size()) {
      err = "bad parameter \"" + item + "\" (N=value, N 0..31, once each)";
      return false;
    }
    out.para[size_t(n)] = item.substr(eq + 1);
  }
  return true;
}

bool eval_level(const LevelExprs& ex, int level, LevelValues& out, std::string& err) {
  out = LevelValues{};
  // These three must be written out, since empty text is a bad expression; an empty parameter just
  // keeps its 0.
  if (!eval_expr(ex.sp_a, level, out.sp_a, err) || !eval_expr(ex.sp_b, level, out.sp_b, err) ||
      !eval_expr(ex.gauge, level, out.gauge, err))
    return false;
  for (size_t n = 0; n < ex.para.size(); ++n)
    if (!ex.para[n].empty() && !eval_expr(ex.para[n], level, out.para[n], err)) return false;
  return true;
}

std::string zen_digits(int32_t n) {
  static const char* kDigit[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string s = n < 0 ? "－" : "";
  // Widened before negating, as -INT32_MIN does not fit int32.
  const std::string d = std::to_string(n < 0 ? -int64_t(n) : int64_t(n));
  for (char c : d) s += kDigit[c - '0'];
  return s;
}

std::string fill_desc(const std::string& tmpl, const LevelValues& v, int level) {
  std::string out;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    // A '{' with no '}' after it is copied like any other character. With parameter 2 at 25 and
    // level 3, "{p2}/{lv}" becomes "２５/３".
    const size_t close = tmpl[i] == '{' ? tmpl.find('}', i) : std::string::npos;
    if (close == std::string::npos) {
      out += tmpl[i];
      continue;
    }
    const std::string key = tmpl.substr(i + 1, close - i - 1);
    if (key == "lv") {
      out += zen_digits(level);
    } else if (key.size() >= 2 && key[0] == 'p' && std::isdigit(static_cast<unsigned char>(key[1])) &&
               std::stoi(key.substr(1)) < 32) {
      out += zen_digits(v.para[size_t(std::stoi(key.substr(1)))]);
    } else {
      out += tmpl.substr(i, close - i + 1);  // not a placeholder: kept as written
      i = close;
      continue;
    }
    // Rests on the '}', which the loop's ++i then passes.
    i = close;
  }
  return out;
}

int zero_named_para(const std::string& tmpl, const LevelValues& v) {
  for (size_t i = tmpl.find("{p"); i != std::string::npos; i = tmpl.find("{p", i + 2)) {
    size_t end = i + 2;
    while (end < tmpl.size() && std::isdigit(static_cast<unsigned char>(tmpl[end]))) ++end;
    // end - i counts "{p" and the digits, so more than 4 means three digits or more.
    if (end == i + 2 || end >= tmpl.size() || tmpl[end] != '}' || end - i > 4) continue;
    const int n = std::stoi(tmpl.substr(i + 2, end - i - 2));
    // The first in text order, which need not be the lowest number.
    if (n < 32 && v.para[size_t(n)] == 0) return n;
  }
  return -1;
}

}  // namespace qmtool
