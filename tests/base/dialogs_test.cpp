// The window menu's dialogs answered with scripted edits, and the save
// functions of the current slot.
#include <cstring>
#include <filesystem>

#include "base/dialogs.h"
#include "base/gameflag.h"
#include "base/log.h"
#include "base/mem.h"
#include "base/menu.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "data_fixture.h"
#include "platform/dialog_ctl.h"

namespace {

// Plays a user's visit to a dialog: a test queues edits and an answer, then run() sends them
// through the dialog's own procedure, and the result is checked in sys_save and in QM_SYS.SAV.
// Script, answer and history are global, so SetUp resets them and TearDown clears the script and
// answer again.
class DialogTest : public GameFolderTest {
 protected:
  void SetUp() override {
    // Must come first: the file removed below is named relative to the current folder, which has
    // to be the test's own by then.
    GameFolderTest::SetUp();
    std::memset(sys_save, 0, sizeof sys_save);
    sys_save_init();
    // Starts without a settings file, so one found later was written by the code under test.
    std::filesystem::remove("QM_SYS.SAV");
    dialog_history_clear();
    dialog_script_clear();
    dialog_set_answer(IDOK);
  }
  void TearDown() override {
    dialog_set_answer(IDOK);
    dialog_script_clear();
    GameFolderTest::TearDown();
  }
  static INT_PTR run(const char* name, DLGPROC proc) { return DialogBoxParamA(nullptr, name, nullptr, proc, 0); }
  // Reads a value from the file, not from memory, and so proves the write. A missing file or one
  // of the wrong size gives -12345, a value the tests do not expect anywhere.
  static int32_t stored_i32(int off) {
    std::vector<uint8_t> f = read("QM_SYS.SAV");
    if (f.size() != size_t(kSysSaveSize)) return -12345;
    int32_t v;
    std::memcpy(&v, f.data() + off, 4);
    return v;
  }
};

}  // namespace

TEST_F(DialogTest, ConfigOkWritesEveryEditedField) {
  // Boxes 1005 and 1007 are inverted: checked means off, so unchecking 1007 has to store 1.
  sys_save[SYS_SAVE_BGM_ON] = 0;  // music off: switching it on must be taken
  dialog_script_pos(1006, 3);
  dialog_script_pos(1008, 10);
  dialog_script_pos(1010, 0);
  dialog_script_pos(1017, 4);
  dialog_script_pos(1012, 9);
  dialog_script_check(1005, true);   // voices off
  dialog_script_check(1007, false);  // music on
  dialog_script_check(1016, true);
  dialog_script_check(1060, true);
  dialog_script_text(1065, "240");
  dialog_script_text(1064, "abc");  // not a number: keeps its value
  dialog_script_check(1011, false);
  dialog_script_check(1014, true);
  dialog_script_check(1143, false);
  dialog_script_check(1107, true);
  dialog_script_check(1073, true);
  // Set before the dialog opens, because this is the value that the unreadable text in 1064 must
  // leave in place.
  sys_save_set_i32(SYS_SAVE_TIME_MJ, 77);
  EXPECT_EQ(run("SV_CONFIG_EX", config_dlg_proc), IDOK);
  EXPECT_EQ(stored_i32(SYS_SAVE_VOICE_VOL), 3);
  EXPECT_EQ(stored_i32(SYS_SAVE_BGM_VOL), 10);
  EXPECT_EQ(stored_i32(SYS_SAVE_SE_VOL), 0);
  EXPECT_EQ(stored_i32(SYS_SAVE_MES_SPEED), 4);
  EXPECT_EQ(stored_i32(SYS_SAVE_AUTO_SPEED), 9);
  std::vector<uint8_t> f = read("QM_SYS.SAV");
  EXPECT_EQ(f[SYS_SAVE_VOICE_ON], 0);
  EXPECT_EQ(f[SYS_SAVE_BGM_ON], 1);
  EXPECT_EQ(f[SYS_SAVE_SE_ON], 1);
  EXPECT_EQ(f[SYS_SAVE_INSTANT_TEXT], 1);
  EXPECT_EQ(f[SYS_SAVE_OWN_TIME_TALK], 1);
  EXPECT_EQ(stored_i32(SYS_SAVE_TIME_TALK), 240);
  EXPECT_EQ(stored_i32(SYS_SAVE_TIME_MJ), 77);
  EXPECT_EQ(stored_i32(SYS_SAVE_YAKU_VOICE), 2);
  EXPECT_EQ(stored_i32(SYS_SAVE_FULLSCREEN_B), 1);
  EXPECT_EQ(stored_i32(SYS_SAVE_RUN_INACTIVE), 1);
  EXPECT_EQ(f[60], 0);
  EXPECT_EQ(f[61], 0);
  // No edit touches these 28 switches, so they must come through the write unchanged at 1.
  for (int i = 0; i < 28; ++i) EXPECT_EQ(f[SYS_SAVE_ROSTER_SWITCH + i], 1) << i;
  // The control can still be read after the dialog has closed; its range shows what the procedure
  // set up.
  const DialogControl* slider = dialog_last_control(1008);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->lo, 0);
  EXPECT_EQ(slider->hi, 10);
}

