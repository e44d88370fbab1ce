/*
 * Checks the scoring of winning hands from the tiles to the yaku list, fu, rank and points. A
 * table of cases is turned into a seat record by Scoring::setup, then agari_chk confirms the win
 * and agari_ten_best leaves the best reading in k->kekka, which is compared with the expected
 * answer. Further tests cover ties between readings, the two ways to switch dora off, the rank and
 * name tables, and the trace lines written to the run log.
 */
#include "rules/ten.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "base/log.h"
#include "base/sys_save.h"
#include "framework/AppState.h"

#include "hand_fixture.h"
#include "rules/agari.h"

namespace {

// One winning situation and the game's own answer for it.
struct win_case {
  const char* name;
  // Melds are separated by spaces, each a type, a colon and its tiles.
  const char* melds;  // "pon:555p chi:123m ankan:1111z minkan:... kakan:..."
  const char* hand;   // concealed tiles without the winning tile
  const char* win;
  // Words separated by spaces, in no particular order; an empty string means a plain win on a
  // discard.
  const char* flags;  // tsumo riichi wriichi ippatsu last rinshan chankan first changed ban double
  int seat_wind, round_wind;
  // Indicator tiles, not the dora themselves: "4p" makes 5p the dora, so a hand with 555p gets
  // 36:3.
  const char* dora;
  // Ordinary yaku carry their han. 1001 marks a single yakuman and 1002 a double one. 33:1000 is a
  // fixed 8000-point win that does not add up with dora: with 2 dora it stands alone, and with 5
  // the dora are listed instead.
  const char* yaku;   // expected list, "id:value ..." in yaku_id order
  // fu is 0 when it no longer affects the points, from 5 han up. rank is 0 below mangan, 1 to 4
  // for mangan to sanbaiman, 5 upwards for one or more yakuman, and 13 for a counted yakuman.
  // Below mangan a child gets fu x 2^(han + 2) x 4, rounded up to 100: 40 fu and 1 han give 1280,
  // so 1300. Seven pairs are the exception: they show 50 fu, but 2 han pay 1600, as 25 fu would.
  int fu, rank, points;
};

// Pads both sides with spaces so that only whole words match; otherwise "riichi" would also be
// found inside "wriichi".
bool flag(const char* flags, const char* f) {
  std::string s = std::string(" ") + flags + " ";
  return s.find(std::string(" ") + f + " ") != std::string::npos;
}

struct Scoring : hand::table {
  // Expects a fresh table: it adds melds and switches states on, but does not undo what an earlier
  // case left behind.
  void setup(const win_case& c) {
    seat_wind(c.seat_wind);
    sys.bakaze = uint8_t(c.round_wind);
    std::string melds = c.melds;
    // For "pon:111z pon:222z" the first pass cuts at index 8 and resumes at 9; the second finds no
    // further space, takes the rest and moves at to the end, which stops the loop.
    for (size_t at = 0; at < melds.size();) {
      size_t end = melds.find(' ', at);
      std::string m = melds.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? melds.size() : end + 1;
      if (m.empty()) continue;
      std::string t = m.substr(0, m.find(':')), tiles = m.substr(m.find(':') + 1);
      // A type that matches none of the names becomes a kakan, so a misspelt word in the table
      // raises no error here.
      int type = t == "ankan" ? NAKI_ANKAN : t == "chi" ? NAKI_CHI : t == "pon" ? NAKI_PON : t == "minkan" ? NAKI_MINKAN : NAKI_KAKAN;
      naki(type, tiles.c_str());
    }
    tehai(c.hand, c.win);
    if (flag(c.flags, "tsumo")) tsumo();
    if (flag(c.flags, "riichi")) riichi(flag(c.flags, "ippatsu"));
    if (flag(c.flags, "wriichi")) riichi(flag(c.flags, "ippatsu"), true);
    if (flag(c.flags, "last")) last_tile();
    if (flag(c.flags, "first")) first_turn();
    k->rinsyan = flag(c.flags, "rinshan");
    k->chankan = flag(c.flags, "chankan");
    k->hand_changed = flag(c.flags, "changed");
    k->bans[BAN_YAKUMAN] = flag(c.flags, "ban");
    k->double_ten = flag(c.flags, "double");
    dora(c.dora);
  }
};

// Seat wind 1 (south) is a child, 0 the dealer; round wind 0 is east.
const win_case kCases[] = {
    {"one han 30 fu, open ron", "pon:555p", "234m678m34s77s", "5s", "", 1, 0, "", "14:1", 30, 0, 1000},
    {"one han 30 fu, dealer", "pon:555p", "234m678m34s77s", "5s", "", 0, 0, "", "14:1", 30, 0, 1500},
    {"concealed triplet and closed wait: 36 fu is 40", "", "234m555p678s99s13p", "2p", "riichi", 1, 0, "", "5:1", 40, 0, 1300},
    {"pinfu self-draw: 20 fu 2 han", "", "234m567m23p678s99s", "1p", "tsumo", 1, 0, "", "8:1 13:1", 20, 0, 1300},
    {"exchanged hand: no pinfu", "", "234m567m23p678s99s", "1p", "tsumo changed", 1, 0, "", "8:1", 30, 0, 1000},
    {"pinfu self-draw, dealer", "", "234m567m23p678s99s", "1p", "tsumo", 0, 0, "", "8:1 13:1", 20, 0, 2000},
    {"4 han 30 fu stays below mangan", "", "234m567m34p678s55s", "2p", "riichi", 1, 0, "4m", "5:1 13:1 14:1 36:1", 30, 0, 7700},
    {"4 han 30 fu, dealer", "", "234m567m34p678s55s", "2p", "riichi", 0, 0, "4m", "5:1 13:1 14:1 36:1", 30, 0, 11600},
    {"4 han 40 fu is mangan", "", "234m555p678s99s13p", "2p", "riichi", 1, 0, "4p", "5:1 36:3", 40, 1, 8000},
    {"3 han 70 fu is mangan", "ankan:1111z", "234m678s99s13p", "2p", "riichi", 1, 0, "1m", "5:1 12:1 36:1", 70, 1, 8000},
    {"3 han 60 fu", "ankan:5555p", "999s234m13p77m", "2p", "riichi", 1, 0, "6m", "5:1 36:2", 60, 0, 7700},
    {"seven pairs 2 han", "", "1133m5577p2288s4z", "4z", "", 1, 0, "", "19:2", 50, 0, 1600},
    {"seven pairs 2 han, dealer", "", "1133m5577p2288s4z", "4z", "", 0, 0, "", "19:2", 50, 0, 2400},
    {"seven pairs of circles 2-8: only daisharin", "", "2233445566778p", "8p", "", 1, 0, "", "44:1001", 0, 5, 32000},
    {"a kind held four times is no seven pairs", "", "1111223344556m", "6m", "", 1, 0, "", "13:1 26:3 30:6", 0, 3, 16000},
    {"open ron with nothing more: 20 fu", "chi:234m", "567p678s34s55m", "5s", "", 1, 0, "", "14:1", 20, 0, 700},
    {"double-wind triplet gives yakuhai 2", "pon:111z", "234m567p789s5p", "5p", "", 0, 0, "", "12:2", 30, 0, 2900},
    {"double-wind pair is 2 fu", "", "111m234p567p78s11z", "9s", "riichi", 0, 0, "", "5:1", 40, 0, 2000},
    {"sanshoku of concealed runs in an open hand is 2", "pon:555z", "123m123p12s44p", "3s", "", 1, 0, "", "12:1 17:2", 30, 0, 3900},
    {"no iipeikou in an open hand", "pon:555z", "234m234m678p9s", "9s", "", 1, 0, "", "12:1", 30, 0, 1000},
    {"double riichi, ippatsu, self-draw", "", "234m567m34p678s55s", "2p", "tsumo wriichi ippatsu", 1, 0, "", "6:2 7:1 8:1 13:1 14:1", 0, 2, 12000},
    {"haitei with rinshan", "ankan:2222p", "345m678s99m45p", "3p", "tsumo rinshan last", 1, 0, "", "8:1 9:1 11:1", 40, 0, 5200},
    {"houtei", "", "234m555p678s99s13p", "2p", "riichi last", 1, 0, "", "5:1 10:1", 40, 0, 2600},
    {"robbing a kan", "", "234m567m34p678s55s", "2p", "chankan", 1, 0, "", "13:1 14:1 31:1", 30, 0, 3900},
    {"honroutou drops chanta", "", "111m999p111z99s11s", "1s", "", 1, 0, "", "12:1 16:2 22:2 27:2", 0, 2, 12000},
    {"four concealed triplets, ron on a triplet: sanankou", "", "111m333p555s77s99p", "7s", "", 1, 0, "", "16:2 22:2", 50, 1, 8000},
    {"three concealed triplets, ron on the shanpon: no sanankou", "", "111m333p456s77s99p", "7s", "riichi", 1, 0, "", "5:1", 50, 0, 1600},
    {"three concealed triplets by self-draw", "", "111m333p456s77s99p", "7s", "tsumo riichi", 1, 0, "", "5:1 8:1 22:2", 40, 1, 8000},
    {"suuankou tanki by ron", "", "111m333p555s777s9p", "9p", "", 1, 0, "", "41:1002", 0, 6, 40000},
    {"suuankou tanki by self-draw", "", "111m333p555s777s9p", "9p", "tsumo", 1, 0, "", "41:1002", 0, 6, 40000},
    {"suuankou by self-draw on the shanpon", "", "111m333p555s77s99p", "7s", "tsumo", 1, 0, "", "40:1001", 0, 5, 32000},
    {"exchanged hand: suuankou tanki falls to suuankou", "", "111m333p555s777s9p", "9p", "tsumo changed", 1, 0, "", "40:1001", 0, 5, 32000},
    {"kokusi 13-sided: double yakuman", "", "19m19s19p1234567z", "1m", "", 1, 0, "", "38:1002", 0, 6, 40000},
    {"kokusi 13-sided, dealer", "", "19m19s19p1234567z", "1m", "", 0, 0, "", "38:1002", 0, 6, 60000},
    {"exchanged hand: kokusi single", "", "19m19s19p1234567z", "1m", "changed", 1, 0, "", "37:1001", 0, 5, 32000},
    {"daisuushii with tsuuiisou: triple", "pon:111z pon:222z", "3334445z", "5z", "", 1, 0, "", "46:1002 48:1001", 0, 7, 48000},
    {"daisuushii with tsuuiisou, dealer", "pon:111z pon:222z", "3334445z", "5z", "", 0, 0, "", "46:1002 48:1001", 0, 7, 72000},
    {"junsei chuuren", "", "1112345678999m", "5m", "tsumo", 1, 0, "", "52:1002", 0, 6, 40000},
    {"exchanged hand: chuuren single", "", "1112345678999m", "5m", "tsumo changed", 1, 0, "", "51:1001", 0, 5, 32000},
    {"open chuuren over a chi", "chi:123m", "1145789999m", "6m", "", 1, 0, "", "51:1001", 0, 5, 32000},
    {"sanrenkou", "pon:222m pon:333m", "444m678p9s", "9s", "", 1, 0, "", "23:2", 30, 0, 2000},
    {"suurenkou", "pon:222m pon:333m", "444m555m9s", "9s", "", 1, 0, "", "42:1001", 0, 5, 32000},
    {"renhou alone", "", "222m345p678s456m9p", "9p", "first", 1, 0, "", "33:1000", 0, 1, 8000},
    {"renhou with 2 dora: renhou only", "", "222m345p678s456m9p", "9p", "first", 1, 0, "4p7s", "33:1000", 0, 1, 8000},
    {"renhou with 5 dora: the dora alone", "", "222m345p678s456m9p", "9p", "first", 1, 0, "1m4p7s", "36:5", 0, 1, 8000},
    {"renhou with 6 dora: haneman of dora", "", "222m345p678s456m9p", "9p", "first", 1, 0, "1m4p7s3m", "36:6", 0, 2, 12000},
    {"tenhou", "", "234m567m23p678s99s", "1p", "tsumo first", 0, 0, "", "53:1001", 0, 5, 48000},
    {"chiihou", "", "234m567m23p678s99s", "1p", "tsumo first", 1, 0, "", "54:1001", 0, 5, 32000},
    {"kazoe yakuman", "", "123456789m234m5m", "5m", "tsumo riichi", 1, 0, "4m", "5:1 8:1 18:2 30:6 36:3", 0, 13, 32000},
    {"kazoe yakuman, dealer", "", "123456789m234m5m", "5m", "tsumo riichi", 0, 0, "4m", "5:1 8:1 18:2 30:6 36:3", 0, 13, 48000},
    {"kazoe under the yakuman ban: sanbaiman", "", "123456789m234m5m", "5m", "tsumo riichi ban", 1, 0, "4m", "5:1 8:1 18:2 30:6 36:3", 0, 4, 24000},
    {"yakuman under the ban: the rest only", "", "111m333p555s77s99p", "7s", "tsumo ban", 1, 0, "", "8:1 16:2", 50, 0, 6400},
    // Thirteen orphans carries no other yaku (not even riichi): under the ban nothing is left.
    {"kokusi under the ban: no han at all", "", "19m19s19p1234567z", "1m", "riichi ban", 1, 0, "", "", 40, 0, 700},
    {"double points double a dealer's mangan", "", "234m555p678s99s13p", "2p", "riichi double", 0, 0, "4p", "5:1 36:3", 40, 1, 24000},
};

}  // namespace

