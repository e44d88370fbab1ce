// Match members (`btl_member`) and their technique records (`waza_rec`),
// built from the character records; effect families and timing groups of the
// effect codes; formations and the party computation.
#pragma once
#include <cstddef>
#include <cstdint>

#include "techniques/chr_rec.h"
#include "techniques/para_dat.h"

inline constexpr int MEMBER_WAZA_MAX = 32;
inline constexpr int MEMBER_NAME_MAX = 36;
inline constexpr int FORM_KIND_NUM = 7;
inline constexpr int FORM_ROW_NUM = 32;
// The technique kind (`waza_rec::kind`) of the riichi techniques.
inline constexpr int WAZA_KIND_RITI = 18;

// One technique of a member. Copied whole into the team's technique-in-use
// block and the computer's candidates, so its layout is fixed.
struct waza_rec {
  uint16_t in_use;
  uint16_t rsv2;
  uint32_t member_id;
  uint32_t team_id;
  uint32_t inst_id;
  char name[80];
  int16_t waza_id;
  int16_t variant;
  uint16_t kind;       // waza_kind of the effect code
  uint16_t code;       // waza_kouka_code
  uint32_t clv;        // CLV needed
  uint32_t sp;         // SP paid per use
  uint32_t gauge;      // percent; the gauge needed is gauge x clv x 5
  uint32_t use_cnt;
  uint8_t free_flag;
  uint8_t kouka_lv;    // effect level multiplier
  uint8_t rsv122[2];
  int32_t para[WAZA_PARA_NUM];
  uint32_t req[4];     // CLV, SP, 0, gauge needed, from the usability test
  uint32_t pending;    // nonzero: cannot be used yet
  uint32_t se;
  uint32_t serifu;
  uint32_t cpu_rate;
  uint32_t cpu_rate_riti;
  uint32_t cpu_rate_bonus;
  uint32_t cpu_pri;
  uint32_t mask;       // member slot bits that may use it
  uint32_t work[17];   // work fields of the technique rules
};
static_assert(offsetof(waza_rec, name) == 16);
static_assert(offsetof(waza_rec, waza_id) == 96);
static_assert(offsetof(waza_rec, para) == 124);
static_assert(offsetof(waza_rec, mask) == 296);
static_assert(sizeof(waza_rec) == 368);

// One member of a team.
struct btl_member {
  uint32_t member_id;
  uint32_t team_id;
  uint32_t in_use;
  char name[MEMBER_NAME_MAX];
  uint32_t chr_id;
  uint32_t sp;
  uint32_t gauge;      // 500 make one CLV
  uint32_t sp_max;
  uint32_t cleared;
  uint32_t clv;
  uint32_t clv_max;
  uint32_t bar[2];     // technique use barred while either runs
  uint32_t poison;
  uint32_t form_cnt[FORM_KIND_NUM];
  uint32_t value[CHR_VAL_NUM];
  uint32_t factor[CHR_VAL_NUM];
  uint32_t member_val[CHR_VAL_NUM];
  uint32_t work[16];   // entry 6: dora charge bonus
  uint32_t waza_num;
  waza_rec waza[MEMBER_WAZA_MAX];
  waza_rec spare[2];
  uint32_t item_flag[CHR_ITEM_FLAGS];
  uint32_t slot_bit;
  uint32_t form_stage; // 0 base form, raised by form-changing techniques
  uint32_t mes_close;  // the draw scene closes the message window first
};
static_assert(offsetof(btl_member, name) == 12);
static_assert(offsetof(btl_member, value) == 116);
static_assert(offsetof(btl_member, waza) == 376);
static_assert(sizeof(btl_member) == 13924);

// Formation kinds of a member block.
enum form_kind : int { FORM_NONE, FORM_SP_COST, FORM_SP_RECOVER, FORM_GAUGE_COST, FORM_URA, FORM_EAST, FORM_SOUTH };

struct formation_blk {
  int16_t factor[CHR_PARA_NUM];
  int8_t kind[3];
};
extern const formation_blk formation_tbl[FORM_ROW_NUM][4];

int waza_kind_get(int code);
int waza_timing_get(int code);
// Appends technique `id` at `variant` to the member; nothing when the member
// is full or the id or variant has no row.
void waza_rec_add(btl_member* member, int id, int variant);
void btl_member_make(const chr_rec* rec, btl_member* member);
void party_para_set(int hero);
