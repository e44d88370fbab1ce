/*
 * Merges the directories of several archives into one table of labels and loads entries by label.
 * cls_filectrl_init must run first; cls_filectrl_boot then reads the boot list twice, once to
 * count the archives that open and once to load their directories, and adds each named entry to
 * the table, a later one replacing an earlier one of the same name. A lookup turns a label into an
 * id, and id_dir leads from the id back to the directory entry that the size and load calls read.
 * Faults gather in one text buffer, which is shown in a box.
 */
#include "base/filectrl.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "base/bytes_le.h"
#include "base/data_err.h"
#include "base/data_set.h"
#include "base/file_io.h"
#include "base/log.h"
#include "base/mem.h"
#include "framework/AppState.h"
#include "platform/file_io.h"
#include "platform/file_sum.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"

namespace {

// Table of kFilectrlSets file sets, owned here from cls_filectrl_init to cls_filectrl_reset. Null
// outside that span, which the lookups treat as an empty table.
cls_filectrl_set* g_sets = nullptr;
// Fault lines joined by newlines. cls_filectrl_boot empties it and resets the shown position with
// it, since that position is an offset into this text.
char g_boot_fault[2048];
size_t g_fault_shown = 0;    // how much of it a box has shown
bool g_faults_live = false;  // the start has shown its box

// Rewinds after measuring, so a caller can read from the first byte straight away; load_outside
// relies on this. Gives -1 when the seek or the position query fails.
long file_length(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long n = std::ftell(f);
  std::rewind(f);
  return n;
}

// A folder opens for reading as a file would, and then reads as one of
// 2^63 - 1 bytes; it is no archive.
bool is_folder(const char* name) {
  struct stat st;
  return stat(file_host_path(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory name is usable only when it ends within its 39 bytes.
size_t dir_name_len(const CLS_FILECTRL_DIR* dir) { return strnlen(dir->name, sizeof dir->name); }

// All or nothing: a short read counts as a failure, while a request for zero bytes succeeds once
// the seek does.
bool read_at(FILE* f, long offset, void* out, size_t n) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// Nulls the pointers after release, so a record whose opening failed can be filled again for the
// next archive of the list.
void free_file(CLS_FILECTRL_FILE* file) {
  mem_free(file->header);
  mem_free(file->dir);
  delete file->check;
  file->header = nullptr;
  file->dir = nullptr;
  file->check = nullptr;
}

// Declared ahead of its definition because entry_sound reports through it; the attribute lets the
// compiler check the arguments against the format.
void boot_fault(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Reads the outside file's name from a type-1 record: the u32 at 20 is a
// position P, the u32 at P a position Q, the name stands at Q; all within
// the record's first 1,024 bytes.
bool outside_name(const uint8_t* rec, uint32_t size, char* out, size_t out_size) {
  // Every position is checked against this window, the smaller of the record and 1,024 bytes. With
  // a 40-byte record, P = 24 and Q = 28, the name has 12 bytes to stand in, so at most 11
  // characters and the terminator.
  uint32_t window = size < uint32_t(kOutsideRecordWindow) ? size : uint32_t(kOutsideRecordWindow);
  if (window < 24) return false;
  uint32_t p = rd_le32(rec + 20);
  // P must leave room for a whole u32. The subtraction cannot wrap, since the window is at least
  // 24 here.
  if (p > window - 4) return false;
  uint32_t q = rd_le32(rec + p);
  if (q >= window) return false;
  size_t n = strnlen(reinterpret_cast<const char*>(rec + q), window - q);
  // A length equal to the rest of the window means no terminator was found inside it. Empty names
  // and names that do not fit with their terminator are refused too, so copying n + 1 bytes below
  // stays within both buffers.
  if (n == window - q || n == 0 || n >= out_size) return false;
  std::memcpy(out, rec + q, n + 1);
  return true;
}

// Resolves an id to its directory entry, checking each index on the way: set, label, archive,
// entry. Null for an id that does not resolve. The size and load calls go through here first, and
// the helpers that take an id depend on that check.
const CLS_FILECTRL_DIR* id_dir(const CLS_FILECTRL_ID* id) {
  if (!g_sets || !id || id->set < 0 || id->set >= kFilectrlSets) return nullptr;
  const cls_filectrl_set& s = g_sets[id->set];
  if (!s.used || id->label < 0 || id->label >= s.label_count) return nullptr;
  const CLS_FILECTRL_DEF& d = s.labels[id->label].defs[0];
  if (d.archive >= s.file_count) return nullptr;
  const CLS_FILECTRL_FILE& f = s.files[d.archive];
  return d.entry < f.entry_count ? &f.dir[d.entry] : nullptr;
}

// Checks nothing itself: call it only with an id that id_dir has resolved.
CLS_FILECTRL_FILE* id_file(const CLS_FILECTRL_ID* id) {
  const cls_filectrl_set& s = g_sets[id->set];
  return &s.files[s.labels[id->label].defs[0].archive];
}

const char* id_archive_name(const CLS_FILECTRL_ID* id) { return id_file(id)->name; }

// An entry whose bytes differ from the archive's check is refused; the
// first one of an archive is named in the box (at once when the start has
// shown its box already), the others in the run log only.
bool entry_sound(const CLS_FILECTRL_ID* id, const CLS_FILECTRL_DIR* dir, const uint8_t* data) {
  CLS_FILECTRL_FILE* file = id_file(id);
  // An archive without a check file has a null check, and its entries pass as they are.
  if (!file->check || file_sum_part_sound(*file->check, dir->offset, data, dir->size)) return true;
  const std::string shown = cls_filectrl_shown_name(file->name);
  data_err("%s: entry %s differs from its check and is refused", shown.c_str(), id->name);
  if (!file->damage_told) {
    // Limits the box to one entry per archive; further damaged entries reach only data_err above.
    file->damage_told = 1;
    boot_fault("データファイル %s が壊れています：項目 %s の中身が検査ファイル %s.sum と合いません。", shown.c_str(),
               id->name, shown.c_str());
    // Before the start has shown its box, the line just waits in the buffer and appears with the
    // others.
    if (g_faults_live) cls_filectrl_faults_show();
  }
  return false;
}

// Reads an entry's stored data; a new tracked block, or null.
uint8_t* read_entry(const CLS_FILECTRL_ID* id, const CLS_FILECTRL_DIR* dir, uint32_t limit, void* buf) {
  // The archive is opened anew for each entry, by the name kept from the boot list; no handle
  // stays open between loads. The id and entry must come from id_dir. With a caller's buffer the
  // result is that same pointer, and a failed read or check may already have overwritten its
  // contents.
  FILE* f = path_fopen(id_archive_name(id), "rb");
  if (!f) {
    dbg_print("open err:%s ", id_archive_name(id));
    return nullptr;
  }
  // The limit is the entry's own size for a normal load and 1,024 for an outside-file record, of
  // which only the start is needed.
  uint32_t n = dir->size < limit ? dir->size : limit;
  uint8_t* out = buf ? static_cast<uint8_t*>(buf) : static_cast<uint8_t*>(mem_alloc(n, id->name));
  bool ok = out && read_at(f, long(dir->offset), out, n);
  std::fclose(f);
  if (!ok) data_err("%s: entry %s cannot be read whole", id_archive_name(id), id->name);
  // Only a whole entry can be checked: the window of an outside-file
  // record longer than it is read unchecked.
  else if (n == dir->size && !entry_sound(id, dir, out)) ok = false;
  if (!ok) {
    // Only a block allocated here is released; a caller's buffer stays the caller's.
    if (!buf) mem_free(out);
    return nullptr;
  }
  return out;
}

// Opens the outside file a type-1 entry names.
FILE* open_outside(const CLS_FILECTRL_ID* id, const CLS_FILECTRL_DIR* dir, long* length) {
  uint8_t rec[kOutsideRecordWindow];
  // The record goes into the stack buffer, so there is nothing to free on any path.
  uint8_t* got = read_entry(id, dir, sizeof rec, rec);
  char name[1024];
  uint32_t n = dir->size < sizeof rec ? dir->size : uint32_t(sizeof rec);
  if (!got || !outside_name(rec, n, name, sizeof name)) {
    if (got) data_err("%s: outside-file record %s is damaged", id_archive_name(id), id->name);
    return nullptr;
  }
  FILE* f = path_fopen(name, "rb");
  if (!f) return nullptr;
  *length = file_length(f);
  // Sizes are handed on as uint32_t, so a longer file is refused here rather than having its
  // length cut. On success the caller owns the open file, positioned at its start.
  if (*length < 0 || *length > long(UINT32_MAX)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

void* load_outside(const CLS_FILECTRL_ID* id, const CLS_FILECTRL_DIR* dir, void* buf, uint32_t buf_size) {
  long len = 0;
  FILE* f = open_outside(id, dir, &len);
  if (!f) return nullptr;
  // Tested before reading, so a file that does not fit leaves the caller's buffer untouched.
  if (buf && uint32_t(len) > buf_size) {
    data_err("%s: outside file of %ld bytes does not fit the caller's %u", id->name, len, buf_size);
    std::fclose(f);
    return nullptr;
  }
  void* out = buf ? buf : mem_alloc(size_t(len), "cls_filectrl_fileload_fileid_n");
  bool ok = out && std::fread(out, 1, size_t(len), f) == size_t(len);
  std::fclose(f);
  if (!ok) {
    data_err("%s: outside file cannot be read whole", id->name);
    if (!buf) mem_free(out);
    return nullptr;
  }
  return out;
}

int32_t g_unopened = 0;  // names of the list that did not open
// Room for the check of an archive of some 100,000 entries.
constexpr size_t kCheckFileMax = size_t(16) << 20;
// With 11 names that do not open, 8 get a line of their own and one more line counts the other 3.
// Folders are reported separately and do not count towards this.
constexpr int32_t kUnopenedShown = 8;

// Adds a line to the faults of the boot's archives, for the start-up to
// show; lines past the room are left out.
void boot_fault(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void boot_fault(const char* fmt, ...) {
  // A single fault is cut to 399 bytes.
  char line[400];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  size_t used = std::strlen(g_boot_fault);
  // The 2 covers the joining newline and the terminator. With 2,000 bytes used, a line of 46 still
  // fits and one of 47 is dropped whole; a shorter line may still fit later.
  if (used + std::strlen(line) + 2 > sizeof g_boot_fault) return;
  std::snprintf(g_boot_fault + used, sizeof g_boot_fault - used, "%s%s", used ? "\n" : "", line);
}

// Why an archive of the list did not open, from the errno of the open.
void unopened_fault(const char* token, int error) {
  const std::string shown = cls_filectrl_shown_name(token);
  // ENOTDIR means that a part of the path is no folder, so for the player the file is just as
  // absent as with ENOENT.
  if (error == ENOENT || error == ENOTDIR)
    boot_fault("データファイル %s が見つかりません。", shown.c_str());
  else if (error == ELOOP)
    boot_fault("データファイル %s はシンボリックリンクが循環していて、開けません。", shown.c_str());
  else
    boot_fault("データファイル %s を開けません：%s", shown.c_str(), error_text(win32_error_from_errno(error)).c_str());
}

// Counts the archives of the boot list that open (first pass) and marks
// which archives of the game's data set the list names.
int32_t count_archives(FILE* list, bool (&listed)[std::size(kDataSetArchives)]) {
  // The returned count sizes the file table and bounds the second pass. A name is marked as listed
  // even when it does not open, so cls_filectrl_boot does not also report it as lacking from the
  // list.
  char line[1024], token[1024];
  int32_t count = 0;
  while (std::fgets(line, sizeof line, list)) {
    if (!cls_filectrl_token(line, token, sizeof token)) continue;
    std::printf("<<%s>>\n", token);
    // The comparison is exact, case included, and the |= keeps a mark set by an earlier line.
    for (size_t k = 0; k < std::size(kDataSetArchives); ++k)
      listed[k] |= std::strcmp(token, kDataSetArchives[k]) == 0;
    if (is_folder(token)) {
      std::printf("err:%s\n", token);
      boot_fault("データファイル %s はファイルではなく、フォルダです。", cls_filectrl_shown_name(token).c_str());
    } else if (FILE* f = path_fopen(token, "rb")) {
      std::fclose(f);
      dbg_print("ok :%s", token);
      ++count;
    } else {
      // Taken before the printf, which may change errno.
      const int error = errno;
      std::printf("err:%s\n", token);
      // A damaged list gives a name per run of garbage: the first few are shown.
      if (++g_unopened <= kUnopenedShown) unopened_fault(token, error);
    }
  }
  if (g_unopened > kUnopenedShown)
    boot_fault("ほかに %d 個の名前のデータファイルが開けません。", int(g_unopened - kUnopenedShown));
  return count;
}

// The archive's check file "<name>.sum": the archive must have the size,
// header and directory it lists. A missing one is an install that lacks a
// file: the box says so and the archive is read unchecked. One that cannot
// be read, or does not match, is not taken.
bool check_attach(CLS_FILECTRL_FILE* file, const char* name, const std::string& shown, long len) {
  // Runs once the header and directory are in the record, since both are compared here. On false,
  // file->check is still null and the caller frees the record.
  const std::string sum_name = std::string(name) + ".sum";
  FileSum sum;
  int error = 0;
  const SumLoad read = file_sum_load(file_host_path(sum_name.c_str()), kCheckFileMax, &sum, &error);
  const char* s = shown.c_str();
  if (read == SumLoad::kMissing) {
    log_print("%s: no check file, its contents are not checked\n", s);
    boot_fault("データファイル %s の検査ファイル %s.sum がありません（インストールが不完全です）。中身を確かめずに使います。",
               s, s);
    return true;
  }
  if (read != SumLoad::kRead) {
    data_err("%s: its check file cannot be read", s);
    if (read == SumLoad::kUnreadable)
      boot_fault("データファイル %s の検査ファイル %s.sum が読めません：%s", s, s,
                 error == EISDIR ? "ファイルではなく、フォルダです。"
                                 : error_text(win32_error_from_errno(error)).c_str());
    else
      boot_fault("データファイル %s の検査ファイル %s.sum が読めません。", s, s);
    return false;
  }
  if (sum.size != uint64_t(len)) {
    data_err("%s: %ld bytes where its check says %llu", s, len, static_cast<unsigned long long>(sum.size));
    boot_fault("データファイル %s が壊れています：大きさ（%ld バイト）が検査ファイル %s.sum（%llu バイト）と違います。",
               s, len, s, static_cast<unsigned long long>(sum.size));
    return false;
  }
  const uint32_t count = rd_le32(file->header + 16), dir_at = rd_le32(file->header + 24);
  // The header is checked as the 64 bytes from offset 0 and the directory as count entries of 64
  // bytes from dir_at; the product is formed in 64 bits so that it cannot wrap.
  if (!file_sum_part_sound(sum, 0, file->header, kArchiveHeaderSize) ||
      !file_sum_part_sound(sum, dir_at, file->dir, uint64_t(sizeof(CLS_FILECTRL_DIR)) * count)) {
    data_err("%s: its header or directory differs from its check", s);
    boot_fault("データファイル %s が壊れています：ヘッダか目録が検査ファイル %s.sum と合いません。", s, s);
    return false;
  }
  // Moved to the heap only after every comparison has passed; free_file deletes it.
  file->check = new FileSum(std::move(sum));
  return true;
}

void open_archives(FILE* list, cls_filectrl_set* s, int32_t max) {
  char line[1024], token[1024];
  // Needs the list rewound. The max test keeps the records inside the table, which was sized by
  // the first pass.
  while (s->file_count < max && std::fgets(line, sizeof line, list)) {
    if (!cls_filectrl_token(line, token, sizeof token)) continue;
    CLS_FILECTRL_FILE* file = &s->files[s->file_count];
    file->index = s->file_count;
    dbg_print("init:%s", token);
    // A refused archive does not advance the count, so its record is used for the next name and
    // the opened archives stay contiguous.
    if (cls_filectrl_file_open(file, token)) ++s->file_count;
  }
}

}  // namespace

void cls_filectrl_init() {
  // Releases the tables of an earlier call, so a second init starts afresh without leaking them.
  cls_filectrl_reset();
  g_sets = static_cast<cls_filectrl_set*>(mem_alloc(sizeof(cls_filectrl_set) * kFilectrlSets, "cls_filectrl"));
  // Zeroing marks every set unused and makes its table pointers null, as cls_filectrl_reset and
  // the lookups expect.
  std::memset(g_sets, 0, sizeof(cls_filectrl_set) * kFilectrlSets);
  for (int i = 0; i < kFilectrlSets; ++i) g_sets[i].index = i;
}

void cls_filectrl_reset() {
  if (!g_sets) return;
  for (int i = 0; i < kFilectrlSets; ++i) {
    cls_filectrl_set& s = g_sets[i];
    // Only the first file_count records own memory; one whose opening failed has released its own.
    for (int k = 0; k < s.file_count; ++k) free_file(&s.files[k]);
    mem_free(s.files);
    mem_free(s.labels);
  }
  mem_free(g_sets);
  g_sets = nullptr;
}

const cls_filectrl_set* cls_filectrl_set_get(int32_t index) {
  return g_sets && index >= 0 && index < kFilectrlSets ? &g_sets[index] : nullptr;
}

int32_t cls_filectrl_boot() {
  if (!g_sets) return -1;
  cls_filectrl_set* s = nullptr;
  for (int i = 0; i < kFilectrlSets && !s; ++i)
    if (!g_sets[i].used) s = &g_sets[i];
  if (!s) return -1;
  // Set before any label is added: cls_filectrl_label_erase skips unused sets, and a name repeated
  // within this boot would otherwise keep both its labels.
  s->used = 1;
  g_boot_fault[0] = '\0';
  g_fault_shown = 0;
  g_faults_live = false;
  g_unopened = 0;
  FILE* list = path_fopen(kBootListFile, "rb");
  if (!list) {
    boot_fault("データファイルの一覧 %s が見つかりません。", kBootListFile);
    return -1;
  }
  bool listed[std::size(kDataSetArchives)] = {};
  int32_t max = count_archives(list, listed);
  if (max == 0) boot_fault("データファイルの一覧 %s に開けるデータファイルがありません。", kBootListFile);
  for (size_t k = 0; k < std::size(kDataSetArchives); ++k)
    if (!listed[k])
      boot_fault("データファイルの一覧 %s に %s がありません（一覧が途中で切れているか、壊れています）。",
                 kBootListFile, kDataSetArchives[k]);
  // The counting pass left the list at its end.
  std::rewind(list);
  s->files = static_cast<CLS_FILECTRL_FILE*>(mem_alloc(sizeof(CLS_FILECTRL_FILE) * size_t(max), "CLS_FILECTRL_FILE_filemax"));
  std::memset(s->files, 0, sizeof(CLS_FILECTRL_FILE) * size_t(max));
  open_archives(list, s, max);
  std::fclose(list);
  // An upper bound, since entries without a name get no label. Archives of 300 and 200 entries
  // give room for 500 labels.
  for (int k = 0; k < s->file_count; ++k) s->label_max += s->files[k].entry_count;
  s->labels = static_cast<CLS_FILECTRL_LABEL*>(mem_alloc(sizeof(CLS_FILECTRL_LABEL) * size_t(s->label_max), "CLS_FILECTRL_LABEL"));
  std::memset(s->labels, 0, sizeof(CLS_FILECTRL_LABEL) * size_t(s->label_max));
  // List order, then directory order, decides which definition of a repeated name wins: the last
  // one added.
  for (int k = 0; k < s->file_count; ++k)
    for (int e = 0; e < s->files[k].entry_count; ++e) cls_filectrl_label_add(s, &s->files[k], &s->files[k].dir[e], e);
  return s->index;
}

// Expects a zeroed or freed record with its index already set. Nothing is allocated until the
// header and the directory's place have been tested, so the earlier failures only close the file;
// later ones go through free_file. The used mark, entry count and name are filled in only on
// success.
int32_t cls_filectrl_file_open(CLS_FILECTRL_FILE* file, const char* name) {
  FILE* f = is_folder(name) ? nullptr : path_fopen(name, "rb");
  if (!f) return 0;
  const std::string shown = cls_filectrl_shown_name(name);
  long len = file_length(f);
  uint8_t header[kArchiveHeaderSize];
  if (len < kArchiveHeaderSize || !read_at(f, 0, header, sizeof header)) {
    data_err("%s: not an archive (shorter than its header)", shown.c_str());
    boot_fault("データファイル %s が壊れています：ヘッダより短いファイルです（%ld バイト）。", shown.c_str(),
               len);
    std::fclose(f);
    return 0;
  }
  uint32_t count = rd_le32(header + 16), dir_at = rd_le32(header + 24);
  // The directory must lie inside the file; this also bounds the count.
  if (dir_at > uint32_t(len) || count > (uint32_t(len) - dir_at) / sizeof(CLS_FILECTRL_DIR)) {
    data_err("%s: directory of %u entries at %u lies outside the file", shown.c_str(), count, dir_at);
    boot_fault(
        "データファイル %s が壊れています：目録（%u 項目、位置 %u）がファイル（%ld バイト）の外にあります。",
        shown.c_str(), count, dir_at, len);
    std::fclose(f);
    return 0;
  }
  file->header = static_cast<uint8_t*>(mem_alloc(kArchiveHeaderSize, "CLS_FILECTRL_FILE_loadbuf"));
  file->dir = static_cast<CLS_FILECTRL_DIR*>(mem_alloc(sizeof(CLS_FILECTRL_DIR) * count, "CLS_FILECTRL_FILE_loadbuf"));
  std::memcpy(file->header, header, sizeof header);
  bool ok = read_at(f, long(dir_at), file->dir, sizeof(CLS_FILECTRL_DIR) * count);
  std::fclose(f);
  if (!ok) {
    data_err("%s: directory cannot be read", shown.c_str());
    boot_fault("データファイル %s が壊れています：目録が読めません。", shown.c_str());
    free_file(file);
    return 0;
  }
  if (!check_attach(file, name, shown, len)) {
    free_file(file);
    return 0;
  }
  uint32_t outside = 0, first = 0;
  // Must follow check_attach, because blanking a name alters directory bytes that the check
  // covers. The entry keeps its place, so the numbers of the others do not shift, and without a
  // name it never gets a label.
  for (uint32_t e = 0; e < count; ++e) {
    CLS_FILECTRL_DIR& d = file->dir[e];
    // Added in 64 bits: an offset of 0xFFFFFFFF with a size of 2 would wrap to 1 in 32 bits and
    // pass.
    if (uint64_t(d.offset) + d.size > uint64_t(len)) {
      if (outside++ == 0) first = e;
      d.name[0] = '\0';
    }
  }
  if (outside) {
    data_err("%s: %u entries from entry %u lie outside the file and are left out", shown.c_str(), outside,
             first);
    boot_fault("データファイル %s が壊れています：項目 %u から %u 個の項目がファイルの外にあります。",
               shown.c_str(), first, outside);
  }
  file->used = 1;
  file->entry_count = int32_t(count);
  std::snprintf(file->name, sizeof file->name, "%s", name);
  return 1;
}

// Searches every used set, so a new definition also hides one from an earlier boot. Only the name
// is emptied; the slot and its definition stay, so label numbers do not move and an id obtained
// before still leads to the old entry.
void cls_filectrl_label_erase(const char* name) {
  for (int i = 0; g_sets && i < kFilectrlSets; ++i) {
    cls_filectrl_set& s = g_sets[i];
    if (!s.used) continue;
    for (int k = 0; k < s.label_count; ++k) {
      CLS_FILECTRL_LABEL& l = s.labels[k];
      if (l.def_count && std::strcmp(l.name, name) == 0) l.name[0] = '\0';
    }
  }
}

void cls_filectrl_label_add(cls_filectrl_set* s, const CLS_FILECTRL_FILE* file, const CLS_FILECTRL_DIR* dir,
                            int32_t entry) {
  // A length of 39 means the stored name has no terminator. This must be settled before the erase
  // below, which compares the name as a terminated string.
  size_t n = dir_name_len(dir);
  if (n == 0) return;
  if (n > size_t(kLabelMax)) {
    dbg_print("label too long in %s", file->name);
    return;
  }
  if (s->label_count >= s->label_max) return;
  // Erasing comes before the new label is added, or the new one would be emptied as well.
  cls_filectrl_label_erase(dir->name);
  CLS_FILECTRL_LABEL& l = s->labels[s->label_count++];
  std::memset(&l, 0, sizeof l);
  // The terminator comes from the memset, as n is at most 38.
  std::memcpy(l.name, dir->name, n);
  l.def_count = 1;
  l.defs[0] = {uint16_t(file->index), uint16_t(entry), dir->variant, dir->flag_a, dir->flag_b};
}

int32_t cls_filectrl_label_find(const char* label, CLS_FILECTRL_ID* id) {
  // The id is cleared first, so a failed lookup leaves it all zero; it must not be null here, and
  // cls_filectrl_id_get is the call that accepts null.
  std::memset(id, 0, sizeof *id);
  size_t n = label ? strnlen(label, kLabelMax + 1) : 0;
  // Refusing the empty label also keeps erased labels, whose name is empty, from ever matching.
  if (n == 0) return 0;
  if (n > size_t(kLabelMax)) {
    dbg_print("label too long:%.40s", label);
    return 0;
  }
  for (int i = 0; g_sets && i < kFilectrlSets; ++i) {
    const cls_filectrl_set& s = g_sets[i];
    if (!s.used) continue;
    // A linear search with an exact, case-sensitive comparison. At most one label carries a given
    // name, as adding one erases the others.
    for (int k = 0; k < s.label_count; ++k) {
      const CLS_FILECTRL_LABEL& l = s.labels[k];
      if (!l.def_count || std::strcmp(l.name, label) != 0) continue;
      id->set = i;
      id->label = k;
      id->def = 0;
      id->archive = l.defs[0].archive;
      id->flag_a = l.defs[0].flag_a;
      std::memcpy(id->name, label, n + 1);
      return 1;
    }
  }
  return 0;
}

int32_t cls_filectrl_id_get(const char* label, CLS_FILECTRL_ID* id) {
  CLS_FILECTRL_ID local;
  return cls_filectrl_label_find(label, id ? id : &local);
}

int32_t cls_filectrl_label_chk(const char* label) { return cls_filectrl_id_get(label, nullptr); }

// For an outside file this reads the record and opens the file to measure it, so it costs disk
// access. 0 stands for a failure as well as for an empty entry.
uint32_t cls_filectrl_size(const CLS_FILECTRL_ID* id) {
  const CLS_FILECTRL_DIR* dir = id_dir(id);
  if (!dir) return 0;
  if (dir->type != 1) return dir->size;
  long len = 0;
  FILE* f = open_outside(id, dir, &len);
  if (!f) return 0;
  std::fclose(f);
  return uint32_t(len);
}

void* cls_filectrl_load(const CLS_FILECTRL_ID* id, void* buf, uint32_t buf_size) {
  const CLS_FILECTRL_DIR* dir = id_dir(id);
  if (!dir) return nullptr;
  if (dir->type == 1) return load_outside(id, dir, buf, buf_size);
  // The size is compared only when a buffer is given; with a null buffer, buf_size is ignored and
  // read_entry allocates the block.
  if (buf && dir->size > buf_size) {
    data_err("%s: entry of %u bytes does not fit the caller's %u", id->name, dir->size, buf_size);
    return nullptr;
  }
  return read_entry(id, dir, dir->size, buf);
}

void* cls_filectrl_load_label_size(const char* label, uint32_t* size) {
  // Set before the lookup, so a label that is not found makes the request too.
  g_app_state.clock_reset_request = 10;
  CLS_FILECTRL_ID id;
  // Cleared at once, so every failure leaves the caller with 0; the real size is stored only when
  // the load has succeeded.
  if (size) *size = 0;
  if (!cls_filectrl_label_find(label, &id)) return nullptr;
  uint32_t n = cls_filectrl_size(&id);
  void* data = cls_filectrl_load(&id, nullptr);
  if (data && size) *size = n;
  return data;
}

void* cls_filectrl_load_label(const char* label) { return cls_filectrl_load_label_size(label, nullptr); }

const char* cls_filectrl_token(const char* line, char* out, size_t out_size) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
  while (*p == ' ' || *p == '\t') ++p;
  size_t n = 0;
  // A '\r' ends the token only when '\n' follows: "A.DAT\r\n" gives "A.DAT", while a lone '\r' is
  // kept as part of the name.
  while (*p && *p != ' ' && *p != '\t' && *p != '\n' && !(p[0] == '\r' && p[1] == '\n')) {
    // A two-byte character is taken whole, even when its second byte is a blank.
    int w = (*p >= 0x80 && p[1]) ? 2 : 1;
    // Bytes past the room are dropped but still stepped over, so the returned position is the end
    // of the whole token.
    for (int k = 0; k < w; ++k, ++p)
      if (n + 1 < out_size) out[n++] = char(*p);
  }
  if (out_size) out[n] = '\0';
  return n ? reinterpret_cast<const char*>(p) : nullptr;
}

const char* cls_filectrl_boot_fault() { return g_boot_fault; }

void cls_filectrl_faults_show() {
  // From here on entry_sound shows a new fault at once instead of leaving it in the buffer.
  g_faults_live = true;
  // Only text added since the last call is shown. After a first box of 120 bytes, the next one
  // starts at byte 120, which is the newline that joins the new line on and is skipped below.
  const char* pending = g_boot_fault + g_fault_shown;
  g_fault_shown = std::strlen(g_boot_fault);
  if (*pending == '\n') ++pending;
  if (!*pending) return;
  log_print("%s\n", pending);
  std::string text = std::string("次のデータファイルが使えないため、絵や音が欠けることがあります。\n\n") + pending;
  MessageBoxA(g_app_state.main_window, text.c_str(), "データファイル", MB_OK | MB_ICONEXCLAMATION);
}

std::string cls_filectrl_shown_name(const char* name) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  for (size_t i = 0; p[i]; ++i) {
    unsigned char c = p[i], t = p[i + 1];
    // A lead byte counts only with a valid second byte. A lead byte at the very end meets the
    // terminator, fails this test and is written as hex, so the loop never steps past the end.
    bool pair = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && t >= 0x40 && t <= 0xFC && t != 0x7F;
    if (pair) {
      out.append(name + i, 2);
      // Printable ASCII and the single-byte katakana of code page 932 pass unchanged; a byte such
      // as 0x0A becomes the four characters "\x0A", which keeps a damaged name on one line.
      ++i;
    } else if ((c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xDF)) {
      out += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}