TEST_F(Scoring, WinningHandsOfTheTable) {
  for (const win_case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture object, and GoogleTest sets it up only once per test. Rebuilding
    // it by hand keeps melds, riichi and bans of one row out of the next; the framework's own
    // calls still pair up around the loop.
    TearDown();
    SetUp();
    setup(c);
    // A row without a win is reported and skipped, so the remaining rows still run and no leftover
    // result is compared.
    if (!agari_chk(k) || !agari_ten_best(k)) {
      ADD_FAILURE() << "no win";
      continue;
    }
    EXPECT_EQ(hand::yaku_text(k->kekka), c.yaku);
    EXPECT_EQ(k->kekka.fu, c.fu);
    EXPECT_EQ(k->kekka.ten_rank, c.rank);
    EXPECT_EQ(k->kekka.ten, c.points);
  }
}

// Both readings pay 8000, so fu decides. 33s + 345s + 345s + 666s has one han more but reports fu
// 0. 66s + 333s + 345s + 456s counts 20, 10 for a concealed ron, 4 for the triplet and 2 for the
// closed wait: 36, so 40. The second wins the tie although it has fewer han, which is why the
// expected list lacks the yaku for two equal runs.
TEST_F(Scoring, EqualPointsLaterReadingWithMoreFuReplaces) {
  // Pair 33s reads as 5 han (mangan, fu 0); pair 66s as 4 han 40 fu (mangan too).
  tehai("456p345s333s4s666s", "5s");
  riichi(false, true);
  dora("7s", "4p");
  ASSERT_EQ(agari_ten_best(k), 1);
  EXPECT_EQ(hand::yaku_text(k->kekka), "6:2 14:1 36:1");
  EXPECT_EQ(k->kekka.fu, 40);
  EXPECT_EQ(k->kekka.ten, 8000);
}

