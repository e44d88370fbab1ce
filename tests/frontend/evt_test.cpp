// Event scripts: the line parser and its tables, and the player run
// frame by frame over scripts built as the data builder builds them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/act_mes.h"
#include "base/data_fixture.h"
#include "base/evt_cg.h"
#include "base/gameflag.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/mem.h"
#include "base/mes_dat.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/waku.h"
#include "chr_tbl.h"
#include "framework/FrameClock.h"
#include "frontend/chrsel.h"
#include "frontend/evt.h"
#include "frontend/scene_services.h"
#include "frontend/scene.h"
#include "mkdata/mes_write.h"

namespace {

// evt_line returns the command id for one line: a line without # is text, and an empty line or a
// word missing from evt_cmd gives EVT_END. The word has to match whole and in its own case, so
// #BGMM does not pass as BGM.
TEST(EvtLine, LineFormsAndKeywords) {
  evt = evt_rec{};
  struct {
    const char* line;
    int32_t id;
  } cases[] = {
      {"", EVT_END},          {"Text of a page", EVT_TEXT}, {"#END", EVT_END},
      {"#END_OF_IT", EVT_END}, {"#CG:ARVO", 4},             {"#CG0_ON:ARVO", 4},
      {"#CG3_OFF", 11},        {"#FADE_OUT_END", 16},        {"#BGM_STOP", 21},
      {"#TYPE_H", 27},         {"#SE_ON:01", 31},            {"#MES_ADD:OFF", 40},
      {"#WAZA", 47},           {"#BGM_AUTOSTOP_ON", 46},    {"#bgm:M01", EVT_END},  // case matters
      {"#BGMM:M01", EVT_END},  // misspelt word
  };
  for (const auto& c : cases) EXPECT_EQ(evt_line(c.line), c.id) << c.line;
  int rows = 0;
  while (evt_cmd[rows].id >= 0) ++rows;
  EXPECT_EQ(rows, 58);
  // Each table word, given an argument, must come back with its own id. This catches a new row
  // that an earlier row with the same or a shorter word would answer for. The row count above has
  // to be raised along with the table.
  for (int i = 0; i < rows; ++i) {
    std::string line = std::string("#") + evt_cmd[i].word + ":01";
    EXPECT_EQ(evt_line(line.c_str()), evt_cmd[i].id) << line;
  }
}

TEST(EvtLine, MusicNamesAndTheKeptSound) {
  evt = evt_rec{};
  struct {
    const char* arg;
    int32_t no;
  } music[] = {{"M01", 0}, {"M06", 5}, {"M07", 6}, {"M08B", 8}, {"M10", 10}, {"NONE", 0}, {"m01", 0}};
  for (const auto& m : music) {
    // A value the parser does not produce here, so the 0 expected for M01, NONE and m01 proves
    // that the line wrote it. The numbers are not simply the name less one: M07 gives 6, but M08B
    // gives 8.
    evt.bgm = -1;
    EXPECT_EQ(evt_line((std::string("#BGM:") + m.arg).c_str()), EVT_BGM);
    EXPECT_EQ(evt.bgm, m.no) << m.arg;
  }
  evt_line("#SE:05");
  EXPECT_STREQ(evt.se_label, "SEID_05");
  evt_line("#SE:19");  // no such sound: the last one is kept
  EXPECT_STREQ(evt.se_label, "SEID_05");
  // SE_WAIT fills the same label field as SE, so the later of the two commands decides which sound
  // is named.
  evt_line("#SE_WAIT:51");
  EXPECT_STREQ(evt.se_label, "SEID_51");
}

TEST(EvtLine, PictureAliasesLayersAndTheSmallSwitch) {
  evt = evt_rec{};
  int rows = 0, sd = 0;
  // The row index is raised before the next row is fetched, so rows ends as the count of rows
  // before the end mark, which is a null pointer or an empty label.
  for (const evt_alias_row* r = evt_cg_alias_row(0); r && r->label[0]; r = evt_cg_alias_row(++rows))
    sd += r->alias[0] == 'S' && r->alias[1] == 'D';
  EXPECT_EQ(rows, 153);
  EXPECT_EQ(sd, 50);
  const std::string code = chr_code_tbl[1];
  // The digit after CG picks the layer, and an alias starting with SD also turns evt.small on. The
  // character code comes from the table, so the expected label follows it.
  evt_line(("#CG2:SD_" + code).c_str());
  EXPECT_EQ(std::string(evt_cg_label), "CID_CHR_S_SD_00_" + code);
  EXPECT_EQ(evt.small, 1);
  EXPECT_EQ(evt.layer, 2);
  evt_line("#CG1_ON:NOT_AN_ALIAS");  // the label is formed; the switch stays
  EXPECT_STREQ(evt_cg_label, "CID_NOT_AN_ALIAS");
  EXPECT_EQ(evt.small, 1);
  EXPECT_EQ(evt.layer, 1);
  // XCG has no digit and goes to layer 3. Its plain character code resolves to the standing
  // picture and turns the small switch off again, unlike the unknown alias above, which leaves it
  // alone.
  evt_line(("#XCG:" + code).c_str());
  EXPECT_EQ(std::string(evt_cg_label), "CID_CHR_STAND_" + code);
  EXPECT_EQ(evt.small, 0);
  EXPECT_EQ(evt.layer, 3);
  evt_line("#BG:TITLE");
  EXPECT_STREQ(evt_cg_label, "CID_TITLE");
  EXPECT_EQ(evt.layer, 0);
}

TEST(EvtLine, ArgumentsAndDamagedLines) {
  evt = evt_rec{};
  evt.bad_line = -1;
  // The number is read up to the first character that is not a digit, so "60 frames" gives 60 and
  // "x" gives 0.
  evt_line("#WAIT:60 frames");
  EXPECT_EQ(evt.wait_count, 60);
  evt_line("#WAIT:x");
  EXPECT_EQ(evt.wait_count, 0);
  evt_line("#SEL:yes:no:maybe");
  ASSERT_EQ(evt.sel_count, 3);
  EXPECT_STREQ(evt.sel[0], "yes");
  EXPECT_STREQ(evt.sel[2], "maybe");
  // A choice text is cut to 63 characters, so 100 letters lose their last 37 and the line still
  // counts as a choice.
  evt_line(("#SEL:" + std::string(100, 'a')).c_str());
  EXPECT_EQ(std::strlen(evt.sel[0]), 63u);
  evt_line("#M_ADD:SETU_RULE");
  EXPECT_EQ(evt.mes_key, 1);
  evt_line("#EVENT_FLAG_ON:SETU_RULE");
  EXPECT_EQ(evt.flag, -1);  // no flag names in this program
  // An over-long line ends the script, reported once.
  evt.bad_line = -1;
  EXPECT_EQ(evt_line(("#BGM:" + std::string(1100, 'M')).c_str()), EVT_END);
  EXPECT_EQ(evt.bad_line, evt.line);
}

// A command without its argument takes the empty one: no report, no end.
TEST(EvtLine, CommandsWithoutArgumentTakeTheEmptyOne) {
  evt = evt_rec{};
  evt.bad_line = -1;
  evt_line("#SE:07");
  evt_line("#EVENT_FLAG_ON:X");
  // The fields are loaded beforehand to tell kept from overwritten. The cases share one evt
  // record, and the checks after the loop read what all of them left: the sound label and the
  // small switch survive, while music and wait count drop from 5 to 0.
  evt.small = 1;
  struct {
    const char* line;
    int32_t id;
  } cases[] = {{"#BGM", EVT_BGM}, {"#WAIT", EVT_WAIT}, {"#SE", EVT_SE}, {"#SE_WAIT:", EVT_SE_WAIT},
               {"#CG2", 6},       {"#SEL", EVT_SEL},   {"#EVENT_FLAG_OFF", EVT_FLAG_OFF}};
  evt.bgm = evt.wait_count = 5;
  for (const auto& c : cases) EXPECT_EQ(evt_line(c.line), c.id) << c.line;
  EXPECT_EQ(evt.bgm, 0);
  EXPECT_EQ(evt.wait_count, 0);
  EXPECT_STREQ(evt.se_label, "SEID_07");
  EXPECT_STREQ(evt_cg_label, "CID_");
  EXPECT_EQ(evt.layer, 2);
  EXPECT_EQ(evt.small, 1);
  ASSERT_EQ(evt.sel_count, 1);
  EXPECT_STREQ(evt.sel[0], "");
  EXPECT_EQ(evt.flag, -1);
  EXPECT_EQ(evt.bad_line, -1) << "nothing is reported";
}

// The player over a message file made of the given scripts, keyed by the
// explanation keys (message numbers 1, 2, ...).
class EvtPlayer : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    std::memset(sys_save, 0, sizeof sys_save);
    sys_save_set_i32(SYS_SAVE_MES_SPEED, 10);
    sys_save[SYS_SAVE_INSTANT_TEXT] = 1;
    // One tick per frame at 60 frames a second makes tick counts and loop counts the same, which
    // the wait test relies on.
    g_frame_clock = FrameClock{};
    g_frame_clock.frames_per_second = 60;
    g_frame_clock.ticks_this_frame = 1;
    spr_init();
    tex_init();
    layer_init();
    hit_init();
    mes_log_count = 0;
    input_trg = input_rep = input_on = 0;
    mouse_wheel_add = 0;
    act_mes_make();
    mes_dat_init();
    save_.assign(200000, 0);
    saved_game_ = cur_game;
    saved_buf_ = gameflag.buf;
    // Both pointers share this zeroed buffer, so game flags and the seen marks read through
    // cur_game land in the same bytes. TearDown must put the old pointers back before save_ goes
    // away with the fixture.
    cur_game = gameflag.buf = save_.data();
    scene_no = SCENE_CHRSEL;
    evt = evt_rec{};
    // No framed windows here: a choice is passed over (the window itself
    // is driven in road/evt_sel_test.cpp).
    saved_waku_max_ = waku_max;
    waku_max = 0;
  }
  void TearDown() override {
    // The script is closed first, while the layers, sprites, message data and save buffer it may
    // use still exist.
    evt_end();
    waku_max = saved_waku_max_;
    cur_game = saved_game_;
    gameflag.buf = saved_buf_;
    mes_dat_reset();
    act_mes_free();
    for (layer_rec& l : layer_tbl) layer_free(&l);
    spr_free_all();
    tex_free_all();
    mes_pair_tbl_set(nullptr);
    GameFolderTest::TearDown();
  }
  void scripts(const std::vector<std::vector<std::string>>& s) {
    std::vector<qmtool::MesEntry> entries{{"OFF", {"#END"}}};
    // The first script gets key 1, not 0, so the number passed to evt_open is the position in the
    // list counted from one. Entry OFF holds a bare #END.
    for (size_t i = 0; i < s.size(); ++i) entries.push_back({mes_key_tbl[i + 1], s[i]});
    qmtool::Bytes data = qmtool::mes_write(entries);
    auto* block = static_cast<uint8_t*>(mem_alloc(data.size(), "DID_MES_TEST"));
    std::memcpy(block, data.data(), data.size());
    ASSERT_TRUE(mes_dat_set(0, block, uint32_t(data.size())));
  }
  // Runs the caller's loop until the script is over; the pages shown and
  // the frames taken, decide pressed on every page-wait frame.
  int run(std::vector<std::string>* pages, int limit = 2000, uint32_t wait_input = INPUT_DECIDE) {
    // evt_main is called until it returns non-zero, then evt_page_wait takes over until it gives 1
    // for the next page or 2 for the end. The result is the frame of that end, or -1 when the
    // limit runs out. A page is noted only for result 1 with the window shown.
    bool waiting = false;
    for (int f = 0; f < limit; ++f) {
      mes_ctrl();
      if (!waiting) {
        const int32_t r = evt_main();
        if (r != 0) {
          waiting = true;
          if (r == 1 && evt.page_shown && pages) pages->push_back(mes_line(evt.script, evt.line));
        }
      } else {
        input_trg = wait_input;
        const int32_t r = evt_page_wait();
        // The press lasts for one call; left set, it would also reach evt_main, where decide cuts
        // a wait short.
        input_trg = 0;
        if (r == 1) waiting = false;
        if (r == 2) return f;
      }
    }
    return -1;
  }
  std::vector<uint8_t> save_;
  uint8_t* saved_game_ = nullptr;
  uint8_t* saved_buf_ = nullptr;
  int32_t saved_waku_max_ = 0;
};

