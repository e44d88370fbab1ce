// The scene machine from start-up to the title and through the title menu,
// on the game data, stepped frame by frame with scripted key input; the
// frame clock's measured rate sets the length of every frame.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/gfx_fixture.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/layer_lines.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/text_layout/text_layout.h"
#include "base/vg_font.h"
#include "base/waku.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/para_dat.h"
#include "techniques/progress.h"
#include "techniques/save_check.h"
#include "framework/FrameClock.h"
#include "frontend/chrsel.h"
#include "frontend/logo_title.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"
#include "base/file_io.h"
#include "base/save.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "scene_fixture.h"
#include "support/ordinary_user.h"

namespace {

TEST_F(SceneTest, StartUpShowsTheLogoThenTheTitleMenu) { start_up_check(60, 30); }

// At 30 frames a second the logo counts down 2 a frame.
TEST_F(SceneTest, TheLogoKeepsItsTimeAtAHalfFrameRate) { start_up_check(30, 15); }

TEST_F(SceneTest, NewGameSavesTheChosenSlotAndPassesThroughTheSelectMode) {
  ASSERT_TRUE(to_menu());
  trace_.clear();
  choose(TITLE_BTN_NEW);
  frame();
  ASSERT_NE(saveload_work, nullptr) << "the save screen opens";
  EXPECT_EQ(saveload_state, 100) << "with its notice first";
  slot_pick(3);
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL));
  EXPECT_EQ(chrsel_no, 10);
  EXPECT_EQ(title.tex, nullptr) << "the scene-end list released the title";
  EXPECT_EQ(saveload_work, nullptr) << "and the save screen";
  EXPECT_TRUE(std::filesystem::exists("QM_003.SAV"));
  EXPECT_FALSE(std::filesystem::exists("QM_001.SAV"));
  EXPECT_EQ(save_slot, 3);
  EXPECT_EQ(gameflag_i32(GF_DIFFICULTY), 1);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_LAST_SLOT), 3);
  EXPECT_EQ(trace_, (std::vector<int32_t>{17, 2, 25, 26, 27, 28, 29}));
}

// An empty slot is refused on the load screen; cancel goes back to the menu.
TEST_F(SceneTest, LoadOfAMissingSlotIsRefusedAndCancelReturnsToTheMenu) {
  ASSERT_TRUE(to_menu());
  trace_.clear();
  choose(TITLE_BTN_LOAD);
  frame();
  ASSERT_NE(saveload_work, nullptr);
  EXPECT_EQ(saveload_state, 0) << "the load screen has no notice";
  slot_pick(1);
  EXPECT_EQ(saveload_result, 0);
  EXPECT_EQ(title.step, 2001);
  input_trg = INPUT_CANCEL;
  frame();
  for (int i = 0; i < 10 && title.step != 1010; ++i) frame();
  EXPECT_EQ(title.step, 1010);
  EXPECT_EQ(saveload_work, nullptr);
  EXPECT_EQ(trace_, (std::vector<int32_t>{17}));
  ASSERT_NE(title.win, nullptr);
  EXPECT_EQ(title.win->menu->active, 1);
  EXPECT_FALSE(std::filesystem::exists("QM_001.SAV"));
}

TEST_F(SceneTest, LoadOfAnExistingSlotLeavesTheTitle) {
  std::vector<uint8_t> save(kGameflagSize, 0);
  save[GF_DIFFICULTY] = 3;
  FILE* f = std::fopen("QM_001.SAV", "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(save.data(), 1, save.size(), f);
  std::fclose(f);
  ASSERT_TRUE(to_menu());
  EXPECT_EQ(save_slot, 1) << "the title starts with the existing slot loaded";
  EXPECT_EQ(gameflag_i32(GF_DIFFICULTY), 3);
  gameflag_set_i32(GF_DIFFICULTY, 0);
  trace_.clear();
  choose(TITLE_BTN_LOAD);
  slot_pick(1);
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL_ENTER));
  EXPECT_EQ(trace_, (std::vector<int32_t>{17, 2, 25}));
  EXPECT_EQ(save_slot, 1);
  EXPECT_EQ(gameflag_i32(GF_DIFFICULTY), 3) << "the chosen slot was loaded again";
}