// With points and fu equal, a later reading must not replace an earlier one, so the sets of the
// result have to match entry 0 of the 16 found.
TEST_F(Scoring, FullyEqualReadingsKeepTheFirst) {
  tehai("1112223334445z", "5z");
  ASSERT_EQ(agari_ten_best(k), 1);
  ASSERT_EQ(kekka_num, 16);
  EXPECT_EQ(0, std::memcmp(k->kekka.mentu_type, kekka_list[0].mentu_type, sizeof k->kekka.mentu_type));
  EXPECT_EQ(0, std::memcmp(k->kekka.mentu_pai, kekka_list[0].mentu_pai, sizeof k->kekka.mentu_pai));
  EXPECT_EQ(k->kekka.yakuman_num, 5);  // daisuushii 2, tsuuiisou, suuankou tanki 2
  // One yakuman is rank 5 and each further one adds a rank, so five give 9.
  EXPECT_EQ(k->kekka.ten_rank, 9);
  // 96000 is the dealer's figure and a child gets two thirds of it, 64000. That agrees with the
  // table above: 32000 for the first yakuman and 8000 for each of the four others.
  EXPECT_EQ(k->kekka.ten, 96000 / 3 * 2);
}

// An entry with no yaku must keep its points, here 77, while the work record is still cleared: the
// 5 put into v[3] has to be gone afterwards.
TEST_F(Scoring, TenCalcOnAnEntryWithoutYakuChangesNothing) {
  agari_kekka e{};
  e.ten = 77;
  ten_rec rec;
  rec.v[3] = 5;
  ten_calc(k, &rec, &e);
  EXPECT_EQ(e.ten, 77);
  for (int v : rec.v) EXPECT_EQ(v, 0);
}

