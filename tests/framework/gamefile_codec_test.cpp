/*
 * Checks the byte-level GameFile functions on buffers built in memory: CRC-32, name folding, LZSS
 * decoding, directory search and the archive header check. LZSS cases go through lzss, which puts
 * a header before a hand-written stream, and decode, which reads the size, allocates and then
 * unpacks. Expected values are written out by hand, so no encoder takes part.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/GameFile.h"

namespace {

// The header is four letters and the decoded size, low byte first. The size is not checked against
// the stream, so a case can claim more than its stream holds.
std::vector<uint8_t> lzss(uint32_t decoded, std::vector<uint8_t> stream) {
  std::vector<uint8_t> c = {'L', 'Z', 'S', 'S', uint8_t(decoded), uint8_t(decoded >> 8), uint8_t(decoded >> 16),
                            uint8_t(decoded >> 24)};
  c.insert(c.end(), stream.begin(), stream.end());
  return c;
}

// False comes from a refused header or a refused stream. In the first case out is left alone, in
// the second it takes whatever the buffer holds.
bool decode(const std::vector<uint8_t>& c, std::string& out) {
  uint32_t d = 0;
  if (!GameFile::LzssSize(c.data(), c.size(), &d)) return false;
  // The one spare byte keeps its 0xEE unless the decoder runs past the size in the header.
  std::vector<uint8_t> buf(d + 1, 0xEE);
  bool ok = GameFile::DecodeLzss(c.data(), c.size(), buf.data());
  EXPECT_EQ(buf[d], 0xEE) << "wrote past the decoded size";
  out.assign(buf.begin(), buf.begin() + d);
  return ok;
}

// Position p in the ring and length 3..18 as the two reference bytes.
std::vector<uint8_t> ref(uint32_t p, uint32_t len) { return {uint8_t(p & 0xFF), uint8_t(((p >> 4) & 0xF0) | (len - 3))}; }

}  // namespace

TEST(GameFileCodec, Crc32IsTheStandardOne) {
  // The usual check value of CRC-32 for the digits 1 to 9.
  EXPECT_EQ(GameFile::Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(GameFile::Crc32("", 0), 0u);
}

TEST(GameFileCodec, NamesFoldOutsideDoubleByteCharacters) {
  char out[64];
  GameFile::NormalizeName(out, "data/x.bin");
  EXPECT_STREQ(out, "DATA\\X.BIN");
  // A lead byte keeps its trail byte, even 0x5C or a lower-case letter's value.
  GameFile::NormalizeName(out, "a\x83\x5c/\x82\x61z");
  // Only the a, the slash and the z change. Folding byte by byte would also turn 0x61 into 0x41
  // and spoil the character.
  EXPECT_STREQ(out, "A\x83\x5c\\\x82\x61Z");
  // Unlike NormalizeName, this changes separators and keeps the case.
  GameFile::NormalizePath(out, "a/b\\c");
  EXPECT_STREQ(out, "a\\b\\c");
  char in_place[] = "x/y";
  GameFile::NormalizePath(in_place, in_place);
  EXPECT_STREQ(in_place, "x\\y");
}

TEST(GameFileCodec, LzssCases) {
  std::string out;
  struct Case {
    const char* what;
    std::vector<uint8_t> container;
    bool ok;
    std::string expect;
  };
  // One flag byte covers eight items, lowest bit first, and a set bit means a literal. The ninth
  // letter therefore needs a second flag byte.
  std::vector<uint8_t> eight_lit = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xFF, 'i'};
  std::vector<uint8_t> before_write = {0x00};
  auto r0 = ref(0, 5);
  before_write.insert(before_write.end(), r0.begin(), r0.end());
  // 'x' at 0xFF0, then a reference to 0xFF0 of length 18 repeats it.
  std::vector<uint8_t> repeat = {0x01, 'x'};
  // Encodes as F0 FF: the low eight bits of the position, then its top four bits beside 18 - 3 =
  // 15. The copy reads bytes it has just written, so one x becomes 1 + 18 = 19.
  auto r1 = ref(0xFF0, 18);
  repeat.insert(repeat.end(), r1.begin(), r1.end());
  // The header's size decides where output stops: the repeat stream gives 19 or 7 bytes, and the
  // nine-letter stream fails when 12 are asked for.
  Case cases[] = {
      {"literals only", lzss(9, eight_lit), true, "abcdefghi"},
      {"reference before any write", lzss(5, before_write), true, std::string(5, '\0')},
      {"longest reference repeats the last byte", lzss(19, repeat), true, std::string(19, 'x')},
      {"output ends inside a reference", lzss(7, repeat), true, std::string(7, 'x')},
      {"empty container reads nothing", lzss(0, {}), true, ""},
      {"stream ends before the decoded size", lzss(12, eight_lit), false, ""},
      {"reference cut after one byte", lzss(4, {0x00, 0x12}), false, ""},
  };
  for (const Case& c : cases) {
    bool ok = decode(c.container, out);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(out, c.expect) << c.what;
    }
  }
  const uint8_t short_header[] = {'L', 'Z', 'S', 'S', 1, 0};
  EXPECT_FALSE(GameFile::LzssSize(short_header, sizeof short_header, nullptr));
  EXPECT_FALSE(GameFile::LzssSize(reinterpret_cast<const uint8_t*>("PACKxxxx"), 8, nullptr));
}

TEST(GameFileCodec, DirectorySearchFindsEveryEntryAndRejectsOutsiders) {
  for (uint32_t n : {3u, 40u}) {
    std::vector<PackEntry> dir(n);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < n; ++i) names.push_back("DATA\\FILE" + std::to_string(i) + ".BIN");
    for (uint32_t i = 0; i < n; ++i) {
      std::memset(&dir[i], 0, sizeof dir[i]);
      dir[i].crc = GameFile::Crc32(names[i].data(), names[i].size());
      dir[i].offset = 1000 + i;
      dir[i].size = i;
      dir[i].spare = 7;
    }
    std::vector<size_t> order(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    // FindEntry gets the directory in ascending CRC order. Sorting indices leaves names[i] and
    // dir[i] paired for the checks below.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dir[a].crc < dir[b].crc; });
    std::vector<PackEntry> sorted;
    for (size_t i : order) sorted.push_back(dir[i]);
    for (uint32_t i = 0; i < n; ++i) {
      // These starting values differ from every expected result, so an output left unwritten is
      // noticed.
      uint32_t off = 0, size = 99, spare = 0;
      ASSERT_TRUE(GameFile::FindEntry(sorted.data(), n, names[i].c_str(), &off, &size, &spare)) << names[i];
      EXPECT_EQ(off, 1000 + i);
      EXPECT_EQ(size, i);
      EXPECT_EQ(spare, 7u);
    }
    uint32_t off = 42;
    // A miss leaves the offset as it was, and null is accepted for outputs the caller does not
    // want.
    EXPECT_FALSE(GameFile::FindEntry(sorted.data(), n, "DATA\\NONE.BIN", &off, nullptr, nullptr));
    EXPECT_EQ(off, 42u);
    EXPECT_FALSE(GameFile::FindEntry(sorted.data(), 0, names[0].c_str(), nullptr, nullptr, nullptr));
  }
}

TEST(GameFileCodec, PackHeaderCountMustFitTheBytes) {
  std::vector<uint8_t> a = {'P', 'A', 'C', 'K', 2, 0, 0, 0};
  // Two records of 80 bytes after the 8-byte header; one byte less must be refused.
  a.resize(8 + 160);
  uint32_t n = 0;
  EXPECT_TRUE(GameFile::ParsePackHeader(a.data(), a.size(), &n));
  EXPECT_EQ(n, 2u);
  EXPECT_FALSE(GameFile::ParsePackHeader(a.data(), a.size() - 1, &n));
  // The count is now 0x10000002. Times 80 in 32 bits it would wrap to 160, just the directory
  // bytes present, so the size check must not wrap.
  a[7] = 0x10;  // a count far beyond the file
  EXPECT_FALSE(GameFile::ParsePackHeader(a.data(), a.size(), &n));
  EXPECT_FALSE(GameFile::ParsePackHeader(a.data(), 4, &n));
}