// A used slot is overwritten only after "yes"; "no" and cancel return to
// the choice with the file untouched.
TEST_F(SceneTest, ANewGameOverAUsedSlotAsksFirst) {
  std::vector<uint8_t> save(kGameflagSize, 0);
  save[GF_HERO_CUR] = 5;
  write("QM_002.SAV", save);
  ASSERT_TRUE(to_menu());
  choose(TITLE_BTN_NEW);
  struct Answer {
    int32_t y;      // the button's row, 0 for cancel
    bool written;
  };
  for (const Answer& a : {Answer{370 + 12, false}, Answer{0, false}, Answer{346 + 12, true}}) {
    slot_pick(2);
    frame();
    ASSERT_EQ(saveload_state, 10) << "the question is open";
    ASSERT_NE(saveload_work->over_menu, nullptr);
    if (a.y) {
      mouse_x = 640;
      mouse_y = a.y;
      frame();
      frame();
      input_trg = INPUT_DECIDE;
    } else {
      input_trg = INPUT_CANCEL;
    }
    frame();
    if (!a.written) {
      EXPECT_EQ(saveload_state, 0) << a.y;
      EXPECT_EQ(saveload_result, 0);
      EXPECT_EQ(saveload_work->over_menu, nullptr) << "the question is closed";
      EXPECT_EQ(read("QM_002.SAV")[GF_HERO_CUR], 5);
    }
  }
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL_ENTER));
  EXPECT_EQ(save_slot, 2);
  EXPECT_EQ(read("QM_002.SAV")[GF_HERO_CUR], 0) << "a cleared game save took the slot";
}

// Slot files that are not a whole, sound save. Each is listed as damaged on
// both screens, is never made current nor continued, is kept aside as
// "<name>.bad" and is written over only after the overwrite question.
std::vector<uint8_t> random_bytes(size_t n, uint64_t s) {
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    b = uint8_t(s);
  }
  return v;
}

std::vector<uint8_t> sound_save() {
  std::vector<uint8_t> save(kGameflagSize, 0);
  save[GF_DIFFICULTY] = 1;
  save[GF_HERO_CUR] = 1;
  return save;
}

std::vector<uint8_t> with_i32(std::vector<uint8_t> save, size_t off, int32_t v) {
  std::memcpy(save.data() + off, &v, 4);
  return save;
}

struct DamagedSlot {
  const char* what;
  std::vector<uint8_t> bytes;
};

std::vector<DamagedSlot> damaged_slots() {
  const size_t hero = GF_CHR_REC + sizeof(chr_rec);
  std::vector<uint8_t> head = sound_save();
  const std::vector<uint8_t> noise = random_bytes(64, 0x2545F4914F6CDD1Dull);
  std::copy(noise.begin(), noise.end(), head.begin());
  std::vector<uint8_t> nameless = sound_save();
  std::fill(nameless.begin() + 12, nameless.begin() + 48, uint8_t('A'));
  std::vector<uint8_t> longer = sound_save();
  longer.push_back(0);
  std::vector<uint8_t> cut = sound_save();
  cut.resize(cut.size() / 2);
  return {
      {"random bytes", random_bytes(kGameflagSize, 0x9E3779B97F4A7C15ull)},
      {"an empty file", {}},
      {"cut short", cut},
      {"one byte too long", longer},
      {"64 random bytes at its head", head},
      {"a name without its end", nameless},
      {"the mode word 7", with_i32(sound_save(), GF_DIFFICULTY, 7)},
      {"75 minutes", with_i32(sound_save(), SAVE_MINUTES, 75)},
      {"the staff roll flag 9", with_i32(sound_save(), GF_INFO_STAFF, 9)},
      {"the awakening news of character 500",
       with_i32(with_i32(sound_save(), GF_INFO_KAKUSEI, 1), GF_INFO_KAKUSEI + 4, 500)},
      {"the hero 128", with_i32(sound_save(), GF_HERO_CUR, 128)},
      {"a parameter level of a billion", with_i32(sound_save(), hero + offsetof(chr_rec, para_lv), 1000000000)},
      {"a technique count of 21", with_i32(sound_save(), hero + offsetof(chr_rec, waza_num), 21)},
      {"points past the cap", with_i32(sound_save(), hero + offsetof(chr_rec, point), 1000000000)},
      {"an item worn by character 300", with_i32(sound_save(), GF_ITEM_SLOTS + 12 * 5 + 8, 300)},
  };
}

class SlotTest : public SceneTest {
 protected:
  // From the title menu, the load screen: the damaged slot is listed as
  // damaged, the sound one not, and picking the damaged one is refused;
  // cancel leaves the screen.
  void load_refused(int32_t damaged, int32_t sound) {
    choose(TITLE_BTN_LOAD);
    frame();
    ASSERT_NE(saveload_work, nullptr);
    EXPECT_EQ(saveload_work->damaged[damaged - 1], 1) << "listed as damaged";
    EXPECT_EQ(saveload_work->damaged[sound - 1], 0);
    slot_pick(damaged);
    EXPECT_EQ(saveload_result, 0) << "a damaged slot cannot be continued";
    EXPECT_NE(saveload_work, nullptr);
    input_trg = INPUT_CANCEL;
    frame();
    key_mode = 1;
  }
  // The game started again: the scene machine from its first scene.
  void restart() {
    if (entryfree) entryfree_call();
    scene_no = scene_next = 0;
    logo = logo_work{};
    title = title_work{};
    key_mode = 1;
  }
  // A new game saved by the game in `slot`, then the game started again.
  void new_game_in(int32_t slot) {
    ASSERT_TRUE(to_menu());
    choose(TITLE_BTN_NEW);
    slot_pick(slot);
    ASSERT_TRUE(run_until_scene(SCENE_CHRSEL));
    restart();
  }
  // How many boxes said the text.
  static size_t boxes_saying(const std::string& text) {
    return size_t(std::count_if(msgbox_history().begin(), msgbox_history().end(),
                                [&](const MessageBoxRecord& b) { return b.text.find(text) != std::string::npos; }));
  }
};

