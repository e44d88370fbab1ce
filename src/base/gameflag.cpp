/*
 * Keeps a bounded list of callbacks and the buffers behind the game save. Callbacks gather through
 * entryfree_add until entryfree_call runs them in order and empties the list. For the save,
 * gameflag_init allocates two zeroed buffers, gameflag_set_buf can put a caller's block in place
 * of the main one, and save_load_slot reads the file of save_slot into one of them.
 */
#include "base/gameflag.h"

#include <cstdio>
#include <cstring>

#include "base/file_io.h"
#include "base/mem.h"

entryfree_rec* entryfree = nullptr;
int32_t entryfree_max = 0;
int32_t entryfree_cnt = 0;
gameflag_state gameflag;
int32_t save_slot = -1;

void entryfree_init() {
  mem_free(entryfree);
  entryfree = static_cast<entryfree_rec*>(mem_alloc(sizeof(entryfree_rec) * kEntryFreeMax, "entryfree"));
  std::memset(entryfree, 0, sizeof(entryfree_rec) * kEntryFreeMax);
  entryfree_max = kEntryFreeMax;
  entryfree_cnt = 0;
}

void entryfree_add(void (*func)()) {
  if (!entryfree || entryfree_cnt >= entryfree_max) return;
  entryfree[entryfree_cnt++] = {func, 0, 0};
}

void entryfree_call() {
  for (int32_t i = 0; entryfree && i < entryfree_cnt; ++i)
    if (entryfree[i].func) entryfree[i].func();
  // The count is cleared after the loop, so an entry that a callback adds still runs in this pass.
  entryfree_cnt = 0;
}

// The work-entry list is always empty in this program.
void entry_work_reset() {}

void gameflag_reset() { std::memset(&gameflag, 0, sizeof gameflag); }

void gameflag_init() {
  gameflag.folder[0] = '\0';
  std::snprintf(gameflag.prefix, sizeof gameflag.prefix, "QM_");
  std::snprintf(gameflag.ext, sizeof gameflag.ext, "SAV");
  gameflag.size = kGameflagSize;
  gameflag.buf = static_cast<uint8_t*>(mem_alloc(size_t(kGameflagSize), "gameflag"));
  gameflag.work = static_cast<uint8_t*>(mem_alloc(size_t(kGameflagSize), "gameflag_w"));
  if (gameflag.buf) std::memset(gameflag.buf, 0, size_t(kGameflagSize));
  if (gameflag.work) std::memset(gameflag.work, 0, size_t(kGameflagSize));
  gameflag.initialised = 1;
  gameflag.load_to_work = false;
  gameflag.buf_owned = true;
}

void gameflag_set_buf(uint8_t* block) {
  // Only a buffer allocated by gameflag_init is freed here. A block passed in stays the caller's
  // and must hold gameflag.size bytes, since it is cleared below.
  if (gameflag.buf_owned) mem_free(gameflag.buf);
  gameflag.buf = block;
  gameflag.buf_owned = false;
  if (gameflag.work) std::memset(gameflag.work, 0, size_t(gameflag.size));
  if (block) std::memset(block, 0, size_t(gameflag.size));
}

const char* save_name_make(int32_t slot) {
  // With the names from gameflag_init, slot 3 and no folder give QM_003.SAV. The next call
  // overwrites the returned text.
  char* out = gameflag.file_name;
  size_t n = sizeof gameflag.file_name;
  bool dir = gameflag.folder[0] != '\0';
  if (gameflag.single_file) {
    if (dir) std::snprintf(out, n, "%s\\%s.%s", gameflag.folder, gameflag.prefix, gameflag.ext);
    else std::snprintf(out, n, "%s.%s", gameflag.prefix, gameflag.ext);
  } else {
    if (dir) std::snprintf(out, n, "%s\\%s%03d.%s", gameflag.folder, gameflag.prefix, slot, gameflag.ext);
    else std::snprintf(out, n, "%s%03d.%s", gameflag.prefix, slot, gameflag.ext);
  }
  return out;
}

void save_load_slot() {
  if (!gameflag.initialised) return;
  uint8_t* target = gameflag.load_to_work ? gameflag.work : gameflag.buf;
  if (!target) return;
  file_load(save_name_make(save_slot), target, uint32_t(gameflag.size));
}

// The picture album is never allocated in this program.
void cg_list_add(const char*) {}
