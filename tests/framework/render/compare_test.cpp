// The reference comparison of the render tests: what two correct
// rasterisers differ by (an edge one pixel over) passes, a wrong picture
// does not. Run on the reference pictures themselves, with faults planted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "frame.h"
#include "platform/d3dx_image.h"

namespace {

GfxPixels reference(const char* name) {
  GfxPixels p;
  std::ifstream in(std::filesystem::path(QM_FIXTURES) / "render" / (std::string(name) + ".png"), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(d3dx_decode(bytes.data(), UINT(bytes.size()), &p, nullptr), D3D_OK) << name;
  return p;
}

// The picture moved right by dx pixels, the first column repeated.
GfxPixels moved(const GfxPixels& p, uint32_t dx) {
  GfxPixels q = p;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) q.set(x, y, p.get(x >= dx ? x - dx : 0, y));
  return q;
}

size_t allowed(const GfxPixels& p) { return size_t(p.width) * p.height / 500; }

TEST(RenderCompare, AnEdgeOnePixelOverPassesAndAWrongPictureFails) {
  for (const char* name : {"lines3d", "sprites2d"}) {
    const GfxPixels want = reference(name);
    ASSERT_GT(want.width, 0u) << name;
    EXPECT_EQ(render_pixels_off(want, want), 0u) << name;
    EXPECT_EQ(render_pixels_off(moved(want, 1), want), 0u) << name << ": every edge one pixel over";

    EXPECT_GT(render_pixels_off(moved(want, 3), want), allowed(want)) << name << ": moved by three pixels";
    GfxPixels swapped = want;  // red and blue exchanged
    for (uint32_t y = 0; y < want.height; ++y)
      for (uint32_t x = 0; x < want.width; ++x) {
        const uint32_t c = want.get(x, y);
        swapped.set(x, y, (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16));
      }
    EXPECT_GT(render_pixels_off(swapped, want), allowed(want)) << name << ": colours exchanged";
    GfxPixels blank = want;  // only the background, whatever was drawn over it gone
    const uint32_t bg = want.get(0, 0);
    for (uint32_t y = 0; y < want.height; ++y)
      for (uint32_t x = 0; x < want.width; ++x) blank.set(x, y, bg);
    EXPECT_GT(render_pixels_off(blank, want), allowed(want)) << name << ": nothing drawn";
  }
}

// Thin lines are one pixel wide: a line that is missing is found although
// every one of its pixels has the background beside it.
TEST(RenderCompare, AMissingOnePixelLineIsFound) {
  GfxPixels want;
  want.allocate(D3DFMT_X8R8G8B8, 200, 100);
  for (uint32_t y = 0; y < 100; ++y)
    for (uint32_t x = 0; x < 200; ++x) want.set(x, y, 0xFF101820u);
  GfxPixels got = want;
  for (uint32_t x = 0; x < 200; ++x) want.set(x, 50, 0xFFE0C040u);
  EXPECT_EQ(render_pixels_off(got, want), 200u);
  for (uint32_t x = 0; x < 200; ++x) got.set(x, 51, 0xFFE0C040u);
  EXPECT_EQ(render_pixels_off(got, want), 0u) << "the same line one row lower";
}

}  // namespace
