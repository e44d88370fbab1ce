// Stand-in for libFuzzer's main: replays every seed file given on the
// command line, then feeds -runs=N deterministic mutations of those seeds
// (byte flips, truncations, insertions). Crashes and sanitizer reports end
// the run with a failure, as they would under libFuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Runs the linked fuzz target in two passes: first each seed unchanged, then random picks from the
// seeds with one to eight mutations applied. One generator state, started from a constant, drives
// both the picks and the mutations, so the same seeds in the same order give the same inputs. The
// closing line is printed only if no call ended the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A xorshift step. Zero would map to itself for ever, so the state must start nonzero.
uint64_t next(uint64_t& s) {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return s;
}

void mutate(std::vector<uint8_t>& d, uint64_t& s) {
  switch (next(s) % 5) {
    case 0:
      if (!d.empty()) d[next(s) % d.size()] ^= uint8_t(1u << (next(s) % 8));
      break;
    case 1:
      // The new length is at most one less than the old, so this always shortens and may leave
      // nothing.
      if (!d.empty()) d.resize(next(s) % d.size());
      break;
    case 2:
      d.insert(d.begin() + (d.empty() ? 0 : next(s) % d.size()), uint8_t(next(s)));
      break;
    case 3:
      if (!d.empty()) d[next(s) % d.size()] = uint8_t(next(s));
      break;
    default:
      if (d.size() >= 4) {
        // The last offset still leaves room for four bytes: with 10 bytes, at is 0 to 6. The
        // random shift of 0 to 31 bits makes small values turn up as well as large ones.
        size_t at = next(s) % (d.size() - 3);
        uint32_t v = uint32_t(next(s)) >> (next(s) % 32);
        std::memcpy(&d[at], &v, 4);
      }
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-runs=", 6) == 0) {
      runs = std::atol(argv[i] + 6);
      continue;
    }
    if (argv[i][0] == '-') continue;
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) seeds.push_back(read_file(e.path()));
    } else if (std::filesystem::exists(p)) {
      seeds.push_back(read_file(p));
    }
  }
  // One empty seed keeps the remainder by seeds.size() below from dividing by zero.
  if (seeds.empty()) seeds.emplace_back();
  for (auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (long r = 0; r < runs; ++r) {
    // Taken by value, so mutations never build up in the seed itself.
    std::vector<uint8_t> d = seeds[next(state) % seeds.size()];
    int steps = 1 + int(next(state) % 8);
    for (int k = 0; k < steps; ++k) mutate(d, state);
    LLVMFuzzerTestOneInput(d.data(), d.size());
  }
  std::printf("fuzz driver: %zu seeds, %ld mutated runs, no crash\n", seeds.size(), runs);
  return 0;
}
