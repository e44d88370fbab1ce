#include "base/save.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/gameflag.h"
#include "base/sys_save.h"
#include "platform/file_sum.h"

uint32_t play_time_cnt;
uint8_t* cur_game;
char sys_save_path[1024];
char game_save_path[1024];

namespace {

uint8_t g_scratch[kCurGameScratch];

int32_t rd(int off) {
  int32_t v;
  std::memcpy(&v, cur_game + off, 4);
  return v;
}
void wr(int off, int32_t v) { std::memcpy(cur_game + off, &v, 4); }

// Adds the pending play time; hours are not bounded.
void play_time_add() {
  int32_t s = rd(SAVE_SECONDS) + int32_t(play_time_cnt / 960);
  int32_t m = rd(SAVE_MINUTES) + s / 60;
  wr(SAVE_HOURS, rd(SAVE_HOURS) + m / 60);
  wr(SAVE_MINUTES, m % 60);
  wr(SAVE_SECONDS, s % 60);
  play_time_cnt %= 960;
}

std::string sum_name(const char* name) { return std::string(name) + ".sum"; }

// The slot's check as read: 1 read, 0 damaged, -1 none.
int32_t sum_read(const char* name, FileSum* sum) {
  const std::string n = sum_name(name);
  if (!file_chk(n.c_str())) return -1;
  // A check lists a part or two; one byte more than the room, so that a
  // longer file is not taken cut short.
  constexpr size_t kRoom = 4096;
  std::vector<char> buf(kRoom + 1);
  if (!file_load(n.c_str(), buf.data(), uint32_t(buf.size()))) return 0;
  const size_t len = strnlen(buf.data(), buf.size());
  return len <= kRoom && file_sum_parse(buf.data(), len, sum) && sum->size == uint64_t(kGameflagSize) ? 1 : 0;
}

int32_t sum_write(const char* name, const FileSum& sum) {
  const std::string text = file_sum_text(sum);
  return file_save(sum_name(name).c_str(), text.data(), uint32_t(text.size()));
}

}  // namespace

int32_t save_sum_chk(const char* name, const uint8_t* data) {
  FileSum sum;
  const int32_t r = sum_read(name, &sum);
  if (r <= 0) return r;
  return file_sum_part_sound(sum, 0, data, uint64_t(kGameflagSize)) ? 1 : 0;
}

int32_t save_slot_file_write(const char* name, const uint8_t* data) {
  FileSum sum;
  sum.size = uint64_t(kGameflagSize);
  // The file there now stays listed while it is replaced, when its check
  // takes it (or it has none).
  std::vector<uint8_t> was(static_cast<size_t>(kGameflagSize));
  struct stat st;
  if (file_chk(name) && stat(file_last_path, &st) == 0 && st.st_size == kGameflagSize &&
      file_load(name, was.data(), uint32_t(was.size())) && save_sum_chk(name, was.data()) != 0)
    sum.parts.push_back(sum_part(0, was.data(), was.size()));
  sum.parts.push_back(sum_part(0, data, uint64_t(kGameflagSize)));
  if (!sum_write(name, sum)) return 0;
  if (!file_save(name, data, uint32_t(kGameflagSize))) return 0;
  const std::string saved = file_last_path;
  sum.parts.erase(sum.parts.begin(), sum.parts.end() - 1);
  const int32_t ok = sum_write(name, sum);
  // Callers read the path of the slot file itself.
  std::snprintf(file_last_path, sizeof file_last_path, "%s", saved.c_str());
  return ok;
}

int32_t save_chk(int32_t slot) {
  if (!gameflag.initialised) return 0;
  return file_chk(save_name_make(slot)) ? 1 : 0;
}

int32_t save_chk_last() { return save_chk(sys_save_i32(SYS_SAVE_LAST_SLOT)); }

void gameflag_ptr_set() {
  if (gameflag.buf && save_slot >= 0) {
    cur_game = gameflag.buf;
    return;
  }
  std::memset(g_scratch, 0, sizeof g_scratch);
  cur_game = g_scratch;
}

void save_load() {
  if (save_slot < 0) return;
  play_time_cnt = 0;
  save_load_slot();
  gameflag_ptr_set();
}

void save_new(const char* name, int32_t mode) {
  if (gameflag.buf) std::memset(gameflag.buf, 0, size_t(kGameflagSize));
  gameflag_ptr_set();
  // The name field runs up to the mode word.
  std::strncpy(reinterpret_cast<char*>(cur_game + SAVE_NAME), name ? name : "", SAVE_MODE - SAVE_NAME - 1);
  wr(SAVE_MODE, mode >= 0 ? mode : 1);
}

void save_write() {
  if (save_slot < 0) return;
  sys_save_set_i32(SYS_SAVE_LAST_SLOT, save_slot);
  if (cur_game) {
    if (rd(SAVE_NO_SAVE)) return;
    if (!rd(SAVE_NO_UPDATE)) play_time_add();
    if (gameflag.initialised && gameflag.buf) {
      int32_t ok = save_slot_file_write(save_name_make(save_slot), gameflag.buf);
      std::memcpy(game_save_path, file_last_path, sizeof game_save_path);
      if (!ok) return;
    }
  }
  sys_save_write();
}

void save_write_cg() { save_write(); }
