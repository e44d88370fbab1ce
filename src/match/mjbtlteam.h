// The team record `mjbtlteam`, the match rules record `mj_rule`, the match
// driver record `kari_mastert`, the team set-up records and the team state
// numbers `pks`. Team records are copied whole between the match server and
// its clients and carried in match messages, so their layout is fixed and
// they refer to one another by registration ids, never by pointers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "techniques/btl_member.h"
#include "techniques/kouka.h"

inline constexpr int TEAM_MEMBER_MAX = 4;
inline constexpr int TEAM_MAX = 4;
inline constexpr int TEAM_NAME_MAX = 32;

// Registration ids, from the server slot id s of the team's client.
inline constexpr uint32_t TEAM_ID_BASE = 3840;
inline constexpr uint32_t WAZA_SPARE1_ID = 0x650000;
inline constexpr uint32_t WAZA_SPARE2_ID = 0x6F0000;
constexpr uint32_t team_id_of(uint32_t slot) { return slot + TEAM_ID_BASE; }
constexpr uint32_t member_id_of(uint32_t slot, int k) { return slot + 256u * uint32_t(k + 1); }
constexpr uint32_t waza_inst_id_of(uint32_t member_id, int j) { return member_id + 65536u * uint32_t(j + 1); }

// Team states other than the stat the team is in or must answer.
enum pks_no : uint32_t {
  PKS_ENTRY = 13,  // the registration reply arrived
  PKS_IDLE = 30,
  PKS_SEL1 = 37,   // first deal-time choice made
  PKS_SEL2 = 38,   // second deal-time choice made
};

// Computer call styles.
enum naki_style : uint32_t { NAKI_OFF, NAKI_RND, NAKI_AHO, NAKI_SPD, NAKI_ONI };

struct mjbtlteam {
  uint32_t in_use;
  int32_t member_num;
  int32_t member_num2;     // a second count of the members
  uint32_t cpu_flag;       // 1 computer player, 0 the human
  int32_t seat;            // index in the server's team array and of the seat record
  uint32_t pks;
  uint32_t form_row;       // the party set's formation row; 0 for computer teams
  uint32_t cpu_strength;   // from the opponent's parameter row
  uint32_t cpu_level;
  uint32_t naki_style;
  uint32_t hands_played;
  uint32_t player_id;      // server slot id of the registering client
  char name[TEAM_NAME_MAX];
  int32_t ten;             // starting points
  uint32_t win_bonus;      // points for beating this team
  uint32_t team_chr;       // the character of a one-member four-seat team
  uint32_t team_id;        // player id + 3,840
  btl_member member[TEAM_MEMBER_MAX];
  team_waza_blk waza;
};
static_assert(offsetof(mjbtlteam, pks) == 20);
static_assert(offsetof(mjbtlteam, player_id) == 44);
static_assert(offsetof(mjbtlteam, name) == 48);
static_assert(offsetof(mjbtlteam, team_id) == 92);
static_assert(offsetof(mjbtlteam, member) == 96);
static_assert(offsetof(mjbtlteam, waza) == 55792);
static_assert(offsetof(mjbtlteam, waza) + offsetof(team_waza_blk, work) + KOUKA_WORK_SIZE == 89208,
              "the effect work area runs to the end of the record");
static_assert(sizeof(mjbtlteam) == 89208);

// The valid members of a team: the member count, bounded by the record,
// since counts arrive in copied images.
inline int team_member_num(const mjbtlteam* t) {
  if (!t || t->member_num <= 0) return 0;
  return t->member_num < TEAM_MEMBER_MAX ? t->member_num : TEAM_MEMBER_MAX;
}

inline constexpr int BGM_NONE_ABOVE = 5;  // music indexes 0..5; above plays nothing

// The rules record of a match, 97 words.
struct mj_rule_rec {
  uint32_t seats;      // 2 or 4
  uint32_t mode;       // 1 two seats, 2 four seats
  uint32_t skip;       // reserved, 0
  uint32_t bgm_now;    // working word of the driver's copy
  uint32_t bgm;        // 2 two seats, 3 four seats
  uint32_t bgm_riti;   // 4 or 5
  uint32_t rsv[89];
  uint32_t work[2];    // round-start display and nullified-technique words
};
static_assert(offsetof(mj_rule_rec, rsv) == 24);
static_assert(offsetof(mj_rule_rec, work) == 380);
static_assert(sizeof(mj_rule_rec) == 388);

// The match driver record: what the server asks of the own seat's client.
enum kari_mode : uint32_t { KARI_NONE, KARI_DRAW, KARI_ACT };
struct kari_mastert {
  uint32_t mode;     // kari_mode
  uint32_t rsv;
  uint32_t draw_stat;
  uint32_t act_stat;
};
static_assert(sizeof(kari_mastert) == 16);

// Team set-up records, one per seat: A is the human's team at the own seat.
enum team_set_no : int { TEAM_A, TEAM_B, TEAM_C, TEAM_D };
extern mjbtlteam team_set[TEAM_MAX];
extern mj_rule_rec mj_rule;
// Allocated by the match driver at match start, null outside a match.
extern kari_mastert* kari_mas_rec;

// Fills a set-up record with a team of up to four named members; empty names
// leave no gap. Null names count as empty.
void team_entry_set(mjbtlteam* team, uint32_t cpu_flag, int32_t ten, const char* name, const char* m1,
                    const char* m2, const char* m3, const char* m4);
// The default four-seat line-up the title screen starts with.
void match_set_test();