// One case a test, so that the slow screen roads run side by side.
constexpr size_t kDamagedSlots = 15;
class DamagedSlotTest : public SlotTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DamagedSlotTest, IsShownAsDamagedKeptAsideAndNeverContinued) {
  const std::vector<DamagedSlot> slots = damaged_slots();
  ASSERT_EQ(slots.size(), kDamagedSlots);
  {
    const DamagedSlot& d = slots[GetParam()];
    SCOPED_TRACE(d.what);
    write("QM_002.SAV", sound_save());
    write("QM_003.SAV", d.bytes);
    ASSERT_TRUE(to_menu());
    EXPECT_EQ(save_slot, 2) << "the start made the sound slot current, not the damaged one";
    EXPECT_EQ(read("QM_003.SAV.bad"), d.bytes) << "kept aside at the start";

    load_refused(3, 2);
    ASSERT_TRUE(to_menu());

    choose(TITLE_BTN_NEW);
    slot_pick(3);
    frame();
    ASSERT_EQ(saveload_state, 10) << "a new game over it asks first";
    input_trg = INPUT_CANCEL;
    frame();
    EXPECT_EQ(read("QM_003.SAV"), d.bytes) << "the file is untouched";
    EXPECT_FALSE(std::filesystem::exists("QM_003.SAV.bad2")) << "kept aside once";
  }
}
INSTANTIATE_TEST_SUITE_P(Slots, DamagedSlotTest, ::testing::Range(size_t{0}, kDamagedSlots));

// "Yes" to the question takes the damaged slot for a new game; the copy
// kept aside stays.
TEST_F(SceneTest, ANewGameTakesADamagedSlotAfterYes) {
  const std::vector<uint8_t> bad = random_bytes(kGameflagSize, 7);
  write("QM_001.SAV", bad);
  ASSERT_TRUE(to_menu());
  EXPECT_EQ(save_slot, -1);
  choose(TITLE_BTN_NEW);
  slot_pick(1);
  frame();
  ASSERT_EQ(saveload_state, 10);
  overwrite_yes();
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL_ENTER));
  EXPECT_EQ(save_slot, 1);
  const std::vector<uint8_t> now = read("QM_001.SAV");
  EXPECT_EQ(now.size(), size_t(kGameflagSize));
  EXPECT_EQ(save_image_fault(now.data(), now.size()), "") << "a new, sound game took the slot";
  EXPECT_EQ(read("QM_001.SAV.bad"), bad);
}

// Slots the game wrote itself, with their check files, then damaged inside
// their records where every field stays in its range: the check beside the
// slot finds it. A slot of zeros is refused even without a check.
struct InnerDamage {
  const char* what;
  void (*apply)(std::vector<uint8_t>& save);
  // What the field check alone says of it ("" sound); null when the damage
  // may or may not reach a field the game reads.
  const char* fields_say;
};

const InnerDamage kInnerDamage[] = {
    {"one byte in the middle", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x40; }, ""},
    {"4 KiB in the middle",
     [](std::vector<uint8_t>& b) {
       const std::vector<uint8_t> noise = random_bytes(4096, 11);
       std::copy(noise.begin(), noise.end(), b.begin() + std::ptrdiff_t(b.size() / 2));
     },
     nullptr},
    {"a bit every 4,096 bytes",
     [](std::vector<uint8_t>& b) {
       for (size_t i = 2048; i < b.size(); i += 4096) b[i] ^= 0x80;
     },
     nullptr},
    {"zeros only, its check gone", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.end(), uint8_t(0)); },
     "every byte is zero"},
};

class CheckedSlotTest : public SlotTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CheckedSlotTest, ADamagedSlotIsRefusedKeptAsideAndNeverWrittenBack) {
  const InnerDamage& d = kInnerDamage[GetParam()];
  SCOPED_TRACE(d.what);
  // Two new games, in slots 2 and 3, saved by the game.
  for (int32_t slot : {2, 3}) {
    new_game_in(slot);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(std::filesystem::exists("QM_003.SAV.sum")) << "the save wrote its check";
  const std::vector<uint8_t> other = read("QM_002.SAV"), other_sum = read("QM_002.SAV.sum");
  std::vector<uint8_t> bad = read("QM_003.SAV");
  ASSERT_EQ(bad.size(), size_t(kGameflagSize));
  d.apply(bad);
  if (d.fields_say) {
    EXPECT_EQ(save_image_fault(bad.data(), bad.size()), d.fields_say);
  }
  write("QM_003.SAV", bad);
  if (std::string(d.what).find("check gone") != std::string::npos) std::filesystem::remove("QM_003.SAV.sum");
  const std::vector<uint8_t> bad_sum = read("QM_003.SAV.sum");

  ASSERT_TRUE(to_menu());
  EXPECT_EQ(save_slot, 2) << "the sound slot is current, not the damaged one";
  EXPECT_EQ(read("QM_003.SAV.bad"), bad) << "kept aside";
  load_refused(3, 2);
  // The sound slot still loads and plays on.
  ASSERT_TRUE(to_menu());
  choose(TITLE_BTN_LOAD);
  slot_pick(2);
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL_ENTER));
  EXPECT_EQ(read("QM_003.SAV"), bad) << "never written back";
  EXPECT_EQ(read("QM_003.SAV.sum"), bad_sum);
  EXPECT_EQ(read("QM_002.SAV"), other) << "the other slot never changes";
  EXPECT_EQ(read("QM_002.SAV.sum"), other_sum);
}
INSTANTIATE_TEST_SUITE_P(Slots, CheckedSlotTest, ::testing::Range(size_t{0}, std::size(kInnerDamage)));

