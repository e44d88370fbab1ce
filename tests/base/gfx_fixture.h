// A headless device under the game's base services: a fresh game folder,
// a hidden 1280x720 window, Game3D with the texture and 2D primitive
// managers, and cleared texture, sprite and layer tables. Archives are
// written into the folder and booted with boot(); the built game data can
// be booted beside them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fade.h"
#include "base/filectrl.h"
#include "base/game_main.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "data_fixture.h"
#include "framework/AppState.h"
#include "framework/Game3D.h"
#include "framework/GameSimple.h"
#include "framework/Managers.h"
#include "framework/VexaShaderFx.h"
#include "mkdata/archive_write.h"
#include "mkdata/texfile_write.h"
#include "platform/gfx_pixels.h"
#include "platform/gfx_test.h"

class GfxTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    setenv("QM_HEADLESS", "1", 1);
    gfx_faults_clear();
    std::memset(sys_save, 0, sizeof sys_save);
    disp_conf = disp_conf_rec{1280, 720, 1280, 720, 0, 0, 0};
    g_app_config = AppConfig{};
    g_app_config.windowed = true;
    g_present_view = PresentView{};
    window_ = gfx_test_window_create(1280, 720);
    ASSERT_NE(window_, nullptr);
    g_app_state.main_window = window_;
    ASSERT_TRUE(Game3D::Initialize());
    ASSERT_TRUE(Game3D::Start());
    ASSERT_TRUE(CreateTextureMgr());
    ASSERT_TRUE(CreatePrimitive2DMgr());
    cls_filectrl_init();
    spr_init();
    tex_init();
    layer_init();
    disp_switch = direct_draw_mode2 = 0;
  }
  void TearDown() override {
    for (layer_rec& l : layer_tbl) layer_free(&l);
    spr_free_all();
    tex_free_all();
    fade_quad = nullptr;
    g_fade_primitive = nullptr;
    if (simple_) GameSimple::Release();
    DestroyMgr(g_primitive2d_mgr);
    DestroyMgr(g_texture_mgr);
    Game3D::Release();
    gfx_test_window_destroy(window_);
    g_app_state.main_window = nullptr;
    cls_filectrl_reset();
    gfx_faults_clear();
    GameFolderTest::TearDown();
  }

  // Boots the archives named, after the built game data when asked.
  void boot(const std::vector<std::string>& archives, bool game_data = false) {
    std::string list;
    if (game_data)
      for (const char* a : {"QM_CG.DAT", "QM_DATA.DAT", "QM_CHR.DAT", "QM_SE.DAT", "QM_VOICE.DAT"})
        list += std::string(QM_GAME_DATA_DIR) + "/" + a + "\n";
    for (const std::string& a : archives) list += a + "\n";
    write("QM_BOOT.DAT", list);
    ASSERT_GE(cls_filectrl_boot(), 0);
  }
  // The 2D quads, with the bicubic effect of the built game data.
  void start_quads() {
    ASSERT_TRUE(GameSimple::Initialize());
    simple_ = true;
  }
  static qmtool::Bytes picture(int w, int h, int kind, int x_ofs = 0, int y_ofs = 0, uint32_t rgba = 0xFF8040FFu) {
    qmtool::Image img;
    img.width = w, img.height = h, img.x_ofs = x_ofs, img.y_ofs = y_ofs;
    for (int i = 0; i < w * h; ++i)
      for (int s = 24; s >= 0; s -= 8) img.rgba.push_back(uint8_t(rgba >> s));
    qmtool::TexfileOptions opt;
    opt.kind = kind;
    qmtool::Bytes out;
    std::string err;
    EXPECT_TRUE(qmtool::texfile_write(img, opt, out, err)) << err;
    return out;
  }
  static void archive(const std::string& name, const std::vector<std::pair<std::string, qmtool::Bytes>>& entries) {
    qmtool::ArchiveWriter w;
    std::string err;
    for (const auto& [label, data] : entries) ASSERT_TRUE(w.add(label, data, err)) << err;
    ASSERT_TRUE(w.write(name, err)) << err;
  }
  // The back buffer, or a texture's level, as ARGB pixels.
  static GfxPixels read_back(CTexture* texture = nullptr);
  static uint32_t pixel(CTexture* texture, uint32_t x, uint32_t y) { return read_back(texture).get(x, y); }

  HWND window_ = nullptr;
  bool simple_ = false;
};
