/*
 * Checks the registry calls against a store kept as a file named "registry" in the configuration
 * folder. Each test gets its own folder through QM_CONFIG_DIR, so it starts without a store and
 * the first write has to make one. Values go in and come back through the Win32 calls, while the
 * damage test also edits and reads the file directly. Damage is dealt with when the store is next
 * used, and registry_fault_take then hands over the report once.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qm_reg_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left. The folder is not made again,
    // so the store has to create it.
    fs::remove_all(dir_);
    setenv("QM_CONFIG_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QM_CONFIG_DIR");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(Registry, StoresAndReadsTheGameFolder) {
  HKEY k = nullptr;
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\VELDAMOOR\\QM", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VELDAMOOR\\QM", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  const char path[] = "/games/qm";
  // Writes 9 bytes without the terminator; the queries below still report 10, the terminator
  // included.
  ASSERT_EQ(RegSetValueExA(k, "GAMEPATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path - 1),
            ERROR_SUCCESS);
  RegCloseKey(k);

  // The key is found although the case of its name differs from the one it was made with.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\veldamoor\\qm", 0, KEY_READ, &k), ERROR_SUCCESS);
  char buf[4] = {};
  DWORD type = 0, size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(k, "GAMEPATH", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof path);
  char big[64] = {};
  // The size is both input and output: the failed query left the needed 10 in it, so it has to be
  // set to the new buffer's size.
  size = sizeof big;
  EXPECT_EQ(RegQueryValueExA(k, "GAMEPATH", nullptr, &type, reinterpret_cast<BYTE*>(big), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(big, path);
  RegCloseKey(k);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, MathsSwitchesReadAsOneForFourByteQueriesOnly) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  DWORD v = 0, type = 0, size = 4;
  // The value was never stored, yet it reads as 1; the same kind of query with room for 2 bytes
  // finds nothing.
  EXPECT_EQ(RegQueryValueExA(k, "DisablePSGP", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(v, 1u);
  WORD w = 0;
  size = 2;
  EXPECT_EQ(RegQueryValueExA(k, "DisableD3DXPSGP", nullptr, &type, reinterpret_cast<BYTE*>(&w), &size),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

// A store that cannot be read whole is not written over: it is kept aside
// (the start says so) and what could be read is written anew.
TEST_F(Registry, ADamagedStoreIsKeptAsideWithItsReadableValuesKept) {
  auto set = [](const char* value) {
    HKEY k = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
      return LONG(-1);
    LONG r = RegSetValueExA(k, "GAMEPATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(strlen(value)));
    RegCloseKey(k);
    return r;
  };
  auto get = [] {
    HKEY k = nullptr;
    char out[64] = {};
    // Holds back one byte, so the zeroed buffer stays terminated whatever is read.
    DWORD size = sizeof out - 1;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, &k) != ERROR_SUCCESS) return std::string("<no key>");
    RegQueryValueExA(k, "GAMEPATH", nullptr, nullptr, reinterpret_cast<BYTE*>(out), &size);
    RegCloseKey(k);
    return std::string(out);
  };
  auto text = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  RegistryFault fault;
  EXPECT_FALSE(registry_fault_take(&fault)) << "nothing to say of a missing store";

  ASSERT_EQ(set("/games/qm"), ERROR_SUCCESS);
  const std::string sound = text(dir_ / "registry");
  std::ofstream(dir_ / "registry", std::ios::app) << "zz nothex 1 00\n";
  const std::string damaged = text(dir_ / "registry");
  // This reading finds the damage and repairs the store, so it must come before the checks of the
  // two files.
  EXPECT_EQ(get(), "/games/qm") << "the readable value is kept";
  EXPECT_EQ(text(dir_ / "registry.bad"), damaged);
  EXPECT_EQ(text(dir_ / "registry"), sound) << "written anew with what could be read";
  ASSERT_TRUE(registry_fault_take(&fault));
  EXPECT_EQ(fault.path, (dir_ / "registry").string());
  EXPECT_EQ(fault.kept, (dir_ / "registry.bad").string());
  EXPECT_EQ(fault.line, 2);
  EXPECT_FALSE(registry_fault_take(&fault)) << "said once";

  // A folder in its place: kept aside as well, and no file is left behind.
  fs::remove(dir_ / "registry");
  fs::create_directory(dir_ / "registry");
  EXPECT_EQ(set("/games/qm2"), ERROR_SUCCESS);
  EXPECT_EQ(get(), "/games/qm2");
  // The name "registry.bad" is still taken by the first damaged store, which is not overwritten;
  // the folder gets the next name.
  EXPECT_TRUE(fs::is_directory(dir_ / "registry.bad2"));
  ASSERT_TRUE(registry_fault_take(&fault));
  EXPECT_EQ(fault.error, EISDIR);
  // A leftover .tmp file would mean that a write was begun and not finished or tidied up.
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}