TEST_F(DialogTest, CancelWritesNothing) {
  struct Case {
    const char* name;
    DLGPROC proc;
    int control;
  } cases[] = {{"SV_CONFIG_EX", config_dlg_proc, 1005},
               {"MJAUTO", mjauto_dlg_proc, 1030},
               {"BMPGETBOX", bmpget_dlg_proc, 1029}};
  for (const Case& c : cases) {
    // The whole block is compared afterwards, so an edit that reached memory without being written
    // would also be noticed.
    std::vector<uint8_t> before(sys_save, sys_save + kSysSaveSize);
    dialog_set_answer(IDCANCEL);
    dialog_script_check(c.control, false);
    EXPECT_EQ(run(c.name, c.proc), IDCANCEL) << c.name;
    EXPECT_FALSE(std::filesystem::exists("QM_SYS.SAV")) << c.name;
    EXPECT_EQ(std::memcmp(before.data(), sys_save, kSysSaveSize), 0) << c.name;
  }
}

TEST_F(DialogTest, MjAutoStoresTheEightSwitchesInOrder) {
  // The order of this array, not the size of the ids, decides the byte: entry i goes to 52 + i.
  // The pattern 1 0 0 1 0 0 1 0 would expose a shifted row.
  const int ids[8] = {1030, 1287, 1019, 1289, 1290, 1020, 1291, 1292};
  for (int i = 0; i < 8; ++i) dialog_script_check(ids[i], i % 3 == 0);
  run("MJAUTO", mjauto_dlg_proc);
  std::vector<uint8_t> f = read("QM_SYS.SAV");
  ASSERT_EQ(f.size(), size_t(kSysSaveSize));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f[52 + i], i % 3 == 0 ? 1 : 0) << i;
}

TEST_F(DialogTest, ScreenshotNumberWrapsAndPrefixIsCut) {
  // The number keeps four digits: 9999 plus one becomes 0 and 12345 becomes 2345. The box adds one
  // on OK, so 7 is stored as 8, and a text that is no number gives 0. The prefix keeps four bytes;
  // if the fourth is the first half of a double-byte character, it is dropped as well, which
  // leaves "ABC".
  struct Case {
    const char* prefix;
    const char* number;
    bool auto_inc;
    const char* want_prefix;
    int32_t want_number;
  } cases[] = {{"CG", "9999", true, "CG", 0},
               {"SHOT", "12345", false, "SHOT", 2345},
               {"ABCDEF", "7", true, "ABCD", 8},
               {"CG", "x1", false, "CG", 0},
               {"ABC\x8A\xBF", "5", false, "ABC", 5}};  // a double-byte character cut in half
  for (const Case& c : cases) {
    dialog_script_text(1027, c.prefix);
    dialog_script_text(1028, c.number);
    dialog_script_check(1029, c.auto_inc);
    run("BMPGETBOX", bmpget_dlg_proc);
    EXPECT_STREQ(reinterpret_cast<const char*>(sys_save + SYS_SAVE_SHOT_PREFIX), c.want_prefix) << c.number;
    EXPECT_EQ(sys_save_i32(SYS_SAVE_SHOT_NO), c.want_number) << c.number;
    EXPECT_EQ(stored_i32(SYS_SAVE_SHOT_NO), c.want_number) << c.number;
  }
  char name[32];
  bmpget_file_name(name, sizeof name, "CG", 9999);
  EXPECT_STREQ(name, "CG9999.png");
}

