/*
 * Checks the text that WriteSystemReport puts in its file and the adapter record it refreshes on
 * the way. Each test sets up global state first (folders in g_app_state, sys_save, the test
 * display, injected faults), then writes a report into a folder of its own process and reads it
 * back as one string. That string is searched for headings in order or cut into sections that are
 * compared whole. One fixture runs without a graphics device, so its test looks mainly at
 * headings; the other starts a device on a fixed display, which makes the graphics values
 * predictable.
 */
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
#include "game3d_fixture.h"
#include "platform/clock.h"

namespace fs = std::filesystem;

namespace {

// Writes the report into dir and reads it back whole.
std::string write_report(const fs::path& dir) {
  // A failed write is recorded but the read still runs; if no file can be opened, the stream
  // iterators are equal at once and the result is an empty string. Binary mode keeps the line ends
  // as written.
  std::string path = (dir / "report.txt").string();
  EXPECT_TRUE(WriteSystemReport(path.c_str()));
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QM_HEADLESS", "1", 1);
    clock_virtual_set(true);
    // Flags left by another test would change the report: entry 62, for one, switches the 16-bit
    // section on.
    std::memset(sys_save, 0, sizeof sys_save);
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    dir_ = fs::temp_directory_path() / ("qm_rep_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    g_app_state.game_folder = dir_.string();
    g_app_state.module_folder = dir_.string();
  }
  void TearDown() override {
    GameSound::Release();
    // With an error_code, remove_all reports a failure there instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    g_app_state.game_folder.clear();
    g_app_state.module_folder.clear();
    clock_virtual_set(false);
  }
  std::string write() { return write_report(dir_); }
  fs::path dir_;
};

// Every heading appears, in this order.
void expect_in_order(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& p : parts) {
    size_t found = text.find(p, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p;
    // The search resumes after the match, so two equal parts in the list need two occurrences in
    // the text. A failed ASSERT leaves this helper but not the test that called it.
    at = found + p.size();
  }
}

TEST_F(Report, WritesEverySectionInOrder) {
  // The DirectSound section has its capability lines because sound is started here; the next test
  // leaves it out and gets the line saying that initialisation failed.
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
  // Writing the report also tries out a system save, and this file is what that leaves behind.
  EXPECT_TRUE(fs::exists(dir_ / "QM_SYS.SAV"));
  // A failed save adds a line with ERR: to the report. The colon keeps the search apart from the [
  // ERR ] of the capability lines.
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
  // Missing parent folders are not created for the report, so the call returns false.
  EXPECT_FALSE(WriteSystemReport((dir_ / "no" / "such" / "環境.TXT").string().c_str()));
  std::string cp932_name = (dir_ / "環境.TXT").string();
  ASSERT_TRUE(WriteSystemReport(cp932_name.c_str()));
  // A u8 literal is UTF-8 whatever encoding the plain literals have, so this looks for the
  // converted name and not for the bytes that were passed in.
  EXPECT_TRUE(fs::exists(dir_ / u8"環境.TXT"));  // stored under its UTF-8 name on this system
}

// With a device on a fixed display: 640x480 desktop, the game at 320x240.
class ReportWithDevice : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    std::memset(sys_save, 0, sizeof sys_save);
    dir_ = fs::temp_directory_path() / ("qm_repd_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    g_app_state.game_folder = dir_.string();
    // The display is set before StartDevice because the start-up desktop and the first survey of
    // modes are taken from it; tests that change it later can then tell start-up values from
    // current ones.
    gfx_test_set_display(kModes, {640, 480, 60, D3DFMT_X8R8G8B8});
    StartDevice();
  }
  void TearDown() override {
    Game3DFixture::TearDown();
    gfx_test_set_display({}, {});
    std::error_code ec;
    fs::remove_all(dir_, ec);
    g_app_state.game_folder.clear();
  }
  // The text from a heading up to the empty line that ends its section.
  static std::string section(const std::string& text, const std::string& heading) {
    // The heading must be followed directly by a line end, so a longer line that merely begins
    // with the same words does not match.
    size_t at = text.find(heading + "\n");
    if (at == std::string::npos) return "(no section " + heading + ")";
    // The + 2 takes in both line ends of the closing empty line. With the heading at 100 and the
    // line ends at 130, the length is 130 + 2 - 100 = 32.
    return text.substr(at, text.find("\n\n", at) + 2 - at);
  }
  // Two modes differ in refresh rate alone and one in format alone, so a report that merged modes
  // of equal size would show.
  static inline const std::vector<D3DDISPLAYMODE> kModes = {
      {640, 480, 60, D3DFMT_X8R8G8B8}, {320, 240, 60, D3DFMT_X8R8G8B8},
      {320, 240, 75, D3DFMT_X8R8G8B8}, {320, 240, 60, D3DFMT_R5G6B5}};
  fs::path dir_;
};

