// Settings record, game-save slots and the file layer under them.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/file_io.h"
#include "base/gameflag.h"
#include "base/log.h"
#include "base/mem.h"
#include "base/save.h"
#include "base/sys_save.h"
#include "data_fixture.h"
#include "support/ordinary_user.h"

namespace {

int g_sleeps = 0;
void count_sleep(uint32_t) { ++g_sleeps; }

class SaveTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    std::memset(sys_save, 0, sizeof sys_save);
    g_sleeps = 0;
    file_io_sleep_set(count_sleep);
    file_acl_made = 0;
  }
  void TearDown() override {
    file_io_sleep_set(nullptr);
    file_io_fail_opens(0);
    file_acl_made = 0;
    GameFolderTest::TearDown();
  }
};

}  // namespace

TEST_F(SaveTest, FirstStartWritesTheDefaults) {
  sys_save_load();
  std::vector<uint8_t> file = read("QM_SYS.SAV");
  ASSERT_EQ(file.size(), size_t(kSysSaveSize));
  std::memcpy(sys_save, file.data(), file.size());
  EXPECT_EQ(sys_save_i32(SYS_SAVE_INITIALISED), 1);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_BGM_VOL), 6);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_VOICE_VOL), 10);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_SE_VOL), 8);
  EXPECT_STREQ(reinterpret_cast<const char*>(sys_save + SYS_SAVE_SHOT_PREFIX), "CG");
  EXPECT_EQ(sys_save_i32(SYS_SAVE_SHOT_AUTO_INC), 1);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_MES_SPEED), 10);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_AUTO_SPEED), 7);
  for (int i = 48; i <= 59; ++i) EXPECT_EQ(sys_save[i], 1) << i;
  EXPECT_EQ(sys_save_i32(SYS_SAVE_DISP_MODE), 0);
  int nonzero = 0;
  for (int i = 60; i < kSysSaveSize; ++i) nonzero += sys_save[i] != 0;
  EXPECT_EQ(nonzero, 0);
}

TEST_F(SaveTest, OldRecordGetsTheSpeechTimes) {
  std::vector<uint8_t> old(kSysSaveSize, 0);
  old[0] = 1;
  old[SYS_SAVE_BGM_VOL] = 3;
  old[382] = old[383] = old[384] = 1;
  write("QM_SYS.SAV", old);
  sys_save_load();
  EXPECT_EQ(sys_save_i32(SYS_SAVE_BGM_VOL), 3);
  EXPECT_EQ(sys_save[SYS_SAVE_SPEECH_TIMES_SET], 1);
  EXPECT_EQ(sys_save[382] | sys_save[383] | sys_save[384], 0);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_TIME_MJ), 10);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_TIME_TALK), 10);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_TIME_WAZA), 10);
  // A record already up to date keeps its own times.
  sys_save_set_i32(SYS_SAVE_TIME_MJ, 44);
  ASSERT_TRUE(sys_save_write());
  sys_save_load();
  EXPECT_EQ(sys_save_i32(SYS_SAVE_TIME_MJ), 44);
}

