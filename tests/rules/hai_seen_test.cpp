#include "rules/hai_seen.h"

#include <gtest/gtest.h>

#include "rules/hai_query.h"
#include "table_fixture.h"

namespace {

using Seen = Table;

// Copies of each kind over every place a tile can be: wall cells nobody has
// taken, hands, melds, river entries not taken by a call.
std::array<int, 64> places_per_kind() {
  std::array<int, 64> n{};
  const rk3_sys* s = rk3();
  for (const yama_cell& y : s->yama)
    if (y.owner == NONE_OWNER) n[pai_kind(y.hai)]++;
  for (int i = 0; i < s->seats; ++i) {
    for (pai h : s->seki[i].tehai) n[pai_kind(h)]++;
    for (int m = 0; m < s->seki[i].naki_num; ++m)
      for (pai t : s->seki[i].naki[m].hai) n[pai_kind(t)]++;
  }
  for (int i = 0; i < s->kawa_num; ++i)
    if (!kawa_st_taken(kawa_st(s->kawa[i]))) n[pai_kind(s->kawa[i].hai)]++;
  n[0] = 0;
  return n;
}

int hand_kind(int kind) {
  int n = 0;
  for (int i = 0; i < rk3()->seats; ++i)
    for (pai h : rk3()->seki[i].tehai) n += h && pai_kind(h) == kind;
  return n;
}

// Seat 0 discards a tile of a kind seat 1 holds twice, and seat 1 pons it.
void pon_setup() {
  const pai s0[13] = {1, 2, 3, 4, 5, 6, 7, 8, 64 + 9, 19, 20, 21, 22};
  const pai s1[13] = {9, 128 + 9, 28, 29, 30, 31, 32, 33, 34, 92, 93, 94, 95};
  Table::open(1);
  yama_shuffle();
  haipai_stack(&rk3()->seki[0], s0);
  haipai_stack(&rk3()->seki[1], s1);
  haipai_deal();
  dora_open();
}

}  // namespace

TEST_F(Seen, FreshHandCountsEveryHandAndTheShownIndicator) {
  for (uint16_t v : {3, 5, 8}) {
    start(2, 0, 1, 0, v);
    int k = pai_kind(dora_hai_get(0));
    EXPECT_EQ(hai_seen_cnt(k), hand_kind(k) + 1) << v;
    int hidden_kind = pai_kind(rk3()->yama[100].hai);
    if (hidden_kind != k) { EXPECT_EQ(hai_seen_cnt(hidden_kind), hand_kind(hidden_kind)) << v; }
  }
  EXPECT_EQ(hai_seen_cnt(0), 0);
  EXPECT_EQ(hai_seen_cnt(35), 0);
}

TEST_F(Seen, APonCountsThree) {
  pon_setup();
  seki_rec &a = seat(0), &b = seat(1);
  tumo_set(&a);
  sute_set(&a, 64 + 9, 0);
  EXPECT_EQ(kawa_hai_where(64 + 9), 1);
  pon_by_hand(b);
  expect_consistent();
  EXPECT_EQ(kawa_hai_where(64 + 9), 2);
  EXPECT_EQ(naki_hai_chk(9), 1);
  EXPECT_EQ(tehai_hai_chk(9), 0);
  // The fourth copy may have been drawn or turned as the indicator.
  int extra = (dora_hai_get(0) == 192 + 9) + (slot_of(a, 192 + 9) >= 0);
  EXPECT_EQ(hai_seen_cnt(9), 3 + extra);
  // Destroying the river entry changes nothing here: bit 7 is ignored.
  rk3()->kawa[0].status |= KAWA_BRK;
  EXPECT_EQ(kawa_hai_where(64 + 9), 2);
  rk3()->kawa[0].status = KAWA_SUTE | KAWA_BRK;
  EXPECT_EQ(kawa_hai_where(64 + 9), 1);
}

TEST_F(Seen, RiverTileAlsoHeldCountsTwice) {
  pon_setup();
  seki_rec& a = seat(0);
  tumo_set(&a);
  int held = hai_seen_cnt(5);
  sute_set(&a, 5, 0);
  EXPECT_EQ(hai_seen_cnt(5), held);  // from the hand into the river
  seat(1).tehai[13] = 5;             // a technique put the same tile into a hand
  EXPECT_EQ(hai_seen_cnt(5), held + 1);
  EXPECT_EQ(seki_hai_chk(5), 1);
}

TEST_F(Seen, FourOfAKindInOneHandMarksEveryCopy) {
  start(1);
  seki_rec& k = seat(0);
  pai quad[4] = {11, 64 + 11, 128 + 11, 192 + 11};
  for (int j = 0; j < 4; ++j) k.tehai[j] = quad[j];
  for (pai x : quad) EXPECT_EQ(tehai_hai_chk(x), 1);
  k.tehai[3] = 0;
  EXPECT_EQ(tehai_hai_chk(192 + 11), 0);
}

