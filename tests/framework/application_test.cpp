#include "framework/Application.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/AppState.h"
#include "base/menu.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/layer.h"
#include "platform/gfx_test.h"
#include "platform/media.h"
#include "platform/music.h"
#include "framework/FrameClock.h"
#include "framework/CPrimitive2D.h"
#include "base/filectrl.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"
#include "framework/GameMusic.h"
#include "framework/GameInput.h"
#include "framework/Managers.h"
#include "framework/MicroThread.h"
#include "platform/clock.h"
#include "platform/dsound.h"
#include "platform/msgbox.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

// The main window as the boot makes it, on the offscreen driver.
struct MainWindow : ::testing::Test {
  void SetUp() override {
    clock_virtual_set(true, 10);
    g_app_config = AppConfig{};
    g_app_config.title = "ソルヴァ麻雀 Version 1.05";
    g_app_config.windowed = true;
    g_app_config.show_cursor = true;
    g_app_state.active = false;
    ASSERT_TRUE(Application::RegisterWindowClass());
    ASSERT_TRUE(Application::CreateMainWindow());
    drain();
  }
  void TearDown() override {
    if (IsWindow(g_app_state.main_window)) DestroyWindow(g_app_state.main_window);
    drain();
    g_app_state.main_window = g_app_state.owner_window = nullptr;
    UnregisterClassA(g_app_config.title.c_str(), nullptr);
    clock_virtual_set(false);
  }
  static void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message != WM_QUIT) DispatchMessageA(&m);
  }
  LRESULT send(UINT m, WPARAM w, LPARAM l = 0) { return SendMessageA(g_app_state.main_window, m, w, l); }
};

}  // namespace

TEST_F(MainWindow, HasTheConfiguredClientSizeAndIsActiveOnceShown) {
  RECT r;
  ASSERT_TRUE(GetClientRect(g_app_state.main_window, &r));
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720);
  EXPECT_EQ(g_app_state.owner_window, g_app_state.main_window);
  EXPECT_TRUE(g_app_state.active);
}

TEST_F(MainWindow, ProcedureFollowsItsMessageTable) {
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_MONITORPOWER), 0);

  send(WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(g_app_state.active);
  EXPECT_EQ(g_app_state.clock_reset_request, 2);
  send(WM_ACTIVATEAPP, 1);
  EXPECT_TRUE(g_app_state.active);
  EXPECT_EQ(g_app_state.clock_reset_request, 1);
  g_app_state.clock_reset_request = 0;
  send(WM_MOVE, 0);
  EXPECT_EQ(g_app_state.clock_reset_request, 1);

  int32_t wheel = GameInput::mouse_state.wheel_total;
  send(WM_MOUSEWHEEL, WPARAM(120) << 16);
  send(WM_MOUSEWHEEL, WPARAM(uint16_t(-360)) << 16);
  send(WM_RBUTTONDBLCLK, 0);
  GameInput::Update();
  EXPECT_EQ(GameInput::mouse_state.wheel_total - wheel, -240);
  EXPECT_EQ(GameInput::mouse_state.right_dbl, 1);
  EXPECT_EQ(GameInput::mouse_state.left_dbl, 0);
  GameInput::Update();  // the flag lasts one update; the wheel total stays
  EXPECT_EQ(GameInput::mouse_state.right_dbl, 0);
  EXPECT_EQ(GameInput::mouse_state.wheel_total - wheel, -240);
}

