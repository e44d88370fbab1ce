/*
 * Edits the server's round for technique effects and builds the text pieces that go with them.
 * kouka_free_pick looks for a replacement tile and passes each candidate through kouka_tile_taken,
 * while kouka_hand_put writes a tile into a seat's hand. The text helpers append to a.text, so
 * whatever it already holds stays in front.
 */
#include "techniques/kouka_part.h"

#include "match/ser_mng.h"
#include "match/ser_rule.h"
#include "rules/hai_seen.h"
#include "rules/pai.h"
#include "rules/rk3_sys.h"
#include "rules/yama.h"

namespace {
// Set only when the push succeeded, so the close never pops a state that was not pushed here. It
// is a flag and not a depth, so open and close pairs must not nest.
int round_pushed = 0;

bool in_hand(const pai* h, pai x) {
  for (int i = 0; i < HAND_SLOTS; ++i)
    if (h[i] == x) return true;
  return false;
}
}  // namespace

void kouka_round_open() { round_pushed = ser_tbl && rk3_sys_push(&ser_tbl->sys) ? 1 : 0; }

void kouka_round_close() {
  if (round_pushed) rk3_sys_pop();
  round_pushed = 0;
}

int kouka_tile_taken(const kouka_app& a, pai x) {
  if (a.h && in_hand(a.h->tehai, x)) return 1;
  if (a.oh && (in_hand(a.oh->tehai, x) || in_hand(a.oh->tehai_cp1, x))) return 1;
  return dora_pai_chk(x) ? 1 : 0;
}

pai kouka_free_pick(const kouka_app& a, int start, const uint8_t* blocked, int tries) {
  int k = start;
  for (int i = 0; i < tries; ++i, ++k) {
    // Wraps within kinds 1 to 34: start 34 with three tries gives 34, 1, 2. The start must not be
    // negative, and a non-null blocked needs 35 entries.
    k %= 35;
    if (k == 0) k = 1;
    if (blocked && blocked[k]) continue;
    const pai b = yama_hai_free(k);
    if (b && !kouka_tile_taken(a, b)) return b;
  }
  return 0;
}

void kouka_hand_put(seki_rec* s, pai x, pai y, bool first_only) {
  for (int i = 0; i < HAND_SLOTS; ++i) {
    if (s->tehai[i] != x) continue;
    s->tehai[i] = y;
    if (first_only) return;
  }
}

int kouka_shared(kouka_app& a, bool penalty) {
  char buf[KOUKA_TEXT_WORK];
  // kouka_mes_para empties buf before it writes, so buf needs no initialiser.
  const int r = kouka_mes_para(a.w, a.om, buf);
  if (!r) return 0;
  kouka_text_cat(a.text, buf);
  if (penalty) a.penalty = 1;
  return r;
}

void kouka_dora_open(kouka_app& a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // Tested before each indicator, so dora_open grows only by those really opened.
    if (!ser_tbl || ser_tbl->sys.dora_off) return;
    mng_dora_next();
    ++a.t->waza.dora_open;
  }
}

void kouka_dora_brk_pieces(kouka_app& a) {
  static const char* const lbl[4] = {"破壊して、テンパイが＋", "破壊して、リーチ１発が＋", "破壊して、ツモアガリが＋",
                                     "破壊して、裏ドラが＋"};
  static const int no[4] = {KP_TENPAI, KP_RITI1, KP_TUMO, KP_URA};
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    if (!kouka_para(a, no[i])) continue;
    kouka_text_cat(a.text, lbl[i]);
    kouka_num_cat(a.text, kouka_para(a, no[i]));
    kouka_text_cat(a.text, "％");
    any = true;
  }
  static const char* const cut[2] = {"達のＣゲージを", "達のＳＰを"};
  static const char* const cut_tail[2] = {"％削った！！", "削った！！"};
  static const int cut_no[2] = {KP_GAUGE_PCT, KP_SP};
  for (int i = 0; i < 2; ++i) {
    if (!kouka_para(a, cut_no[i])) continue;
    kouka_text_cat(a.text, "破壊して、");
    kouka_name_cat(a.text, a.om ? a.om->name : "");
    kouka_text_cat(a.text, cut[i]);
    kouka_num_cat(a.text, kouka_para(a, cut_no[i]));
    kouka_text_cat(a.text, cut_tail[i]);
    any = true;
  }
  // Reached with no text when all six parameters are 0, so the sentence still gets an ending.
  if (!any) kouka_text_cat(a.text, "破壊した！！");
}

void kouka_ura_tail(kouka_app& a, const char* plain, const char* joined) {
  if (!kouka_para(a, KP_URA)) {
    kouka_text_cat(a.text, plain);
    return;
  }
  kouka_text_cat(a.text, joined);
  kouka_text_cat(a.text, "裏ドラが＋");
  kouka_num_cat(a.text, kouka_para(a, KP_URA));
  kouka_text_cat(a.text, "％");
  kouka_text_cat(a.text, "された！！");
}