TEST_F(DialogTest, QuestionsAnswerYesOnlyOnOk) {
  struct Case {
    const char* name;
    DLGPROC proc;
    // The global that the procedure sets on OK. It is zeroed before each run, so the 1 from the OK
    // run cannot be mistaken for the answer to the cancelled one.
    int32_t* word;
  } cases[] = {{"TITLE", title_dlg_proc, &title_dlg_answer},
               {"SV_GAMEEND", end_dlg_proc, &end_dlg_answer},
               {"SV_GIVEUP", yesno_dlg_proc, &yesno_dlg_answer}};
  for (const Case& c : cases) {
    *c.word = 0;
    dialog_set_answer(IDOK);
    run(c.name, c.proc);
    EXPECT_EQ(*c.word, 1) << c.name;
    *c.word = 0;
    dialog_set_answer(IDCANCEL);
    run(c.name, c.proc);
    EXPECT_EQ(*c.word, 0) << c.name;
  }
}

TEST_F(DialogTest, MenuCommandsOpenTheirDialogs) {
  struct Case {
    int id;
    const char* dialog;
  } cases[] = {{32777, "TITLE"},  {32781, "SV_GAMEEND"}, {32783, "SV_CONFIG_EX"}, {32785, "SV_GAMEVERSION"},
               {32787, "BMPGETBOX"}, {32789, "MJAUTO"}, {32792, "KANKYO"}};
  // Cancelling closes each dialog at once; only the opening matters here.
  dialog_set_answer(IDCANCEL);
  for (const Case& c : cases) {
    dialog_history_clear();
    bgm_kind.vol_chg = se_kind.vol_chg = voice_kind.vol_chg = 0;
    menu_command(nullptr, WM_COMMAND, WPARAM(c.id));
    ASSERT_EQ(dialog_history().size(), 1u) << c.id;
    EXPECT_EQ(dialog_history()[0], c.dialog);
    // Just the settings command marks the volumes as changed, one for each of the three sound
    // kinds, hence a sum of 3, and it does so even after a cancel.
    int vol = c.id == 32783 ? 1 : 0;
    EXPECT_EQ(bgm_kind.vol_chg + se_kind.vol_chg + voice_kind.vol_chg, 3 * vol) << c.id;
  }
  dialog_history_clear();
  // Neither this command nor the system close message may open a dialog.
  menu_command(nullptr, WM_COMMAND, 32772);
  menu_command(nullptr, WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_TRUE(dialog_history().empty());
}

TEST_F(DialogTest, KankyoShowsSizesAndPaths) {
  char text[32];
  // 3 * 2^20 plus 2^19 bytes is 3.5 megabytes; the number is padded to eight characters.
  kankyo_mb_text(text, sizeof text, (uint64_t(3) << 20) + (1u << 19));
  EXPECT_STREQ(text, "    3.50 MB\n");
  sys_save_write();
  run("KANKYO", kankyo_dlg_proc);
  const DialogControl* sys_path = dialog_last_control(1082);
  ASSERT_NE(sys_path, nullptr);
  EXPECT_NE(sys_path->text.find("QM_SYS.SAV"), std::string::npos);
}

TEST_F(DialogTest, StartupStoresTheChosenModeRow) {
  // The mode rows exclude each other, so the script clears one before it checks another.
  dialog_script_check(1039, false);
  dialog_script_check(1042, true);  // 640x360, always offered
  dialog_script_check(1079, true);
  EXPECT_EQ(run("SV_KIDOU_EX", kidou_dlg_proc), IDOK);
  EXPECT_TRUE(kidou_started());
  EXPECT_EQ(stored_i32(SYS_SAVE_DISP_MODE), 9);
  EXPECT_EQ(stored_i32(SYS_SAVE_DISP_KIND), 3);
  EXPECT_EQ(stored_i32(SYS_SAVE_RENDER_W), 640);
  EXPECT_EQ(stored_i32(SYS_SAVE_RENDER_H), 360);
  EXPECT_EQ(stored_i32(SYS_SAVE_SCALED), 1);
  EXPECT_EQ(stored_i32(SYS_SAVE_RUN_LOG), 1);
  // The file from the first run is removed, so that the cancelled run can be seen to write none.
  // It must also turn kidou_started back to false.
  std::filesystem::remove("QM_SYS.SAV");
  dialog_set_answer(IDCANCEL);
  run("SV_KIDOU_EX", kidou_dlg_proc);
  EXPECT_FALSE(kidou_started());
  EXPECT_FALSE(std::filesystem::exists("QM_SYS.SAV"));
}

namespace {

// Adds fresh game buffers and an empty save slot 2 to the dialog fixture. gameflag_init has to run
// before a test calls save_new, which points cur_game at gameflag.buf.
class SaveSlotTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    gameflag_reset();
    gameflag_init();
    save_slot = 2;
    play_time_cnt = 0;
  }
  void TearDown() override {
    // The buffers are freed while gameflag still holds their addresses, hence before the reset.
    // cur_game may point into them, so it is cleared too.
    mem_free(gameflag.buf);
    mem_free(gameflag.work);
    gameflag_reset();
    save_slot = -1;
    cur_game = nullptr;
    DialogTest::TearDown();
  }
  // Copies the bytes because a record offset need not be aligned for an int32_t.
  static int32_t at(int off) {
    int32_t v;
    std::memcpy(&v, cur_game + off, 4);
    return v;
  }
  static void set(int off, int32_t v) { std::memcpy(cur_game + off, &v, 4); }
};

}  // namespace