TEST_F(MainWindow, CloseClearsTheHandlesAndEndsThePump) {
  HWND hwnd = g_app_state.main_window;
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(Application::PumpMessages(true));  // the window is closing
  EXPECT_EQ(g_app_state.main_window, nullptr);
  EXPECT_EQ(g_app_state.owner_window, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(Application::PumpMessages(true));  // then WM_QUIT
  EXPECT_TRUE(g_app_state.active);
}

TEST_F(MainWindow, InactivePumpWakesEvery50msForOneMessage) {
  g_frame_clock.counter_frequency = kCounterFrequency;
  g_app_config.target_fps = 0;
  send(WM_ACTIVATEAPP, 0);
  HWND hwnd = g_app_state.main_window;
  PostMessageA(hwnd, WM_USER + 100, 0, 0);
  PostMessageA(hwnd, WM_USER + 100, 0, 0);
  PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
  clock_sleep_stats_reset();
  ASSERT_TRUE(Application::PumpMessages(false));
  SleepStats s = clock_sleep_stats();
  EXPECT_EQ(s.calls, 3);  // two 50 ms waits, then the frame's yield
  EXPECT_EQ(s.total_ms, 100);
  EXPECT_TRUE(g_app_state.active);

  send(WM_ACTIVATEAPP, 0);  // running while inactive skips the waits
  PostMessageA(hwnd, WM_USER + 100, 0, 0);
  clock_sleep_stats_reset();
  ASSERT_TRUE(Application::PumpMessages(true));
  EXPECT_EQ(clock_sleep_stats().total_ms, 0);
}

TEST_F(MainWindow, FrameLimitClosesTheWindow) {
  g_frame_clock.counter_frequency = kCounterFrequency;
  int64_t start = Application::FrameCount();
  Application::SetFrameLimit(start + 2);
  EXPECT_TRUE(Application::PumpMessages(true));
  EXPECT_TRUE(Application::PumpMessages(true));  // the limit posts WM_CLOSE
  EXPECT_FALSE(Application::PumpMessages(true));
  Application::SetFrameLimit(0);
}

TEST_F(MainWindow, StartCreatesTheManagersAndShutdownReleasesThemOnce) {
  g_app_config.subsystem_mask = SUBSYS_INPUT | SUBSYS_SOUND;
  g_frame_clock.counter_frequency = kCounterFrequency;
  int periods = clock_timer_periods();
  timeBeginPeriod(1);  // as Application::Initialize holds it
  ASSERT_TRUE(Game3D::Initialize());  // as the boot does before the window
  // The start loads the 2D quads' effect by label from the game data.
  fs::path cwd = fs::current_path();
  fs::current_path(QM_GAME_DIR);
  cls_filectrl_init();
  ASSERT_GE(cls_filectrl_boot(), 0);
  struct broadcast {
    CPrimitive2DBaseMgr* mgr;
    int setting;
    bool on;
    float cx, cy, value;
    bool operator==(const broadcast&) const = default;
  };
  static std::vector<broadcast> sent;
  sent.clear();
  CPrimitive2DBaseMgr::broadcast_watch = [](CPrimitive2DBaseMgr* m, int setting, bool on, float cx, float cy,
                                            float value) { sent.push_back({m, setting, on, cx, cy, value}); };
  ASSERT_TRUE(Application::Start());
  CPrimitive2DBaseMgr::broadcast_watch = nullptr;
  EXPECT_TRUE(g_app_state.started);
  EXPECT_NE(Game3D::Device(), nullptr);
  // Each 2D manager is told zoom off, then depth scale off, about the
  // screen's centre.
  const float cx = float(g_app_config.screen_width) * 0.5f, cy = float(g_app_config.screen_height) * 0.5f;
  std::vector<broadcast> want;
  for (CPrimitive2DBaseMgr* m : std::initializer_list<CPrimitive2DBaseMgr*>{g_primitive2d_mgr, g_sprite2d_mgr,
                                                                            g_line2d_mgr, g_point2d_mgr}) {
    ASSERT_NE(m, nullptr);
    want.push_back({m, CPrimitive2DBaseMgr::kZoomSetting, false, cx, cy, 1.0f});
    want.push_back({m, CPrimitive2DBaseMgr::kDepthScaleSetting, false, cx, cy, 100.0f});
  }
  EXPECT_TRUE(sent == want) << sent.size() << " broadcasts";
  for (CBaseMgr* m : std::initializer_list<CBaseMgr*>{g_surface_mgr, g_texture_mgr, g_sheet_mgr, g_font_mgr,
                                                       g_sprite2d_mgr, g_font_sprite3d_mgr, g_model_mgr})
    EXPECT_NE(m, nullptr);
  EXPECT_EQ(g_texture_mgr->half_texel, 0.0f);
  EXPECT_EQ(g_texture_mgr->FocusWindow(), g_app_state.main_window);
  EXPECT_EQ(MicroThread::Slots(), nullptr);  // Initialize did not run here

  Application::Shutdown();
  EXPECT_FALSE(g_app_state.started);
  EXPECT_EQ(g_surface_mgr, nullptr);
  EXPECT_EQ(g_model_mgr, nullptr);
  EXPECT_EQ(clock_timer_periods(), periods);
  Application::Shutdown();  // a second call releases nothing more
  EXPECT_EQ(clock_timer_periods(), periods);
  Game3D::Release();
  cls_filectrl_reset();
  fs::current_path(cwd);
}

namespace {

// The application started in the game folder with its archives, as the
// display switch needs it; stop_in_game_folder undoes it and the switch's state.
void start_in_game_folder(fs::path& cwd) {
  g_app_config.subsystem_mask = SUBSYS_INPUT | SUBSYS_SOUND;
  g_frame_clock.counter_frequency = kCounterFrequency;
  ASSERT_TRUE(Game3D::Initialize());
  cwd = fs::current_path();
  fs::current_path(QM_GAME_DIR);
  cls_filectrl_init();
  ASSERT_GE(cls_filectrl_boot(), 0);
  ASSERT_TRUE(Application::Start());
}

void stop_in_game_folder(const fs::path& cwd) {
  Application::Shutdown();
  Game3D::Release();
  cls_filectrl_reset();
  fs::current_path(cwd);
  spr_skip_draw = 0;
  disp_switch = 0;
}

}  // namespace

// The window menu's switch to full screen and back, on the offscreen
// display: the window stays, no box ends the game, frames still present.
TEST_F(MainWindow, FullScreenSwitchKeepsTheGameRunningBothWays) {
  fs::path cwd;
  ASSERT_NO_FATAL_FAILURE(start_in_game_folder(cwd));
  for (auto [field, value] : {std::pair{SYS_SAVE_DISP_W, 1280}, {SYS_SAVE_DISP_H, 720}, {SYS_SAVE_WINDOW_W, 1280},
                              {SYS_SAVE_WINDOW_H, 720}, {SYS_SAVE_DISP_KIND, 1}, {SYS_SAVE_FULLSCREEN_B, 0}})
    sys_save_set_i32(field, value);
  msgbox_history_clear();
  gfx_call_log_enable(true);
  gfx_call_log().clear();
  HWND hwnd = g_app_state.main_window;
  auto frame_presents = [] {
    IDirect3DDevice9* d = Game3D::Device();
    return d && d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0) == D3D_OK &&
           d->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
  };

  menu_disp_switch();
  drain();
  EXPECT_FALSE(g_app_config.windowed);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(msgbox_history().empty()) << msgbox_history()[0].text;
  EXPECT_EQ(spr_skip_draw, 1);
  EXPECT_EQ(gfx_call_log_matching("Reset").size(), 1u);
  EXPECT_TRUE(frame_presents());

  menu_disp_switch();
  drain();
  EXPECT_TRUE(g_app_config.windowed);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(spr_skip_draw, 0);
  RECT r;
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720);
  EXPECT_TRUE(frame_presents());

  gfx_call_log_enable(false);
  stop_in_game_folder(cwd);
}

