#include "platform/module.h"

#include <dlfcn.h>
#include <elf.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string g_error;

// The ELF machine of this program: a library built for another processor
// is refused by the dynamic loader as if it were not there at all.
constexpr int kHostMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__riscv) && __riscv_xlen == 64
    EM_RISCV;
#elif defined(__s390x__)
    EM_S390;
#else
    0;  // not known here: left to the loader
#endif

bool host_little_endian() {
  const uint16_t one = 1;
  return *reinterpret_cast<const uint8_t*>(&one) == 1;
}

// The dynamic loader maps a library's segments as the file's headers give
// them and faults when they lie past a cut file's end, so the headers are
// read and checked against the file's size first.
bool elf_complete(const std::string& path, std::string& why) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = "cannot be opened";
    return false;
  }
  Elf64_Ehdr eh;
  bool ok = std::fread(&eh, sizeof eh, 1, f) == 1;
  long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  auto inside = [&](uint64_t off, uint64_t len) { return size >= 0 && off <= uint64_t(size) && len <= uint64_t(size) - off; };
  if (!ok || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) {
    why = "is not a 64-bit ELF file";
  } else if (eh.e_ident[EI_DATA] != (host_little_endian() ? ELFDATA2LSB : ELFDATA2MSB)) {
    why = "is built for another kind of processor (one of the other byte order)";
  } else if (kHostMachine && eh.e_machine != kHostMachine) {
    why = "is built for another kind of processor (ELF machine " + std::to_string(eh.e_machine) +
          ", where this program's is " + std::to_string(kHostMachine) + ")";
  } else if (eh.e_phentsize != sizeof(Elf64_Phdr) || !inside(eh.e_phoff, uint64_t(eh.e_phnum) * sizeof(Elf64_Phdr)) ||
             !inside(eh.e_shoff, uint64_t(eh.e_shnum) * eh.e_shentsize)) {
    why = "is cut short: its header tables lie past its end";
  } else {
    for (int i = 0; i < eh.e_phnum && why.empty(); ++i) {
      Elf64_Phdr ph;
      if (std::fseek(f, long(eh.e_phoff + uint64_t(i) * sizeof ph), SEEK_SET) != 0 || std::fread(&ph, sizeof ph, 1, f) != 1)
        why = "cannot be read";
      else if (ph.p_type == PT_LOAD && !inside(ph.p_offset, ph.p_filesz))
        why = "is cut short: a segment lies past its end";
    }
  }
  std::fclose(f);
  return why.empty();
}

// A library of full size whose dynamic section or symbol table is damaged
// makes the dynamic loader fault inside dlopen or dlsym, which no check of
// the headers alone can rule out. So each is first done in a child process,
// which reports by its exit status: 0 done, kRefused refused cleanly. Any
// other end (a signal, a fault handler's own exit, no answer in time) means
// the call would take the game down.
constexpr int kRefused = 3;

template <class Step>
bool survives_in_child(Step step, const char* what, std::string& why) {
  pid_t pid = fork();
  if (pid < 0) {
    why = std::string(what) + " cannot be tried (no child process)";
    return false;
  }
  if (pid == 0) {
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) signal(sig, SIG_DFL);
    _exit(step() ? 0 : kRefused);
  }
  int status = 0;
  constexpr int kWaitMs = 20000;
  for (int ms = 0; waitpid(pid, &status, WNOHANG) == 0; ++ms) {
    if (ms == kWaitMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      why = std::string(what) + " did not finish";
      return false;
    }
    timespec t{0, 1000000L};
    nanosleep(&t, nullptr);
  }
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kRefused)) return true;
  why = std::string(what) + (WIFSIGNALED(status) ? " faults (signal " + std::to_string(WTERMSIG(status)) + ")"
                                                 : " faults (status " + std::to_string(WEXITSTATUS(status)) + ")");
  return false;
}

}  // namespace

HMODULE LoadLibraryA(const char* file) {
  if (!file) return nullptr;
  std::string path(file);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dll") == 0) path.replace(path.size() - 4, 4, ".so");
  // A name without a folder would search the system's library paths; Windows
  // looks in the program's folders first, so keep it relative to here.
  if (path.find('/') == std::string::npos) path = "./" + path;
  g_error.clear();
  std::string why;
  if (!elf_complete(path, why)) {
    g_error = path + " " + why;
    return nullptr;
  }
  auto load = [&] { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr; };
  if (!survives_in_child(load, "is damaged: loading it", why)) {
    g_error = path + " " + why;
    return nullptr;
  }
  HMODULE m = static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!m) {
    const char* e = dlerror();
    g_error = e ? e : path + " cannot be loaded";
  }
  return m;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  std::string why, what = std::string("the library is damaged: looking up ") + name;
  if (!survives_in_child([&] { return dlsym(module, name) != nullptr; }, what.c_str(), why)) {
    g_error = why;
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

int FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }

const char* module_load_error() { return g_error.c_str(); }
