#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/AppState.h"
#include "framework/CCriticalSection.h"
#include "framework/GameLog.h"
#include "framework/GameMusic.h"
#include "platform/music.h"
#include "framework/MicroThread.h"
#include "framework/Network.h"
#include "platform/kernel.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {
// The typed-text buffer takes the input context of the main window.
struct FepTest : ::testing::Test {
  HWND window = nullptr;
  void SetUp() override {
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "fep test";
    RegisterClassExA(&wc);
    window = CreateWindowExA(0, "fep test", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    g_app_state.main_window = window;
    ASSERT_TRUE(Fep::Initialize());
  }
  void TearDown() override {
    Fep::Release();
    g_app_state.main_window = nullptr;
    DestroyWindow(window);
    UnregisterClassA("fep test", nullptr);
  }
};
}  // namespace

TEST(SeedRandom, MatchesTheReferenceGenerator) {
  SeedRandom(5489);
  int index = 0;
  const uint32_t* mt = random_state(&index);
  EXPECT_EQ(index, 624);
  EXPECT_EQ(mt[0], 5489u);
  EXPECT_EQ(mt[1], 1301868182u);
  EXPECT_EQ(mt[623], 79981964u);
  EXPECT_EQ(random_next(), 3499211612u);  // the published first output
  for (int i = 2; i < 10000; ++i) random_next();
  EXPECT_EQ(random_next(), 4123659995u);  // the published 10,000th
}

TEST_F(FepTest, CollectsShiftJisAndBackspacesWholeCharacters) {
  // "a", then 東 (0x93 0x8C), then "b": backspace removes "b", then both bytes.
  for (uint8_t c : {uint8_t('a'), uint8_t(0x93), uint8_t(0x8C), uint8_t('b')}) Fep::OnChar(c);
  EXPECT_EQ(std::string(Fep::Text(), size_t(Fep::Length())), "a\x93\x8C" "b");
  Fep::OnChar(0x08);
  Fep::OnChar(0x08);
  EXPECT_EQ(std::string(Fep::Text(), size_t(Fep::Length())), "a");
  // A trail byte in the lead range (0x81 0x81, "＝") is still one character.
  Fep::OnChar(0x81);
  Fep::OnChar(0x81);
  Fep::OnChar(0x0D);  // carriage return stores nothing
  Fep::OnChar(0x1B);  // nor other control bytes
  EXPECT_EQ(Fep::Length(), 3);
  Fep::OnChar(0x08);
  EXPECT_EQ(std::string(Fep::Text(), size_t(Fep::Length())), "a");
}

TEST_F(FepTest, DropsBytesBeyondItsBufferAndNeedsAContextToBackspace) {
  for (int i = 0; i < Fep::kBufferSize - 1; ++i) Fep::OnChar('x');
  Fep::OnChar(0x93);  // the lead byte fills the buffer, its trail byte is dropped
  Fep::OnChar(0x8C);
  EXPECT_EQ(Fep::Length(), Fep::kBufferSize);
  Fep::OnChar(0x08);  // the lone lead byte goes, and nothing past the buffer is touched
  EXPECT_EQ(Fep::Length(), Fep::kBufferSize - 1);
  EXPECT_EQ(Fep::Text()[Fep::kBufferSize - 2], 'x');
  for (int i = 0; i < 10; ++i) Fep::OnChar('x');
  EXPECT_EQ(Fep::Length(), Fep::kBufferSize);
  Fep::Release();  // without an input context a backspace does nothing
  Fep::OnChar(0x08);
  EXPECT_EQ(Fep::Length(), Fep::kBufferSize);
}

TEST(MicroThread, OnlyTheMainSlotRunsAndSwitchReturnsAtOnce) {
  ASSERT_TRUE(MicroThread::Initialize());
  MicroThread::StartMain();
  MicroThreadSlot* s = MicroThread::Slots();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[kMicroThreadMain].next, uint32_t(kMicroThreadMain));
  EXPECT_EQ(s[kMicroThreadMain].running, 1);
  MicroThread::Switch();  // would block for ever if it waited on its own semaphore
  EXPECT_TRUE(MicroThread::IsFinished());
  MicroThread::Exit();
  MicroThread::FreeSlots();
  EXPECT_EQ(MicroThread::Slots(), nullptr);
}