// The switch's sizes in a small window and in a mode whose render size is
// not 16:9: full screen renders at the display, and the way back restores
// the mode's own render size, the second size following it, and a small
// window's client area.
TEST_F(MainWindow, FullScreenSwitchRestoresEachModesOwnSizes) {
  fs::path cwd;
  ASSERT_NO_FATAL_FAILURE(start_in_game_folder(cwd));
  struct Case {
    int mode, full_w, full_h, back_client_w, back_client_h;
  } cases[] = {
      {9, 1280, 720, 640, 360}, {11, 1280, 720, 1024, 576}, {15, 1680, 1050, 1680, 1050}, {1, 1280, 720, 1280, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const disp_mode_rec& m = disp_mode[c.mode];
    for (auto [field, value] :
         {std::pair{SYS_SAVE_DISP_MODE, c.mode}, {SYS_SAVE_DISP_W, m.width}, {SYS_SAVE_DISP_H, m.height},
          {SYS_SAVE_WINDOW_W, m.width}, {SYS_SAVE_WINDOW_H, m.height}, {SYS_SAVE_DISP_KIND, m.kind},
          {SYS_SAVE_RENDER_W, m.render_width}, {SYS_SAVE_RENDER_H, m.render_height},
          {SYS_SAVE_SECOND_W, m.second_width}, {SYS_SAVE_SECOND_H, m.second_height}, {SYS_SAVE_FULLSCREEN_B, 0}})
      sys_save_set_i32(field, value);
    menu_disp_switch();
    drain();
    ASSERT_FALSE(g_app_config.windowed);
    EXPECT_EQ(sys_save_i32(SYS_SAVE_RENDER_W), c.full_w);
    EXPECT_EQ(sys_save_i32(SYS_SAVE_RENDER_H), c.full_h);
    EXPECT_EQ(sys_save_i32(SYS_SAVE_SECOND_W), c.full_w) << "the sprites fill the full screen";
    EXPECT_EQ(sys_save_i32(SYS_SAVE_SECOND_H), c.full_h);
    menu_disp_switch();
    drain();
    ASSERT_TRUE(g_app_config.windowed);
    EXPECT_EQ(sys_save_i32(SYS_SAVE_RENDER_W), m.render_width);
    EXPECT_EQ(sys_save_i32(SYS_SAVE_RENDER_H), m.render_height);
    EXPECT_EQ(sys_save_i32(SYS_SAVE_SECOND_W), m.second_width);
    EXPECT_EQ(sys_save_i32(SYS_SAVE_SECOND_H), m.second_height);
    RECT r;
    ASSERT_TRUE(GetClientRect(g_app_state.main_window, &r));
    EXPECT_EQ(r.right, c.back_client_w);
    EXPECT_EQ(r.bottom, c.back_client_h);
  }
  stop_in_game_folder(cwd);
}

// An error box over a running device turns the device's dialog-box mode on
// for the box and off again.
TEST_F(MainWindow, ErrorBoxSwitchesTheDialogBoxModeAroundTheBox) {
  ASSERT_TRUE(Game3D::Initialize());
  ASSERT_TRUE(Game3D::Start());
  gfx_call_log_enable(true);
  gfx_call_log().clear();
  Application::ErrorBox(MB_ICONHAND, "ERROR", "%s", "デバイスの復帰に失敗");
  EXPECT_EQ(gfx_call_log_matching("SetDialogBoxMode"),
            (std::vector<std::string>{"SetDialogBoxMode 1", "SetDialogBoxMode 0"}));
  gfx_call_log_enable(false);
  Game3D::Release();
}

namespace {

// A Standard MIDI File of one track: a few notes of the piano.
std::vector<uint8_t> small_midi() {
  std::vector<uint8_t> track;
  for (uint8_t note : {60, 64, 67}) track.insert(track.end(), {0x00, 0x90, note, 0x60, 0x60, 0x80, note, 0x00});
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                            uint8_t(track.size())};
  f.insert(f.end(), track.begin(), track.end());
  return f;
}

// A short 44,100 Hz 16-bit mono WAV of silence.
void write_wav(const fs::path& p, uint32_t frames) {
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
  auto put32 = [&](uint32_t n) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(n >> (8 * i)));
  };
  put32(36 + frames * 2);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0});
  put32(44100);
  put32(88200);
  v.insert(v.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a'});
  put32(frames * 2);
  v.resize(v.size() + frames * 2, 0);
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
}

}  // namespace