// Files that cannot be read at all: a folder in the place of the file, or a
// file the user may not read (the game then runs as user 65534 where the
// tests run as root).
struct Unreadable {
  const char* what;
  bool folder;
  const char* reason;  // what the player is told
};
const Unreadable kUnreadable[] = {
    {"a folder", true, "ファイルではなく、フォルダです。"},
    {"a file the user may not read", false, "アクセスが拒否されました。"},
};

void make_unreadable(const Unreadable& u, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::filesystem::remove(name);
  if (u.folder) {
    std::filesystem::create_directory(name);
  } else {
    GameFolderTest::write(name, bytes);
    chmod(name.c_str(), 0);
  }
}

// A slot that cannot be read is no reason to stop: the start says once
// which file and why, the slot is listed as one that cannot be read and
// refused on load, nothing is copied of it, and the other slot plays on. A
// new game may take it after the overwrite question.
class UnreadableSlotTest : public SlotTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(UnreadableSlotTest, IsSaidNamedAndLeftAsItIs) {
  const Unreadable& u = kUnreadable[GetParam()];
  SCOPED_TRACE(u.what);
  write("QM_002.SAV", sound_save());
  make_unreadable(u, "QM_003.SAV", sound_save());
  chmod(dir_.c_str(), 0777);  // the settings are written by that user too
  msgbox_history_clear();
  struct stat was;
  ASSERT_EQ(stat("QM_003.SAV", &was), 0);
  {
    std::optional<OrdinaryUser> user;
    if (!u.folder && !user.emplace(std::initializer_list<const char*>{QM_GAME_DATA_DIR}).ok())
      GTEST_SKIP() << "cannot read as another user";
    ASSERT_TRUE(to_menu());
    EXPECT_EQ(save_slot, 2) << "the readable slot is current";
    const std::string said = (dir_ / "QM_003.SAV").string() + " を読み込めません：" + u.reason;
    EXPECT_EQ(boxes_saying(said), 1u) << "the start names the file and why";
    title_return();
    ASSERT_TRUE(to_menu());
    EXPECT_EQ(boxes_saying(said), 1u) << "once a run";

    choose(TITLE_BTN_LOAD);
    frame();
    ASSERT_NE(saveload_work, nullptr);
    EXPECT_EQ(saveload_work->unreadable[2], 1);
    EXPECT_EQ(saveload_work->damaged[2], 0);
    EXPECT_EQ(std::string(saveload_work->unreadable_note[2]), std::string("ＱＭ＿００３．ＳＡＶ：") + u.reason);
    slot_pick(3);
    EXPECT_EQ(saveload_result, 0) << "it cannot be continued";
    slot_pick(2);
    ASSERT_TRUE(run_until_scene(SCENE_CHRSEL_ENTER)) << "the other slot plays on";
    EXPECT_EQ(save_slot, 2);
    EXPECT_FALSE(std::filesystem::exists("QM_003.SAV.bad")) << "nothing is copied of it";
    struct stat now;
    ASSERT_EQ(stat("QM_003.SAV", &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "left as it is";
    EXPECT_EQ(now.st_mtime, was.st_mtime);

    // A new game may take it after "yes": one that can be written over is.
    restart();
    file_io_sleep_set([](uint32_t) {});
    ASSERT_TRUE(to_menu());
    choose(TITLE_BTN_NEW);
    slot_pick(3);
    frame();
    ASSERT_EQ(saveload_state, 10) << "a new game over it asks first";
    overwrite_yes();
    ASSERT_TRUE(run_until_scene(SCENE_CHRSEL)) << "the game goes on";
    file_io_sleep_set(nullptr);
  }
  if (!u.folder) {
    const std::vector<uint8_t> now = read("QM_003.SAV");
    EXPECT_EQ(save_image_fault(now.data(), now.size()), "") << "a new, sound game took the slot";
  }
}
INSTANTIATE_TEST_SUITE_P(Slots, UnreadableSlotTest, ::testing::Range(size_t{0}, std::size(kUnreadable)));

// A slot's check that cannot be read, or is not in its form, says nothing
// against the slot: the slot is made current and continued as one without
// a check, the check is kept aside, and the next save writes a new one.
class DamagedCheckTest : public SlotTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DamagedCheckTest, SaysNothingAgainstItsSlot) {
  const bool garbage = GetParam() == std::size(kUnreadable);
  const Unreadable u = garbage ? Unreadable{"a text that is not a check", false, ""} : kUnreadable[GetParam()];
  SCOPED_TRACE(u.what);
  new_game_in(3);
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> slot = read("QM_003.SAV");
  if (garbage) write("QM_003.SAV.sum", std::string("qm-sum 1 blake2b-256\nsize 1988996\n0 1988996 \x01\x02"));
  else make_unreadable(u, "QM_003.SAV.sum", read("QM_003.SAV.sum"));
  chmod(dir_.c_str(), 0777);
  {
    std::optional<OrdinaryUser> user;
    if (!u.folder && !garbage && !user.emplace(std::initializer_list<const char*>{QM_GAME_DATA_DIR}).ok())
      GTEST_SKIP() << "cannot read as another user";
    ASSERT_TRUE(to_menu());
    EXPECT_EQ(save_slot, 3) << "the slot is taken";
    EXPECT_FALSE(std::filesystem::exists("QM_003.SAV.bad")) << "the slot is not kept aside";
    EXPECT_FALSE(std::filesystem::exists("QM_003.SAV.sum"));
    EXPECT_TRUE(std::filesystem::exists("QM_003.SAV.sum.bad")) << "the check is kept aside";
    choose(TITLE_BTN_LOAD);
    frame();
    ASSERT_NE(saveload_work, nullptr);
    EXPECT_EQ(saveload_work->damaged[2] | saveload_work->unreadable[2], 0) << "listed as a sound slot";
    slot_pick(3);
    ASSERT_TRUE(run_until_scene(SCENE_CHRSEL_ENTER)) << "and continued";
    EXPECT_EQ(read("QM_003.SAV"), slot);
    save_write();  // the select mode's next save
  }
  EXPECT_EQ(save_sum_chk("QM_003.SAV", read("QM_003.SAV").data()), 1) << "a new check beside it";
}
INSTANTIATE_TEST_SUITE_P(Slots, DamagedCheckTest, ::testing::Range(size_t{0}, std::size(kUnreadable) + 1));

// Only the last rewrite of the check fails: the game is saved and its check
// still takes it, the player is told just that, and the settings with the
// last slot are written as after any save.
TEST_F(SlotTest, ACheckLeftBehindIsSaidAndTheSettingsAreWritten) {
  ASSERT_TRUE(to_menu());
  choose(TITLE_BTN_NEW);
  msgbox_history_clear();
  file_io_sleep_set([](uint32_t) {});
  file_io_fail_opens(10, 2);  // the check and the slot are written, then every try of the rewrite fails
  slot_pick(3);
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL));
  file_io_fail_opens(0);
  file_io_sleep_set(nullptr);
  EXPECT_EQ(boxes_saying("QM_003.SAV をセーブしました。"), 1u);
  EXPECT_EQ(boxes_saying("QM_003.SAV.sum の書き直しに失敗しました"), 1u);
  EXPECT_EQ(boxes_saying("のセーブに失敗しました"), 0u) << "the save is not called failed";
  const std::vector<uint8_t> saved = read("QM_003.SAV");
  ASSERT_EQ(saved.size(), size_t(kGameflagSize));
  EXPECT_EQ(save_sum_chk("QM_003.SAV", saved.data()), 1) << "its check takes it";
  const std::vector<uint8_t> settings = read("QM_SYS.SAV");
  ASSERT_EQ(settings.size(), size_t(kSysSaveSize));
  int32_t last = 0;
  std::memcpy(&last, settings.data() + SYS_SAVE_LAST_SLOT, 4);
  EXPECT_EQ(last, 3) << "the settings and the last slot were written";
}