// The lines of one format list as the report writes them.
std::string format_lines(const uint32_t* formats, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string("[ ") + Game3D::GetFormatName(D3DFORMAT(formats[i])) + " ]\n";
  return out;
}

TEST_F(ReportWithDevice, GraphicsSectionsInOrderWithTheDevicesValues) {
  // A 256x256 default-pool texture takes a quarter megabyte of video memory.
  IDirect3DTexture9* held = nullptr;
  ASSERT_EQ(Game3D::Device()->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &held, nullptr),
            D3D_OK);
  // The desktop changed since start-up: the current mode is asked afresh.
  gfx_test_set_display(kModes, {800, 600, 60, D3DFMT_X8R8G8B8});
  std::strcpy(g_adapter_info.description, "stale");
  const int modes_before = g_adapter_info.modes.mode_count;
  // The survey is copied before the report runs, since the report writes into the same record. The
  // format lists further down are compared with this start-up copy.
  const AdapterModeTable survey = g_adapter_info.modes;
  std::string t = write_report(dir_);
  // The texture is held until the report is written; released earlier, it would no longer lower
  // the current figure.
  held->Release();

  // No empty line separates these two headings, so one section holds both. 256 x 256 texels of 4
  // bytes are 262144 bytes, or 0.25 MB, and 512.00 - 0.25 = 511.75.
  EXPECT_EQ(section(t, "■起動時の空きＶＲＡＭサイズ"),
            "■起動時の空きＶＲＡＭサイズ\n 512.00 MB \n■現在の空きＶＲＡＭサイズ\n 511.75 MB \n\n");
  EXPECT_EQ(section(t, "■起動時の画面情報"), "■起動時の画面情報\n 640 x  480  60Hz X8R8G8B8\n\n");
  EXPECT_EQ(section(t, "■現在の画面情報"), "■現在の画面情報\n 800 x  600  60Hz X8R8G8B8\n\n");
  EXPECT_EQ(g_adapter_info.desktop.width, 800u);
  EXPECT_EQ(g_adapter_info.startup_desktop.width, 640u);

  D3DADAPTER_IDENTIFIER9 id;
  ASSERT_EQ(Game3D::Direct3D()->GetAdapterIdentifier(0, 0, &id), D3D_OK);
  // Each half of the driver version packs two 16-bit numbers. A high part of 0x0006000E and a low
  // part of 0x000A1A2B print as product 6 and version 14.10.6699.
  uint32_t hi = uint32_t(id.DriverVersionHighPart), lo = id.DriverVersionLowPart;
  char version[96];
  snprintf(version, sizeof version, "Product　[ %u ]\nVersion　[ %u.%u.%u ]\n", hi >> 16, hi & 0xFFFF, lo >> 16,
           lo & 0xFFFF);
  EXPECT_EQ(section(t, "■アダプター情報"),
            std::string("■アダプター情報\nName 　　[ ") + id.Description + " ]\nDevice 　[ " + id.DeviceName +
                " ]\nDriver 　[ " + id.Driver + " ]\n" + version +
                "Windows Hardware Quality Lab (WHQL) 認証レベル [ 認証されていない。]\n\n");
  EXPECT_STREQ(g_adapter_info.description, id.Description);  // the record is refreshed

  // Every mode as the adapter lists it, 60 and 75 Hz apart, and each one
  // appended to the record again.
  EXPECT_EQ(section(t, "■使用可能な画面モード"),
            "■使用可能な画面モード\n＜Display Format [ X8R8G8B8 ]＞\n　 640 x  480  60Hz\n　 320 x  240  60Hz\n"
            "　 320 x  240  75Hz\n＜Display Format [ R5G6B5 ]＞\n　 320 x  240  60Hz\n\n");
  ASSERT_EQ(g_adapter_info.modes.mode_count, modes_before + 4);
  EXPECT_EQ(g_adapter_info.modes.modes[modes_before + 2].refresh, 75u);
  EXPECT_EQ(section(t, "■ディスプレイフォーマット"),
            "■ディスプレイフォーマット\n16BitColor [ R5G6B5 ]\n32BitColor [ X8R8G8B8 ]\n\n");

  EXPECT_EQ(section(t, "■使用可能なテクスチャフォーマット"),
            "■使用可能なテクスチャフォーマット\n" + format_lines(survey.texture_formats, survey.texture_count) + "\n");
  // Without this, an empty survey would match an empty section and the comparison above would
  // prove nothing.
  EXPECT_GT(survey.texture_count, 0);
  EXPECT_EQ(section(t, "■使用可能なレンダリングターゲットテクスチャフォーマット"),
            "■使用可能なレンダリングターゲットテクスチャフォーマット\n" +
                format_lines(survey.target_formats, survey.target_count) + "\n");
  EXPECT_EQ(section(t, "■使用可能な深度バッファフォーマット"),
            "■使用可能な深度バッファフォーマット\n[ D16 ]\n[ D32 ]\n[ D24S8 ]\n[ D24X8 ]\n\n");

  // The sections were compared one by one above; this checks how they follow each other in the
  // whole text.
  expect_in_order(t, {"■メモリ情報\n", "■起動時の空きＶＲＡＭサイズ\n", "■起動時の画面情報\n", "■現在の画面情報\n",
                      "■ゲームのウインドウサイズ\n 320 x  240 \n", "■アダプター情報\n", "■使用可能な画面モード\n",
                      "■ディスプレイフォーマット\n", "■使用可能なテクスチャフォーマット\n",
                      "■使用可能なレンダリングターゲットテクスチャフォーマット\n",
                      "■使用可能な深度バッファフォーマット\n", "■デバイス能力\n", "■テクスチャフィルタ能力\n",
                      "■深度テスト能力\n", "■ソースブレンド能力\n", "■テストブレンド能力\n", "■テクスチャ能力\n",
                      "■ステンシル能力\n", "■デバイス情報\n", "■ DirectSoundデバイスの性能をチェック", "SAVE_ID:"});
}

