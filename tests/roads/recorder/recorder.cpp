// The game with a player at the screen for the human's seat, to record a
// scripted-input file for the road tests: QM_INPUT names the script that
// leads into the match; in the match the player of match_player.h looks at
// the open window or hand cursor each frame and answers by pointing and
// clicking; after it, the screens are clicked through. Every event it makes
// is written to QM_RECORD as a QM_INPUT line, so that the script and these
// lines, played by the game itself, take the same road.
#include <cstdio>
#include <cstdlib>

#include "base/input_play.h"
#include "frontend/scene.h"
#include "match/ser_mng.h"
#include "match_game/match_player.h"
#include "platform/input_file.h"
#include "rules/game_rand.h"

namespace {

match_player g_player;
FILE* g_out = nullptr;
bool g_match_seen = false;
int32_t g_x = -1, g_y = -1;
int64_t g_quiet = 0;
int64_t g_from = 0;

void add(int64_t frame, input_file_kind kind, int32_t x, int32_t y) {
  input_file_event e;
  e.frame = frame, e.kind = kind, e.x = x, e.y = y;
  input_play_add(e);
  static const char* const names[] = {"key", "move", "click", "rclick", "wheel"};
  std::fprintf(g_out, "%lld %s %d %d\n", static_cast<long long>(frame), names[int(kind)], x, y);
  std::fflush(g_out);
}

void plan(int64_t frame) {
  if (frame < g_from) return;
  if (scene_no == 36 && ser_tbl) {
    g_match_seen = true;
    // The player judges with the computer player's choices, which draw from
    // the game's generator and mark the seat's slot: neither may change the
    // game, or the script alone would take another road.
    const game_rand_state r = game_rand_state_get();
    mjgamechr* c = mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr;
    const int32_t slot = c ? c->sel_slot : 0;
    const int rows = g_player.waza_rows;
    const int kind = selwin_cur ? selwin_cur->kind : 0;
    // The guard windows (against a ron, call, kan, tsumo or riichi) are
    // rare: say where each opened, so that a recording can be chosen by them.
    const bool guard = kind == 13 || kind == 14 || kind == 15 || kind == 22 || kind == 23;
    const int opened = guard ? g_player.opened[kind] : 0;
    const match_player::hand_state h = g_player.step();
    if (guard && g_player.opened[kind] != opened)
      std::fprintf(stderr, "recorder: frame %lld guard window kind %d\n", static_cast<long long>(frame), kind);
    if (g_player.waza_rows != rows)
      std::fprintf(stderr, "recorder: frame %lld technique row in window kind %d\n", static_cast<long long>(frame),
                   kind);
    game_rand_state_set(r);
    if (c) c->sel_slot = slot;
    if (h.x != g_x || h.y != g_y) add(frame, input_file_kind::move, h.x, h.y), g_quiet = 0;
    if (h.left || h.right) add(frame - 1, h.left ? input_file_kind::click : input_file_kind::rclick, h.x, h.y);
    g_x = h.x, g_y = h.y;
    // Screens that wait for a press (the win and score screens): a click
    // away from the hand after a quiet while.
    if (++g_quiet > 150) {
      add(frame, input_file_kind::click, 640, 360);
      g_x = 640, g_y = 360, g_quiet = 0;
    }
    return;
  }
  if (g_match_seen && frame % 90 == 0) add(frame, input_file_kind::click, 640, 360), g_x = 640, g_y = 360;
}

struct install {
  install() {
    const char* path = std::getenv("QM_RECORD");
    if (!path || !*path) return;
    g_out = std::fopen(path, "w");
    if (!g_out) {
      std::fprintf(stderr, "QM_RECORD: cannot write %s\n", path);
      std::exit(2);
    }
    // QM_RECORD_WAZA=ID: a technique the player uses wherever a window
    // offers it usable.
    if (const char* w = std::getenv("QM_RECORD_WAZA")) g_player.waza_id = std::atoi(w);
    // QM_RECORD_FROM=FRAME: the player takes over from that frame, so that
    // a script that already holds a whole match leads into the next one.
    if (const char* f = std::getenv("QM_RECORD_FROM")) g_from = std::atoll(f);
    input_play_set_planner(plan);
  }
} g_install;

}  // namespace
