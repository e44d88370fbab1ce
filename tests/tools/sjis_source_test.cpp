// The literal rewriter: code page 932 escapes in narrow literals only, the
// escape ended before a following hex digit, and refusals with their line.
#include "sjis_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SjisSource, RewritesNarrowLiteralsOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      // ソ and 表 end in 0x5C, which a compiler would read as a backslash.
      {"x = \"ソ表\";", "x = \"\\x83\\x5c\\x95\\x5c\";"},
      {"\"役1\" \"役a\" \"役g\"", "\"\\x96\\xf0\" \"1\" \"\\x96\\xf0\" \"a\" \"\\x96\\xf0g\""},
      {"\"１３面\"", "\"\\x82\\x50\\x82\\x52\\x96\\xca\""},
      {"\"\\\"ソ\\\\\" '\\''", "\"\\\"\\x83\\x5c\\\\\" '\\''"},
      {"c = 'あ';", "c = '\\x82\\xa0';"},
      {"u8\"ソ\" u\"ソ\" U\"ソ\" L\"ソ\" u8R\"(ソ)\"", "u8\"ソ\" u\"ソ\" U\"ソ\" L\"ソ\" u8R\"(ソ)\""},
      {"// \"ソ\" 'x\n/* 'ソ' */ \"ソ\"", "// \"ソ\" 'x\n/* 'ソ' */ \"\\x83\\x5c\""},
      {"n = 1'000 + 0x1'F; s = \"ソ\";", "n = 1'000 + 0x1'F; s = \"\\x83\\x5c\";"},
      {"R\"x(a \"b\" )\")x\" \"ソ\"", "R\"x(a \"b\" )\")x\" \"\\x83\\x5c\""},
      {"f(\"ソ\"sv, PREFIX\"ソ\")", "f(\"\\x83\\x5c\"sv, PREFIX\"\\x83\\x5c\")"},
  };
  for (const Case& c : cases) {
    SjisSourceResult r = sjis_source(c.in);
    EXPECT_EQ(r.error, "") << c.in;
    EXPECT_EQ(r.text, c.out) << c.in;
  }
}

TEST(SjisSource, RefusesWhatCannotBeRewrittenWithItsLine) {
  struct Case {
    const char* in;
    const char* error_start;
  } cases[] = {
      {"a\n/* x\n */\n\"\xF0\x9F\x98\x80\"", "line 4: "},  // outside code page 932
      {"a\nb\nR\"(ソ)\"", "line 3: "},                      // a narrow raw string
      {"'表a'", "line 1: "},                                 // the escape would swallow the digit
      {"\"\xE3\x82\"", "line 1: "},                          // a cut UTF-8 sequence
  };
  for (const Case& c : cases) {
    SjisSourceResult r = sjis_source(c.in);
    EXPECT_EQ(r.text, "") << c.in;
    EXPECT_EQ(r.error.rfind(c.error_start, 0), 0u) << c.in << " gave " << r.error;
  }
}

}  // namespace