// The same hand in the table above gets 36:1 from its 5m. The switch for the whole table and the
// ban for one seat must each remove it on their own.
TEST_F(Scoring, DoraOffDropsTheDora) {
  tehai("234m567m34p678s55s", "2p");
  riichi();
  dora("4m");
  sys.dora_off = 1;
  ASSERT_EQ(agari_ten_best(k), 1);
  EXPECT_EQ(hand::yaku_text(k->kekka), "5:1 13:1 14:1");
  // Switched back on first, so that the second result rests on the seat's ban alone.
  sys.dora_off = 0;
  k->bans[BAN_DORA] = 1;
  ASSERT_EQ(agari_ten_best(k), 1);
  EXPECT_EQ(hand::yaku_text(k->kekka), "5:1 13:1 14:1");
}

TEST(RankTables, NamesAndPoints) {
  EXPECT_STREQ(ten_rank_name_tbl[TEN_RANK_TRIPLE], "トリプル役満");
  EXPECT_STREQ(ten_rank_name_tbl[TEN_RANK_KAZOE], "数え役満");
  // Indexes above the counted yakuman rank still carry its name, so a rank taken past 13 finds a
  // valid entry, at least at 17.
  EXPECT_STREQ(ten_rank_name_tbl[17], "数え役満");
  // The table holds dealer points: 48000 at rank 5 and 12000 more per rank, so 84000 at 8 and
  // 132000 at 12.
  EXPECT_EQ(ten_rank_pts_tbl[8], 84000);
  EXPECT_EQ(ten_rank_pts_tbl[12], 132000);
  EXPECT_STREQ(yaku_name_tbl[YAKU_KOKUSI13], "国士無双１３面待ち");
  // char may be signed, in which case this byte would compare as -125 without the cast. The
  // literals compared above have to be compiled to the same encoding as the tables, or the string
  // checks fail.
  EXPECT_EQ(uint8_t(yaku_name_tbl[YAKU_RITI][0]), 0x83);  // Shift-JIS katakana
}

