// The logo shown between a fade-in and a fade-out after start-up, and the
// title with its three-button menu: new game, load, exit.
#pragma once
#include <cstdint>

struct sprite_rec;
struct tex_rec;
struct waku_win;

inline constexpr int32_t kLogoCount = 30;

enum TitleRequest : int32_t { TITLE_REQ_NONE = 0, TITLE_REQ_LOAD = 1, TITLE_REQ_EXIT = 2, TITLE_REQ_NEW = 4 };
enum TitleButton : int32_t { TITLE_BTN_NEW = 0, TITLE_BTN_LOAD = 1, TITLE_BTN_EXIT = 2 };
inline constexpr int32_t kTitleButtonW = 300, kTitleButtonH = 60;
inline constexpr int32_t kTitleButtonX = 900, kTitleButtonY = 400, kTitleButtonStep = 60;

struct logo_work {
  tex_rec* tex;
  sprite_rec* sprite;
  int32_t count;
};
extern logo_work logo;

struct title_work {
  tex_rec* tex;
  sprite_rec* sprite;
  int32_t step;
  waku_win* win;
  sprite_rec* button[3];
  int32_t menu_step;  // 0, or 90 once the title step has moved on
  int32_t request;    // TitleRequest
  char player_name[16];
};
extern title_work title;

// A shown sprite of the whole picture at (0, 0), priority 0; null when the pool is full.
sprite_rec* picture_sprite_make(tex_rec* t);

void logo_init();
void logo_main();
void logo_free();

void title_init();
void title_main();
void title_free();
void title_menu_make();
void title_menu_main();
void title_menu_free();