TEST_F(SaveSlotTest, WrittenSaveLoadsBack) {
  ASSERT_TRUE(gameflag.initialised);
  save_new("ARVO", -1);
  EXPECT_EQ(cur_game, gameflag.buf);
  EXPECT_EQ(at(SAVE_MODE), 1);
  cur_game[5000] = 0x5A;
  // The counter runs at 960 per second, so this is 90 seconds and a rest of 5, saved as 1 minute
  // 30.
  play_time_cnt = 90 * 960 + 5;
  save_write();
  EXPECT_TRUE(save_chk(2));
  EXPECT_FALSE(save_chk(3));
  EXPECT_EQ(sys_save_i32(SYS_SAVE_LAST_SLOT), 2);
  EXPECT_EQ(stored_i32(SYS_SAVE_LAST_SLOT), 2);
  EXPECT_NE(std::string(game_save_path).find(save_name_make(2)), std::string::npos);
  // Wipes the record and falsifies the counter, so that what is checked below can only come from
  // the file. Loading also sets the counter to 0.
  std::memset(gameflag.buf, 0, size_t(kGameflagSize));
  play_time_cnt = 123;
  save_load();
  EXPECT_EQ(play_time_cnt, 0);
  EXPECT_EQ(cur_game[5000], 0x5A);
  EXPECT_STREQ(reinterpret_cast<const char*>(cur_game + SAVE_NAME), "ARVO");
  EXPECT_EQ(at(SAVE_MINUTES), 1);
  EXPECT_EQ(at(SAVE_SECONDS), 30);
}

TEST_F(SaveSlotTest, PlayTimeCarries) {
  // A full hour of counts carries straight into the hours, and one second on top of 0:59:59
  // carries through all three fields. 959 is one short of a second: the time stays as it is and
  // the counter keeps the rest for the next save.
  struct Case {
    int32_t h, m, s, cnt, want_h, want_m, want_s, want_cnt;
  } cases[] = {{0, 0, 0, 3600 * 960, 1, 0, 0, 0},
               {0, 59, 59, 960, 1, 0, 0, 0},
               {7, 10, 5, 959, 7, 10, 5, 959},
               {0, 0, 0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Comes first in each case, because set() writes through cur_game into the record this starts.
    save_new("", 0);
    set(SAVE_HOURS, c.h);
    set(SAVE_MINUTES, c.m);
    set(SAVE_SECONDS, c.s);
    play_time_cnt = c.cnt;
    save_write();
    EXPECT_EQ(at(SAVE_HOURS), c.want_h);
    EXPECT_EQ(at(SAVE_MINUTES), c.want_m);
    EXPECT_EQ(at(SAVE_SECONDS), c.want_s);
    EXPECT_EQ(play_time_cnt, c.want_cnt);
  }
}

TEST_F(SaveSlotTest, NoSaveFlagAndNoSlotWriteNothing) {
  save_new("", 0);
  set(SAVE_NO_SAVE, 1);
  save_write();
  EXPECT_FALSE(save_chk(2));
  // A refused save must not touch the settings either, where a successful one stores the last
  // slot.
  EXPECT_FALSE(std::filesystem::exists("QM_SYS.SAV"));
  save_slot = -1;
  // Without a slot, cur_game still gets a valid address, but in a zeroed buffer apart from
  // gameflag.buf, so readers of the record need no null check.
  gameflag_ptr_set();
  ASSERT_NE(cur_game, nullptr);
  EXPECT_NE(cur_game, gameflag.buf);
  EXPECT_EQ(cur_game[100], 0);
  save_write();
  EXPECT_FALSE(std::filesystem::exists("QM_SYS.SAV"));
}
