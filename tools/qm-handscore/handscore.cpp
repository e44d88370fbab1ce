#include "handscore.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "rules/agari.h"
#include "rules/rk3_sys.h"
#include "rules/seisan.h"
#include "rules/ten.h"

using nlohmann::json;

namespace {

struct bad_input : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Hands out a distinct copy number per kind, refusing a fifth tile.
struct copy_pool {
  int used[PAI_KINDS + 1] = {};
  pai take(int kind) {
    if (used[kind] >= 4) throw bad_input("more than four tiles of kind " + std::to_string(kind));
    return pai_make(kind, used[kind]++);
  }
  // Indicators are shown tiles too, but a crowded kind must not refuse the line.
  pai take_any(int kind) { return used[kind] < 4 ? take(kind) : pai_make(kind, 3); }
};

int kind_of(const json& v, const char* what) {
  if (!v.is_number_integer()) throw bad_input(std::string(what) + ": tile kinds are integers 1..34");
  int k = v.get<int>();
  if (k < 1 || k > PAI_KINDS) throw bad_input(std::string(what) + ": tile kind out of range 1..34");
  return k;
}

std::vector<int> kinds_of(const json& in, const char* key) {
  std::vector<int> out;
  if (!in.contains(key)) return out;
  const json& a = in[key];
  if (!a.is_array()) throw bad_input(std::string(key) + " must be a list of tile kinds");
  for (const json& v : a) out.push_back(kind_of(v, key));
  return out;
}

bool flag_of(const json& in, const char* key) {
  if (!in.contains(key)) return false;
  if (!in[key].is_boolean()) throw bad_input(std::string(key) + " must be true or false");
  return in[key].get<bool>();
}

int int_of(const json& in, const char* key, int lo, int hi) {
  if (!in.contains(key)) return 0;
  if (!in[key].is_number_integer()) throw bad_input(std::string(key) + " must be an integer");
  int v = in[key].get<int>();
  if (v < lo || v > hi) throw bad_input(std::string(key) + " out of range");
  return v;
}

struct meld_in {
  int type;
  std::vector<int> kinds;
};

meld_in meld_of(const json& m) {
  if (!m.is_object() || !m.contains("type") || !m["type"].is_string())
    throw bad_input("a meld needs a type");
  static const struct { const char* name; int type, size; } kTypes[] = {
      {"ankan", NAKI_ANKAN, 4}, {"chi", NAKI_CHI, 3}, {"pon", NAKI_PON, 3},
      {"minkan", NAKI_MINKAN, 4}, {"kakan", NAKI_KAKAN, 4}};
  std::string t = m["type"].get<std::string>();
  for (const auto& d : kTypes) {
    if (t != d.name) continue;
    meld_in out{d.type, kinds_of(m, "kinds")};
    if (int(out.kinds.size()) != d.size) throw bad_input(t + " needs " + std::to_string(d.size) + " kinds");
    std::sort(out.kinds.begin(), out.kinds.end());
    bool same = std::all_of(out.kinds.begin(), out.kinds.end(), [&](int k) { return k == out.kinds[0]; });
    bool run = out.kinds[0] < PAI_TON && pai_num(out.kinds[0]) <= 7 && out.kinds[1] == out.kinds[0] + 1 &&
               out.kinds[2] == out.kinds[0] + 2;
    if (d.type == NAKI_CHI ? !run : !same) throw bad_input(t + " kinds do not form the set");
    return out;
  }
  throw bad_input("unknown meld type " + t);
}

void melds_set(seki_rec* k, const std::vector<meld_in>& melds, copy_pool& pool) {
  k->naki_num = int32_t(melds.size());
  for (size_t i = 0; i < melds.size(); ++i) {
    naki_opt& n = k->naki[i];
    n.type = uint8_t(melds[i].type);
    n.count = uint8_t(melds[i].kinds.size());
    n.from = n.type == NAKI_ANKAN ? 0 : n.type == NAKI_KAKAN ? k->seat : 1;
    for (size_t j = 0; j < melds[i].kinds.size(); ++j) n.hai[j] = pool.take(melds[i].kinds[j]);
    n.key = n.type == NAKI_ANKAN ? 0 : n.hai[0];
  }
}

// Riichi, the first turn and the discard counts the yaku tests read.
void turn_state_set(seki_rec* k, const json& in) {
  int riichi = int_of(in, "riichi", 0, 2);
  bool ippatsu = flag_of(in, "ippatsu");
  bool first = flag_of(in, "tenhou") || flag_of(in, "chiihou") || flag_of(in, "renhou");
  k->first_turn = first ? 1 : 0;
  k->sute_num = first ? 0 : 5;
  k->writi_ok = riichi == 2 ? 1 : 0;
  if (riichi) {
    k->riti = 1;
    k->riti_sute_num = int8_t(riichi == 2 ? 0 : 2);
    k->sute_num = uint8_t(k->riti_sute_num + (ippatsu ? 1 : 3));
  }
  k->ippatsu = ippatsu ? 1 : 0;
  k->tumo = flag_of(in, "tsumo") ? 1 : 0;
  k->ron = k->tumo ? 0 : 1;
  k->rinsyan = flag_of(in, "rinshan") ? 1 : 0;
  k->chankan = flag_of(in, "chankan") ? 1 : 0;
}

void indicators_set(rk3_sys* s, const json& in, copy_pool& pool) {
  std::vector<int> dora = kinds_of(in, "dora_indicators"), ura = kinds_of(in, "ura_indicators");
  if (dora.size() > 5 || ura.size() > dora.size())
    throw bad_input("at most five dora indicators, and no more ura indicators than dora indicators");
  s->dora_pos = 126;
  s->dora_num = int32_t(dora.size());
  for (size_t n = 0; n < dora.size(); ++n) {
    s->yama[(126 + 2 * n) % YAMA_CELLS] = {pool.take_any(dora[n]), 2, NONE_OWNER, 0};
    if (n < ura.size()) s->yama[(127 + 2 * n) % YAMA_CELLS] = {pool.take_any(ura[n]), 1, NONE_OWNER, 0};
  }
}

seki_rec* situation_set(const json& in) {
  if (!in.is_object()) throw bad_input("a line must hold one JSON object");
  if (!in.contains("concealed") || !in.contains("win")) throw bad_input("concealed and win are required");
  std::vector<int> hand = kinds_of(in, "concealed");
  int win = kind_of(in["win"], "win");
  std::vector<meld_in> melds;
  if (in.contains("melds")) {
    if (!in["melds"].is_array() || in["melds"].size() > 4) throw bad_input("melds must be a list of at most four");
    for (const json& m : in["melds"]) melds.push_back(meld_of(m));
  }
  if (int(hand.size()) != 13 - 3 * int(melds.size()))
    throw bad_input("concealed must hold 13 - 3 x melds tiles");
  int round_wind = int_of(in, "round_wind", 0, 3), seat_wind = int_of(in, "seat_wind", 0, 3);

  rk3_sys_init(2);
  seki_set(0, 1);
  rk3_sys* s = rk3();
  s->bakaze = uint8_t(round_wind);
  s->honba = uint8_t(int_of(in, "honba", 0, 255));
  s->riti_sticks = uint8_t(int_of(in, "sticks", 0, 255));
  seki_rec* k = &s->seki[0];
  k->ten = k->ten_start = 25000;
  k->kaze = uint8_t(seat_wind);
  k->oya_flag = seat_wind == 0 ? 0 : 1;
  copy_pool pool;
  melds_set(k, melds, pool);
  std::sort(hand.begin(), hand.end());
  for (size_t i = 0; i < hand.size(); ++i) k->tehai[i] = pool.take(hand[i]);
  k->tehai[hand.size()] = pool.take(win);
  turn_state_set(k, in);
  s->drawable = 70;
  bool last = k->tumo ? flag_of(in, "haitei") : flag_of(in, "houtei");
  s->drawn = last ? 70 : 20;
  indicators_set(s, in, pool);
  return k;
}

json answer(seki_rec* k) {
  json out = {{"agari", false}, {"yaku", json::array()}, {"han", 0}, {"fu", 0}, {"yakuman", 0},
              {"rank", 0}, {"points", 0}, {"tsumo_split", {0, 0}}};
  if (!agari_chk(k) || !agari_ten_best(k)) return out;
  const agari_kekka& e = k->kekka;
  out["agari"] = true;
  for (int i = 0; i < e.yaku_num; ++i) out["yaku"].push_back({e.yaku[i].id, e.yaku[i].value});
  out["han"] = e.han;
  out["fu"] = e.fu;
  out["yakuman"] = e.yakuman_num;
  out["rank"] = e.ten_rank;
  out["points"] = e.ten;
  if (k->tumo) {
    int32_t oya = 0, ko = 0;
    tumo_shares(e.ten, k->oya_flag == 0, &oya, &ko);
    out["tsumo_split"] = {oya, ko};
  }
  return out;
}

}  // namespace

std::string handscore_line(const std::string& line) {
  json in = json::parse(line, nullptr, false);
  if (in.is_discarded()) return json{{"error", "not a JSON object"}}.dump();
  try {
    return answer(situation_set(in)).dump();
  } catch (const bad_input& e) {
    return json{{"error", e.what()}}.dump();
  } catch (const json::exception& e) {
    return json{{"error", e.what()}}.dump();
  }
}
