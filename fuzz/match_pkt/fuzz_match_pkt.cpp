// Match messages: any bytes delivered to the server or to a client, after
// two seats have joined and registered, are handled or refused within their
// buffers, and every block is released at the end.
//
// Input: a run of chunks {u8 way, u24 length, u16 n, n bytes}; the message is
// `length` bytes (bounded by the largest message), zero except for the n
// bytes copied to its start. Way bit 0 set: to the server, else to a client.
// Each chunk is followed by (way >> 1) & 3 frames.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/mem.h"
#include "match/mj_pkt.h"
#include "match/ser_mng.h"
#include "match/ser_rule.h"
#include "match/match_cli.h"

namespace {

uint32_t rd(const uint8_t* d, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint32_t(d[i]) << (8 * i);
  return v;
}

void match_start() {
  match_set_test();
  rk3_sys_alloc();
  ser_mng_init();
  if (!pkt_start_up(1, 2)) std::abort();
}

void match_end() {
  mjgamechr_free_all();
  mjgamepkt_free_all();
  ser_mng_free();
  rk3_sys_free();
  mj_pkt_cur = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t blocks = mem_count();
  match_start();
  std::vector<uint8_t> m;
  size_t at = 0;
  while (size - at >= 6) {
    uint32_t way = data[at];
    uint32_t len = rd(data + at + 1, 3) % (LEN_FULL + 64);
    uint32_t n = rd(data + at + 4, 2);
    at += 6;
    if (n > size - at) n = uint32_t(size - at);
    m.assign(len, 0);
    if (n && len) std::memcpy(m.data(), data + at, n < len ? n : len);
    at += n;
    if (way & 1)
      tpkt_add(m.data(), len);
    else
      rbuf2_add(m.data(), len);
    for (uint32_t i = 0, f = (way >> 1) & 3; i < f; ++i) pkt_step_all();
  }
  ser_kyoku_first(0, 1);
  for (int i = 0; i < 4; ++i) pkt_step_all();
  match_end();
  if (mem_count() != blocks) std::abort();
  return 0;
}