TEST_F(SceneTest, ExitAnsweredYesAsksToCloseAndRebuildsTheMenu) {
  ASSERT_TRUE(to_menu());
  HWND window = g_app_state.main_window;
  g_app_state.main_window = nullptr;  // the test's window stays open
  choose(TITLE_BTN_EXIT);
  EXPECT_EQ(title.request, TITLE_REQ_EXIT);
  EXPECT_EQ(title.step, 1020);
  frame();
  EXPECT_EQ(title.step, 1021);
  frame();
  frame();
  g_app_state.main_window = window;
  EXPECT_EQ(title.step, 1010);
  EXPECT_EQ(title.request, TITLE_REQ_NONE);
  EXPECT_EQ(scene_no, SCENE_TITLE);
}

TEST_F(SceneTest, TitleReturnFromAnySceneGoesBackThroughTheSlots) {
  ASSERT_TRUE(to_menu());
  trace_.clear();
  title_return();
  ASSERT_TRUE(to_menu());
  EXPECT_EQ(trace_, (std::vector<int32_t>{10, 2, 11, 14, 15, 16, 2, 17}));
}

TEST(PlayTime, AddsTheMeasuredFrameInGameUnits) {
  struct Case {
    float delta;
    int32_t fps;
    uint32_t start, added;
  };
  const Case cases[] = {
      {1.0f / 60, 60, 0, 16},   {0.0f, 60, 0, 16},    {0.0f, 0, 0, 16},
      {0.0f, 10, 0, 80},        {0.0f, 30, 0, 32},    {0.0005f, 60, 0, 16},
      {0.5f, 60, 0, 480},       {-1.0f, 60, 0, 16},   {1.0f / 60, 60, kPlayTimeMax - 4, 4},
      {0.0f, 60, kPlayTimeMax, 0},
  };
  for (const Case& c : cases) {
    g_frame_clock = FrameClock{};
    g_frame_clock.frame_delta = c.delta;
    g_frame_clock.frames_per_second = c.fps;
    play_time_cnt = c.start;
    play_time_step();
    EXPECT_EQ(play_time_cnt - c.start, c.added) << c.delta << " s at " << c.fps;
  }
  g_frame_clock = FrameClock{};
}

}  // namespace

