// One frame of the game window with the automatic mahjong actions dialog
// open over it, its check boxes loaded from the settings record.
#include <cstring>

#include "base/dialogs.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/render/frame.h"
#include "platform/dialog_ctl.h"
#include "platform/dialog_ui.h"

namespace {

class DialogFrame : public RenderFrame {
 protected:
  void TearDown() override {
    dialog_ui_shutdown();
    RenderFrame::TearDown();
  }
};

}  // namespace

TEST_F(DialogFrame, AutoActionsDialogOverTheGame) {
  open(1280, 720);
  std::memset(sys_save, 0, sizeof sys_save);
  for (int i = 0; i < 8; ++i) sys_save[SYS_SAVE_MJ_AUTO_DISCARD + i] = i % 2;
  ASSERT_TRUE(dialog_ui_has("MJAUTO"));
  dialog_controls_push();
  mjauto_dlg_proc(nullptr, WM_INITDIALOG, 0, 0);
  begin(0xFF204060);
  int pressed = dialog_ui_frame(window_sdl(g_app_state.main_window), "MJAUTO", nullptr);
  end();
  dialog_controls_pop();
  EXPECT_EQ(pressed, 0);
  compare("dialog_mjauto");
}

// The version box shows the program's icon beside its line: every red
// pixel of the icon's circle, at the icon's own size.
TEST_F(DialogFrame, VersionBoxShowsTheProgramsIcon) {
  open(1280, 720);
  ASSERT_TRUE(dialog_ui_has("SV_GAMEVERSION"));
  dialog_controls_push();
  version_dlg_proc(nullptr, WM_INITDIALOG, 0, 0);
  begin(0xFF204060);
  EXPECT_EQ(dialog_ui_frame(window_sdl(g_app_state.main_window), "SV_GAMEVERSION", nullptr), 0);
  end();
  dialog_controls_pop();
  GfxPixels px = grab();
  int red = 0;
  for (uint32_t y = 0; y < px.height; ++y)
    for (uint32_t x = 0; x < px.width; ++x) red += (px.get(x, y) & 0xFFFFFFu) == 0xC0282Cu;
  EXPECT_EQ(red, 100) << "the icon's circle";
  compare("dialog_version");
}