// The capability lines: labels in order, OK or ERR, brackets aligned within
// each group, numbers and reals in their formats.
TEST_F(ReportWithDevice, CapabilitiesAlignedByGroup) {
  std::string caps = section(write_report(dir_), "■デバイス能力");
  // A software renderer: no hardware rasterisation or transform.
  EXPECT_EQ(caps.substr(0, caps.find("■テクスチャフィルタ能力")),
            "■デバイス能力\n"
            "ピュアデバイス　　　　　　[ ERR ]\n"
            "ハードウェアＴｎＬ　　　　[ ERR ]\n"
            "ハードウェアラスタライズ　[ ERR ]\n"
            "縮小フィルタリング　　　　[ ERR ]\n"
            "拡大フィルタリング　　　　[ ERR ]\n"
            "ディザリング　　　　　　　[ OK  ]\n"
            "深度バイアス　　　　　　　[ ERR ]\n"
            "Ｗバッファ　　　　　　　　[ ERR ]\n"
            "ミップマップ自動生成　　　[ ERR ]\n");
  // Within a group every bracket stands in one column.
  size_t column = std::string::npos;
  // The section ends with an empty line, so each search for a line end succeeds and the loop stops
  // exactly at the end of the text.
  size_t line_start = 0;
  int groups = 0, lines = 0;
  while (line_start < caps.size()) {
    size_t end = caps.find('\n', line_start);
    std::string l = caps.substr(line_start, end - line_start);
    line_start = end + 1;
    if (l.rfind("■", 0) == 0 || l.empty()) {
      // A heading or the closing empty line forgets the column, and the next capability line sets
      // it anew. Only headings count as groups.
      column = std::string::npos;
      groups += !l.empty();
      continue;
    }
    size_t bracket = l.find("[ ");
    ASSERT_NE(bracket, std::string::npos) << l;
    if (column == std::string::npos) column = bracket;
    EXPECT_EQ(bracket, column) << l;
    lines++;
  }
  EXPECT_EQ(groups, 8);
  // The terms are the line counts of the eight groups in order, 104 in all; the first 9 are the
  // lines spelled out above.
  EXPECT_EQ(lines, 9 + 16 + 8 + 14 + 14 + 16 + 9 + 18);
  const DeviceCaps& c = g_adapter_info.caps;
  // The bracket's content on the line of a label followed by its padding.
  auto value_of = [&](const std::string& label) -> std::string {
    size_t at = caps.find("\n" + label);
    if (at == std::string::npos) return "(no line " + label + ")";
    size_t open = caps.find("[ ", at), close = caps.find(" ]", open);
    std::string pad = caps.substr(at + 1 + label.size(), open - at - 1 - label.size());
    for (size_t i = 0; i < pad.size(); i += pad[i] == ' ' ? 1 : 2)
      if (pad[i] != ' ' && pad.compare(i, 2, "　") != 0) return "(label runs on: " + pad + ")";
    // The two characters of each bracket are dropped, but OK keeps one trailing space, which makes
    // it as wide as ERR. The expected values below therefore read "OK " with the space.
    return caps.substr(open + 2, close - open - 2);
  };
  EXPECT_EQ(value_of("テクスチャ最大横幅"), std::to_string(c.max_texture_width));
  EXPECT_EQ(value_of("頂点シェーダーバージョン"), "2.0");
  EXPECT_EQ(value_of("ガードバンド　左"), "-32768.000");
  EXPECT_EQ(value_of("最大ｗ値"), "10000000000.000000");
  EXPECT_EQ(value_of("２のべき乗以外のテクスチャ"), c.pow2_only ? "ERR" : "OK ");
  EXPECT_EQ(value_of("Stretch_MAGFLINEAR"), "OK ");
  EXPECT_EQ(value_of("MAGFANISOTROPIC"), "ERR");
  EXPECT_EQ(value_of("深度テスト GREATER EQUA"), "OK ");
  EXPECT_EQ(value_of("ソースブレンド SRC ALPHA SAT"), "OK ");
  EXPECT_EQ(value_of("テクスチャ MIRROR RONCE"), "ERR");
  EXPECT_EQ(value_of("ステンシル TWO SIDED"), "ERR");
}

