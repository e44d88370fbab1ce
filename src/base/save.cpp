#include "base/save.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/gameflag.h"
#include "base/log.h"
#include "base/sys_save.h"
#include "framework/Application.h"
#include "platform/file_sum.h"
#include "platform/kernel.h"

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

// A slot's check lists the whole slot: its size, and each part the whole
// file (the contents before and after a save that was under way).
bool slot_sum_form(const FileSum& sum) {
  if (sum.size != uint64_t(kGameflagSize) || sum.parts.empty()) return false;
  for (const SumPart& p : sum.parts)
    if (p.offset != 0 || p.length != sum.size) return false;
  return true;
}

// The slot's check as read: 1 read, -1 none. A check that cannot be read,
// or whose text is not a slot's check, is no evidence against the slot: it
// is moved aside, so that the next save writes a new one, and the slot
// counts as one without a check.
int32_t sum_read(const char* name, FileSum* sum) {
  if (!file_chk(sum_name(name).c_str())) return -1;
  const std::string path = file_last_path;
  // A check lists a part or two.
  int error = 0;
  const SumLoad r = file_sum_load(path, 4096, sum, &error);
  if (r == SumLoad::kMissing) return -1;
  if (r == SumLoad::kRead && slot_sum_form(*sum)) return 1;
  const std::string kept = file_set_aside(path.c_str(), true);
  log_print("save check damaged: %s (%s) kept as %s\n", path.c_str(),
            r == SumLoad::kUnreadable ? std::strerror(error) : "not a slot's check",
            kept.empty() ? "(not kept)" : kept.c_str());
  return -1;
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
  if (file_chk(name) && stat(file_last_path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kGameflagSize &&
      file_try_load(name, was.data(), uint32_t(was.size())) > 0 && save_sum_chk(name, was.data()) != 0)
    sum.parts.push_back(sum_part(0, was.data(), was.size()));
  sum.parts.push_back(sum_part(0, data, uint64_t(kGameflagSize)));
  std::string text = file_sum_text(sum);
  const std::string check = sum_name(name);
  if (!file_save_unboxed(check.c_str(), text.data(), uint32_t(text.size()))) {
    const std::string path = file_last_path;
    Application::InfoBox(" %sのセーブに失敗しました！！\n検査ファイル %s を書けません：%s",
                         path.substr(0, path.size() - 4).c_str(), path.c_str(),
                         error_text(win32_error_from_errno(int(file_save_error))).c_str());
    return kSlotNotWritten;
  }
  if (!file_save(name, data, uint32_t(kGameflagSize))) return kSlotNotWritten;
  const std::string saved = file_last_path;
  sum.parts.erase(sum.parts.begin(), sum.parts.end() - 1);
  text = file_sum_text(sum);
  const bool rewritten = file_save_unboxed(check.c_str(), text.data(), uint32_t(text.size()));
  // Callers read the path of the slot file itself.
  std::snprintf(file_last_path, sizeof file_last_path, "%s", saved.c_str());
  return rewritten ? kSlotWritten : kSlotWrittenCheckBehind;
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
      const int32_t r = save_slot_file_write(save_name_make(save_slot), gameflag.buf);
      std::memcpy(game_save_path, file_last_path, sizeof game_save_path);
      if (r == kSlotNotWritten) return;
      // The game is saved and its check still takes it (it lists the contents
      // before this save as well); the next save writes it anew.
      if (r == kSlotWrittenCheckBehind)
        Application::InfoBox(
            "%s をセーブしました。\nただし、検査ファイル %s.sum の書き直しに失敗しました：%s\n"
            "検査ファイルは一つ前のセーブの内容も認めたままです。次のセーブで書き直します。",
            game_save_path, game_save_path, error_text(win32_error_from_errno(int(file_save_error))).c_str());
    }
  }
  sys_save_write();
}

void save_write_cg() { save_write(); }
