// The label file system: archives listed in the boot list "QM_BOOT.DAT",
// their directories merged into one label table, entries loaded by label.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kFilectrlSets = 32;
inline constexpr int kLabelMax = 38;  // characters, without the terminator
inline constexpr int kArchiveHeaderSize = 64;
inline constexpr int kOutsideRecordWindow = 1024;

// One directory entry as stored in an archive.
struct CLS_FILECTRL_DIR {
  char name[39];      // NUL-terminated, at most 38 characters; case matters
  uint8_t type;       // 1: the data names an outside file
  uint8_t flag_a;
  uint8_t flag_b;
  uint16_t variant;
  uint32_t offset;    // from the start of the archive file
  uint32_t size;
  uint8_t unused[12];
};
static_assert(sizeof(CLS_FILECTRL_DIR) == 64);
static_assert(offsetof(CLS_FILECTRL_DIR, type) == 39);
static_assert(offsetof(CLS_FILECTRL_DIR, variant) == 42);
static_assert(offsetof(CLS_FILECTRL_DIR, offset) == 44);
static_assert(offsetof(CLS_FILECTRL_DIR, size) == 48);

struct FileSum;

struct CLS_FILECTRL_FILE {
  int32_t used;
  int32_t entry_count;
  int32_t index;
  uint8_t* header;  // copy of the 64 header bytes
  CLS_FILECTRL_DIR* dir;
  char name[1024];  // as written in the boot list
  // The check of the contents from "<name>.sum": every entry's data is
  // compared with it as it is read. Null when the archive has none.
  FileSum* check;
  int32_t damage_told;  // an entry that failed its check has been reported
};

struct CLS_FILECTRL_DEF {
  uint16_t archive;
  uint16_t entry;
  uint16_t variant;
  uint8_t flag_a;
  uint8_t flag_b;
};

struct CLS_FILECTRL_LABEL {
  char name[39];  // emptied when the name was defined again later
  uint8_t def_count;
  CLS_FILECTRL_DEF defs[3];
};

struct cls_filectrl_set {
  int32_t used;
  int32_t index;
  int32_t file_count;
  CLS_FILECTRL_FILE* files;
  int32_t label_max;
  int32_t label_count;
  CLS_FILECTRL_LABEL* labels;
};

struct CLS_FILECTRL_ID {
  int32_t set;
  int32_t label;
  int32_t def;
  int32_t archive;
  int32_t flag_a;
  char name[39];
};

void cls_filectrl_init();
// Boots the next free file set from "QM_BOOT.DAT"; its index, or -1.
int32_t cls_filectrl_boot();
// What is wrong with the archives of the last boot, one line per fault
// naming the file (a missing list or archive, a damaged header, directory
// or entry, an archive of the game's data set that the list lacks); ""
// when every archive opened whole.
const char* cls_filectrl_boot_fault();
// Shows the faults not shown yet in the "データファイル" box. The start
// calls it once its window is up; from then on, the first entry of an
// archive that fails its check is shown as soon as it is read.
void cls_filectrl_faults_show();
// A file name as a message shows it: characters of code page 932 as they
// are, any other byte as "\xNN" (a damaged boot list holds garbage).
std::string cls_filectrl_shown_name(const char* name);
// Reads an archive's header and directory into the record, and its check
// file when it has one; 0 when the archive cannot be opened, its directory
// lies outside the file, or its size, header or directory differ from its
// check.
int32_t cls_filectrl_file_open(CLS_FILECTRL_FILE* file, const char* name);
void cls_filectrl_label_erase(const char* name);
void cls_filectrl_label_add(cls_filectrl_set* set, const CLS_FILECTRL_FILE* file, const CLS_FILECTRL_DIR* dir,
                            int32_t entry);
int32_t cls_filectrl_label_find(const char* label, CLS_FILECTRL_ID* id);
int32_t cls_filectrl_id_get(const char* label, CLS_FILECTRL_ID* id);
int32_t cls_filectrl_label_chk(const char* label);
uint32_t cls_filectrl_size(const CLS_FILECTRL_ID* id);
// Loads an entry. With a buffer, at most buf_size bytes are written and an
// entry that does not fit is refused; without one, a new tracked block
// tagged with the label is returned (release it with mem_free). Null on
// any failure, a short read included.
void* cls_filectrl_load(const CLS_FILECTRL_ID* id, void* buf, uint32_t buf_size = 0);
void* cls_filectrl_load_label(const char* label);
// Like cls_filectrl_load_label, also giving the loaded size.
void* cls_filectrl_load_label_size(const char* label, uint32_t* size);
// The boot-list tokenizer: copies the line's first token (at most out_size
// - 1 bytes) to out; the position after it, or null when the line has none.
const char* cls_filectrl_token(const char* line, char* out, size_t out_size);

// The file set table; for diagnostics and tests.
const cls_filectrl_set* cls_filectrl_set_get(int32_t index);
// Frees every file set and its tables, as before cls_filectrl_init; tests.
void cls_filectrl_reset();