TEST_F(ReportWithDevice, WhqlLevelLine) {
  const struct {
    long long level;
    const char* line;
  } cases[] = {
      {0, "認証レベル [ 認証されていない。]\n\n"},
      {1, "認証レベル [ WHQL の認証は受けているが、利用できる日付情報はない。] \n\n"},
      {0x07D50A1F, "認証レベル [ 2005.10.31 ]\n\n"},
  };
  // From 0x07D50A1F the year is the upper 16 bits, 0x07D5 = 2005, the month the next byte, 0x0A =
  // 10, and the day the last, 0x1F = 31. 0 and 1 are special levels without a date.
  for (const auto& c : cases) {
    gfx_faults().whql_level = c.level;
    std::string adapter = section(write_report(dir_), "■アダプター情報");
    EXPECT_NE(adapter.find(std::string("Windows Hardware Quality Lab (WHQL) ") + c.line), std::string::npos)
        << c.level << "\n" << adapter;
  }
}

// A failing query leaves its section's heading alone and the record as it
// was; the other sections are written as usual.
TEST_F(ReportWithDevice, FailingCallsKeepTheHeadingOnly) {
  std::strcpy(g_adapter_info.description, "kept");
  AdapterInfo before = g_adapter_info;
  gfx_faults().adapter_identifier = D3DERR_NOTAVAILABLE;
  gfx_faults().adapter_display_mode = D3DERR_INVALIDCALL;
  // The desktop differs from the recorded one, so the memcmp below would notice if the failed mode
  // query still changed the record.
  gfx_test_set_display(kModes, {800, 600, 60, D3DFMT_X8R8G8B8});
  std::string t = write_report(dir_);
  EXPECT_EQ(section(t, "■アダプター情報"), "■アダプター情報\n\n");
  EXPECT_EQ(section(t, "■現在の画面情報"), "■現在の画面情報\n\n");
  EXPECT_EQ(section(t, "■起動時の画面情報"), "■起動時の画面情報\n 640 x  480  60Hz X8R8G8B8\n\n");
  EXPECT_NE(section(t, "■使用可能な画面モード").find("＜Display Format [ X8R8G8B8 ]＞"), std::string::npos);
  EXPECT_EQ(std::memcmp(&g_adapter_info.desktop, &before.desktop, sizeof before.desktop), 0);
  EXPECT_STREQ(g_adapter_info.description, "kept");
}

// The mode list holds 256 entries; a report past that appends no more.
TEST_F(ReportWithDevice, FullModeListTakesNoMore) {
  // Two slots are left for four modes. The 640 x 480 mode goes to entry 254 and 320 x 240 at 60 Hz
  // to entry 255; the other two are printed but not stored.
  g_adapter_info.modes.mode_count = 254;
  const DisplayModeEntry last = g_adapter_info.modes.modes[255];
  std::string t = write_report(dir_);
  EXPECT_EQ(g_adapter_info.modes.mode_count, 256);
  EXPECT_EQ(g_adapter_info.modes.modes[255].width, 320u);  // the second mode listed
  // The old entry was not 320 wide, so the check above sees a value written by this report.
  EXPECT_NE(last.width, 320u);
  EXPECT_NE(section(t, "■使用可能な画面モード").find("＜Display Format [ R5G6B5 ]＞"), std::string::npos);
}

}  // namespace
