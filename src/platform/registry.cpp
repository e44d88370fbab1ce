/*
 * Keeps registry keys and values in one text file, read whole for each lookup and written whole
 * for each change. The calls on values take the lock, turn the handle into a folded path, load the
 * store, then find or change the value. Handles are positions in a table of open paths, so they
 * mean nothing outside this process. A damaged file is set aside during the load, and its fault is
 * held until registry_fault_take collects it.
 */
#include "platform/registry.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace fs = std::filesystem;

namespace {

struct Value {
  DWORD type = REG_NONE;
  std::string data;
};

// key path (lower-cased outside two-byte characters) -> value name -> value
using Store = std::map<std::string, std::map<std::string, Value>>;

// Guards the handle table, the pending fault and the frozen flag, and makes each load, change and
// save one step among threads. The helpers expect it to be held already.
std::mutex g_mutex;
std::vector<std::string> g_open_keys;  // handle n+1 is g_open_keys[n]

// Gives keys and value names one spelling for lookups: ASCII letters in lower case, '/' as a
// backslash, null as "". Two-byte characters are copied untouched, because their second byte can
// look like a letter or a backslash: in 0x83 0x41 the 0x41 is not an 'A'. A lead byte at the very
// end is treated as a single byte.
std::string fold(const char* s) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s ? s : ""); *p; ++p) {
    if (((*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC)) && p[1]) {
      out.push_back(char(*p));
      out.push_back(char(*++p));
      continue;
    }
    unsigned char c = *p == '/' ? '\\' : *p;
    out.push_back(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return out;
}

std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) out += {d[c >> 4], d[c & 15]};
  return out;
}

// Turns each pair of digits into a byte, "4a6f" into "Jo". On failure out may hold the bytes read
// so far, so callers must drop it.
bool unhex(const std::string& s, std::string& out) {
  if (s.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    char* end = nullptr;
    std::string byte = s.substr(i, 2);
    long v = std::strtol(byte.c_str(), &end, 16);
    if (*end) return false;
    out.push_back(char(v));
  }
  return true;
}

std::optional<RegistryFault> g_fault;  // not yet taken by the start
bool g_frozen = false;                 // a damaged store that could not be kept aside

// One value per line: hex(key) hex(name) type hex(data).
bool parse_line(const std::string& line, Store& st) {
  std::istringstream in(line);
  std::string key, name, type, data, more;
  // Exactly four fields make a line; a fifth spoils it. Empty data is stored as "-" because
  // blank-separated reading cannot see an empty field.
  if (!(in >> key >> name >> type >> data) || (in >> more)) return false;
  std::string k, n, v;
  if (!unhex(key, k) || !unhex(name, n) || !unhex(data == "-" ? "" : data, v) || type.empty() ||
      type.find_first_not_of("0123456789") != std::string::npos)
    return false;
  st[k][n] = Value{DWORD(std::strtoul(type.c_str(), nullptr, 10)), v};
  return true;
}

bool save(const Store& st);

Store load() {
  Store st;
  const fs::path p = registry_file_path();
  std::error_code ec;
  if (g_frozen || !fs::exists(p, ec)) return st;
  RegistryFault fault{p.string(), "", 0, 0};
  if (fs::is_directory(p, ec)) {
    fault.error = EISDIR;
  } else {
    std::ifstream in(p, std::ios::binary);
    if (!in) fault.error = errno ? errno : EIO;
    std::string line;
    for (int n = 1; !fault.error && std::getline(in, line); ++n)
      if (!line.empty() && !parse_line(line, st) && !fault.line) fault.line = n;
    if (!fault.error && in.bad()) fault.error = EIO;
  }
  if (!fault.error && !fault.line) return st;
  fault.kept = file_set_aside(fault.path.c_str(), true);
  // Must be set before the save below, which refuses to write while frozen. Once it is true, later
  // loads return an empty store without looking at the file.
  g_frozen = fault.kept.empty();
  g_fault = fault;
  if (!g_frozen) save(st);
  return st;
}

bool save(const Store& st) {
  if (g_frozen) return false;
  fs::path p = registry_file_path();
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  // The new text goes to a file beside the store and is renamed over it, so a write that breaks
  // off leaves the old store whole.
  const fs::path tmp = file_temp_beside(p.string());
  bool ok;
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    for (auto& [k, values] : st)
      for (auto& [n, v] : values)
        out << hex(k) << ' ' << hex(n) << ' ' << v.type << ' ' << (v.data.empty() ? "-" : hex(v.data)) << '\n';
    // Flushing here brings out errors of buffered writes before the rename; the end of the block
    // then closes the stream.
    ok = bool(out.flush());
  }
  if (ok) fs::rename(tmp, p, ec);
  if (!ok || ec) fs::remove(tmp, ec);
  return ok && !ec;
}

}  // namespace