TEST_F(EvtPlayer, PagesAdvanceByDecideAndEndAtEndEvenWithLinesAfterIt) {
  // TYPE_X has no # and so is shown as a page. The choice is passed over because waku_max is 0,
  // and #END stops the script before its last line.
  scripts({{"TYPE_X", "First page", "#SEL:a:b", "#SE_WAIT:01", "Second page", "#END", "Never shown"},
           {"#TYPE_R", "Only page", "#NOT_A_WORD", "Never shown"},
           {"#TYPE_N", "Page", "#BGM", "#WAIT", "#SE", "After the bare commands", "#NOPE", "Never shown"}});
  evt_open(1);
  EXPECT_EQ(cur_game[1056 + 1], 1);  // seen
  std::vector<std::string> pages;
  ASSERT_GE(run(&pages), 0);
  EXPECT_EQ(pages, (std::vector<std::string>{"TYPE_X", "First page", "Second page"}));
  for (int n : {2, 3}) {
    pages.clear();
    evt_end();
    evt_open(n);
    EXPECT_EQ(evt.right, n == 2 ? 1 : 0);
    ASSERT_GE(run(&pages), 0) << n;
    const std::vector<std::string> want =
        n == 2 ? std::vector<std::string>{"Only page"} : std::vector<std::string>{"Page", "After the bare commands"};
    EXPECT_EQ(pages, want);
  }
  EXPECT_EQ(evt.bad_line, 6);  // the misspelt line of script 3, reported
}