TEST(OptionalParts, StartAsFarAsThisMachineHasTheirDevices) {
  ASSERT_TRUE(GameMedia::Initialize());
  EXPECT_EQ(GameMedia::SlotCount(), 64u);
  EXPECT_FALSE(GameMedia::ReleaseSlot(-1));
  EXPECT_FALSE(GameMedia::ReleaseSlot(3));  // a free slot
  GameMedia::Slots()[3] = MediaSlot{1, 2, {}, {}, 0, 0, 0};
  EXPECT_TRUE(GameMedia::ReleaseSlot(3));
  EXPECT_EQ(GameMedia::Slots()[3].used, 1);  // one reference left
  GameMedia::Release();
  EXPECT_EQ(GameMedia::Slots(), nullptr);

  // The music part starts exactly when this machine has a General MIDI sound font.
  MusicLoader* probe = music_loader_create();
  EXPECT_EQ(GameMusic::Initialize(), probe != nullptr);
  music_loader_release(probe);
  GameMusic::Release();
  EXPECT_FALSE(Mci::Play());  // no CD device is open
}

TEST(Network, StartsAndEndsWithoutSockets) {
  int before = wsa_start_count();
  ASSERT_TRUE(Network::Initialize());
  EXPECT_EQ(wsa_start_count(), before + 1);
  EXPECT_EQ(Network::ListeningSocket(), -1);
  Network::OnSocketEvent(nullptr, 5, FD_READ);  // no client has that socket
  Network::CloseAll();
  Network::CloseClient();
  Network::Cleanup();
  EXPECT_EQ(wsa_start_count(), before);
  EXPECT_EQ(Network::ClientCount(), 0);
}

TEST(Network, ExplainsWinsockErrors) {
  struct {
    int code;
    const char* text;
  } cases[] = {{10035, "操作はブロッキングされる"},
               {10054, "ネットワーク接続が相手によって破棄された"},
               {10052, "ネットワーク接続が破棄された"},
               {10093, "WinSockシステムが初期化されていない"},
               {11004, "要求されたタイプのデータレコードが見つからない"}};
  for (auto c : cases) {
    Network::GetErrorText(c.code);
    EXPECT_STREQ(Network::ErrorText(), c.text) << c.code;
  }
  Network::GetErrorText(12345);  // unknown codes leave the text alone
  EXPECT_STREQ(Network::ErrorText(), "要求されたタイプのデータレコードが見つからない");
}

TEST(GameLog, WithoutAFileNameNothingIsWritten) {
  GameLog::SetFileName(nullptr);
  GameLog::Open();
  EXPECT_FALSE(GameLog::IsOpen());
  GameLog::PrintHeading("x");
  GameLog::NewLine();
  GameLog::Close();  // closing what never opened is harmless
  EXPECT_FALSE(GameLog::IsOpen());
}

TEST(GameLog, WritesAnHtmlPageAndEchoesCutAtTheBufferSize) {
  fs::path file = fs::temp_directory_path() / ("qm_engine_log_" + std::to_string(getpid()) + ".html");
  std::string console;
  GameLog::SetFileName(file.c_str());
  GameLog::SetConsoleEcho(true);
  GameLog::SetConsoleSink(&console);
  GameLog::Open();
  ASSERT_TRUE(GameLog::IsOpen());
  GameLog::PrintBlue("CTexture::CreateFromFile");
  GameLog::NewLine();
  std::string longer(1500, 'y');
  GameLog::Print("%s", longer.c_str());
  GameLog::Close();
  GameLog::SetFileName(nullptr);
  GameLog::SetConsoleEcho(false);
  GameLog::SetConsoleSink(nullptr);

  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string html = ss.str();
  EXPECT_EQ(html.rfind("<HTML>\n<HEAD>\n", 0), 0u);
  EXPECT_NE(html.find("<B><FONT color=\"BLUE\">CTexture::CreateFromFile</FONT></B><BR>\n"), std::string::npos);
  EXPECT_NE(html.find(longer), std::string::npos);  // the file takes the whole text
  EXPECT_EQ(html.substr(html.size() - 16), "</BODY>\n</HTML>\n");
  EXPECT_EQ(console, "CTexture::CreateFromFile\n" + std::string(1023, 'y'));
  fs::remove(file);
}

TEST(EngineHeap, BlocksAreZeroFilled) {
  auto* p = static_cast<unsigned char*>(MemAllocZero(64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  MemFree(p);
  MemFree(nullptr);
}
