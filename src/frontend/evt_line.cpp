// The event-script line parser: line forms, the keyword table and the
// argument tables (pictures, music, sounds, choices, flags, counts).
#include <cstdio>
#include <cstring>
#include <string>

#include "base/data_err.h"
#include "base/evt_cg.h"
#include "base/gameflag.h"
#include "base/log.h"
#include "base/mes_dat.h"
#include "base/save.h"
#include "chr_tbl.h"
#include "frontend/evt.h"

// Turns one script line into a command id and leaves its argument in the shared evt record, or in
// evt_cg_label for a picture. evt_line sorts out empty, text and end lines first, then looks the
// word up in evt_cmd and hands the argument to the helper for that kind of command. The helpers
// only parse: nothing is drawn or played here, and the player acts on the returned id and the
// stored fields. A field keeps its value until a later command of its kind or the player
// overwrites it, so it must be read right after the parse.
evt_rec evt;

// Searched from the top for an exact match. Several words may share an id, as "CG2" and "CG2_ON"
// both give 6. The end row's negative id stops the search before its null word reaches strcmp.
const evt_cmd_row evt_cmd[59] = {
    {"BG", EVT_BG},
    {"XCG", EVT_XCG},
    {"CG", 4},
    {"CG0", 4},
    {"CG0_ON", 4},
    {"CG1", 5},
    {"CG1_ON", 5},
    {"CG2", 6},
    {"CG2_ON", 6},
    {"CG3", 7},
    {"CG3_ON", 7},
    {"CG0_OFF", 8},
    {"CG1_OFF", 9},
    {"CG2_OFF", 10},
    {"CG3_OFF", 11},
    {"FADESET", EVT_FADESET},
    {"FADE_SET", EVT_FADESET},
    {"FADEIN", EVT_FADEIN},
    {"FADE_IN", EVT_FADEIN},
    {"FADEOUT", EVT_FADEOUT},
    {"FADE_OUT", EVT_FADEOUT},
    {"FADEOUT_BK", EVT_FADEOUT_BK},
    {"FADE_OUT_BK", EVT_FADEOUT_BK},
    {"FADEOUT_END", EVT_FADEOUT_END},
    {"FADE_OUT_END", EVT_FADEOUT_END},
    {"FADE_CRS_ON", EVT_FADE_CRS_ON},
    {"FADE_CRS_ST", EVT_FADE_CRS_ST},
    {"BGM", EVT_BGM},
    {"BGM_FADE_IN", EVT_BGM},
    {"BGMOFF", EVT_BGM_OFF},
    {"BGM_OFF", EVT_BGM_OFF},
    {"BGM_STOP", EVT_BGM_OFF},
    {"BGM_FADE_OUT", EVT_BGM_FADE_OUT},
    {"TYPE_I", EVT_TYPE_I},
    {"TYPE_N", EVT_TYPE_N},
    {"TYPE_R", EVT_TYPE_R},
    {"TYPE_C", EVT_TYPE_C},
    {"TYPE_H", EVT_TYPE_H},
    {"DRAW", EVT_DRAW},
    {"MES_OFF", EVT_MES_OFF},
    {"TITLE_GO", EVT_TITLE_GO},
    {"SE", EVT_SE},
    {"SE_ON", EVT_SE},
    {"SE_WAIT", EVT_SE_WAIT},
    {"JISIN", EVT_JISIN},
    {"SEL", EVT_SEL},
    {"EXT", EVT_EXT},
    {"EVENT_FLAG_ON", EVT_FLAG_ON},
    {"EVENT_FLAG_OFF", EVT_FLAG_OFF},
    {"M_ADD", EVT_M_ADD},
    {"MES_ADD", EVT_M_ADD},
    {"WORK_MES", EVT_WORK_MES},
    {"NEXT_MES", EVT_NEXT_MES},
    {"WAIT", EVT_WAIT},
    {"EVT_CHK_END", EVT_CHK_END},
    {"BGM_AUTOSTOP_OFF", EVT_AUTOSTOP_OFF},
    {"BGM_AUTOSTOP_ON", EVT_AUTOSTOP_ON},
    {"WAZA", EVT_WAZA},
    {nullptr, -1},
};

const evt_alias_row evt_se_alias[51] = {
    {"SEID_01", "01"}, {"SEID_02", "02"}, {"SEID_03", "03"}, {"SEID_04", "04"}, {"SEID_05", "05"},
    {"SEID_06", "06"}, {"SEID_07", "07"}, {"SEID_08", "08"}, {"SEID_09", "09"}, {"SEID_10", "10"},
    {"SEID_11", "11"}, {"SEID_12", "12"}, {"SEID_13", "13"}, {"SEID_14", "14"}, {"SEID_15", "15"},
    {"SEID_16", "16"}, {"SEID_17", "17"}, {"SEID_18", "18"}, {"SEID_20", "20"}, {"SEID_21", "21"},
    {"SEID_22", "22"}, {"SEID_23", "23"}, {"SEID_24", "24"}, {"SEID_25", "25"}, {"SEID_26", "26"},
    {"SEID_27", "27"}, {"SEID_28", "28"}, {"SEID_29", "29"}, {"SEID_30", "30"}, {"SEID_31", "31"},
    {"SEID_32", "32"}, {"SEID_33", "33"}, {"SEID_34", "34"}, {"SEID_35", "35"}, {"SEID_36", "36"},
    {"SEID_37", "37"}, {"SEID_38", "38"}, {"SEID_39", "39"}, {"SEID_40", "40"}, {"SEID_41", "41"},
    {"SEID_42", "42"}, {"SEID_43", "43"}, {"SEID_44", "44"}, {"SEID_45", "45"}, {"SEID_46", "46"},
    {"SEID_47", "47"}, {"SEID_48", "48"}, {"SEID_49", "49"}, {"SEID_50", "50"}, {"SEID_51", "51"},
    {"", nullptr},
};

