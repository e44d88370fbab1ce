// The archive directory: any archive boots (or is refused) and every label
// it defines loads within bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/data_err.h"
#include "base/filectrl.h"
#include "base/mem.h"

namespace {

// Boots the file layer on each input, written to disk as A.DAT, and loads each label that
// resolves. The work folder is made on the first input, named after the process id so that
// parallel runs stay apart, and removed at exit. It becomes the current directory, which the
// relative names given to put depend on.
std::filesystem::path g_dir;

void leave_work_folder() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

void put(const char* name, const void* data, size_t size) {
  if (FILE* f = std::fopen(name, "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

void enter_work_folder() {
  static bool done = false;
  if (done) return;
  done = true;
  g_dir = std::filesystem::temp_directory_path() / ("qm_fuzz_archive_" + std::to_string(::getpid()));
  std::filesystem::create_directories(g_dir);
  std::filesystem::current_path(g_dir);
  std::atexit(leave_work_folder);
  put("QM_BOOT.DAT", "A.DAT\nA.DAT\n", 12);
  put("OUT.BIN", "outside", 7);
  data_err_quiet(true);
  std::freopen("/dev/null", "w", stdout);  // the boot's trace of archive names
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  enter_work_folder();
  put("A.DAT", data, size);
  cls_filectrl_init();
  if (cls_filectrl_boot() == 0) {
    const cls_filectrl_set* s = cls_filectrl_set_get(0);
    for (int k = 0; k < s->label_count; ++k) {
      CLS_FILECTRL_ID id;
      if (!cls_filectrl_id_get(s->labels[k].name, &id)) continue;
      uint32_t n = cls_filectrl_size(&id);
      // With no buffer the load returns a block that the caller must free; the second load below
      // fills a fixed buffer, so it is limited to 4096 bytes.
      mem_free(cls_filectrl_load(&id, nullptr));
      if (n <= 4096) {
        static uint8_t buf[4096];
        cls_filectrl_load(&id, buf, n);
      }
    }
  }
  // Runs after a refused boot too, so each input starts from a reset state.
  cls_filectrl_reset();
  return 0;
}