TEST_F(EvtPlayer, AScriptWithoutEntryOrPageEndsAtOnce) {
  scripts({{"#BGM_OFF", "#END"}});
  // Script 1 has commands but no page, and number 5 has no entry in the file; both come out of
  // evt_main with 2000.
  for (int n : {1, 5}) {
    evt_open(n);
    EXPECT_EQ(evt_main(), 2000);
    EXPECT_EQ(evt_page_wait(), 2) << n;  // no decide needed
    evt_end();
  }
}

TEST_F(EvtPlayer, WaitCountsTicksAndDecideCutsIt) {
  scripts({{"#WAIT:60", "After"}});
  evt_open(1);
  int frames = 0;
  while (evt_main() == 0 && frames < 1000) ++frames;
  EXPECT_EQ(frames, 61);  // the frame that reads the command, then 60 ticks
  evt_end();
  evt_open(1);
  EXPECT_EQ(evt_main(), 0);
  input_trg = INPUT_DECIDE;
  // The decide press ends the wait but this call still returns 0; the page appears on the call
  // after it.
  EXPECT_EQ(evt_main(), 0);
  input_trg = 0;
  EXPECT_EQ(evt_main(), 1);
}

TEST_F(EvtPlayer, HiddenPagesFadesAndTheBacklog) {
  scripts({{"#TYPE_H", "Hidden one", "Hidden two"},
           {"#FADESET", "#FADEIN", "Faded in"},
           {"Page one", "#FADEOUT_END", "Last"}});
  evt_open(1);
  // Result 3 marks a page under #TYPE_H: there is a page to wait on, but page_shown stays 0.
  EXPECT_EQ(evt_main(), 3);
  EXPECT_EQ(evt.page_shown, 0);
  evt_end();

  evt_open(2);
  EXPECT_EQ(evt_main(), 0);  // the fade runs, the page comes next frame
  EXPECT_EQ(scene_no, SCENE_FADE_WAIT);
  EXPECT_EQ(scene_next, SCENE_CHRSEL);
  EXPECT_EQ(evt_main(), 1);
  EXPECT_STREQ(mes_log_tbl[mes_log_count - 1], "Faded in");
  evt_end();

  // No scene loop runs in this test, so the scene the fade switched away from is set again by
  // hand.
  scene_no = SCENE_CHRSEL;
  evt_open(3);
  EXPECT_EQ(evt_main(), 1);
  for (int i = 0; i < 5; ++i) mes_ctrl();
  input_trg = INPUT_RBUTTON;  // hides the window until the next cancel
  EXPECT_EQ(evt_page_wait(), 0);
  EXPECT_EQ(evt.page_hidden, 1);
  input_trg = INPUT_DECIDE;
  // While the window is hidden, decide neither advances the page nor brings the window back. The
  // cancel that restores it is used up as well and returns 0.
  EXPECT_EQ(evt_page_wait(), 0);
  input_trg = INPUT_ESCAPE;
  EXPECT_EQ(evt_page_wait(), 0);
  EXPECT_EQ(evt.page_hidden, 0);
  input_trg = 0;
  input_rep = INPUT_CTRL;  // skip
  EXPECT_EQ(evt_page_wait(), 1);
  input_rep = 0;
  EXPECT_EQ(evt_main(), 0);  // fade out, then the end
  EXPECT_EQ(evt.fade_end, 1);
  // The fade ends the script, so the line "Last" is not reached as a page.
  EXPECT_EQ(evt_main(), 2);
}

