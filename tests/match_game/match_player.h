// A player at the mouse for the human's seat: each frame it looks at what
// the match screen has open (the hand-tile cursor, a selection window) and
// answers as a person would, by pointing at the tile or row on the 1280x720
// picture and clicking, or by a right click to step back. It decides with
// the computer player's judgement but answers only through the screen.
#pragma once
#include <cstdint>

#include "base/hit.h"
#include "match/cpu.h"
#include "match/match_drv.h"
#include "presentation/haisel.h"
#include "presentation/selwin.h"
#include "rules/hai_query.h"
#include "rules/naki.h"
#include "rules/riti.h"

struct match_player {
  // What the mouse does this frame.
  struct hand_state {
    int32_t x = 640, y = 60;
    bool left = false, right = false;
  };

  // Counters of what the player did through the screen.
  int discards = 0;      // hand slots clicked to discard
  int riti_rows = 0;     // riichi rows chosen in the commands window
  int call_windows = 0;  // call windows answered
  int calls = 0;         // chi, pon or kan rows taken
  int wins = 0;          // tsumo, ron or robbing-kan rows taken
  int deals = 0;         // deal rows taken
  // Whether pons the computer would not make are taken too (every other one
  // offered), so that the meld choice is played even for a team that never
  // calls.
  bool extra_pons = true;
  // A technique the player uses wherever a window offers it usable (0:
  // none): its row in the deal-time, commands, tile-pick and guard windows,
  // or, with via_list, the row that opens the technique list and its row
  // there. A second one (waza_id2) is used the same way where the window
  // offers it and not the first.
  int waza_id = 0, waza_id2 = 0;
  bool via_list = false;
  int waza_rows = 0;   // technique rows taken
  int list_rows = 0;   // technique lists opened
  int waza_tiles = 0;  // tiles marked or picked for a technique
  // Per window kind: the windows that came up, and those answered by a
  // technique's row.
  static constexpr int KINDS = 32;
  int opened[KINDS] = {}, waza_taken[KINDS] = {};

  // The mouse for this frame; call once a frame before the input is read.
  hand_state step() {
    if (selwin_cur != shown) {
      shown = selwin_cur;
      if (shown && shown->kind >= 0 && shown->kind < KINDS) ++opened[shown->kind];
    }
    hand_state h = at;
    h.left = h.right = false;
    switch (phase) {
      case 1:  // the pointer rests a frame on its place: the screen shows what it points at
        phase = 2;
        return at = h, h;
      case 2:  // press
        h.left = press_left, h.right = !press_left;
        phase = 3;
        return at = h, h;
      case 3:  // release, then wait a frame for the screen to move on
        phase = 4;
        return at = h, h;
      case 4:
        phase = 0;
        return at = h, h;
      default:
        break;
    }
    if (plan(h.x, h.y, press_left)) phase = 1;
    at = h;
    return h;
  }

 private:
  hand_state at;
  const selwin* shown = nullptr;  // the window last seen open
  int phase = 0;
  bool press_left = true;
  int32_t tried_drawn = -1;  // the draw count at which the commands window was opened
  int32_t last_slot = -1, same_slot = 0;
  int idle = 0;
  int pon_offers = 0;

  static mjgamechr* own() { return mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr; }

  static bool row_center(const selwin* w, int code, int32_t& x, int32_t& y) {
    for (int i = 0; i < w->rows; ++i) {
      const selwin_row& r = w->row[i];
      if (r.type == SW_ROW_CMD && r.code == code && r.state == SW_ST_OK) {
        x = r.x + w->cw / 2, y = r.y + w->py / 2;
        return true;
      }
    }
    return false;
  }

  // The usable row of technique ID in the window.
  static bool waza_row(const selwin* w, int id, int32_t& x, int32_t& y) {
    for (int i = 0; id && i < w->rows; ++i) {
      const selwin_row& r = w->row[i];
      if (r.type == SW_ROW_WAZA && r.waza && r.waza->waza_id == id && r.state == SW_ST_OK) {
        x = r.x + w->cw / 2, y = r.y + w->py / 2;
        return true;
      }
    }
    return false;
  }
  bool waza_row(const selwin* w, int32_t& x, int32_t& y) const {
    return waza_row(w, waza_id, x, y) || waza_row(w, waza_id2, x, y);
  }

  // The technique's row where the window offers it; the list first when the
  // player goes through it.
  bool technique(selwin* w, int32_t& x, int32_t& y) {
    if (!waza_row(w, x, y)) return false;
    if (w->kind != 20 && via_list && row_center(w, SW_CMD_WAZA_LIST, x, y)) {
      ++list_rows;
      return true;
    }
    ++waza_rows;
    if (w->kind >= 0 && w->kind < KINDS) ++waza_taken[w->kind];
    return true;
  }

