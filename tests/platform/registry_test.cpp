#include "platform/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qm_reg_" + std::to_string(::getpid()));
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
  ASSERT_EQ(RegSetValueExA(k, "GAMEPATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path - 1),
            ERROR_SUCCESS);
  RegCloseKey(k);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\veldamoor\\qm", 0, KEY_READ, &k), ERROR_SUCCESS);
  char buf[4] = {};
  DWORD type = 0, size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(k, "GAMEPATH", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof path);
  char big[64] = {};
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
  EXPECT_EQ(RegQueryValueExA(k, "DisablePSGP", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(v, 1u);
  WORD w = 0;
  size = 2;
  EXPECT_EQ(RegQueryValueExA(k, "DisableD3DXPSGP", nullptr, &type, reinterpret_cast<BYTE*>(&w), &size),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(Registry, DamagedStoreLinesAreSkipped) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "registry") << "zz nothex 1 00\n";
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
}