// The index is the music number, so the order matters: "M08" is 7, "M08B" is 8 and "M09" is 9. A
// name put in the middle would shift every number after it.
const char* const evt_bgm_name[11] = {"M01", "M02", "M03", "M04", "M05", "M06",
                                      "M07", "M08", "M08B", "M09", "M10"};

namespace {

// The picture aliases, laid out from the character codes: stand pictures
// under the bare code, select faces, match faces, small faces, two sizes
// of small figures (their aliases begin "SD") and the scene pictures.
struct alias_store {
  // 153 is six families of 24 characters, 144 rows, plus nine single rows. make_aliases fills by a
  // running index without a bound check, so a new row needs this size and the 153 and 154 used
  // below raised with it.
  std::string label[153], alias[153];
};

alias_store make_aliases() {
  alias_store s;
  int n = 0;
  auto add = [&](std::string label, std::string alias) {
    s.label[n] = std::move(label);
    s.alias[n] = std::move(alias);
    ++n;
  };
  const struct {
    const char* label;
    const char* alias;
  } families[] = {{"CID_CHR_STAND_", ""},     {"CID_CHR_SEL_", "FACE_"},   {"CID_CHR_BTL_SEL_", "BTL_"},
                  {"CID_CHR_FACE32_", "FACE32_"}, {"CID_CHR_S_SD_00_", "SD_"}, {"CID_CHR_SD_00_", "SDL_"}};
  // Code 0 is skipped. Character c of family f lands in row 24 * f + c - 1, so "FACE_" with
  // character 3 is row 26.
  for (const auto& f : families)
    for (int c = 1; c <= 24; ++c) add(std::string(f.label) + chr_code_tbl[c], std::string(f.alias) + chr_code_tbl[c]);
  add("CID_CHR_S_SD_00_OFF", "SD_OFF");
  add("CID_CHR_S_SD_00_OFF", "SDL_OFF");
  for (const char* p : {"BG_VS", "BG_PLAYER", "BG_PATO"}) add(std::string("CID_CHRSEL_") + p, p);
  add("CID_CHRSEL_BG_NEW2", "BG_NEW");
  add("CID_TITLE", "TITLE");
  add("CID_LOGO", "LOGO");
  add("CID_TITLE_ED", "TITLE_ED");
  return s;
}

// Built on first use and kept until the program ends, which lets evt_cg_alias_row hand out
// pointers into these strings.
const alias_store& aliases() {
  static const alias_store s = make_aliases();
  return s;
}

// The flag names of the player's own table; it holds none.
const char* const kEvtFlagNames[1] = {nullptr};

int32_t own_flag_index(const char* name) {
  // The null entry ends the search, so with no names before it each lookup gives -1.
  for (int32_t i = 0; kEvtFlagNames[i]; ++i)
    if (std::strcmp(kEvtFlagNames[i], name) == 0) return i;
  return -1;
}

void picture(int32_t id, const char* arg) {
  // The plain "CID_" label is the fallback for an argument that is no alias; a match below
  // replaces it.
  std::snprintf(evt_cg_label, sizeof evt_cg_label, "CID_%s", arg);
  const alias_store& a = aliases();
  for (int i = 0; i < 153; ++i)
    if (a.alias[i] == arg) {
      std::snprintf(evt_cg_label, sizeof evt_cg_label, "%s", a.label[i].c_str());
      // Both "SD_" and "SDL_" aliases count as small. An argument that matches no alias leaves the
      // switch as it was.
      evt.small = arg[0] == 'S' && arg[1] == 'D' ? 1 : 0;
      break;
    }
  evt.layer = id == EVT_BG || id == 4 || id == 8 ? 0 : id == 5 || id == 9 ? 1 : id == 6 || id == 10 ? 2 : 3;
}

int32_t music(const char* arg) {
  static const char kWordName[] = "\x83\x49\x83\x8b\x83\x66\x83\x42\x83\x41";  // the save's own music word
  // The save's number is returned without going through the name table; with no save loaded it is
  // 0.
  if (std::strcmp(arg, kWordName) == 0) return cur_game ? gameflag_i32(376) : 0;
  for (int32_t i = 0; i < 11; ++i)
    if (std::strcmp(arg, evt_bgm_name[i]) == 0) return i;
  // An unknown name gives the same number as "M01".
  return 0;
}

void sound(const char* arg) {
  // Stops at the empty label, so the end row's null alias is never compared. There is no row for
  // "19", so that argument leaves se_label unchanged.
  for (const evt_alias_row* r = evt_se_alias; r->label[0]; ++r)
    if (std::strcmp(r->alias, arg) == 0) {
      std::snprintf(evt.se_label, sizeof evt.se_label, "%s", r->label);
      return;
    }
}

// Splits the argument at each ":". "Yes:No" gives two choices, "Yes" and "No"; an empty argument
// still gives one choice with an empty text.
void choices(const char* arg) {
  evt.sel_count = 0;
  std::memset(evt.sel, 0, sizeof evt.sel);
  for (const char* p = arg;; ++p) {
    const char* e = std::strchr(p, ':');
    const size_t n = e ? size_t(e - p) : std::strlen(p);
    // Choices past the eighth are dropped, though the scan runs on to the end of the line.
    if (evt.sel_count < kEvtChoiceMax) {
      // At most 63 bytes are copied; the terminator comes from the memset above.
      std::memcpy(evt.sel[evt.sel_count], p, n < kEvtChoiceText - 1 ? n : kEvtChoiceText - 1);
      ++evt.sel_count;
    }
    if (!e) break;
    // Leaves p on the colon, and the loop's ++p then steps to the next choice.
    p = e;
  }
}

}  // namespace

