// Per-level values of the technique table: each value of a technique is
// written once as an expression of the level L (for instance "10+5*L" or
// "(L+2)/3"), or as a list of eleven values "a,b,...,k" for levels 0..10.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace qmtool {

struct LevelExprs {
  std::string sp_a, sp_b, gauge;
  std::array<std::string, 32> para;  // empty: 0
};

struct LevelValues {
  int32_t sp_a = 0, sp_b = 0, gauge = 0;
  std::array<int32_t, 32> para{};
};

// `params` is a space-separated list of N=value with N 0..31 (or "-" for none).
bool parse_level_exprs(const std::string& sp_a, const std::string& sp_b, const std::string& gauge,
                       const std::string& params, LevelExprs& out, std::string& err);
bool eval_level(const LevelExprs& ex, int level, LevelValues& out, std::string& err);
// Value of one expression at a level.
bool eval_expr(const std::string& expr, int level, int32_t& out, std::string& err);
// The description of one level: {pN} becomes parameter N and {lv} the level,
// both in full-width digits.
std::string fill_desc(const std::string& tmpl, const LevelValues& v, int level);
// The first parameter the description names as {pN} whose value is 0, or -1:
// a figure of 0 reads as an effect that does nothing.
int zero_named_para(const std::string& tmpl, const LevelValues& v);
// Full-width (UTF-8) digits of a number.
std::string zen_digits(int32_t n);

}  // namespace qmtool