TEST(EndingClock, TicksNeverStepBack) {
  int32_t last = 0;
  // Every millisecond of the first ten seconds is tried, since a rounding slip could show at a
  // single value. Ticks are 60 a second rounded down: 999 ms is 59.94 and gives 59.
  for (int64_t ms = 0; ms <= 10000; ++ms) {
    const int32_t t = ending_ticks(ms);
    ASSERT_GE(t, last) << ms;
    last = t;
  }
  EXPECT_EQ(ending_ticks(999), 59);
  EXPECT_EQ(ending_ticks(1000), 60);
  EXPECT_EQ(ending_ticks(100000), 6000);
}

TEST_F(EvtPlayer, TheStaffRollEndsAtTick6000AndOnDecide) {
  ending_init();
  int frames = 0, row = 0, step = 0, rows_seen = 0;
  while (ending_main() == 0 && frames < 7000) {
    // The roll follows the clock's total seconds, so the test moves it by hand, 1/60 a frame. Tick
    // 6000 is reached at 100 seconds, and the bounds below leave two frames of slack.
    g_frame_clock.total_seconds = float(++frames) / 60.0f;
    int32_t r = 0;
    ending_state(&r, &step);
    if (r != row) ++rows_seen, row = r;
  }
  EXPECT_GE(frames, 6000);
  EXPECT_LE(frames, 6002);
  EXPECT_EQ(rows_seen, 14);  // every timed row, then the end row
  EXPECT_EQ(step, 1000);
  ending_free();

  ending_init();
  g_frame_clock.total_seconds = 20.0f;
  EXPECT_EQ(ending_main(), 0);
  input_trg = INPUT_DECIDE;
  EXPECT_EQ(ending_main(), 1);
  input_trg = 0;
  ending_free();
}

