/*
 * Holds the match's shared team and rules records and fills them with a fixed four-seat test
 * line-up. Names are copied into the records, so the callers' strings need not outlive the call.
 */
#include "match/mjbtlteam.h"

#include <cstring>
#include <initializer_list>

mjbtlteam team_set[TEAM_MAX];
mj_rule_rec mj_rule;
kari_mastert* kari_mas_rec = nullptr;

namespace {

// Copies a name and always terminates it; a longer name is cut.
void name_copy(char* dst, size_t size, const char* src) {
  std::strncpy(dst, src, size - 1);
  dst[size - 1] = 0;
}

}  // namespace

// Writes just the fields below and leaves the rest of the record alone, so match_set_test zeroes
// the records first.
void team_entry_set(mjbtlteam* team, uint32_t cpu_flag, int32_t ten, const char* name, const char* m1,
                    const char* m2, const char* m3, const char* m4) {
  if (!team) return;
  team->in_use = 1;
  team->cpu_flag = cpu_flag;
  team->ten = ten;
  name_copy(team->name, sizeof team->name, name ? name : "");
  team->member_num = 0;
  for (const char* m : {m1, m2, m3, m4}) {
    // A null or empty name is skipped without a gap: names 1 and 3 alone become members 0 and 1.
    if (!m || !*m) continue;
    btl_member* mem = &team->member[team->member_num++];
    name_copy(mem->name, sizeof mem->name, m);
  }
}

void match_set_test() {
  std::memset(&mj_rule, 0, sizeof mj_rule);
  mj_rule.seats = 4;
  mj_rule.mode = 2;
  mj_rule.skip = 0;
  std::memset(team_set, 0, sizeof team_set);
  team_entry_set(&team_set[TEAM_A], 0, 25000, "チームＡ", "Ａ１", "Ａ２", "Ａ３", "Ａ４");
  team_entry_set(&team_set[TEAM_B], 1, 30000, "チームＢ", "Ｂ１", "Ｂ２", nullptr, nullptr);
  team_entry_set(&team_set[TEAM_C], 1, 40000, "チームＣ", "Ｃ１", nullptr, nullptr, nullptr);
  team_entry_set(&team_set[TEAM_D], 1, 50000, "チームＤ", "Ｄ１", nullptr, nullptr, nullptr);
}