// A record of the right size and initialised, whose fields lie outside the
// ranges of the settings table: each is brought to its default, with one
// run-log line, and the rest of the record is kept.
TEST_F(SaveTest, FieldsOutsideTheirRangeGetTheirDefaults) {
  struct Case {
    int offset, width;
    int32_t bad, want;
  } cases[] = {
      {SYS_SAVE_MES_SPEED, 4, 1000, 10},  // with instant text off no page would ever end
      {SYS_SAVE_MES_SPEED, 4, -1, 10},       {SYS_SAVE_AUTO_SPEED, 4, 11, 7},
      {SYS_SAVE_BGM_VOL, 4, 0x7FFFFFFF, 6},  {SYS_SAVE_VOICE_VOL, 4, -5, 10},
      {SYS_SAVE_SE_VOL, 4, 11, 8},           {SYS_SAVE_YAKU_VOICE, 4, 4, 0},
      {SYS_SAVE_SHOT_NO, 4, 10000, 0},       {SYS_SAVE_SHOT_AUTO_INC, 4, 2, 1},
      {SYS_SAVE_LAST_SLOT, 4, 99, 0},        {SYS_SAVE_INSTANT_TEXT, 1, 2, 1},
      {SYS_SAVE_MJ_AUTO_LAST, 1, 255, 1},    {SYS_SAVE_STORY_REPLAY, 1, 3, 0},
      {SYS_SAVE_DRAW_MODE2, 1, 7, 0},        {SYS_SAVE_PAD_BITS + 3, 1, 99, 0},
      {SYS_SAVE_PAD_BITS, 1, 28, 0},         {SYS_SAVE_TIME_TALK, 4, 10000, 10},
      {SYS_SAVE_TIME_WAZA, 4, -1, 10},       {SYS_SAVE_OWN_TIME_WAZA, 1, 2, 0},
      {SYS_SAVE_ROSTER_MET + 28, 1, 9, 0},   {SYS_SAVE_RUN_INACTIVE, 4, 5, 0},
      {SYS_SAVE_DISP_MODE, 4, 20, 0},        {SYS_SAVE_DISP_KIND, 4, 4, 0},
      {SYS_SAVE_RENDER_W, 4, -1280, 0},      {SYS_SAVE_SCALED, 4, 2, 0},
      {SYS_SAVE_EVENT_SEEN + 1023, 1, 2, 0},
  };
  std::vector<uint8_t> sound(kSysSaveSize, 0);
  std::memset(sys_save, 0, sizeof sys_save);
  sys_save_init();  // the defaults, in range by definition
  std::memcpy(sound.data(), sys_save, sound.size());
  sound[SYS_SAVE_RUN_LOG] = 1;
  sound[SYS_SAVE_SPEECH_TIMES_SET] = 1;
  sound[SYS_SAVE_ROSTER_MET + 5] = 1;  // values inside their range stay
  sound[SYS_SAVE_PAD_BITS + 2] = 27;
  sound[SYS_SAVE_EVENT_SEEN + 3] = 1;
  for (const Case& c : cases) {
    std::vector<uint8_t> file = sound;
    std::memcpy(file.data() + c.offset, &c.bad, size_t(c.width));
    write("QM_SYS.SAV", file);
    std::filesystem::remove("LOG.TXT");
    log_reset_run();
    ASSERT_EQ(sys_save_load(), 1) << c.offset;
    int32_t got = c.width == 4 ? sys_save_i32(c.offset) : sys_save[c.offset];
    EXPECT_EQ(got, c.want) << c.offset;
    std::vector<uint8_t> rest(sys_save, sys_save + kSysSaveSize);
    std::memcpy(rest.data() + c.offset, file.data() + c.offset, size_t(c.width));
    EXPECT_EQ(rest, file) << c.offset << ": another field changed";
    std::vector<uint8_t> log = read("LOG.TXT");
    std::string text(log.begin(), log.end()),
        at = " at " + std::to_string(c.offset) + " was " + std::to_string(c.bad);
    EXPECT_NE(text.find(at), std::string::npos) << c.offset << ": " << text;
    EXPECT_EQ(text.find("sys save:"), text.rfind("sys save:")) << c.offset << ": more than one line";
  }
  // The texts: a screenshot prefix that is a path, or not ended, and a name
  // text without an end.
  for (const char* prefix : {"../x", "a/b", "CG\\", "ABCDEF"}) {
    std::vector<uint8_t> file = sound;
    std::memset(file.data() + SYS_SAVE_SHOT_PREFIX, 0, 7);
    std::memcpy(file.data() + SYS_SAVE_SHOT_PREFIX, prefix, std::strlen(prefix));
    write("QM_SYS.SAV", file);
    sys_save_load();
    EXPECT_STREQ(reinterpret_cast<const char*>(sys_save + SYS_SAVE_SHOT_PREFIX), "CG") << prefix;
  }
  std::vector<uint8_t> file = sound;
  std::memcpy(file.data() + SYS_SAVE_SHOT_PREFIX, "\x83\x5C\x83\x8B", 5);  // two double-byte characters
  std::memset(file.data() + SYS_SAVE_NAME, 'A', 128);
  write("QM_SYS.SAV", file);
  sys_save_load();
  EXPECT_STREQ(reinterpret_cast<const char*>(sys_save + SYS_SAVE_SHOT_PREFIX), "\x83\x5C\x83\x8B");
  EXPECT_EQ(sys_save[SYS_SAVE_NAME], 0);
  // A sound record is taken as it is.
  write("QM_SYS.SAV", sound);
  sys_save_load();
  EXPECT_EQ(sys_save_check(), 0);
  EXPECT_EQ(std::vector<uint8_t>(sys_save, sys_save + kSysSaveSize), sound);
  sys_save_set_i32(SYS_SAVE_RUN_LOG, 0);
}

TEST_F(SaveTest, ShortFileLeavesTheRestZero) {
  write("QM_SYS.SAV", std::vector<uint8_t>(100, 0x11));
  std::memset(sys_save, 0xAA, sizeof sys_save);
  EXPECT_EQ(file_load("QM_SYS.SAV", sys_save, kSysSaveSize), 1);
  EXPECT_EQ(sys_save[99], 0x11);
  EXPECT_EQ(sys_save[100], 0);
  EXPECT_EQ(sys_save[kSysSaveSize - 1], 0);
  EXPECT_EQ(file_load("NOPE.SAV", sys_save, kSysSaveSize), 0);
  EXPECT_EQ(sys_save[0], 0);
}