TEST_F(EvtPlayer, TheStoryEventPlaysItsScriptAndRecordsItSeen) {
  scripts({{"New story page"}, {"Seen story page"}});
  // The second and third columns are matched against the two values stored after GF_INFO_EVENT,
  // here 7 and 3. The last two are the scripts for a first showing and for a repeat. A row of -1
  // closes the table.
  static const int32_t rows[][5] = {{0, 7, 3, 1, 2}, {-1, -1, -1, -1, -1}};
  mes_pair_tbl_set(rows);
  struct {
    uint8_t replay, seen_before;
    int32_t script;
  } cases[] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 2}, {2, 1, 1}};
  // Replay 0 goes by the seen mark: script 1 when unseen, script 2 when seen. Replay 1 gives
  // script 2 though unseen, and replay 2 gives script 1 though seen. Save and system save are
  // wiped each round so that marks from the round before do not decide the choice.
  for (const auto& c : cases) {
    std::memset(save_.data(), 0, save_.size());
    std::memset(sys_save, 0, sizeof sys_save);
    sys_save[SYS_SAVE_INSTANT_TEXT] = 1;
    sys_save[SYS_SAVE_STORY_REPLAY] = c.replay;
    cur_game[1056 + 1] = c.seen_before;
    gameflag_set_i32(GF_INFO_EVENT, 1);
    gameflag_set_i32(GF_INFO_EVENT + 4, 7);
    gameflag_set_i32(GF_INFO_EVENT + 8, 3);
    event_step = 0;
    event_main();
    EXPECT_EQ(event_step, 301);
    EXPECT_EQ(gameflag_i32(GF_INFO_EVENT), 0);
    EXPECT_EQ(evt.script, c.script) << int(c.replay) << " " << int(c.seen_before);
    EXPECT_EQ(cur_game[1056 + c.script], 1);
    EXPECT_EQ(sys_save[SYS_SAVE_EVENT_SEEN + c.script], 1);
    // event_main runs the script player itself, so the loop adds just the message update and a
    // decide press per frame until step 330 hands control back.
    for (int f = 0; f < 50 && event_step != 330; ++f) {
      mes_ctrl();
      input_trg = INPUT_DECIDE;
      event_main();
      input_trg = 0;
    }
    EXPECT_EQ(event_step, 330);
    EXPECT_EQ(chrsel_no, 10);
    event_end();
  }
  // A key pair without a script hands back on the same frame.
  gameflag_set_i32(GF_INFO_EVENT + 4, 8);
  event_step = 0;
  // The cases above left this at 10, so another value is needed to show that the hand-back sets
  // it.
  chrsel_no = 13;
  event_main();
  EXPECT_EQ(event_step, 330);
  EXPECT_EQ(chrsel_no, 10);
}

}  // namespace
