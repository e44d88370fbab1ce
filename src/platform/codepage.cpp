/*
 * Converts text between code page 932 and UTF-8 through iconv. The public functions share convert,
 * which goes on past bad input and reports whether a '?' had to be put in. If no converter opens,
 * the input is returned unchanged and the result counts as inexact.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Converts in one pass; a byte sequence the converter rejects is replaced
// by '?' and skipped (one byte of input, or one whole UTF-8 character).
bool convert(const char* from, const char* to, std::string_view in, std::string& out, bool from_utf8) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) {
    out.assign(in);
    return false;
  }
  bool exact = true;
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[1024];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, size_t(dst - buf));
    if (r != size_t(-1)) continue;
    // A full buffer is no error: src and left have moved on, so the next pass continues there.
    if (errno == E2BIG) continue;
    exact = false;
    out.push_back('?');
    size_t skip = 1;
    if (from_utf8) {
      unsigned char c = static_cast<unsigned char>(*src);
      // The UTF-8 lead byte gives the length: 0xE3 skips 3 bytes.
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    } else if (left >= 2 && sjis_lead(static_cast<unsigned char>(*src))) {
      skip = 2;
    }
    if (skip > left) skip = left;
    src += skip;
    left -= skip;
    // Resets the conversion state before resuming after the skipped bytes.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return exact;
}

}  // namespace

std::string cp932_to_utf8(std::string_view sjis) {
  std::string out;
  convert("CP932", "UTF-8", sjis, out, false);
  return out;
}

std::string utf8_to_cp932(std::string_view utf8) {
  std::string out;
  convert("UTF-8", "CP932", utf8, out, true);
  return out;
}

bool utf8_to_cp932_exact(std::string_view utf8, std::string& out) { return convert("UTF-8", "CP932", utf8, out, true); }
