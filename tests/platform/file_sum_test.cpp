/*
 * Checks a digest function against known values and a text format that lists digests for byte
 * ranges of a file. The format tests build a list from ranges, write it as text, parse it back and
 * compare ranges of the data with it. Parsing is strict: small departures from the written form
 * are refused.
 */
#include "platform/file_sum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes the high half of each byte first, in lower case, to match the expected strings.
std::string hex(const SumDigest& d) {
  static const char* k = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d.bytes) s += {k[b >> 4], k[b & 15]};
  return s;
}

// The period of 251 does not divide the 128-byte block size, so neighbouring blocks differ: byte
// 128 holds 128, but byte 256 holds 5.
std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i % 251);
  return v;
}

// Digests of the published 32-byte BLAKE2b, around the edges of its
// 128-byte blocks.
TEST(SumDigest, MatchesTheStandardDigest) {
  struct Case {
    std::vector<uint8_t> data;
    const char* digest;
  };
  const std::string abc = "abc";
  const Case cases[] = {
      {{}, "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"},
      {{abc.begin(), abc.end()}, "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"},
      {pattern(128), "c3582f71ebb2be66fa5dd750f80baae97554f3b015663c8be377cfcb2488c1d1"},
      {pattern(129), "f7f3c46ba2564ff4c4c162da1f5b605f9f1c4aa6a20652a9f9a337c1a2f5b9c9"},
      {pattern(1000), "b372d0608f720c8c3dd41e9c8eecb10143b41abe520b616607e754bf79c08331"},
      {std::vector<uint8_t>(200000, 'a'), "5d9714feafe283193f3554a956c08f5d8fbade49844b12bf3ba49ac2aa9107e3"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(sum_digest(c.data.data(), c.data.size())), c.digest) << c.data.size();
}

TEST(FileSum, ReadsBackWhatItWritesAndFindsAChangedByte) {
  std::vector<uint8_t> file = pattern(5000);
  FileSum sum;
  sum.size = file.size();
  // The two parts meet at 64 and cover all 5000 bytes, since 64 + 4936 = 5000.
  sum.parts.push_back(sum_part(0, file.data(), 64));
  sum.parts.push_back(sum_part(64, file.data() + 64, 4936));
  const std::string text = file_sum_text(sum);
  FileSum back;
  ASSERT_TRUE(file_sum_parse(text.data(), text.size(), &back)) << text;
  EXPECT_EQ(file_sum_text(back), text);
  EXPECT_TRUE(file_sum_part_sound(back, 64, file.data() + 64, 4936));
  EXPECT_FALSE(file_sum_part_sound(back, 64, file.data() + 64, 4935)) << "a range it does not list";
  // Parts are matched by their exact range; two that together cover the file do not count as one
  // for the whole.
  EXPECT_FALSE(file_sum_has_part(back, 0, 5000));
  // Byte 3000 lies in the second part.
  file[3000] ^= 0x10;
  EXPECT_FALSE(file_sum_part_sound(back, 64, file.data() + 64, 4936)) << "one bit changed";
  // A second digest for the same range: either contents are taken.
  back.parts.push_back(sum_part(64, file.data() + 64, 4936));
  EXPECT_TRUE(file_sum_part_sound(back, 64, file.data() + 64, 4936));
}

TEST(FileSum, RefusesATextOutOfItsForm) {
  const std::string d(64, 'a');
  const std::string head = "qm-sum 1 blake2b-256\nsize 100\n";
  const std::string good = head + "0 100 " + d + "\n";
  FileSum s;
  ASSERT_TRUE(file_sum_parse(good.data(), good.size(), &s));
  ASSERT_TRUE(file_sum_parse(head.data(), head.size(), &s)) << "no parts";
  // The range cases end past size 100: 50 + 51 is 101, and 18446744073709551615 + 2 would wrap to
  // 1 in 64 bits and look small. The rest break the form by a missing final newline, a digest of
  // the wrong length or case, a leading zero, extra spacing or trailing bytes.
  const std::string bad[] = {
      "",
      "qm-sum 2 blake2b-256\nsize 100\n",
      "qm-sum 1 blake2b-256\nsize 100",
      "qm-sum 1 blake2b-256\nsize -1\n",
      "qm-sum 1 blake2b-256\nsize 99999999999999999999\n",
      head + "0 101 " + d + "\n",
      head + "50 51 " + d + "\n",
      head + "18446744073709551615 2 " + d + "\n",
      head + "0 100 " + d,
      head + "0 100 " + d.substr(1) + "\n",
      head + "0 100 " + d + "a\n",
      head + "0 100 " + std::string(63, 'a') + "A\n",
      head + "00 100 " + d + "\n",
      head + "0  100 " + d + "\n",
      head + "0 100 " + d + "\r\n",
      good + "x",
      good + std::string(1, '\0'),
  };
  for (const std::string& t : bad) EXPECT_FALSE(file_sum_parse(t.data(), t.size(), &s)) << t;
}

}  // namespace
