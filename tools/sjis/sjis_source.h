// Rewrites a UTF-8 C++ source so that its narrow string and character
// literals hold Shift-JIS (code page 932) bytes, written as \x escapes.
// Compilers without an execution character set option compile the result
// and get the same bytes as one that converts literals itself. Comments,
// code and prefixed literals (u8, u, U, L) are left as they are.
#pragma once
#include <string>
#include <string_view>

struct SjisSourceResult {
  std::string text;   // the rewritten source, empty on error
  std::string error;  // "line N: what", empty on success
};

SjisSourceResult sjis_source(std::string_view utf8);
