// Texts of the effect messages: bounded building, the bonus list and the
// shared bonus and penalty pieces.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/mes_dat.h"
#include "techniques/kouka_set.h"

namespace {

size_t room(const char* out) { return KOUKA_TEXT_WORK - std::strlen(out); }

bool sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

struct bonus_piece {
  int para;
  const char* label;
};
constexpr bonus_piece kBonus[] = {
    {KP_TENPAI, "テンパイが＋"}, {KP_RITI1, "リーチ１発が＋"}, {KP_TUMO, "ツモアガリが＋"}, {KP_URA, "裏ドラが＋"}};

// The bonus pieces, joined by "、"; answers how many were written.
int bonus_pieces(const waza_rec* w, char* out) {
  int n = 0;
  for (const bonus_piece& b : kBonus) {
    const int32_t v = kouka_para(w, b.para);
    if (!v) continue;
    if (n++) kouka_text_cat(out, "、");
    kouka_text_cat(out, b.label);
    kouka_num_cat(out, v);
    kouka_text_cat(out, "％");
  }
  return n;
}

// name + what + v + tail; a null name is left out.
void piece(char* out, const char* name, const char* what, int32_t v, const char* tail) {
  if (name) kouka_name_cat(out, name);
  kouka_text_cat(out, what);
  kouka_num_cat(out, v);
  kouka_text_cat(out, tail);
}

struct cut_piece {
  int para;
  const char* what;
  bool pct;
};
constexpr cut_piece kCut[] = {{KP_GAUGE_PCT, "のＣゲージを", true}, {KP_SP_PCT, "のＳＰを", true}, {KP_SP, "のＳＰを", false}};

// The gauge and SP cuts, each closed as a sentence for the team; answers how
// many were written.
int cut_pieces(const waza_rec* w, const char* xn, char* out, bool team) {
  int n = 0;
  for (const cut_piece& c : kCut) {
    const int32_t v = kouka_para(w, c.para);
    if (!v) continue;
    piece(out, xn, c.what, v, c.pct ? (team ? "％削った！！" : "％") : (team ? "削った！！" : ""));
    ++n;
  }
  return n;
}

// The penalty part on one member; answers 1 when it wrote anything.
int penalty_one(const waza_rec* w, const char* xn, char* out) {
  const int32_t stop = kouka_para(w, KP_STOP), poison = kouka_para(w, KP_POISON);
  if (!cut_pieces(w, xn, out, false)) {
    if (stop) return piece(out, xn, "を", stop, "回ツモる間、行動を停止させた！！"), 1;
    if (poison) return piece(out, xn, "を", poison, "回ツモる間、毒の状態にさせた！！"), 1;
    return 0;
  }
  if (stop)
    piece(out, nullptr, "削り、", stop, "回ツモる間、行動を停止させた！！");
  else if (poison)
    piece(out, nullptr, "削り、", poison, "回ツモる間、毒の状態にさせた！！");
  else
    kouka_text_cat(out, "削った！！");
  return 1;
}

}  // namespace

void kouka_text_cat(char* out, const char* s) {
  if (!s) return;
  const size_t n = std::strlen(s);
  if (n < room(out)) std::memcpy(out + std::strlen(out), s, n + 1);
}

void kouka_name_cat(char* out, const char* name) {
  // Names are short; one that would not fit with its padding is left out.
  if (name && std::strlen(name) + 3 < room(out)) zen_str_cat(out, name, 1);
}

void kouka_num_cat(char* out, int32_t v) {
  char buf[64] = {};
  zen_num_cat(buf, v, 1);
  kouka_text_cat(out, buf);
}

void kouka_text_set(kouka_app& a, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(a.text, sizeof a.text, fmt, ap);
  va_end(ap);
}

const char* kouka_phase_name(uint32_t phase) {
  switch (phase) {
    case 6: return "リーチ";
    case 7: return "鳴き？";
    case 8: return "チー";
    case 9: return "ポン";
    case 10: case 11: case 12: return "カン";
    case 13: return "ロン";
    case 14: return "ツモ";
    default: return "ＸＸＸ";
  }
}

void kouka_text_none(kouka_app& a) { kouka_text_set(a, "%sは%sを使ったが効果がなかった…", a.m->name, a.w->name); }

int kouka_bonus_list(const waza_rec* w, char* out) {
  out[0] = 0;
  if (!w) return 0;
  const int n = bonus_pieces(w, out);
  kouka_text_cat(out, "された！！");
  return n;
}

int kouka_mes_para(const waza_rec* w, const btl_member* x, char* out) {
  out[0] = 0;
  if (!w) return 0;
  int res = 0;
  if (bonus_pieces(w, out)) {
    kouka_text_cat(out, "された！！CR");
    res |= 1;
  }
  const char* xn = x ? x->name : "";
  if (kouka_para(w, KP_ONE) ? penalty_one(w, xn, out) : cut_pieces(w, xn, out, true)) res |= 2;
  return res;
}

void kouka_mes_put(kouka_app& a) {
  if (!a.t) return;
  char* dst = a.t->waza.mes.text;
  size_t n = 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(a.text);
  // Copy whole characters only, leaving room for the terminator.
  while (s[n]) {
    const size_t len = sjis_lead(s[n]) && s[n + 1] ? 2 : 1;
    if (n + len >= size_t(KOUKA_MES_TEXT)) break;
    n += len;
  }
  std::memcpy(dst, a.text, n);
  dst[n] = 0;
}