namespace {

// A disc image of three tracks of 100 sectors, each a tone of its own (left
// and right of opposite sign), the first marked as data, as a .cue sheet
// and its .bin.
constexpr uint32_t kImageTrackSectors = 100;
int16_t image_sample(uint32_t frame) {
  uint32_t track = frame / (kImageTrackSectors * 588);
  return int16_t(std::lrint((track + 1) * 3000.0 * std::sin(frame * (track + 2) * 0.01)));
}
fs::path write_disc_image(const fs::path& dir) {
  std::vector<uint8_t> bin;
  for (uint32_t f = 0; f < 3 * kImageTrackSectors * 588; f++) {
    uint16_t l = uint16_t(image_sample(f)), r = uint16_t(-image_sample(f));
    bin.insert(bin.end(), {uint8_t(l), uint8_t(l >> 8), uint8_t(r), uint8_t(r >> 8)});
  }
  std::ofstream(dir / "disc.bin", std::ios::binary).write(reinterpret_cast<const char*>(bin.data()), std::streamsize(bin.size()));
  std::ofstream(dir / "disc.cue") << "FILE \"disc.bin\" BINARY\n"
                                     "  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                                     "  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n"
                                     "  TRACK 03 AUDIO\n    INDEX 01 00:02:50\n";
  return dir / "disc.cue";
}

// Pulls frames from the null sink and checks them against the image from
// the given frame; the frames after the image's end (at `end`) are silent.
void expect_disc_frames(uint32_t from, uint32_t end, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  ASSERT_TRUE(dsound_pull(out.data(), frames));
  int wrong = 0;
  for (int i = 0; i < frames; i++) {
    uint32_t f = from + uint32_t(i);
    int16_t l = f < end ? image_sample(f) : 0, r = f < end ? int16_t(-image_sample(f)) : 0;
    if (out[2 * size_t(i)] != l || out[2 * size_t(i) + 1] != r) wrong++;
  }
  EXPECT_EQ(wrong, 0) << "from frame " << from;
}

}  // namespace

