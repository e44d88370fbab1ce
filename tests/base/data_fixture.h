// A fresh game folder per test: the current folder while the test runs,
// and the folder the file layer writes into.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/AppState.h"

// Runs a test inside its own temporary folder and puts the process back afterwards. The folder
// name joins process id, suite and test name, so test processes running side by side do not share
// files. A derived fixture must call this SetUp first and this TearDown last, because relative
// file names depend on it.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("qm_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // Clears what an aborted run with the same process id may have left.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    old_folder_ = g_app_state.game_folder;
    g_app_state.game_folder = dir_.string();
  }
  void TearDown() override {
    // Leaves the folder before it is deleted.
    std::filesystem::current_path(old_cwd_);
    g_app_state.game_folder = old_folder_;
    std::filesystem::remove_all(dir_);
  }

 public:
  static void write(const std::string& name, const std::vector<uint8_t>& data) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }
  static void write(const std::string& name, const std::string& text) {
    write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // A missing file reads as an empty vector, not as an error.
  static std::vector<uint8_t> read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 protected:
  std::filesystem::path dir_;

 private:
  std::filesystem::path old_cwd_;
  std::string old_folder_;
};
