// The announcements after a match: each piece of news the progression
// check left in the save's announcement slots is shown in a box, confirmed
// by decide and carried out (flags, points, unlocks); the progression check
// runs again after each one, then the screen the player came from opens.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/act_mes.h"
#include "base/fade.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/log.h"
#include "base/mes_dat.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "base/vg_font.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/evt.h"
#include "frontend/scene_services.h"
#include "frontend/screen_parts.h"
#include "techniques/para_dat.h"
#include "techniques/progress.h"

// Where the screen stands: 10 picks the next news, 0 looks for more, -1 and 10000 leave, 1000 to
// 1013 are the ending, and the other values belong to news_step. info_free puts it back to 0, so a
// step meant to outlast the release has to be set after that call.
int32_t info_step = 0;

namespace {

struct info_rec {
  sprite_rec* box;
  sprite_rec* line1;
  sprite_rec* line2;
  sprite_rec* spare;
  tex_rec* box_tex;
  layer_rec* layer[2];
};

info_rec g_rec;
// Null while the screen is closed. The message functions return at once then, so a late call
// touches no released sprite.
info_rec* g_work = nullptr;

// Offset in sys_save of one byte per character, indexed by character number up to 255.
constexpr int kSysRoster = 400;
constexpr int kSeGetA = 28, kSeGetC = 30, kSeGetD = 31;
constexpr int kSaveChapterClear = 672;
// The ending sequence: the fade, the staff roll, the hand-back.
constexpr int32_t kEndingSeq = 1000, kEndingRoll = 1002, kEndingLeave = 1013;

// The slots in the order the screen takes them, with the number of words
// each one clears.
struct slot_kind {
  // Offset of the slot's first word. Nonzero there means that news is waiting; the words after it
  // are its arguments.
  int flag;
  int words;
  // The step at which news_step begins this news.
  int step;
};
// A three-word slot holds a character in its second word and, in its third, the index of the mark
// set in that character's record on confirmation.
constexpr slot_kind kSlots[] = {
    {GF_INFO_BONUS, 2, 600},    {GF_INFO_ITEM, 2, 200},     {GF_INFO_PATO, 2, 300},
    {GF_INFO_HERO, 2, 350},     {GF_INFO_NEW_TEKI, 2, 100}, {GF_INFO_KAKUSEI, 2, 2000},
    {GF_INFO_HERO_ADD, 2, 400}, {GF_INFO_CLEAR, 2, 500},    {GF_INFO_PROGRESS, 3, 800},
    {GF_INFO_ALL_BEATEN, 3, 820}, {GF_INFO_WIN50, 3, 900},
};

// All-beaten bonuses of the whole roster, by bonus kind.
struct all_bonus {
  // Matched against the second word of the bonus slot. The entry's position in the table, not the
  // kind, decides its steps.
  int kind;
  const char* text;
  int32_t points;
  // Save byte set to 1 once the player has confirmed the bonus.
  int byte;
};
constexpr all_bonus kAllBonus[] = {
    {20, "難易度ＥＡＳＹ　キャラクター対戦　全撃破ボーナス", 2000, 690},
    {21, "難易度ＮＯＲＭＡＬ　キャラクター対戦　全撃破ボーナス", 3000, 691},
    {22, "難易度ＨＡＲＤ　キャラクター対戦　全撃破ボーナス", 4000, 692},
    {23, "難易度ＥＸＰＥＲＴ　キャラクター対戦　全撃破ボーナス", 10000, 693},
    {30, "難易度ＥＡＳＹ　スペシャルマッチ　全撃破ボーナス", 4000, 694},
    {31, "難易度ＮＯＲＭＡＬ　スペシャルマッチ　全撃破ボーナス", 6000, 695},
    {32, "難易度ＨＡＲＤ　スペシャルマッチ　全撃破ボーナス", 10000, 696},
    {33, "難易度ＥＸＰＥＲＴ　スペシャルマッチ　全撃破ボーナス", 20000, 697},
};
// A hero's own all-beaten bonus by difficulty kind 10..13.
struct hero_bonus {
  const char* text;
  int32_t points;
};
constexpr hero_bonus kHeroBonus[] = {
    {"の難易度ＥＡＳＹ　全撃破ボーナス", 1000},
    {"の難易度ＮＯＲＭＡＬ　全撃破ボーナス", 3000},
    {"の難易度ＨＡＲＤ　全撃破ボーナス", 5000},
    {"の難易度ＥＸＰＥＲＴ　全撃破ボーナス", 10000},
};

int32_t rd(int off) { return gameflag_i32(off); }
void wr(int off, int32_t v) { gameflag_set_i32(off, v); }
int32_t hero() { return rd(GF_HERO_CUR); }
// A number outside the table gives an empty name, so a message is still formed.
const char* name_of(int32_t c) { return c >= 0 && c < CHR_NAME_NUM ? chr_name_tbl[c] : ""; }

// Takes the word count from kSlots, so a three-word slot loses its index too. A flag that is not
// in the table clears nothing.
void slot_clear(int flag) {
  for (const slot_kind& k : kSlots)
    if (k.flag == flag)
      for (int i = 0; i < k.words; ++i) wr(flag + 4 * i, 0);
}

// Length in two-byte characters, which is what the line positions are worked out from; a
// single-byte character would count as half.
int32_t text_len(const char* t) { return int32_t(std::strlen(t) / 2); }

// The picture stays up through the wait step; the news that calls this takes it down with
// chrsel_unstand in its last step.
void stand(int32_t c) {
  char label[48];
  std::snprintf(label, sizeof label, "CID_CHR_STAND_%s", chr_code_of(c));
  chrsel_stand(0, label, 4);
}

void trace_new(int32_t c) {
  dbg_print("new chr %d %d %s %s\n", int(hero()), int(c), name_of(hero()), name_of(c));
}

// Text with one name.
void say(const char* fmt, int32_t c) {
  char text[256];
  std::snprintf(text, sizeof text, fmt, name_of(c));
  info_msg_set(text);
}

// Polled on each call: without decide nothing changes and the message stays. With it the box goes
// and the next step runs on the following call.
void wait_to(int32_t next) {
  if (!(input_trg & INPUT_DECIDE)) return;
  info_msg_off();
  info_step = next;
}

void line_set(layer_rec* l, const char* text) {
  if (!l) return;
  layer_text_set(l, vg_font20w, 4, 4, 20, 20, 30, text);
  l->redraw = 1;
}

// Uses g_work unchecked, so callers test it first. The box is at priority 31 and the text lines at
// 32, which keeps the text in front.
void box_show() {
  spr_show(g_work->box, g_work->box_tex, 320, 296, 0, 0, 640, 128, 31);
}

// The sum is made in 64 bits so that it cannot wrap before it is held to POINT_CAP. A missing
// record is skipped.
void points_add(chr_rec* r, int32_t n) {
  if (!r) return;
  const int64_t v = int64_t(r->point) + n;
  r->point = uint32_t(v > POINT_CAP ? POINT_CAP : v);
}

// Picks one piece of news per call. Slots come before the ending, and the ending before the story
// stage, so the staff roll starts only when no slot is waiting.
void choose() {
  for (const slot_kind& k : kSlots)
    if (rd(k.flag) != 0) {
      info_step = k.step;
      return;
    }
  if (rd(GF_INFO_STAFF) != 0) {
    info_step = kEndingSeq;
    return;
  }
  // Stage 1 has no slot of its own, so it is turned into bonus kind 1 and step 10 runs again: the
  // next call finds the slot and goes to 600, then 605. Moving the stage to 2 first keeps the
  // bonus from being posted twice.
  if (gameflag_u8(GF_STORY_STAGE) == 1) {
    gameflag_set_u8(GF_STORY_STAGE, 2);
    wr(GF_INFO_BONUS, 1);
    wr(GF_INFO_BONUS + 4, 1);
    info_step = 10;
    return;
  }
  info_step = 10000;
}

// The step of a bonus kind; 0 for a kind the screen does not know.
int32_t bonus_step(int32_t kind) {
  switch (kind) {
    case 1: return 605;
    case 2: return 650;
    case 3: return 670;
    case 4: return 680;
    case 5: return 690;
    default: break;
  }
  // Each table entry owns five step numbers from 740 on, of which three are used. Kind 30 is entry
  // 4, so it starts at 760.
  for (size_t i = 0; i < std::size(kAllBonus); ++i)
    if (kAllBonus[i].kind == kind) return 740 + 5 * int32_t(i);
  return 0;
}

void all_bonus_step(int32_t step) {
  // Undoes the numbering of bonus_step: step 761 is 21 past 740, 21 % 5 is 1, so the base is 760
  // and the entry (760 - 740) / 5 = 4. The remainder selects show, wait or finish.
  const int32_t base = step - (step - 740) % 5;
  const all_bonus& b = kAllBonus[(base - 740) / 5];
  switch (step - base) {
    case 0: {
      sys_se_play(kSeGetD);
      // The points are given as the message appears, not on confirmation. The step moves on in the
      // same call, so they are given once.
      bonus_pt_all(b.points);
      char second[128] = "　全キャラクターに";
      zen_num_cat(second, b.points, 0);
      std::strcat(second, "ＰＴ");
      info_msg_set2(b.text, second);
      info_step = step + 1;
      break;
    }
    case 1: wait_to(step + 1); break;
    case 2:
      gameflag_set_u8(b.byte, 1);
      slot_clear(GF_INFO_BONUS);
      info_step = 0;
      break;
    default: break;
  }
}

// Most news takes three steps: show the message, wait for decide, then carry it out and clear the
// slot. The slot must stay filled until the last step because each step reads its arguments from
// it again. Ending on step 0 makes info_main run the progression check before the next news is
// chosen.
void news_step() {
  const int32_t h = hero();
  switch (info_step) {
    case 100: {
      const int32_t c = rd(GF_INFO_NEW_TEKI + 4);
      sys_se_play(kSeGetA);
      // The roster byte goes into the system save already when the message is shown. The range
      // test keeps a bad number from writing outside the 256 roster bytes.
      if (c >= 0 && c < 256) sys_save[kSysRoster + c] = 1;
      trace_new(c);
      stand(c);
      say("対戦相手に%sが追加されました！", c);
      info_step = 105;
      break;
    }
    case 105: wait_to(110); break;
    case 110:
      chrsel_unstand();
      // The opponent is opened for the current hero; the slot is read here for the last time and
      // so is cleared after the call.
      teki_new_info(h, rd(GF_INFO_NEW_TEKI + 4));
      slot_clear(GF_INFO_NEW_TEKI);
      info_step = 0;
      break;
    case 200: {
      sys_se_play(kSeGetC);
      char text[256];
      std::snprintf(text, sizeof text, "アイテム　%s　を手に入れた！", para_item_name(rd(GF_INFO_ITEM + 4)));
      info_msg_set(text);
      info_step = 205;
      break;
    }
    case 205: wait_to(210); break;
    case 210:
      // An item without a slot is passed over, but the news is still cleared so that it does not
      // come up again.
      if (item_slot* s = item_slot_get(rd(GF_INFO_ITEM + 4))) s->owned = s->acquired = 1;
      slot_clear(GF_INFO_ITEM);
      info_step = 0;
      break;
    case 300: {
      sys_se_play(kSeGetA);
      char text[256];
      std::snprintf(text, sizeof text, "%sの仲間に%sが追加されました！", name_of(h), name_of(rd(GF_INFO_PATO + 4)));
      info_msg_set(text);
      info_step = 305;
      break;
    }
    case 305: wait_to(310); break;
    case 310: {
      const int32_t c = rd(GF_INFO_PATO + 4);
      // The new partner is entered in the current hero's record, at the partner's own number.
      if (chr_rec* r = chr_rec_get(h); r && c >= 0 && c < CHR_REC_NUM) r->pato_state[c] = TEKI_INFO;
      slot_clear(GF_INFO_PATO);
      info_step = 0;
      break;
    }
    case 350:
      sys_se_play(kSeGetA);
      say("%sが選べるようになりました！", rd(GF_INFO_HERO + 4));
      info_step = 355;
      break;
    case 355: wait_to(360); break;
    case 360:
      // Unlike the partner news, this changes the record of the character named in the slot, not
      // that of the current hero.
      if (chr_rec* r = chr_rec_get(rd(GF_INFO_HERO + 4))) r->hero_state = HERO_STATE_KNOWN;
      slot_clear(GF_INFO_HERO);
      info_step = 0;
      break;
    case 400: {
      const int32_t c = rd(GF_INFO_HERO_ADD + 4);
      sys_se_play(kSeGetD);
      if (c >= 0 && c < 256) sys_save[kSysRoster + c] = 1;
      trace_new(c);
      stand(c);
      say("%sが主人公に追加されました！", c);
      info_step = 405;
      break;
    }
    case 405: wait_to(410); break;
    case 410:
      chrsel_unstand();
      hero_add_new(rd(GF_INFO_HERO_ADD + 4));
      slot_clear(GF_INFO_HERO_ADD);
      info_step = 0;
      break;
    case 500:
      sys_se_play(kSeGetD);
      stand(rd(GF_INFO_CLEAR + 4));
      say("%s編　クリアー！！", rd(GF_INFO_CLEAR + 4));
      info_step = 505;
      break;
    case 505:
      // Two messages in a row: the first decide swaps the text without leaving the news, and step
      // 508 needs another decide for the second. The standing picture remains through both.
      if (input_trg & INPUT_DECIDE) {
        info_msg_off();
        say("%sが他の主人公の仲間に組み込まれました！！", rd(GF_INFO_CLEAR + 4));
        info_step = 508;
      }
      break;
    case 508: wait_to(510); break;
    case 510:
      chrsel_unstand();
      gameflag_set_u8(kSaveChapterClear, 1);
      slot_clear(GF_INFO_CLEAR);
      // A cleared chapter also brings item 0. Posting it as item news lets steps 200 to 210
      // announce it and hand it over, after the pass through step 0.
      wr(GF_INFO_ITEM, 1);
      wr(GF_INFO_ITEM + 4, 0);
      info_step = 0;
      break;
    case 600: {
      const int32_t kind = rd(GF_INFO_BONUS + 4);
      if (kind == 1) sys_se_play(kSeGetD);
      // Only kinds with a known step go on; the slot itself stays filled, since the steps at the
      // end of each bonus clear it.
      const int32_t next = bonus_step(kind);
      if (next == 0) {
        // A kind this screen has no news for is dropped rather than shown forever.
        slot_clear(GF_INFO_BONUS);
        info_step = 0;
      } else {
        info_step = next;
      }
      break;
    }
    case 605:
      info_msg_set("スペシャルマッチのモードが選択できるようになりました！");
      sys_se_play(kSeGetD);
      info_step = 615;
      break;
    case 615:
      if (input_trg & INPUT_DECIDE) {
        info_msg_off();
        sys_se_play(kSeGetD);
        info_msg_set("全キャラクターの強化段階の最大値が１上がりました！");
        // With the stage at 10, neither choose nor info_chk takes the story stage for news any
        // more.
        gameflag_set_u8(GF_STORY_STAGE, 10);
        info_step = 620;
      }
      break;
    case 620:
      if (input_trg & INPUT_DECIDE) {
        info_msg_off();
        sys_se_play(kSeGetD);
        info_msg_set("全キャラクターのＣＬＶの最大値が１上がりました！");
        info_step = 625;
      }
      break;
    case 625: wait_to(630); break;
    case 630:
      // The opponents and the mode are opened only after all three messages have been confirmed.
      teki_open_all();
      gameflag_set_u8(GF_SP_OPEN, 2);
      slot_clear(GF_INFO_BONUS);
      info_step = 0;
      break;
    case 650:
      sys_se_play(kSeGetD);
      info_msg_set("難易度にＥＸＰＥＲＴが選べるようになりました！");
      info_step = 655;
      break;
    case 655: wait_to(660); break;
    case 660:
      gameflag_set_u8(GF_EXPERT_OPEN, 1);
      slot_clear(GF_INFO_BONUS);
      info_step = 0;
      break;
    // Bonus kinds 3, 4 and 5 share the text and the handling, ten steps apart: each shows at its
    // start, waits 5 later and finishes 8 after the start.
    case 670: case 680: case 690:
      sys_se_play(kSeGetD);
      info_msg_set("全キャラクターの強化段階の最大値が１上がりました！");
      info_step += 5;
      break;
    case 675: case 685: case 695: wait_to(info_step + 3); break;
    case 678: case 688: case 698:
      // The step selects one of three neighbouring save bytes: 678 gives offset 0, 688 gives 1 and
      // 698 gives 2.
      gameflag_set_u8(GF_CAP_RAISE_A + (info_step - 678) / 10, 1);
      slot_clear(GF_INFO_BONUS);
      info_step = 0;
      break;
    case 800:
      sys_se_play(kSeGetC);
      say("%sのＣＬＶの最大値が１上がりました！", rd(GF_INFO_PROGRESS + 4));
      info_step = 805;
      break;
    case 805: wait_to(810); break;
    case 810: {
      const int32_t idx = rd(GF_INFO_PROGRESS + 8);
      // The mark records that this raise has been given; an index outside 0..63 or a missing
      // record sets nothing, yet the slot is cleared.
      if (chr_rec* r = chr_rec_get(rd(GF_INFO_PROGRESS + 4)); r && idx >= 0 && idx < 64) r->mark[idx] = 1;
      slot_clear(GF_INFO_PROGRESS);
      info_step = 0;
      break;
    }
    case 820: {
      const int32_t c = rd(GF_INFO_ALL_BEATEN + 4), kind = rd(GF_INFO_ALL_BEATEN + 8);
      sys_se_play(kSeGetC);
      // Kinds 10 to 13 index kHeroBonus from 0, so kind 12 is entry 2 with 5000 points. Other
      // kinds show the bare name and give 100.
      const bool known = kind >= 10 && kind <= 13;
      const int32_t pts = known ? kHeroBonus[kind - 10].points : 100;
      // The second line must start as an empty string because the number and the unit are appended
      // to it.
      char first[256], second[64] = "";
      std::snprintf(first, sizeof first, "%s%s", name_of(c), known ? kHeroBonus[kind - 10].text : "");
      zen_num_cat(second, pts, 0);
      std::strcat(second, "ＰＴ");
      info_msg_set2(first, second);
      // Paid while the message is being shown; confirmation only sets the mark and clears the
      // slot.
      points_add(chr_rec_get(c), pts);
      info_step = 825;
      break;
    }
    case 825: wait_to(828); break;
    case 828: {
      const int32_t kind = rd(GF_INFO_ALL_BEATEN + 8);
      // The bonus kind doubles as the mark index, so kind 12 sets mark 12.
      if (chr_rec* r = chr_rec_get(rd(GF_INFO_ALL_BEATEN + 4)); r && kind >= 0 && kind < 64) r->mark[kind] = 1;
      slot_clear(GF_INFO_ALL_BEATEN);
      info_step = 0;
      break;
    }
    case 900:
      sys_se_play(kSeGetC);
      say("%sの強化段階の最大値が１上がりました！", rd(GF_INFO_WIN50 + 4));
      info_step = 905;
      break;
    case 905: wait_to(910); break;
    case 910: {
      const int32_t idx = rd(GF_INFO_WIN50 + 8);
      if (chr_rec* r = chr_rec_get(rd(GF_INFO_WIN50 + 4)); r && idx >= 0 && idx < 64) r->mark[idx] = 1;
      slot_clear(GF_INFO_WIN50);
      info_step = 0;
      break;
    }
    case 2000:
      sys_se_play(kSeGetD);
      stand(KAKUSEI_CHR);
      if (rd(GF_INFO_KAKUSEI + 4) == KAKUSEI_CHR)
        say("%sがザ・オルディアに目覚めて、技が３つ増えました！！", KAKUSEI_CHR);
      info_step = 2005;
      break;
    case 2005: wait_to(2010); break;
    case 2010:
      chrsel_unstand();
      if (rd(GF_INFO_KAKUSEI + 4) == KAKUSEI_CHR) kakusei_waza_add();
      slot_clear(GF_INFO_KAKUSEI);
      info_step = 0;
      break;
    default:
      // 777 is the finishing step of the eighth and last entry of kAllBonus, which starts at 775.
      if (info_step >= 740 && info_step <= 777) all_bonus_step(info_step);
      break;
  }
}

// The ending sequence runs on after the screen is released.
void ending_seq() {
  switch (info_step) {
    case kEndingSeq:
      fade_out();
      info_step = kEndingSeq + 1;
      break;
    case kEndingSeq + 1:
      // The pictures are released only once the fade-out has ended, so they do not vanish in view.
      if (!fade_ended) break;
      chrsel_backdrop_release(true);
      info_free();
      wr(GF_INFO_STAFF, 1);
      evt_log_clear();
      bgm_stop();
      voice_stop();
      ending_init();
      // Has to come after info_free, which sets the step to 0 and would otherwise stop the
      // sequence here.
      info_step = kEndingRoll;
      break;
    case kEndingRoll:
      // Any result but 1 keeps the roll running. On 1 the roll is freed and the hand-back follows
      // in the same call.
      if (ending_main() != 1) break;
      ending_free();
      info_step = kEndingLeave;
      [[fallthrough]];
    case kEndingLeave:
      ending_leave(GF_STORY_STAGE, 2);
      info_step = 0;
      break;
    default: break;
  }
}

}  // namespace