// CD audio from a disc image: its track table, its tracks of sound played
// through the mixer to the start of the track after the last, the end
// notified to the window, whose procedure plays them again while looping,
// and the stop that closes the device and frees the table.
TEST_F(MainWindow, CdAudioPlaysTheChosenTracksOfADiscImageAndLoops) {
  fs::path dir = fs::temp_directory_path() / ("qm_cd_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path cue = write_disc_image(dir);
  dsound_pull_only(true);
  EXPECT_FALSE(Mci::Open((dir / "missing.cue").c_str(), 0, 0, false));
  EXPECT_FALSE(Mci::Open(cue.c_str(), 2, 4, false));  // the disc has no track 4
  EXPECT_FALSE(Mci::IsOpen());
  EXPECT_FALSE(Mci::Play());

  ASSERT_TRUE(Mci::Open(cue.c_str(), 0, 0, true));  // the tracks of sound: 2 and 3
  ASSERT_EQ(Mci::TrackCount(), 3);
  for (int t = 0; t < 3; t++) {
    EXPECT_EQ(Mci::Tracks()[t].start, uint32_t(t) * kImageTrackSectors) << t;
    EXPECT_EQ(Mci::Tracks()[t].end, uint32_t(t + 1) * kImageTrackSectors) << t;
  }
  const uint32_t from = kImageTrackSectors * 588, end = 3 * kImageTrackSectors * 588;
  ASSERT_TRUE(Mci::Play());
  EXPECT_TRUE(Mci::Playing());
  EXPECT_FALSE(Mci::Play());  // already playing
  // Tracks 2 and 3 in pieces that do not meet the reads' sectors, past the end.
  uint32_t at = from;
  for (int piece : {1000, 44100, 50000}) {
    expect_disc_frames(at, end, piece);
    at += uint32_t(piece);
  }
  expect_disc_frames(at, end, int(end - at) + 500);
  EXPECT_FALSE(Mci::Playing());
  drain();  // the pump posts the end; the procedure plays the tracks again
  EXPECT_TRUE(Mci::Playing());
  expect_disc_frames(from, end, 2000);

  // Played once, the end is only notified.
  ASSERT_TRUE(Mci::Open(cue.c_str(), 3, 0, false));
  ASSERT_TRUE(Mci::Play());
  expect_disc_frames(2 * kImageTrackSectors * 588, end, int(kImageTrackSectors * 588) + 10);
  drain();
  EXPECT_FALSE(Mci::Playing());
  std::vector<int16_t> after(200);
  ASSERT_TRUE(dsound_pull(after.data(), 100));
  EXPECT_EQ(std::count(after.begin(), after.end(), 0), 200);

  Mci::Stop();
  EXPECT_FALSE(Mci::IsOpen());
  EXPECT_EQ(Mci::Tracks(), nullptr);
  EXPECT_EQ(Mci::TrackCount(), 0);
  dsound_pull_only(false);
  fs::remove_all(dir);
}

// The optional parts started by their mask bits: a music segment and two
// media files played, the end of a file reaching the graph's event handler
// through the window, and the release lines of the shutdown.
TEST_F(MainWindow, MusicMediaAndCdAudioStartAndReleaseByTheirMaskBits) {
  g_app_config.subsystem_mask = SUBSYS_INPUT | SUBSYS_SOUND | SUBSYS_MUSIC | SUBSYS_MEDIA | SUBSYS_CDAUDIO;
  g_frame_clock.counter_frequency = kCounterFrequency;
  std::string log;
  fs::path dir = fs::temp_directory_path() / ("qm_media_" + std::to_string(getpid()));
  fs::create_directories(dir);
  GameLog::SetFileName((dir / "log.html").c_str());
  GameLog::SetConsoleEcho(true);
  GameLog::SetConsoleSink(&log);
  GameLog::Open();
  ASSERT_TRUE(Game3D::Initialize());
  fs::path cwd = fs::current_path();
  fs::current_path(QM_GAME_DIR);
  cls_filectrl_init();
  ASSERT_GE(cls_filectrl_boot(), 0);
  MusicLoader* probe = music_loader_create();
  bool have_music = probe != nullptr, have_media = media_available();
  music_loader_release(probe);
  ASSERT_EQ(Application::Start(), have_music) << log;
  EXPECT_NE(log.find("GameMediaクラスの初期化"), std::string::npos);
  if (have_music) {
    EXPECT_NE(log.find("　■ DirectMusicオブジェクトを生成"), std::string::npos);
    std::vector<uint8_t> midi = small_midi();
    int m = GameMusic::CreateFromMemory(midi.data(), uint32_t(midi.size()));
    ASSERT_EQ(m, 0);
    EXPECT_EQ(GameMusic::CreateFromMemory("not midi", 8), -1);
    EXPECT_TRUE(GameMusic::Play(m, true));
    EXPECT_EQ(GameMusic::Slots()[m].playing, 1);
  }
  if (have_media) {
    write_wav(dir / "Once.wav", 2205);
    write_wav(dir / "loop.wav", 2205);
    int once = GameMedia::CreateFromFile((dir / "ONCE.WAV").string().c_str());  // found without regard to case
    int loop = GameMedia::CreateFromFile((dir / "loop.wav").string().c_str());
    ASSERT_GE(once, 0);
    ASSERT_GE(loop, 0);
    EXPECT_EQ(GameMedia::CreateFromFile((dir / "missing.wav").string().c_str()), -1);
    ASSERT_TRUE(GameMedia::Play(once, false));
    ASSERT_TRUE(GameMedia::Play(loop, true));
    auto* g = static_cast<MediaGraph*>(GameMedia::Slots()[once].graph[0]);
    ASSERT_TRUE(media_wait_event(g, 5000));  // the end of the file
    ASSERT_TRUE(media_wait_event(static_cast<MediaGraph*>(GameMedia::Slots()[loop].graph[0]), 5000));
    drain();  // the pump posts the graphs' message, the window procedure handles it
    EXPECT_EQ(GameMedia::Slots()[once].playing, 0);
    EXPECT_EQ(GameMedia::Slots()[loop].playing, 1);
    EXPECT_EQ(GameMedia::Slots()[loop].looping, 1);
  }
  EXPECT_FALSE(Mci::IsOpen());

  Application::Shutdown();
  size_t at = 0;
  std::vector<std::string> lines = {"GameMusicクラスの解放"};
  if (have_music)
    lines.insert(lines.end(), {"Music Destroy [ No.0 ]", "　■ DirectSoundを解体", "　■ DirectMusicを解体",
                               "　■ DirectMusicLoaderを解体"});
  lines.push_back("GameMediaクラスの解放");
  for (const std::string& l : lines) {
    size_t n = log.find(l, at);
    EXPECT_NE(n, std::string::npos) << l;
    if (n != std::string::npos) at = n;
  }
  EXPECT_EQ(GameMusic::Slots(), nullptr);
  EXPECT_EQ(GameMedia::Slots(), nullptr);
  Game3D::Release();
  cls_filectrl_reset();
  fs::current_path(cwd);
  GameLog::Close();
  GameLog::SetFileName(nullptr);
  GameLog::SetConsoleEcho(false);
  GameLog::SetConsoleSink(nullptr);
  fs::remove_all(dir);
}

TEST_F(MainWindow, ErrorBoxIsTitledAndTyped) {
  msgbox_history_clear();
  Application::ErrorBox(MB_ICONHAND, "ERROR", "%s", "２重起動になります！！");
  ASSERT_EQ(msgbox_history().size(), 1u);
  EXPECT_EQ(msgbox_history()[0].caption, "ERROR");
  EXPECT_EQ(msgbox_history()[0].text, "２重起動になります！！");
  EXPECT_EQ(msgbox_history()[0].type, MB_ICONHAND);
}

TEST(RegistryPatch, SwitchQueriesOfFourBytesReadOneOthersAreForwarded) {
  fs::path dir = fs::temp_directory_path() / ("qm_patch_" + std::to_string(getpid()));
  setenv("QM_CONFIG_DIR", dir.c_str(), 1);
  EXPECT_TRUE(PatchRegistryQuery());
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD zero = 0;
  RegSetValueExA(key, "DisablePSGP", 0, REG_DWORD, reinterpret_cast<BYTE*>(&zero), 4);

  DWORD value = 7, type = 0, size = 4;
  EXPECT_EQ(HookedRegQueryValueEx(key, "disablepsgp", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(type, REG_DWORD);
  size = 4;
  EXPECT_EQ(HookedRegQueryValueEx(key, "DisableD3DXPSGP", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);

  uint16_t small = 0;
  size = 2;  // reaches the store: the stored four bytes do not fit
  EXPECT_EQ(HookedRegQueryValueEx(key, "DisablePSGP", nullptr, &type, reinterpret_cast<BYTE*>(&small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  RegCloseKey(key);
  unsetenv("QM_CONFIG_DIR");
  fs::remove_all(dir);
}
