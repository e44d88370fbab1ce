// Decoding a full-screen picture from the image container into its TGA.
#include <benchmark/benchmark.h>

#include "base/mem.h"
#include "base/texfile.h"
#include "mkdata/texfile_write.h"

namespace {

// Builds a 1280x720 gradient, packs it once outside the timed loop, then times texfile_to_tga on
// the packed bytes. Red changes every 40 pixels and green every 30 rows, so neighbouring pixels
// are often equal and the run-length variants have runs to work on. The caller owns each decoded
// TGA, so decode frees it within the iteration.
qmtool::Bytes screen_picture(int kind, bool rle) {
  qmtool::Image img;
  img.width = 1280;
  img.height = 720;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      img.rgba.insert(img.rgba.end(), {uint8_t(x / 40), uint8_t(y / 30), uint8_t((x + y) / 64), 255});
  qmtool::Bytes out;
  std::string err;
  qmtool::texfile_write(img, {kind, rle, false}, out, err);
  return out;
}

void decode(benchmark::State& state, int kind, bool rle) {
  qmtool::Bytes data = screen_picture(kind, rle);
  for (auto _ : state) {
    uint8_t* tga = texfile_to_tga(data.data(), uint32_t(data.size()), nullptr, nullptr);
    benchmark::DoNotOptimize(tga);
    mem_free(tga);
  }
}

}  // namespace

BENCHMARK_CAPTURE(decode, rgba_rle, 5, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, rgba_raw, 5, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, rgb_rle, 4, true)->Unit(benchmark::kMillisecond);