TEST_F(Scoring, TraceLinesGoToTheRunLog) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time from sharing one log folder.
  fs::path dir = fs::temp_directory_path() / ("qm_ten_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  g_app_state.game_folder = dir.string();
  log_reset_run();
  // The log is switched on only around the scoring call, after the folder is set, so LOG.TXT lands
  // in the temporary folder.
  sys_save_set_i32(SYS_SAVE_RUN_LOG, 1);
  tehai("234m567m23p678s99s", "1p");
  tsumo();
  ASSERT_EQ(agari_ten_best(k), 1);
  sys_save_set_i32(SYS_SAVE_RUN_LOG, 0);
  // Read as binary so that line ends and the Shift-JIS bytes of the yaku names reach the searches
  // unchanged.
  std::ifstream in(dir / "LOG.TXT", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string log = text.str();
  // 20 fu and 2 han give 20 x 16 x 4 = 1280, so 1300. The searches include the column padding, so
  // a change to the widths in the log format fails here too.
  EXPECT_NE(log.find("   #ten:    1300 fan:  2 fu:: 20  :0:0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("     #c_yaku " + std::string(yaku_name_tbl[YAKU_PINFU])), std::string::npos);
  EXPECT_NE(log.find("#set_ten:    1300 fan:  2 fu:: 20  :0\n"), std::string::npos);
  EXPECT_NE(log.find("#t_yaku 1 " + std::string(yaku_name_tbl[YAKU_PINFU])), std::string::npos);
  EXPECT_NE(log.find("ten:1300 fu:20 fan:2 yt:0\n"), std::string::npos);
  // g_app_state is global, so the path is cleared before the folder goes away and later tests do
  // not inherit it.
  g_app_state.game_folder.clear();
  fs::remove_all(dir);
}
