// The files the game writes for the player (the run log, the system report
// and screenshots) go to the user's folder, never into the program folder,
// and the boxes name where they went with one kind of separator.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/dialogs.h"
#include "base/file_io.h"
#include "base/log.h"
#include "gfx_fixture.h"
#include "platform/codepage.h"
#include "platform/dialog_ctl.h"
#include "platform/msgbox.h"

namespace fs = std::filesystem;

namespace {

class UserFiles : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    user_ = dir_ / "user";
    pictures_ = dir_ / "pictures";
    fs::create_directories(user_);
    fs::create_directories(pictures_);
    file_user_folder_set(user_.c_str());
    setenv("QM_CONFIG_DIR", user_.c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    sys_save_init();
    fs::remove(user_ / "QM_SYS.SAV");
    fs::remove("QM_SYS.SAV");
    chmod(dir_.c_str(), 0555);  // a read-only install (a user without root rights cannot write here)
    msgbox_set_automatic(true);
    msgbox_history_clear();
    dialog_script_clear();
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0755);
    file_io_sleep_set(nullptr);
    dialog_set_answer(IDOK);
    file_user_folder_set(nullptr);
    unsetenv("QM_CONFIG_DIR");
    unsetenv("XDG_PICTURES_DIR");
    sys_save_set_i32(SYS_SAVE_RUN_LOG, 0);
    GfxTest::TearDown();
  }
  // Nothing but the two folders the test made lies in the program folder.
  void program_folder_untouched() const {
    for (const fs::directory_entry& e : fs::directory_iterator(dir_))
      EXPECT_TRUE(e.path() == user_ || e.path() == pictures_)
          << e.path() << " was written into the program folder";
  }
  // Whether a box said the text (code page 932, as the boxes and literals
  // are), with no '\\' in it.
  static bool said(const std::string& text) {
    for (const MessageBoxRecord& b : msgbox_history())
      if (b.text.find(text) != std::string::npos) return b.text.find('\\') == std::string::npos;
    return false;
  }
  static void take_screenshot(const char* number) {
    dialog_script_text(1027, "CG");
    dialog_script_text(1028, number);
    dialog_set_answer(IDOK);
    DialogBoxParamA(nullptr, "BMPGETBOX", nullptr, bmpget_dlg_proc, 0);
  }

  fs::path user_, pictures_;
};

}  // namespace

TEST_F(UserFiles, LogReportAndScreenshotGoToTheUserFolder) {
  sys_save_set_i32(SYS_SAVE_RUN_LOG, 1);
  log_reset_run();
  log_print("a line\n");
  EXPECT_TRUE(fs::exists(user_ / "LOG.TXT"));

  dialog_set_answer(3);  // "環境.TXTを出力する"
  DialogBoxParamA(nullptr, "KANKYO", nullptr, kankyo_dlg_proc, 0);
  fs::path report = user_ / u8"環境.TXT";
  EXPECT_TRUE(fs::exists(report));
  EXPECT_TRUE(said(utf8_to_cp932(report.string()) + "を出力しました。"));

  take_screenshot("7");
  EXPECT_TRUE(fs::exists(user_ / "CG0007.png"));
  program_folder_untouched();
}

TEST_F(UserFiles, ScreenshotsGoToThePicturesFolderWithoutTheSwitch) {
  unsetenv("QM_CONFIG_DIR");
  setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
  take_screenshot("12");
  EXPECT_TRUE(fs::exists(pictures_ / "qm" / "CG0012.png"));
  program_folder_untouched();
}

TEST_F(UserFiles, AShotThatCannotBeWrittenIsSaid) {
  file_io_sleep_set([](uint32_t) {});  // the settings save after the shot fails too, with its retries
  file_user_folder_set((user_ / "gone").c_str());
  take_screenshot("3");
  EXPECT_TRUE(said((user_ / "gone" / "CG0003.png").string() + "が保存できませんでした"));
}

// A user folder that cannot be made is named with the system's reason, and
// none is chosen, so nothing falls back to the program folder.
TEST_F(UserFiles, AUserFolderThatCannotBeMadeIsNamedWithItsReason) {
  const fs::path file = user_ / "file";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  struct Case {
    std::string config;  // QM_CONFIG_DIR, or none when empty
    std::string home;    // HOME, or none when empty
    std::string folder;
    int error;
  } cases[] = {{(file / "qm").string(), "", (file / "qm").string(), ENOTDIR},
               {"", file.string(), (file / ".local/share/qm").string(), ENOTDIR},
               {"", "", "$HOME/.local/share/qm", ENOENT}};
  unsetenv("XDG_DATA_HOME");
  for (const Case& c : cases) {
    c.config.empty() ? unsetenv("QM_CONFIG_DIR") : setenv("QM_CONFIG_DIR", c.config.c_str(), 1);
    c.home.empty() ? unsetenv("HOME") : setenv("HOME", c.home.c_str(), 1);
    file_user_folder_set(nullptr);
    UserFolderFault fault;
    EXPECT_FALSE(file_user_folder_prepare(&fault)) << c.folder;
    EXPECT_EQ(fault.folder, c.folder);
    EXPECT_EQ(fault.error, c.error) << c.folder;
    EXPECT_STREQ(file_user_folder(), "") << c.folder;
  }
  setenv("HOME", home.c_str(), 1);
}