// Returns 10, the step of choose, when there is something to show, and 0 when there is not or no
// game is loaded. It changes nothing.
int32_t info_chk() {
  if (!cur_game) return 0;
  for (const slot_kind& k : kSlots)
    if (rd(k.flag) != 0) return 10;
  if (rd(GF_INFO_STAFF) != 0) return 10;
  const uint8_t sp = gameflag_u8(GF_STORY_STAGE);
  // Story stages 1 and 2 count as news only until step 630 sets GF_SP_OPEN to 2.
  if (gameflag_u8(GF_SP_OPEN) == 0 && (sp == 1 || sp == 2)) return 10;
  return 0;
}

// Does nothing if the screen is already open. Otherwise it clears the record, takes its sprites,
// texture and layers, and starts at step 10, so news already waiting is shown before any new
// progression check.
void info_init() {
  if (g_work) return;
  g_work = &g_rec;
  info_rec& w = g_rec;
  std::memset(&w, 0, sizeof w);
  info_step = 10;
  spr_take(&w.box);
  spr_take(&w.line1);
  spr_take(&w.line2);
  spr_take(&w.spare);
  w.box_tex = tex_load("CID_CHRSEL_INFO_ITA");
  for (layer_rec*& l : w.layer) l = layer_entry(1024, 256, "r_info");
  // Only with the select screen's work present is its background shown behind the box. The texture
  // is loaded if it is not there yet; if that fails, the sprite is shown with size 0.
  if (chrsel_ptr) {
    chrsel_work& x = chrsel_ctx;
    if (!x.bg_tex) x.bg_tex = tex_load("CID_CHRSEL_BG_VS");
    spr_show(x.bg_spr, x.bg_tex, 0, 0, 0, 0, x.bg_tex ? x.bg_tex->width : 0, x.bg_tex ? x.bg_tex->height : 0, 0);
    spr_hide(x.win_spr);
  }
}