void evt_report(const char* why, const char* text) {
  // The same line can be parsed again on later calls, so only a change of line lets a new report
  // through. evt_start resets bad_line to -1 for the next script.
  if (evt.bad_line == evt.line) return;
  evt.bad_line = evt.line;
  const int32_t s = evt.script;
  const char* key = s >= 0 && s < kMesKeyMax && mes_key_tbl[s] ? mes_key_tbl[s] : "";
  data_err("event script %d (%s) line %d: %s: %.80s", s, key, evt.line + 1, why, text);
}

const evt_alias_row* evt_cg_alias_row(int32_t i) {
  static evt_alias_row rows[154];
  static bool made = false;
  if (!made) {
    const alias_store& a = aliases();
    for (int k = 0; k < 153; ++k) rows[k] = {a.label[k].c_str(), a.alias[k].c_str()};
    rows[153] = {"", nullptr};
    made = true;
  }
  return i >= 0 && i < 154 ? &rows[i] : nullptr;
}

int32_t evt_line(const char* line) {
  if (!line || line[0] == '\0') return EVT_END;
  if (line[0] != '#') return EVT_TEXT;
  // Compares four characters only, so any line that begins with "#END" ends the script before the
  // keyword lookup.
  if (std::strncmp(line, "#END", 4) == 0) return EVT_END;
  const char* body = line + 1;
  const size_t len = std::strlen(body);
  // word holds 1023 bytes and a terminator, so this check must come before the memcpy.
  if (len > size_t(kEvtLineMax)) {
    evt_report("command line too long", line);
    return EVT_END;
  }
  char word[kEvtLineMax + 1];
  // Only the first colon splits the line; later ones stay in the argument, where choices needs
  // them.
  const char* colon = std::strchr(body, ':');
  const size_t wn = colon ? size_t(colon - body) : len;
  std::memcpy(word, body, wn);
  word[wn] = '\0';
  // Without a ":" the argument is empty, and every command takes it as it
  // takes any other: music 0, a wait of 0, the previous sound kept.
  const char* arg = colon ? colon + 1 : "";
  int32_t id = -1;
  for (const evt_cmd_row* r = evt_cmd; r->id >= 0; ++r)
    if (std::strcmp(r->word, word) == 0) {
      id = r->id;
      break;
    }
  if (id < 0) {
    dbg_print("err:mesbuf %s", line);
    evt_report("unknown command", line);
    return EVT_END;
  }
  // Relies on the picture ids 2 to 11 being contiguous.
  if (id >= EVT_BG && id <= EVT_CG3_OFF) picture(id, arg);
  else if (id == EVT_BGM) evt.bgm = music(arg);
  else if (id == EVT_SE || id == EVT_SE_WAIT) sound(arg);
  else if (id == EVT_SEL) choices(arg);
  else if (id == EVT_FLAG_ON || id == EVT_FLAG_OFF) {
    // The message keys are tried before the player's own names; -1 in evt.flag makes the player
    // skip the write.
    int32_t k = mes_key_find(arg);
    evt.flag = k >= 0 ? k : own_flag_index(arg);
  } else if (id >= EVT_M_ADD && id <= EVT_NEXT_MES) evt.mes_key = mes_key_index(arg);
  else if (id == EVT_WAIT) {
    int32_t v = 0;
    // Reads leading digits only, so "30x" gives 30 and "-5" gives 0. The limit is tested before
    // each multiplication, so the largest result is 999999999, which fits int32_t.
    for (const char* p = arg; *p >= '0' && *p <= '9' && v < 100000000; ++p) v = v * 10 + (*p - '0');
    evt.wait_count = v;
  }
  return id;
}
