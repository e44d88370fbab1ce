// Number popups: short-lived markers of what a technique did to a member,
// an icon and mostly a number, stacked beside the member's place.
#pragma once
#include <cstdint>

struct btl_member;
struct sprite_rec;

inline constexpr int POPUP_NUM = 64;
inline constexpr int POPUP_LIFE = 640;  // 2/3 s in 1/960 s
inline constexpr int POPUP_JITTER_STEP = 80;

struct kouka_popup_rec {
  uint32_t in_use;
  int32_t value;
  int32_t type;   // 1..9: icons, digit colour and motion
  int32_t life;   // 1/960 s left
  int32_t param;  // types 1-3: nonzero picks the other icon
  int32_t member_id, team_id;
  int32_t x, y;
  int32_t place;  // order among the target's popups, the newest highest
  int32_t jx, jy; // jitter, -8..7
  sprite_rec* icon;
  sprite_rec* spr[5];  // digits; the first also carries the second icon
};

// One technique-effect result of a team, as the popups read it.
struct kouka_res {
  uint32_t member_id;
  int32_t kind;  // 1..12
  int32_t value_a;
  int32_t value_b;
  uint8_t code;  // 10: the effect was blocked
  uint8_t no_effect;
};

extern kouka_popup_rec kouka_popup[POPUP_NUM];
extern kouka_popup_rec* kouka_popup_idx[POPUP_NUM];
extern int32_t kouka_popup_clock;

// The new popup, or null when the pool is full or the member has no seat.
kouka_popup_rec* kouka_popup_set(int32_t value, const btl_member* target, int type, int param);
void kouka_popup_kouka(const kouka_res* res);
void kouka_popup_free(kouka_popup_rec* p);
int kouka_popup_index(int32_t member_id, int32_t team_id);
void kouka_popup_place(kouka_popup_rec* p, int place, int count);
void kouka_popup_draw(kouka_popup_rec* p, int jitter);
