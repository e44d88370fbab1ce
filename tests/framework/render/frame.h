// A headless frame of the real framework: window, device, texture and font
// managers, the label archives and the 2D quads; frames are compared with
// reference pictures in tests/fixtures/render (QM_UPDATE_REFERENCE=1
// writes them anew).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gfx_pixels.h"

class CTexture;

// Pixels of `got` that differ from `want` by more than a small tolerance in
// a colour channel, past what two correct rasterisers differ by: a pixel
// counts as the same when its colour is found in `want` within one pixel of
// it and the colour `want` has there is found in `got` within one pixel (an
// edge drawn one pixel over). A line, an edge or a patch that is missing,
// moved further or of another colour still counts.
size_t render_pixels_off(const GfxPixels& got, const GfxPixels& want);

class RenderFrame : public ::testing::Test {
 protected:
  void open(int width, int height);
  void TearDown() override;
  // An A8R8G8B8 texture in the managed pool, filled by f(x, y) as ARGB.
  template <class F>
  CTexture* texture(int w, int h, F f);
  void begin(uint32_t clear);
  void end();
  GfxPixels grab();
  // Compares with the reference of that name; fails when more than one
  // pixel in 500 differs (render_pixels_off).
  void compare(const char* name);
  // Writes the frame beside the test run as NAME.png, to be looked at.
  void keep(const char* name);

 private:
  CTexture* new_texture(int w, int h);
  void fill(CTexture* t, uint32_t (*f)(void*, int, int), void* ctx);
  std::filesystem::path cwd_;
  bool opened_ = false;
};

template <class F>
CTexture* RenderFrame::texture(int w, int h, F f) {
  CTexture* t = new_texture(w, h);
  if (t) fill(t, [](void* c, int x, int y) { return (*static_cast<F*>(c))(x, y); }, &f);
  return t;
}