// A null out still clears the pending fault.
bool registry_fault_take(RegistryFault* out) {
  std::lock_guard lock(g_mutex);
  if (!g_fault) return false;
  if (out) *out = *g_fault;
  g_fault.reset();
  return true;
}

namespace {

// The current-user root is a fixed value, not a table position, so it is tested first. Any other
// handle must be from 1 to the table's size and its slot not empty, which marks a closed key.
bool key_of(HKEY h, std::string& path) {
  if (h == HKEY_CURRENT_USER) {
    path = "hkcu";
    return true;
  }
  uintptr_t n = reinterpret_cast<uintptr_t>(h);
  if (n == 0 || n > g_open_keys.size() || g_open_keys[n - 1].empty()) return false;
  path = g_open_keys[n - 1];
  return true;
}

// Takes the lowest closed slot before growing the table: with handles 1 to 3 open and 2 closed,
// the next key gets 2. Opening one path twice gives two handles.
HKEY open_handle(const std::string& path) {
  for (size_t i = 0; i < g_open_keys.size(); ++i)
    if (g_open_keys[i].empty()) {
      g_open_keys[i] = path;
      return reinterpret_cast<HKEY>(uintptr_t(i + 1));
    }
  g_open_keys.push_back(path);
  return reinterpret_cast<HKEY>(uintptr_t(g_open_keys.size()));
}

LONG open_key(HKEY root, const char* sub_key, HKEY* result, bool create, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(g_mutex);
  std::string base;
  if (!key_of(root, base)) return ERROR_INVALID_HANDLE;
  // Under the current user, "Software/Foo" becomes "hkcu\software\foo"; a null or empty sub-key
  // means the root key itself.
  std::string path = sub_key && *sub_key ? base + "\\" + fold(sub_key) : base;
  Store st = load();
  bool exists = st.count(path) > 0;
  if (!exists && !create) return ERROR_FILE_NOT_FOUND;
  if (!exists) {
    st[path];
    if (!save(st)) return ERROR_ACCESS_DENIED;
  }
  if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = open_handle(path);
  return ERROR_SUCCESS;
}

}  // namespace

// The environment is read anew on each call, and a variable set to an empty text counts as unset.
// Without HOME the path starts at the working directory.
std::string registry_file_path() {
  if (const char* d = std::getenv("QM_CONFIG_DIR"); d && *d) return (fs::path(d) / "registry").string();
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return (fs::path(x) / "qm" / "registry").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".config" / "qm" / "registry").string();
}

LONG RegCreateKeyExA(HKEY root, const char* sub_key, DWORD, char*, DWORD, DWORD, void*, HKEY* result,
                     DWORD* disposition) {
  return open_key(root, sub_key, result, true, disposition);
}

LONG RegOpenKeyExA(HKEY root, const char* sub_key, DWORD, DWORD, HKEY* result) {
  return open_key(root, sub_key, result, false, nullptr);
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  // Answered before the lock and the handle check, so even a handle that is not open gets the 1.
  if (name && size && *size == 4 && (!strcasecmp(name, "DisablePSGP") || !strcasecmp(name, "DisableD3DXPSGP"))) {
    if (type) *type = REG_DWORD;
    if (data) {
      DWORD one = 1;
      std::memcpy(data, &one, 4);
    }
    return ERROR_SUCCESS;
  }
  std::lock_guard lock(g_mutex);
  std::string path;
  if (!key_of(key, path)) return ERROR_INVALID_HANDLE;
  Store st = load();
  auto k = st.find(path);
  if (k == st.end()) return ERROR_FILE_NOT_FOUND;
  auto v = k->second.find(fold(name));
  if (v == k->second.end()) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->second.type;
  DWORD need = DWORD(v->second.data.size());
  // With neither size nor data the call only tells whether the value exists, and its type. With
  // size but no data it reports the length needed.
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // Too small a buffer receives nothing but the needed length: "abc" is stored with its terminator
  // as 4 bytes, so a size of 2 comes back as 4.
  if (data && *size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  if (data) std::memcpy(data, v->second.data.data(), need);
  *size = need;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::lock_guard lock(g_mutex);
  std::string path;
  if (!key_of(key, path)) return ERROR_INVALID_HANDLE;
  Store st = load();
  // Null data counts as no bytes, whatever size says.
  std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  // A string value keeps its terminator as Windows stores it.
  if (type == REG_SZ && (bytes.empty() || bytes.back() != '\0')) bytes.push_back('\0');
  st[path][fold(name)] = Value{type, bytes};
  return save(st) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard lock(g_mutex);
  if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  uintptr_t n = reinterpret_cast<uintptr_t>(key);
  if (n == 0 || n > g_open_keys.size() || g_open_keys[n - 1].empty()) return ERROR_INVALID_HANDLE;
  // The slot is emptied rather than erased, since erasing would shift the positions that other
  // open handles stand for.
  g_open_keys[n - 1].clear();
  return ERROR_SUCCESS;
}
