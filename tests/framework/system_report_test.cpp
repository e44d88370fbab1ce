#include "framework/SystemReport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/GameSound.h"
#include "platform/clock.h"

namespace fs = std::filesystem;

namespace {

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QM_HEADLESS", "1", 1);
    clock_virtual_set(true);
    std::memset(sys_save, 0, sizeof sys_save);
    dir_ = fs::temp_directory_path() / ("qm_rep_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    g_app_state.game_folder = dir_.string();
    g_app_state.module_folder = dir_.string();
  }
  void TearDown() override {
    GameSound::Release();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    g_app_state.game_folder.clear();
    g_app_state.module_folder.clear();
    clock_virtual_set(false);
  }
  std::string write() {
    std::string path = (dir_ / "report.txt").string();
    EXPECT_TRUE(WriteSystemReport(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

// Every heading appears, in this order.
void expect_in_order(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& p : parts) {
    size_t found = text.find(p, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p;
    at = found + p.size();
  }
}

TEST_F(Report, WritesEverySectionInOrder) {
  ASSERT_TRUE(GameSound::Initialize());
  sys_save[62] = 1;
  std::string t = write();
  expect_in_order(t, {"■ＯＳ\n", "■ＣＰＵ\n", "MHz\n", "■メモリ情報\n", "物理メモリの搭載容量 ",
                      "物理メモリの使用容量 ", "物理メモリの空き容量 ", "■起動時の空きＶＲＡＭサイズ\n",
                      "■現在の空きＶＲＡＭサイズ\n", "■１６ＢＩＴモードＯＮ\n", "■起動時の画面情報\n",
                      "■現在の画面情報\n", "■ゲームのウインドウサイズ\n1280 x  720 \n", "■アダプター情報\n",
                      "■使用可能な画面モード\n", "■ディスプレイフォーマット\n",
                      "■使用可能なテクスチャフォーマット\n",
                      "■使用可能なレンダリングターゲットテクスチャフォーマット\n",
                      "■使用可能な深度バッファフォーマット\n", "■デバイス能力\n",
                      "■ DirectSoundデバイスの性能をチェック 0\n", "・ステレオのプライマリ バッファをサポートする\n",
                      "最大サンプリング レート [", "ソフトウェアミキシングの必要なプロセッサ時間 [0%] \n",
                      "SAVE_ID:-1\n", "SYSTEM_SAVE_NAME:", "GAME_SAVE_NAME:", "システムファイルの",
                      "のセーブに成功しました。\n", "InstallPath:", "NowDir:" + dir_.string() + "\n", "GetDir:"});
  EXPECT_TRUE(fs::exists(dir_ / "QM_SYS.SAV"));
  EXPECT_EQ(t.find("ERR:"), std::string::npos);
  // The machine's own memory figure, not a placeholder.
  EXPECT_EQ(t.find("物理メモリの搭載容量     0.00 MB"), std::string::npos);
}

TEST_F(Report, WithoutSoundOr16BitAndWithAFailedSave) {
  fs::create_directories(dir_ / "QM_SYS.SAV");  // a folder in the way: the save cannot be written
  std::string t = write();
  EXPECT_EQ(t.find("■１６ＢＩＴモードＯＮ"), std::string::npos);
  expect_in_order(t, {"■ DirectSoundデバイスの性能をチェック 0\n初期化に失敗しています\n",
                      "のセーブに失敗しました。\nERR:"});
}

TEST_F(Report, PathThatCannotBeCreatedGivesFalse) {
  EXPECT_FALSE(WriteSystemReport((dir_ / "no" / "such" / "環境.TXT").string().c_str()));
  std::string cp932_name = (dir_ / "環境.TXT").string();
  ASSERT_TRUE(WriteSystemReport(cp932_name.c_str()));
  EXPECT_TRUE(fs::exists(dir_ / u8"環境.TXT"));  // stored under its UTF-8 name on this system
}

}  // namespace