namespace {

class ChrselListTest : public SceneTest {
 protected:
  // Into the select mode of a new game, then sub-screen n.
  void open_list(int32_t n) {
    new_game_to_versus();
    // A new game has won no one over yet: the versus list's first few join.
    for (int k = 0; k < 6 && vs_list[k] >= 0; ++k) chr_rec_get(vs_list[k])->hero_ok = 1;
    chr_rec_get(gameflag_i32(GF_HERO_CUR))->hero_ok = 1;
    chrsel_change(n);
    chrsel_no = n;
    ASSERT_NE(vssel_work, nullptr);
  }
  // A decide on the face of c, by mouse.
  void decide_on(int32_t c) {
    int i = 0;
    while (i < vssel_work->count && vssel_work->list[i] != c) ++i;
    ASSERT_LT(i, vssel_work->count);
    key_mode = 0;
    mouse_x = 349 + 48 * i + 24;
    mouse_y = 616 + 24;
    frame();
    frame();
    ASSERT_EQ(vssel_work->hovered, c);
    input_trg = INPUT_DECIDE;
    frame();
  }
  party_set* party() {
    return reinterpret_cast<party_set*>(cur_game + GF_PARTY_SET0 + (gameflag_i32(GF_PARTY_SEL) ? 44 : 0));
  }
  // The pointer on face i of the list, the panel redrawn for it.
  void hover_face(int i) {
    key_mode = 0;
    mouse_x = 349 + 48 * (i % 20) + 24;
    mouse_y = (vssel_work->count > 20 ? 592 : 616) + 48 * (i / 20) + 24;
    frame();
    frame();
  }
  void hover_nothing() {
    mouse_x = 640, mouse_y = 300;
    frame();
    frame();
  }
};

// The lines of the technique cells on the screen (the layers drawn in the
// 14-dot font, 14 cells a line) that open with a closing mark or inside a
// number; each as its text and line.
std::vector<std::string> cell_lines_astray() {
  std::vector<std::string> out;
  for (const layer_rec& l : layer_tbl) {
    if (!l.used || !l.item.set || l.item.font != vg_font14 || l.item.columns != kWazaCell.columns) continue;
    const auto lines = layer_lines(l.item.text, l.item.columns);
    for (size_t n = 1; n < lines.size(); ++n)
      if (line_opens_astray(lines[n - 1], lines[n]))
        out.push_back(cp932_to_utf8(l.item.text) + " @ line " + std::to_string(n + 1));
  }
  return out;
}

// The strip's "タイトルへ" asks first: no keeps the list, yes leaves for the title.
TEST_F(ChrselListTest, ReturnToTheTitleAsksFirst) {
  new_game_to_versus();
  key_mode = 0;
  mouse_x = 1 + 20;
  mouse_y = 700;
  frame();
  frame();
  ASSERT_EQ(chrsel_ctx.menu_hover, 6);
  dialog_set_answer(IDCANCEL);
  input_trg = INPUT_DECIDE;
  frame();
  EXPECT_EQ(scene_no, SCENE_CHRSEL);
  EXPECT_EQ(chrsel_no, 0);
  ASSERT_NE(vssel_work, nullptr);
  dialog_set_answer(IDOK);
  input_trg = INPUT_DECIDE;
  trace_.clear();
  frame();
  key_mode = 1;
  ASSERT_TRUE(to_menu());
  EXPECT_EQ(trace_.front(), SCENE_CHRSEL);
  EXPECT_EQ(trace_[1], SCENE_TITLE_RETURN);
}

TEST_F(ChrselListTest, APartnerIsTakenAndASecondDecideGivesItBack) {
  open_list(9);
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  int32_t pato = 0;
  for (int i = 0; i < vssel_work->count && !pato; ++i)
    if (pair_chk_vs(hero, vssel_work->list[i])) pato = vssel_work->list[i];
  ASSERT_GT(pato, 0);
  decide_on(pato);
  EXPECT_EQ(party()->pato[0], pato);
  EXPECT_EQ(party()->num, 2);
  EXPECT_EQ(party()->init, 2);
  decide_on(pato);
  EXPECT_EQ(party()->pato[0], 0);
  EXPECT_EQ(party()->num, 1);
  decide_on(hero);  // the hero is no partner of itself
  EXPECT_EQ(party()->pato[0], 0);
  EXPECT_EQ(vssel_step, 0) << "the lists of people never start a match";
}

TEST_F(ChrselListTest, TheCurrentHeroIsRefusedAndANewHeroKeepsAFittingPartner) {
  open_list(8);
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  decide_on(hero);
  EXPECT_EQ(gameflag_i32(GF_HERO_CUR), hero);
  int32_t other = 0, pato = 0;
  for (int i = 0; i < vssel_work->count; ++i) {
    const int32_t c = vssel_work->list[i];
    if (!other && c != hero && pair_chk_vs(hero, c)) other = c;
    else if (other && !pato && c != hero && pair_chk_vs(hero, c) && pair_chk_vs(other, c)) pato = c;
  }
  ASSERT_GT(pato, 0);
  party()->pato[0] = pato;
  party()->num = party()->init = 2;
  decide_on(other);
  EXPECT_EQ(gameflag_i32(GF_HERO_CUR), other);
  EXPECT_EQ(party()->hero, other);
  EXPECT_EQ(party()->pato[0], pato);
  EXPECT_EQ(party()->num, 2);
}

// Every technique cell of the first hero's screen, in the texts of every
// difficulty: no line opens with "。" or "、", nor with a number's later digit.
TEST_F(ChrselListTest, TheFirstHerosCellsOpenNoLineAstray) {
  ASSERT_TRUE(to_menu());
  choose(TITLE_BTN_NEW);
  slot_pick(1);
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL));
  for (int k = 0; k < 100 && newchr_step != 111; ++k) frame();
  ASSERT_EQ(newchr_step, 111);
  input_trg = INPUT_DECIDE;
  frame();
  key_mode = 0;
  std::vector<std::string> astray;
  int shown = 0;
  for (int32_t d : {0, 2, 3}) {  // the texts of levels 0, 5 and 10
    gameflag_set_i32(GF_DIFFICULTY, d);
    for (int i = 0; i < 6; ++i) {
      mouse_x = 165, mouse_y = 87 + 42 * i + 21;
      frame();
      frame();
      ASSERT_GT(newchr_hovered(), 0) << i;
      const std::vector<std::string> got = cell_lines_astray();
      astray.insert(astray.end(), got.begin(), got.end());
      ++shown;
      mouse_x = 640, mouse_y = 300;  // off the list, so that the next hover draws anew
      frame();
      frame();
    }
  }
  EXPECT_EQ(shown, 18);
  EXPECT_TRUE(astray.empty()) << astray.size() << " lines, the first: " << astray.front();
}