TEST_F(SaveTest, SlotRoundTripsAndNamesItsFile) {
  gameflag_reset();
  gameflag_init();
  EXPECT_STREQ(save_name_make(2), "QM_002.SAV");
  std::snprintf(gameflag.folder, sizeof gameflag.folder, "save");
  EXPECT_STREQ(save_name_make(2), "save\\QM_002.SAV");
  gameflag.single_file = 1;
  EXPECT_STREQ(save_name_make(2), "save\\QM_.SAV");
  gameflag.folder[0] = '\0';
  gameflag.single_file = 0;

  for (int32_t i = 0; i < kGameflagSize; ++i) gameflag.buf[i] = uint8_t(i * 31 + (i >> 11));
  ASSERT_TRUE(file_save(save_name_make(3), gameflag.buf, uint32_t(kGameflagSize)));
  EXPECT_EQ(read("QM_003.SAV").size(), size_t(kGameflagSize));
  std::vector<uint8_t> want(gameflag.buf, gameflag.buf + kGameflagSize);
  std::memset(gameflag.buf, 0, size_t(kGameflagSize));
  save_slot = 3;
  save_load_slot();
  EXPECT_EQ(std::memcmp(gameflag.buf, want.data(), want.size()), 0);
  gameflag.load_to_work = true;
  save_slot = 4;  // no file: the target is cleared
  std::memset(gameflag.work, 7, size_t(kGameflagSize));
  save_load_slot();
  EXPECT_EQ(gameflag.work[12345], 0);
  mem_free(gameflag.buf);
  mem_free(gameflag.work);
  gameflag_reset();
  save_slot = -1;
}

TEST_F(SaveTest, InterruptedSaveKeepsThePreviousSlot) {
  std::vector<uint8_t> first(1000, 1), second(1000, 2);
  ASSERT_TRUE(file_save("QM_001.SAV", first.data(), 1000));
  file_io_stop_before_rename();
  EXPECT_FALSE(file_save("QM_001.SAV", second.data(), 1000));
  EXPECT_EQ(read("QM_001.SAV"), first);
  ASSERT_TRUE(file_save("QM_001.SAV", second.data(), 1000));
  EXPECT_EQ(read("QM_001.SAV"), second);
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path() << " is left";
}

// A slot is written with its check in three saves (the check listing the
// old and the new contents, the slot, the check listing the new); wherever
// they stop, the file there is one its check takes.
TEST_F(SaveTest, ASlotAndItsCheckAgreeWhereverASaveStops) {
  const char* name = "QM_001.SAV";
  std::vector<uint8_t> a(size_t(kGameflagSize), 1), b(size_t(kGameflagSize), 2);
  for (int32_t stop : {0, 1, 2}) {
    SCOPED_TRACE(stop);
    ASSERT_TRUE(save_slot_file_write(name, a.data()));
    EXPECT_EQ(save_sum_chk(name, a.data()), 1);
    EXPECT_EQ(save_sum_chk(name, b.data()), 0);
    file_io_stop_before_rename(stop);
    EXPECT_NE(save_slot_file_write(name, b.data()), kSlotWritten);
    const std::vector<uint8_t> now = read(name);
    EXPECT_EQ(now, stop < 2 ? a : b);
    EXPECT_EQ(save_sum_chk(name, now.data()), 1);
  }
  ASSERT_TRUE(save_slot_file_write(name, b.data()));
  EXPECT_STREQ(std::strrchr(file_last_path, '/') + 1, name) << "the path shown is the slot's";
  EXPECT_EQ(save_sum_chk(name, b.data()), 1);
  EXPECT_EQ(save_sum_chk(name, a.data()), 0) << "once written, only the new contents";
  // A slot of an older version has no check; its first save lists it too.
  std::filesystem::remove("QM_001.SAV.sum");
  EXPECT_EQ(save_sum_chk(name, b.data()), -1);
  file_io_stop_before_rename(1);
  EXPECT_EQ(save_slot_file_write(name, a.data()), kSlotNotWritten);
  EXPECT_EQ(save_sum_chk(name, b.data()), 1);
}