  bool window(selwin* w, int32_t& x, int32_t& y, bool& left) {
    mjgamechr* c = w->chr;
    left = true;
    // The deal, the commands, the tile-pick technique, the list, and the
    // guard windows against an opponent's ron, call, kan, tsumo or riichi.
    const bool offers = w->kind == 1 || w->kind == 2 || w->kind == 16 || w->kind == 20 || w->kind == 13 ||
                        w->kind == 14 || w->kind == 15 || w->kind == 22 || w->kind == 23;
    if (offers && technique(w, x, y)) return true;
    auto take = [&](int code, int& counter) {
      if (!row_center(w, code, x, y)) return false;
      ++counter;
      return true;
    };
    auto cancel = [&] {
      left = false;
      return true;
    };
    switch (w->kind) {
      case 1: return take(SW_CMD_HAIPAI, deals) || cancel();
      case 2:
        if (take(SW_CMD_TUMO, wins) || take(SW_CMD_RITI, riti_rows) || take(SW_CMD_KAN, calls)) return true;
        return cancel();
      case 3: {
        ++call_windows;
        if (take(SW_CMD_RON, wins)) return true;
        const int r = c ? cpu_naki_chk(c) : 0;
        // Besides the computer's calls, every other pon offered is taken.
        const bool pon = r == CPU_PON || (extra_pons && row_center(w, SW_CMD_PON, x, y) && ++pon_offers % 2 == 1);
        if (pon && (take(SW_CMD_KAN, calls) || take(SW_CMD_PON, calls))) return true;
        if (r == CPU_CHI && take(SW_CMD_CHI, calls)) return true;
        return cancel();
      }
      case 4: return take(SW_CMD_CHANKAN, wins) || cancel();
      case 5:
        if (w->mentu_menu && w->mentu_menu->count > 0) {
          const hit_data& b = w->mentu_menu->buttons[0];
          x = b.x + b.width / 2, y = b.y + b.height / 2;
          return true;
        }
        return cancel();
      default:
        if (selwin_grid_kind(w->kind))
          for (int i = 0; i < w->rows; ++i)
            if (w->row[i].selectable && w->row[i].state != SW_ST_OK) {
              x = w->row[i].x + w->cw / 2, y = w->row[i].y + 30;
              if (w->kind != 10) ++waza_tiles;
              return true;
            }
        return cancel();
    }
  }

  bool cursor(haisel_rec* hs, int32_t& x, int32_t& y, bool& left) {
    mjgamechr* c = hs->chr;
    seki_rec* h = c ? c->hand : nullptr;
    if (!h || !hs->menu) return false;
    const int n = tehai_cnt(c);
    rk3_sys* s = rk3();
    const int32_t drawn = s ? s->drawn : 0;
    // Something to declare: step back into the commands window once a draw.
    const bool waza_on = c->team && c->team->waza.use.in_use;
    if (hs->purpose == 0 && tried_drawn != drawn && !waza_on &&
        (waza_id || waza_id2 || tumo_agari_chk(h) || (!h->riti && riti_chk(h)) ||
         (ankan_chk(h) && h->opt_num > 0))) {
      tried_drawn = drawn;
      left = false;
      return true;
    }
    // Marking own tiles for a technique: one tile, then the right button ends.
    if (hs->purpose == 2 || hs->purpose == 3) {
      int marked = 0;
      for (uint8_t m : c->mark) marked += m ? 1 : 0;
      if (marked) {
        left = false;
        return true;
      }
    }
    int slot = n;
    bool marks = false;
    for (int i = 0; i <= n && i < MARK_SLOTS; ++i) marks = marks || (c->mark[i] && h->tehai[i]);
    if (hs->purpose == 0 && marks && !h->riti) {
      // A technique's discard offers the marked slots: one of them goes.
      for (int i = 0; i <= n && i < MARK_SLOTS; ++i)
        if (c->mark[i] && h->tehai[i]) slot = i;
    } else if (hs->purpose == 1) {
      riti_hai_chk(h);
      for (int i = 0; i <= n; ++i)
        if (h->riti_hai[i] && h->tehai[i]) {
          slot = i;
          break;
        }
    } else if (!h->riti) {
      const int k = cpu_sute(c);
      if (k >= 0 && k <= n && h->tehai[k]) slot = k;
    }
    // A tile the hand may not let go of: walk to the next one.
    same_slot = slot == last_slot ? same_slot + 1 : 0;
    last_slot = slot;
    if (same_slot > 2) slot = (slot + same_slot - 2) % (n + 1);
    for (int i = 0; i < hs->menu->count; ++i) {
      const hit_data& b = hs->menu->buttons[i];
      if (b.user1 != slot) continue;
      x = b.x + b.width / 2, y = b.y + b.height / 2;
      left = true;
      if (hs->purpose == 0 || hs->purpose == 1)
        ++discards;
      else
        ++waza_tiles;
      return true;
    }
    return false;
  }

  bool plan(int32_t& x, int32_t& y, bool& left) {
    if (selwin* w = selwin_cur) return idle = 0, window(w, x, y, left);
    if (haisel_rec* hs = haisel_cur) return idle = 0, cursor(hs, x, y, left);
    // Nothing open while the seat must act (the draw waits for a press):
    // a click away from every button.
    mjgamechr* c = own();
    if (!kari_mas_rec || kari_mas_rec->mode != KARI_ACT || !c || !c->team || c->team->pks == PKS_IDLE) return false;
    if (++idle < 3) return false;
    idle = 0;
    x = 640, y = 60, left = true;
    return true;
  }
};