// A second call returns at once. It also clears the message page and window, the event and the
// sound effect.
void info_free() {
  if (!g_work) return;
  info_rec& w = *g_work;
  for (sprite_rec** s : {&w.box, &w.line1, &w.line2, &w.spare}) spr_drop(s);
  tex_drop(&w.box_tex);
  for (layer_rec*& l : w.layer) {
    layer_free(l);
    l = nullptr;
  }
  g_work = nullptr;
  info_step = 0;
  mes_page_clear();
  mes_win_off();
  evt_stop();
  se_free(se_one);
}

void info_msg_set(const char* text) {
  if (!g_work) return;
  box_show();
  line_set(g_work->layer[0], text);
  const int32_t n = text_len(text);
  // Each character moves the start 10 pixels left, half of its 20-pixel cell, which keeps the line
  // centred: 20 characters start at 420. Each full 30 characters raise the text by 10, so 34
  // characters give y 326 instead of 336.
  if (g_work->layer[0]) spr_show(g_work->line1, g_work->layer[0]->target, 10 * (62 - n), 336 - 10 * (n / 30), 0, 0, 640, 128, 32);
}

void info_msg_set2(const char* a, const char* b) {
  if (!g_work) return;
  box_show();
  line_set(g_work->layer[0], a);
  line_set(g_work->layer[1], b);
  // Only the first text's length sets the height of both lines: below 30 characters they stand at
  // 336 and 356, from 30 to 59 at 326 and 346.
  const int32_t la = text_len(a), lb = text_len(b), k = la / 30;
  if (g_work->layer[0]) spr_show(g_work->line1, g_work->layer[0]->target, 10 * (62 - la), 296 + 10 * (4 - k), 0, 0, 640, 128, 32);
  if (g_work->layer[1]) spr_show(g_work->line2, g_work->layer[1]->target, 10 * (62 - lb), 316 + 10 * (4 - k), 0, 0, 640, 128, 32);
}

// Only hides the sprites; they and the box texture are kept for the next message.
void info_msg_off() {
  if (!g_work) return;
  for (sprite_rec* s : {g_work->box, g_work->line1, g_work->line2, g_work->spare}) spr_hide(s);
}

void info_main() {
  // Must come before the g_work test: the ending releases the screen in its second step and then
  // goes on with g_work null.
  if (info_step >= kEndingSeq && info_step <= kEndingLeave) return ending_seq();
  if (!g_work) return;
  switch (info_step) {
    case 10: choose(); break;
    case 0:
      // Carrying out one piece of news can earn another, so the check runs before the screen
      // decides between step 10 and leaving.
      progress_check();
      info_step = info_chk() ? 10 : -1;
      break;
    case -1:
    case 10000:
      chrsel_change(chrsel_ret);
      chrsel_no = chrsel_ret;
      chrsel_step = 0;
      break;
    default: news_step(); break;
  }
}