// A check that cannot be read, or whose text is not a slot's check, says
// nothing of its slot: the slot counts as one without a check, the check is
// kept aside and the next save writes a new one beside the slot.
TEST_F(SaveTest, ACheckOutOfItsFormIsKeptAsideAndWrittenAnew) {
  const char* name = "QM_001.SAV";
  const std::vector<uint8_t> a(size_t(kGameflagSize), 1), b(size_t(kGameflagSize), 2);
  struct Case {
    const char* what;
    std::string (*damage)(const std::string& sound);  // the check's new text; "" for a folder
    bool other_user;  // read by a user who may not read it (mode 000)
  };
  const Case cases[] = {
      {"a digest that is no digest", [](const std::string&) {
         return std::string("qm-sum 1 blake2b-256\nsize 1988996\n0 1988996 zz\n");
       }, false},
      {"a NUL and more after a sound check", [](const std::string& t) { return t + std::string("\0junk", 5); }, false},
      {"a check of another size", [](const std::string& t) {
         std::string u = t;
         for (size_t at; (at = u.find("1988996")) != std::string::npos;) u.replace(at, 7, "1988995");
         return u;
       }, false},
      {"a part that is not the whole slot", [](const std::string& t) {
         std::string u = t;
         return u.replace(u.rfind("1988996"), 7, "1000");
       }, false},
      {"a folder in its place", [](const std::string&) { return std::string(); }, false},
      {"a file the user may not read", [](const std::string& t) { return t; }, true},
  };
  chmod(dir_.c_str(), 0777);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"QM_001.SAV.sum", "QM_001.SAV.sum.bad"}) std::filesystem::remove_all(f);
    ASSERT_EQ(save_slot_file_write(name, a.data()), kSlotWritten);
    const std::vector<uint8_t> sound = read("QM_001.SAV.sum");
    const std::string text = c.damage(std::string(sound.begin(), sound.end()));
    std::filesystem::remove("QM_001.SAV.sum");
    if (text.empty()) std::filesystem::create_directory("QM_001.SAV.sum");
    else write("QM_001.SAV.sum", text);
    if (c.other_user) chmod("QM_001.SAV.sum", 0);
    {
      std::optional<OrdinaryUser> user;
      if (c.other_user && !user.emplace().ok()) continue;  // no other user to read it here
      EXPECT_EQ(save_sum_chk(name, a.data()), -1) << "taken as a slot without a check";
      EXPECT_FALSE(std::filesystem::exists("QM_001.SAV.sum"));
      EXPECT_TRUE(std::filesystem::exists("QM_001.SAV.sum.bad")) << "kept aside";
      if (!text.empty() && !c.other_user) {
        EXPECT_EQ(read("QM_001.SAV.sum.bad"), std::vector<uint8_t>(text.begin(), text.end()));
      }
      EXPECT_EQ(save_slot_file_write(name, b.data()), kSlotWritten);
      EXPECT_EQ(save_sum_chk(name, b.data()), 1) << "the next save wrote a new check";
    }
  }
}

// Slots an earlier start left in the game folder move to the user folder
// with their checks; a check without its slot stays behind, and so does the
// check of a slot that could not be copied.
TEST_F(SaveTest, ASlotMovesToTheUserFolderWithItsCheck) {
  std::vector<uint8_t> a(size_t(kGameflagSize), 1);
  const std::filesystem::path user = dir_ / "user";
  std::filesystem::create_directory(user);
  chmod(user.c_str(), 0777);
  chmod(dir_.c_str(), 0777);
  // A slot that user may not read, where the tests can run as another user.
  const bool unreadable = OrdinaryUser().ok();
  ASSERT_TRUE(save_slot_file_write("QM_001.SAV", a.data()));
  if (unreadable) {
    ASSERT_TRUE(save_slot_file_write("QM_003.SAV", a.data()));
    chmod("QM_003.SAV", 0);
  }
  write("QM_002.SAV.sum", read("QM_001.SAV.sum"));
  setenv("QM_CONFIG_DIR", user.c_str(), 1);
  {
    OrdinaryUser other;
    ASSERT_TRUE(file_user_folder_prepare());
  }
  unsetenv("QM_CONFIG_DIR");
  EXPECT_EQ(read((user / "QM_001.SAV").string()), a);
  EXPECT_EQ(read((user / "QM_001.SAV.sum").string()), read("QM_001.SAV.sum"));
  EXPECT_FALSE(std::filesystem::exists(user / "QM_002.SAV.sum"));
  EXPECT_FALSE(std::filesystem::exists(user / "QM_003.SAV"));
  EXPECT_FALSE(std::filesystem::exists(user / "QM_003.SAV.sum")) << "a check without its slot";
  EXPECT_EQ(save_sum_chk("QM_001.SAV", a.data()), 1) << "read from the user folder";
  file_user_folder_set(nullptr);
}

