// One frame of the load screen over three slot files: a hero alone, a party
// of four, and the times and completion that test the figures' forms
// (an hour below ten without its leading zero, a completion with tenths).
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/game_main.h"
#include "base/gameflag.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/render/screen_frame.h"
#include "base/save.h"
#include "framework/AppState.h"
#include "frontend/saveload.h"
#include "techniques/chr_rec.h"

namespace {

class SaveloadFrame : public ScreenFrame {
 protected:
  void SetUp() override {
    ScreenFrame::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    saves_ = std::filesystem::temp_directory_path() / ("qm_saveload_" + std::to_string(::getpid()));
    std::filesystem::create_directories(saves_);
  }
  void TearDown() override {
    saveload_free();
    g_app_state.game_folder = old_folder_;
    std::filesystem::remove_all(saves_);
    ScreenFrame::TearDown();
  }
  struct Slot {
    int32_t slot, hero, party[4];
    uint32_t points;
    int32_t hours, minutes, mode, items;
    int hh, mm, ss;  // the file's time on 2026-03-04
  };
  void write_slot(const Slot& s) {
    std::vector<uint8_t> save(kGameflagSize, 0);
    auto put = [&](size_t off, int32_t v) { std::memcpy(save.data() + off, &v, 4); };
    put(GF_HERO_CUR, s.hero);
    for (int k = 0; k < 4; ++k) put(11760 + 4 * size_t(k), s.party[k]);
    put(GF_CHR_REC + sizeof(chr_rec) * size_t(s.hero) + offsetof(chr_rec, point), int32_t(s.points));
    put(GF_CHR_REC + sizeof(chr_rec) * size_t(s.hero) + offsetof(chr_rec, id), s.hero);
    put(SAVE_HOURS, s.hours);
    put(SAVE_MINUTES, s.minutes);
    put(SAVE_MODE, s.mode);
    int owned = 0;
    for (const auto& row : comp_item_tbl)
      for (int8_t item : row)
        if (owned < s.items) put(GF_ITEM_SLOTS + 12 * size_t(item), 1), ++owned;
    const std::filesystem::path p = saves_ / ("QM_00" + std::to_string(s.slot) + ".SAV");
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(save.data()), std::streamsize(save.size()));
    struct tm t = {};
    t.tm_year = 2026 - 1900, t.tm_mon = 2, t.tm_mday = 4, t.tm_hour = s.hh, t.tm_min = s.mm, t.tm_sec = s.ss;
    const time_t when = timegm(&t);
    struct timeval tv[2] = {{when, 0}, {when, 0}};
    utimes(p.c_str(), tv);
  }
  // A frame with the game save set up and the slot files read from saves_.
  void begin_saves() {
    open(1280, 720);
    gameflag_reset();
    gameflag_init();
    g_app_state.game_folder = saves_.string();
  }
  std::filesystem::path saves_;
  std::string old_folder_ = g_app_state.game_folder;
};

TEST_F(SaveloadFrame, ThePanelsOfThreeSlots) {
  begin_saves();
  write_slot({1, 3, {0, 0, 0, 0}, 12345, 2, 5, 1, 15, 15, 7, 4});
  write_slot({2, 1, {1, 6, 7, 8}, 0, 123, 59, 3, 40, 9, 5, 2});
  write_slot({4, 2, {2, 0, 0, 0}, 999999999, 0, 0, 0, 0, 0, 0, 0});
  saveload_init(0);
  ASSERT_NE(saveload_work, nullptr);
  for (int i : {0, 1, 3}) ASSERT_NE(saveload_work->preview[i], nullptr) << i;
  EXPECT_EQ(saveload_work->preview[2], nullptr) << "slot 3 has no file";
  EXPECT_EQ(saveload_work->date[1].hour, 9);
  key_mode = 0;
  mouse_x = 320, mouse_y = 200;
  hit_ctrl();
  saveload_main();
  EXPECT_EQ(saveload_work->lit, 1) << "the panel under the cursor is lit";
  game_draw_frame();
  compare("saveload_panels");
}

// Slot 1 random bytes, slot 2 an empty file, slot 3 sound: the damaged
// panels say so with their number and date and show none of the bytes.
TEST_F(SaveloadFrame, DamagedSlotsSaySoAndShowNothingOfTheirBytes) {
  begin_saves();
  write_slot({3, 3, {0, 0, 0, 0}, 12345, 2, 5, 1, 15, 15, 7, 4});
  std::vector<char> noise(static_cast<size_t>(kGameflagSize));
  uint64_t r = 0x9E3779B97F4A7C15ull;
  for (char& b : noise) {
    r ^= r << 13, r ^= r >> 7, r ^= r << 17;
    b = char(r);
  }
  std::ofstream(saves_ / "QM_001.SAV", std::ios::binary).write(noise.data(), std::streamsize(noise.size()));
  std::ofstream(saves_ / "QM_002.SAV", std::ios::binary).flush();
  for (const char* name : {"QM_001.SAV", "QM_002.SAV"}) {
    const time_t when = 1772600000;  // 2026-03-04 04:53:20 UTC
    struct timeval tv[2] = {{when, 0}, {when, 0}};
    utimes((saves_ / name).c_str(), tv);
  }
  saveload_init(0);
  ASSERT_NE(saveload_work, nullptr);
  EXPECT_EQ(saveload_work->damaged[0], 1);
  EXPECT_EQ(saveload_work->damaged[1], 1);
  EXPECT_EQ(saveload_work->damaged[2], 0);
  EXPECT_TRUE(std::filesystem::exists(saves_ / "QM_001.SAV.bad"));
  EXPECT_TRUE(std::filesystem::exists(saves_ / "QM_002.SAV.bad"));
  game_draw_frame();
  compare("saveload_damaged");
}

// A folder in the place of slot 2: its panel says that it cannot be read,
// with the file's name and why, and nothing is kept aside of it.
TEST_F(SaveloadFrame, AnUnreadableSlotSaysSoWithItsNameAndWhy) {
  begin_saves();
  write_slot({1, 3, {0, 0, 0, 0}, 12345, 2, 5, 1, 15, 15, 7, 4});
  std::filesystem::create_directory(saves_ / "QM_002.SAV");
  const time_t when = 1772600000;  // 2026-03-04 04:53:20 UTC
  struct timeval tv[2] = {{when, 0}, {when, 0}};
  utimes((saves_ / "QM_002.SAV").c_str(), tv);
  saveload_init(0);
  ASSERT_NE(saveload_work, nullptr);
  EXPECT_EQ(saveload_work->unreadable[1], 1);
  EXPECT_EQ(saveload_work->damaged[1], 0);
  EXPECT_FALSE(std::filesystem::exists(saves_ / "QM_002.SAV.bad"));
  game_draw_frame();
  compare("saveload_unreadable");
}

}  // namespace