// The same in the versus list and the hero and partner lists.
TEST_F(ChrselListTest, TheListsCellsOpenNoLineAstray) {
  open_list(0);
  std::vector<std::string> astray;
  int cells = 0;
  for (int32_t n : {0, 8, 9}) {
    chrsel_change(n);
    chrsel_no = n;
    ASSERT_NE(vssel_work, nullptr);
    for (int32_t d : {0, 2, 3}) {
      gameflag_set_i32(GF_DIFFICULTY, d);
      for (int i = 0; i < vssel_work->count; ++i) {
        hover_face(i);
        for (sprite_rec* const* c : vssel_work->cell_spr) cells += c[2]->visible;
        const std::vector<std::string> got = cell_lines_astray();
        astray.insert(astray.end(), got.begin(), got.end());
        hover_nothing();
      }
    }
  }
  EXPECT_GT(cells, 100);
  EXPECT_TRUE(astray.empty()) << astray.size() << " lines, the first: " << astray.front();
}

// The number a row of digit sprites shows, the k-th from the right at
// right - step (k + 1); -1 when a digit stands elsewhere.
int32_t digits_shown(sprite_rec* const* spr, int n, int32_t right, int32_t step) {
  int32_t v = 0, unit = 1;
  for (int k = 0; k < n && spr[k]->visible; ++k, unit *= 10) {
    if (spr[k]->x != right - step * (k + 1)) return -1;
    v += spr[k]->src_y / 24 * unit;
  }
  return v;
}

// Where the lists of opponents put cell i of t.
void opponent_cell_at(int i, int t, int32_t* x, int32_t* y) {
  const bool w = t >= 15;
  struct run {
    int first, last, x, x_wide, y;
  } const runs[] = {{0, 5, 0, 0, 0},          {6, 10, 1066, 1066, 0},  {11, 12, 214, 213, 368},
                    {13, 14, 428, 426, 368}, {15, 16, 642, 639, 368}, {17, 17, 856, 852, 368},
                    {18, 18, 214, 213, 0},   {19, 23, 856, 852, 0}};
  for (const run& r : runs)
    if (i >= r.first && i <= r.last) *x = w ? r.x_wide : r.x, *y = r.y + 92 * (i - r.first);
}