TEST_F(SaveTest, RetriesRepairAccessOnceAndGiveUpAfterTen) {
  uint8_t data[4] = {1, 2, 3, 4};
  // Four failed tries, then the repair and its pause, then success.
  file_io_fail_opens(4);
  EXPECT_TRUE(file_save("A.SAV", data, 4));
  EXPECT_EQ(g_sleeps, 5);  // four after the failed opens, one after the repair
  EXPECT_EQ(file_acl_made, 1);
  // Later saves of the run repair after their first failure.
  g_sleeps = 0;
  file_io_fail_opens(1);
  EXPECT_TRUE(file_save("A.SAV", data, 4));
  EXPECT_EQ(g_sleeps, 2);
  // Ten failures: the save is reported failed and the old file stays.
  file_io_fail_opens(10);
  uint8_t other[4] = {9, 9, 9, 9};
  EXPECT_FALSE(file_save("A.SAV", other, 4));
  EXPECT_EQ(file_save_result, 0);
  EXPECT_EQ(read("A.SAV"), std::vector<uint8_t>(data, data + 4));
}

TEST(FileDate, DosFieldsDecode) {
  struct Case {
    uint16_t date, time;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {uint16_t(46 << 9 | 12 << 5 | 19), uint16_t(23 << 11 | 59 << 5 | 29), 2026, 12, 19, 23, 59, 58},
      {uint16_t(0 << 9 | 1 << 5 | 1), 0, 1980, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    file_date d = file_date_decode(c.date, c.time);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.hour, c.hour);
    EXPECT_EQ(d.minute, c.minute);
    EXPECT_EQ(d.second, c.second);
  }
}

TEST_F(SaveTest, FileDateOfAWrittenFileIsToday) {
  uint8_t b = 0;
  ASSERT_TRUE(file_save("D.SAV", &b, 1));
  const file_date* d = file_date_get("D.SAV");
  EXPECT_GE(d->year, 2020);
  EXPECT_GE(d->month, 1);
  EXPECT_LE(d->month, 12);
  EXPECT_EQ(d->second % 2, 0);
}

TEST(DisplayCheck, MonitorClasses) {
  const int cases[][3] = {{1280, 1024, 6}, {1366, 768, 0}, {1440, 900, 3}, {1920, 1080, 0},
                          {1680, 1050, 3}, {1024, 768, 6}, {1280, 720, 0}, {8, 8, 0}};
  for (const auto& c : cases) EXPECT_EQ(disp_monitor_class(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
}

TEST(DisplayCheck, ChoosesModeZeroOnlyOnce) {
  std::memset(sys_save, 0, sizeof sys_save);
  sys_save_set_i32(SYS_SAVE_DISP_MODE, 7);
  disp_mode_chk();
  EXPECT_EQ(sys_save_i32(SYS_SAVE_DISP_MODE), 0);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_DISP_CHOSEN), 1);
  EXPECT_EQ(disp_mode_cnt32[0], 1);
  sys_save_set_i32(SYS_SAVE_DISP_MODE, 5);
  disp_mode_chk();
  EXPECT_EQ(sys_save_i32(SYS_SAVE_DISP_MODE), 5);
}

TEST(EntryFree, RunsInOrderAndDropsThe81st) {
  static int calls = 0;
  entryfree_init();
  entryfree_call();
  EXPECT_EQ(entryfree_cnt, 0);
  for (int i = 0; i < 81; ++i) entryfree_add([] { ++calls; });
  EXPECT_EQ(entryfree_cnt, 80);
  entryfree_call();
  EXPECT_EQ(calls, 80);
  EXPECT_EQ(entryfree_cnt, 0);
}

TEST(SystemInfo, NamesComeFromTheSystem) {
  char os[256], name[1024], ident[1024], mhz[64];
  os_name_get(os, sizeof os);
  EXPECT_NE(std::strstr(os, " Version "), nullptr);
  EXPECT_NE(std::strstr(os, " Build:"), nullptr);
  cpu_name_get(name, ident, mhz);  // texts, possibly empty on an unusual system
  EXPECT_LT(std::strlen(name), 1024u);
}

TEST_F(SaveTest, GamePathRoundTripsThroughTheRegistry) {
  setenv("QM_CONFIG_DIR", dir_.c_str(), 1);
  char out[256] = "x";
  reg_path_get(kRegGameKey, out);
  EXPECT_STREQ(out, "");
  reg_path_set(kRegGameKey, "/games/qm");
  reg_path_get(kRegGameKey, out);
  EXPECT_STREQ(out, "/games/qm");
  unsetenv("QM_CONFIG_DIR");
}
