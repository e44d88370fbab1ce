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
  int pressed = dialog_ui_frame(window_sdl(g_app_state.main_window), "MJAUTO");
  end();
  dialog_controls_pop();
  EXPECT_EQ(pressed, 0);
  compare("dialog_mjauto");
}