// The detail panel beside each list, read back from its sprites: an
// opponent's second value is doubled, with the first-win label, until the
// hero has beaten it at that difficulty (and, in the list with a partner,
// while the partner is no form of it); the hero's parameters whole and the
// partner's at 80 % (the first rounded down to hundreds, the three on the
// right whole); every cell where its list puts it; every technique shown
// marked seen.
TEST_F(ChrselListTest, TheDetailPanelShowsTheValuesOfItsList) {
  open_list(0);
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  chr_rec* rec = chr_rec_get(hero);
  struct Case {
    const char* what;
    int32_t list, d;   // list 1: the special matches, whose entries hold several members
    int32_t won_at;    // the difficulty the hero has beaten it at, -1 none
    bool partner_member;
    bool doubled;
  } cases[] = {
      {"an opponent not yet beaten", 0, 1, -1, false, true},
      {"one beaten at this difficulty", 0, 1, 1, false, false},
      {"one beaten at another difficulty", 0, 2, 1, false, true},
      {"a special match with the partner among its members", 1, 1, -1, true, false},
      {"a special match without", 1, 3, -1, false, true},
      {"the hero list", 8, 1, -1, false, false},
      {"the partner list", 9, 1, -1, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gameflag_set_i32(GF_DIFFICULTY, k.d);
    chrsel_change(k.list);
    chrsel_no = k.list;
    ASSERT_NE(vssel_work, nullptr);
    const bool people = k.list >= 8;
    int at = 0;
    while (at < vssel_work->count && !people && same_chr_chk(hero, vssel_work->list[at]) != 1) ++at;
    ASSERT_LT(at, vssel_work->count);
    const int32_t c = vssel_work->list[at];
    for (int s = 0; s < DIFF_SLOTS; ++s) rec->teki_win[c * DIFF_SLOTS + s] = s == k.won_at ? 1 : 0;
    party_set& ps = *party();
    ps.init = 2, ps.hero = hero, ps.num = k.partner_member ? 2 : 1;
    ps.pato[0] = k.partner_member ? sp_member_tbl[c - SP_ENTRY_FIRST][0] : 0;
    if (people) chr_rec_get(c)->value[0] = 24130;  // points that 80 % leaves off the hundreds
    std::memset(gameflag.buf + 4256, 0, WAZA_ID_MAX);
    hover_nothing();
    hover_face(at);
    ASSERT_EQ(vssel_work->hovered, c);
    if (!people) {
      const int32_t bonus = para_chr_bonus(c, k.d);
      EXPECT_EQ(digits_shown(vssel_work->second_spr, 10, 1262, 20), k.doubled ? 2 * bonus : bonus);
      EXPECT_EQ(bool(vssel_work->first_win->visible), k.doubled);
      EXPECT_EQ(digits_shown(vssel_work->point_spr, 9, 1034, 20), para_chr_ten(c, k.d));
    } else {
      const chr_rec* r = chr_rec_get(c);
      for (int row = 0; row < 7; ++row) {
        int32_t v = r->value[row];
        if (k.list == 9) v = row ? v * 80 / 100 : v * 80 / 100 / 100 * 100;
        EXPECT_EQ(digits_shown(vssel_work->para_digit[row], 7, 1076, 12), v) << "parameter " << row;
      }
      const int32_t right[3] = {win_total(c), para_lv_max(c), clv_max_get(c)};
      for (int row = 7; row < 10; ++row)
        EXPECT_EQ(digits_shown(vssel_work->para_digit[row], 7, 1258, 12), right[row - 7]) << "value " << row;
    }
    int cells = 0, seen = 0;
    while (cells < kWazaCells && vssel_work->cell_spr[cells][0]->visible) ++cells;
    ASSERT_GT(cells, 0);
    for (int i = 0; i < cells; ++i) {
      int32_t x = i < 6 ? 0 : 214, y = 92 * (i < 6 ? i : i - 6);
      if (!people) opponent_cell_at(i, cells, &x, &y);
      EXPECT_EQ(vssel_work->cell_spr[i][0]->x, x) << "cell " << i;
      EXPECT_EQ(vssel_work->cell_spr[i][0]->y, y) << "cell " << i;
      const sprite_rec* name = vssel_work->cell_spr[i][1];
      const int32_t id = name->src_x / 256 * 52 + (name->src_y - 1) / 19;
      EXPECT_EQ(gameflag.buf[4256 + id], 1) << "technique " << id << " seen";
    }
    for (int t = 0; t < WAZA_ID_MAX; ++t) seen += gameflag.buf[4256 + t];
    EXPECT_EQ(seen, cells) << "only the techniques shown";
  }
}

}  // namespace