TEST_F(Seen, UnseenCounts) {
  pon_setup();
  uint8_t out[256];
  hai_unseen_cnt(out, nullptr, 0);
  int ind = pai_kind(dora_hai_get(0));
  for (int k = 1; k <= PAI_KINDS; ++k) EXPECT_EQ(out[k], k == ind ? 3 : 4) << k;
  EXPECT_EQ(out[0], 0);

  hai_unseen_cnt(out, &seat(1), 0);
  EXPECT_EQ(out[9], 4 - 2 - (ind == 9));
  hai_unseen_cnt(out, nullptr, 1);
  EXPECT_EQ(out[PAI_TON], 4 - 2 - (ind == PAI_TON));  // east copies 0 and 1 in seat 1's hand

  uint8_t map[256];
  hai_seen_map(map, &seat(0), 0);
  EXPECT_EQ(map[64 + 9], 1);
  EXPECT_EQ(map[9], 0);
}

TEST_F(Seen, RepairRestoresOneCopyPerTile) {
  for (uint16_t v : {2, 11, 29}) {
    start(2, 0, 1, 0, v);
    seki_rec& k = seat(0);
    pai x = draw_discard(k);
    // A technique changed the river tile into one still hidden in the wall:
    // that tile now stands twice and x nowhere.
    pai y = rk3()->yama[90].hai;
    kawa_hai_chg(x, y);
    char why[200];
    ASSERT_EQ(hai_check(why, sizeof why), 0);
    ASSERT_EQ(yama_repair(), 1);
    for (int kind = 1; kind <= PAI_KINDS; ++kind) EXPECT_LE(places_per_kind()[kind], 4) << kind;
    EXPECT_NE(cell_of(x), -1);
    EXPECT_EQ(rk3()->kawa[0].hai, y);
    // The repair mends what is in view; the cells of x and y are the
    // technique's to mend (it pairs the change with a swap).
    for (const yama_cell& c : rk3()->yama)
      if (c.state == YAMA_HIDDEN) { EXPECT_NE(c.hai, y); }
  }
}

TEST_F(Seen, RepairRefusesWithTooFewUnseenTiles) {
  start(2);
  // Every hand slot a copy of a hidden tile: more seen than can be.
  seat(0).tehai[13] = rk3()->yama[60].hai;
  seat(1).tehai[13] = rk3()->yama[61].hai;
  auto before = snapshot();
  EXPECT_EQ(yama_repair(), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Seen, RepairKeepsDestroyedAndShownTilesOutOfTheWall) {
  for (int dora_off : {0, 1}) {
    SCOPED_TRACE(dora_off);
    start(2);
    rk3()->dora_off = uint8_t(dora_off);
    seki_rec& k = seat(2);
    tumo_set(&k);
    pai gone = k.tehai[0];
    ASSERT_EQ(tehai_brk_tumo(&k, gone), 1);
    sute_set(&k, k.tehai[13], 0);
    ASSERT_EQ(yama_repair(), 1);
    EXPECT_EQ(cell_of(dora_hai_get(0)), 126);
    for (const yama_cell& c : rk3()->yama)
      if (c.state == YAMA_HIDDEN) { EXPECT_NE(c.hai, gone); }
    expect_consistent();
    // A shown indicator is in view even while the hand's dora do not count.
    int ind = pai_kind(dora_hai_get(0));
    EXPECT_EQ(hai_in_yama_cnt(ind) + hai_out_cnt(ind), 4);
    int hidden = 0;
    for (const yama_cell& c : rk3()->yama) hidden += c.state == YAMA_HIDDEN && pai_kind(c.hai) == ind;
    EXPECT_EQ(hai_in_yama_cnt(ind), hidden);
  }
}

TEST_F(Seen, IndicatorAndReplacementNeverShowAFifthCopy) {
  struct Case { const char* name; int cell; bool kan; } cases[] = {
      {"indicator", 128, false}, {"replacement tile", 122, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pon_setup();
    // Four east tiles in view, and a fifth put into the dead wall by hand.
    seat(0).tehai[12] = 128 + PAI_TON;
    seat(0).tehai[11] = 192 + PAI_TON;
    pai lost = rk3()->yama[c.cell].hai;
    rk3()->yama[c.cell].hai = PAI_TON;
    ASSERT_EQ(hai_seen_cnt(PAI_TON), 4 + (pai_kind(dora_hai_get(0)) == PAI_TON));
    if (c.kan) {
      ASSERT_EQ(rinsyan_tumo(&seat(1)), 1);
    } else {
      ASSERT_EQ(dora_open(), 1);
    }
    EXPECT_NE(pai_kind(rk3()->yama[c.cell].hai), PAI_TON);
    EXPECT_NE(cell_of(lost), -1);
  }
}
