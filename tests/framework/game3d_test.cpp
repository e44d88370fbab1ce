// Game3D headless: the survey in the settings record, the fallback rows, the
// system-load failures, the state cache, Present, loss and reset.
#include <cstring>
#include <vector>

#include "base/sys_save.h"
#include "framework/Application.h"
#include "framework/CCriticalSection.h"
#include "framework/CSurface.h"
#include "game3d_fixture.h"
#include "platform/clock.h"

namespace {

using Game3DTest = Game3DFixture;

// The two regions adjoin: 184 bytes of caps at 10360 end where the mode table begins, at 10544,
// and its 7184 bytes run to 17728. A change in the size of either struct moves these offsets.
TEST_F(Game3DTest, SurveyLandsByteExactInTheSettingsRecord) {
  // Only the two regions are marked: other bytes are live settings (the run log).
  std::memset(sys_save + 10300, 0xAB, kSysSaveSize - 10300);
  // The fill has to come before the start, because the survey is written during the start and a
  // later fill would wipe it.
  StartDevice();
  const AdapterModeTable& t = g_adapter_info.modes;
  ASSERT_GT(t.mode_count, 0);
  EXPECT_EQ(std::memcmp(sys_save + 10544, &t, 7184), 0);
  int32_t count;
  std::memcpy(&count, sys_save + 10544, 4);
  EXPECT_EQ(count, t.mode_count);
  uint32_t first_format;
  // Skips the 4-byte count and then 12 bytes of the first row, so the format is read at offset
  // 10560.
  std::memcpy(&first_format, sys_save + 10544 + 4 + 12, 4);
  EXPECT_EQ(first_format, uint32_t(D3DFMT_X8R8G8B8));
  static_assert(10544 + 7184 == kSysSaveSize, "the table ends the record");
  EXPECT_EQ(sys_save[10359], 0xAB) << "nothing written before the caps";
  // The record keeps the adapter's caps; the device's replaced them in memory.
  D3DCAPS9 caps;
  ASSERT_EQ(Game3D::Direct3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  // Starts from zeros, so a field that ReadDeviceCaps left unset would not bring stack garbage
  // into the byte comparison below.
  DeviceCaps adapter{};
  Game3D::ReadDeviceCaps(caps, &adapter);
  EXPECT_EQ(std::memcmp(sys_save + 10360, &adapter, 184), 0);
  EXPECT_EQ(sys_save[10360 + 2], 0) << "a software renderer reports no hardware rasterisation";
  uint32_t max_w;
  std::memcpy(&max_w, sys_save + 10360 + 68, 4);
  EXPECT_EQ(max_w, caps.MaxTextureWidth);
  EXPECT_TRUE(Logged("Direct3Dデバイスを [ D3DDEVTYPE_REF ] [ D3DCREATE_SOFTWARE_VERTEXPROCESSING ] で生成"));
  EXPECT_TRUE(Logged("　　　[ A8R8G8B8 ]"));
}

// Each row sets what the adapter claims and which creation calls fail, then compares the
// CreateDevice calls in order. Without hardware rasterisation the start goes straight to device
// type 2. With rasterisation but no transform and light it tries type 1 with software vertices
// first, and with both it begins at hardware vertices and steps down through the other two.
TEST_F(Game3DTest, FallbackRowsFollowTheCapabilities) {
  struct Case {
    int hw_raster, hw_tnl;
    HRESULT fail_mixed, fail_software, fail_ref;
    std::vector<std::string> tried;
    bool started;
  } cases[] = {
      {-1, -1, 0, 0, 0, {"CreateDevice 2 software"}, true},
      {1, 0, 0, E_OUTOFMEMORY, 0, {"CreateDevice 1 software", "CreateDevice 2 software"}, true},
      {1, 1, 0, 0, 0, {"CreateDevice 1 hardware"}, true},
      {1, 1, E_FAIL, E_FAIL, E_OUTOFMEMORY,
       {"CreateDevice 1 hardware", "CreateDevice 1 software", "CreateDevice 2 software"}, false},
  };
  for (const auto& c : cases) {
    // Faults persist between rounds, so they are cleared before this row's values go in.
    gfx_faults_clear();
    gfx_faults().hw_rasterization = c.hw_raster;
    gfx_faults().hw_transform_and_light = c.hw_tnl;
    gfx_faults().create_hal_mixed = c.fail_mixed;
    gfx_faults().create_hal_software = c.fail_software;
    gfx_faults().create_ref_software = c.fail_ref;
    // Emptied each round, so a message from an earlier row cannot satisfy Logged here.
    log_.clear();
    ASSERT_TRUE(Game3D::Initialize());
    // Recording begins after Initialize, so the list compared below holds what Start did.
    Record(true);
    EXPECT_EQ(Game3D::Start(), c.started);
    EXPECT_EQ(gfx_call_log_matching("CreateDevice"), c.tried);
    EXPECT_EQ(Game3D::Device() != nullptr, c.started);
    // The last row fails twice with E_FAIL and then with E_OUTOFMEMORY. The logged text is the one
    // for lack of memory, so it describes the last attempt and not the first.
    if (!c.started) {
      EXPECT_TRUE(Logged("エラー：デバイスの作成に失敗 [ Direct3D が呼び出しを完了するための十分なメモリを割り当てることができなかった。 ]"));
      EXPECT_TRUE(Logged("他のソフトがビデオカードを占有してる可能性があります。"));
    }
    Game3D::Release();
    EXPECT_EQ(Game3D::Device(), nullptr);
  }
}

// Goes through Application::Start and not Game3D::Start, to check that a failed device start
// reaches the user as a message box, leaves no texture manager behind and can still be followed by
// Shutdown.
TEST_F(Game3DTest, StartFailsCleanlyWhenEveryRowFails) {
  gfx_faults().hw_rasterization = 1;
  gfx_faults().create_hal_mixed = gfx_faults().create_hal_software = gfx_faults().create_ref_software = E_FAIL;
  ASSERT_TRUE(Game3D::Initialize());
  timeBeginPeriod(1);  // as Application::Initialize holds it
  EXPECT_FALSE(Application::Start());
  // An assertion and not an expectation, because back() on an empty history is undefined.
  ASSERT_FALSE(msgbox_history().empty());
  EXPECT_EQ(msgbox_history().back().text, "ＤＩＲＥＣＴ３Ｄの起動に失敗しました");
  EXPECT_EQ(g_texture_mgr, nullptr);
  Application::Shutdown();
  EXPECT_FALSE(g_app_state.started);
}

TEST_F(Game3DTest, SystemLoadFailuresShowTheirBoxes) {
  const char* texts[] = {
      "DLLの読み込みに失敗\nDirectX9.0cが正しくインストールされているか\n確認して下さい",
      "DLLからの関数呼び出しに失敗\nDirectX9cが正しくインストールされているか\n確認して下さい",
      "Direct3Dオブジェクトの生成に失敗\nDirectX9cが正しくインストールされているか\n確認して下さい",
  };
  // Step n makes the n-th stage of the system load fail, and texts[n - 1] is its message: loading
  // the library, finding its function, creating the Direct3D object. The specific box comes first
  // and the general one from the caller second.
  for (int step = 1; step <= 3; ++step) {
    gfx_faults().system_load_step = step;
    msgbox_history_clear();
    EXPECT_FALSE(Game3D::Initialize());
    // Stops here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(msgbox_history().size(), 2u);
    EXPECT_EQ(msgbox_history()[0].caption, "TestLib");
    EXPECT_EQ(msgbox_history()[0].text, texts[step - 1]);
    EXPECT_EQ(msgbox_history()[1].caption, "Lib");
    EXPECT_EQ(msgbox_history()[1].text, "アダプターの初期化に失敗");
    // Start after a failed Initialize has to return false and not use the missing Direct3D object.
    EXPECT_FALSE(Game3D::Start());
    Game3D::Release();  // releases only what exists
  }
}

// The checks depend on their order: the cache carries over from one step to the next, so each
// Record(true) empties the call log but not the cached values.
TEST_F(Game3DTest, StateCacheCallsTheDeviceOnlyOnChange) {
  StartDevice();
  Record(true);
  // The first call stores the value and reaches the device; the second finds the same value in the
  // cache and sends nothing, which leaves one logged call.
  Game3D::SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
  Game3D::SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
  EXPECT_EQ(gfx_call_log_matching("SetRenderState").size(), 1u);
  // Puts the blend states in a known mode before the log is emptied, so the switch from 3 to 2
  // shows just the one state in which the two modes differ.
  Game3D::SetBlendMode(3);
  Record(true);
  Game3D::SetBlendMode(2);
  EXPECT_EQ(gfx_call_log_matching("SetRenderState"), std::vector<std::string>{"SetRenderState 19 5"});
  Record(true);
  // An unknown blend mode and two state numbers out of range are dropped. The cache array is
  // indexed by state number, so 0xFFFFFFFF must be refused before it is used as an index.
  Game3D::SetBlendMode(9);
  Game3D::SetRenderState(210, 1);
  Game3D::SetRenderState(0xFFFFFFFFu, 1);
  EXPECT_TRUE(gfx_call_log().empty());
  // The filter switch also moves half_texel in the texture manager, 0.5 with filtering and 0
  // without, so the two have to change together.
  Game3D::SetTextureFilter(true);
  EXPECT_EQ(g_texture_mgr->half_texel, 0.5f);
  Game3D::SetTextureFilter(false);
  EXPECT_EQ(g_texture_mgr->half_texel, 0.0f);
  // The log is emptied again so that the counts below belong to ResetDeviceStates alone. Adding a
  // state to the defaults, or removing one, changes these numbers.
  Record(true);
  Game3D::ResetDeviceStates();
  EXPECT_EQ(gfx_call_log_matching("SetRenderState ").size(), 103u);
  EXPECT_EQ(gfx_call_log_matching("SetTextureStageState ").size(), 72u);
  EXPECT_EQ(gfx_call_log_matching("SetSamplerState ").size(), 52u);
  EXPECT_EQ(gfx_call_log_matching("Clear"), std::vector<std::string>{"Clear 1 00000000"}) << "the target only";
  // Turns both z states on first, so the zeros found after SetRenderTarget must come from the
  // target change.
  Game3D::SetMaterialStates(DefaultMaterialStates);
  EXPECT_EQ(g_render_state_cache.render[D3DRS_ZENABLE], 1u);
  EXPECT_EQ(g_render_state_cache.render[D3DRS_ZWRITEENABLE], 1u);
  ASSERT_TRUE(Game3D::SetRenderTarget(nullptr));
  EXPECT_EQ(g_render_state_cache.render[D3DRS_ZENABLE], 0u) << "a target change turns the z states off";
  EXPECT_EQ(g_render_state_cache.render[D3DRS_ZWRITEENABLE], 0u);
  // After a 256-wide viewport, a null rectangle brings back the full 320-pixel width, so null
  // means the whole target and not "leave it as it is".
  RECT small{0, 0, 256, 256};
  Game3D::SetViewport(&small);
  Game3D::SetViewport(nullptr);
  EXPECT_EQ(Game3D::Viewport().Width, 320u);
  EXPECT_EQ(Game3D::Viewport().MinZ, 0.0f);
}

// The device has no depth buffer: none is asked for, none comes back from
// a reset, and setting a render target lets go of a depth surface that a
// caller set and switches depth off.
TEST_F(Game3DTest, TheFrameworkDrawsWithoutADepthBuffer) {
  StartDevice();
  // Both parameter sets are checked, because a switch of display mode would use the other one. The
  // depth format field is filled with the first surveyed format although the enable flag is off.
  for (const D3DPRESENT_PARAMETERS* p : {&g_adapter_info.windowed_params, &g_adapter_info.fullscreen_params}) {
    EXPECT_FALSE(p->EnableAutoDepthStencil);
    EXPECT_EQ(uint32_t(p->AutoDepthStencilFormat), g_adapter_info.modes.depth_formats[0]) << "still named";
  }
  // GetDepthStencilSurface adds a reference to the surface it returns. It is dropped at once, so
  // that the probe does not keep the surface alive or disturb a later reset.
  auto depth_surface = [] {
    IDirect3DSurface9* s = nullptr;
    const bool found = Game3D::Device()->GetDepthStencilSurface(&s) == D3D_OK && s;
    if (s) s->Release();
    return found;
  };
  EXPECT_FALSE(depth_surface());
  CSurface* z = g_surface_mgr->CreateDepthStencil(320, 240, 2);
  ASSERT_NE(z, nullptr);
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share one initializer list.
  for (bool (*set_target)() : {+[] { return Game3D::SetRenderTarget(nullptr); }, +[] { return Game3D::ResetRenderTarget(); }}) {
    // The surface is bound and depth is switched on again in each round, so both ways of setting a
    // target start from the state they have to undo.
    EXPECT_TRUE(z->SetDepthStencil());
    Game3D::SetRenderState(D3DRS_ZENABLE, TRUE);
    ASSERT_TRUE(depth_surface());
    EXPECT_TRUE(set_target());
    EXPECT_FALSE(depth_surface());
    EXPECT_EQ(g_render_state_cache.render[D3DRS_ZENABLE], 0u);
    EXPECT_EQ(g_render_state_cache.render[D3DRS_ZWRITEENABLE], 0u);
  }
  // With a count of 0 the first Present can reset the device straight away. The second finds it
  // working, so two calls leave one Reset in the log.
  gfx_lose_device(Game3D::Device(), 0);
  Record(true);
  Game3D::Present();
  Game3D::Present();
  ASSERT_EQ(gfx_call_log_matching("Reset").size(), 1u);
  EXPECT_FALSE(depth_surface()) << "none after a reset";
  EXPECT_EQ(gfx_call_log_matching("Clear"), std::vector<std::string>{"Clear 1 00000000"});
  z->Release();
}

// In the first case both rectangles cover the full 320 by 240. In the second the menu bar takes 20
// rows from the second rectangle, 240 to 220. In the last, kind 0 in a window, no rectangles are
// passed even though the menu bar is shown.
TEST_F(Game3DTest, PresentRectanglesByDisplayKind) {
  StartDevice();
  struct Case {
    int kind;
    bool windowed, menu;
    const char* line;
  } cases[] = {
      {3, true, false, "Present 0 0 320 240 / 0 0 320 240"},
      {0, false, true, "Present 0 0 320 240 / 0 0 320 220"},
      {0, true, true, "Present"},
  };
  for (const auto& c : cases) {
    sys_save_set_i32(SYS_SAVE_DISP_KIND, c.kind);
    g_app_config.windowed = c.windowed;
    g_present_view.menu_bar_shown = c.menu;
    Record(true);
    Game3D::Present();
    EXPECT_EQ(gfx_call_log_matching("Present"), std::vector<std::string>{c.line});
  }
  sys_save_set_i32(SYS_SAVE_DISP_KIND, 0);
  g_app_config.windowed = true;
}

// A device object that writes its own name down at each callback. The events vector is borrowed
// and must outlive the object.
struct Owner : CDeviceObject {
  Owner(CBaseMgr* m, std::vector<std::string>* events, const char* name) : CDeviceObject(m), events_(events) {
    SetName(name);
  }
  void OnLostDevice() override { events_->push_back(std::string("lost ") + Name()); }
  void OnResetDevice() override { events_->push_back(std::string("reset ") + Name()); }
  std::vector<std::string>* events_;
};

TEST_F(Game3DTest, LostDeviceSleepsThenOneResetRunsTheOwnersInOrder) {
  StartDevice();
  // The managers must exist before the order table below is built, because the table copies their
  // global pointers. The texture and surface managers are missing here since StartDevice has
  // already made them.
  for (bool (*create)() : {CreateSprite2DMgr, CreateSprite3DMgr, CreatePrimitive2DMgr, CreatePrimitive3DMgr,
                           CreateLine2DMgr, CreateLine3DMgr, CreatePoint2DMgr, CreatePoint3DMgr, CreateModelMgr})
    ASSERT_TRUE(create());
  std::vector<std::string> events;
  std::vector<Owner*> owners;
  const std::pair<CBaseMgr*, const char*> order[] = {
      {g_texture_mgr, "texture"}, {g_surface_mgr, "surface"},   {g_sprite2d_mgr, "sprite2d"},
      {g_sprite3d_mgr, "sprite3d"}, {g_primitive2d_mgr, "prim2d"}, {g_primitive3d_mgr, "prim3d"},
      {g_line2d_mgr, "line2d"},   {g_line3d_mgr, "line3d"},     {g_point2d_mgr, "point2d"},
      {g_point3d_mgr, "point3d"}, {g_model_mgr, "model"}};
  // Owners are created from the last manager to the first, so the expected sequence can come from
  // the fixed order of the managers and not from the order of creation.
  for (auto it = std::rbegin(order); it != std::rend(order); ++it) owners.push_back(new Owner(it->first, &events, it->second));
  clock_virtual_set(true);  // the sleeps pass at once
  clock_sleep_stats_reset();
  // The device stays lost for 100 checks. Each of those Presents sleeps 10 ms and does nothing
  // else, 1000 ms together, and the 101st performs the reset.
  gfx_lose_device(Game3D::Device(), 100);
  Record(true);
  for (int frame = 0; frame < 100; ++frame) Game3D::Present();
  EXPECT_EQ(clock_sleep_stats().calls, 100);
  EXPECT_EQ(clock_sleep_stats().total_ms, 1000);
  clock_virtual_set(false);
  EXPECT_TRUE(gfx_call_log_matching("Reset").empty());
  EXPECT_TRUE(events.empty());
  Game3D::Present();
  EXPECT_EQ(gfx_call_log_matching("Reset").size(), 1u);
  std::vector<std::string> want;
  // The eleven "lost" callbacks must all come before the first "reset", since Direct3D 9 wants
  // default-pool resources released before Reset. That gives 22 events in two passes over the same
  // order.
  for (const char* phase : {"lost ", "reset "})
    for (const auto& o : order) want.push_back(std::string(phase) + o.second);
  EXPECT_EQ(events, want);
  EXPECT_EQ(Game3D::Device()->TestCooperativeLevel(), D3D_OK);
  EXPECT_NE(Game3D::SavedBackBuffer(), nullptr);
  for (Owner* o : owners) o->Release();
}

// A reset that keeps failing is tried again at each Present and logged each time, while the box
// appears for the first failure alone, so the player is not stopped by a new box every frame.
TEST_F(Game3DTest, FailingResetShowsItsBoxOncePerLossAndLogsEveryTry) {
  StartDevice();
  gfx_faults().reset = D3DERR_DRIVERINTERNALERROR;
  gfx_lose_device(Game3D::Device(), 0);
  Record(true);
  for (int frame = 0; frame < 3; ++frame) Game3D::Present();
  EXPECT_EQ(gfx_call_log_matching("Reset").size(), 3u);
  ASSERT_EQ(msgbox_history().size(), 1u);
  EXPECT_EQ(msgbox_history()[0].text, "デバイスの復帰に失敗");
  size_t lines = 0;
  // The search text includes the opening bracket that follows the message in the log, and each
  // search resumes one byte after the last hit.
  for (size_t at = log_.find("デバイスの復帰に失敗 ["); at != std::string::npos; at = log_.find("デバイスの復帰に失敗 [", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u);
  // A reset that succeeds ends the first loss and arms the box again. The history is not cleared
  // in between, so the second loss brings the total to 2.
  gfx_faults().reset = 0;
  Game3D::Present();
  EXPECT_EQ(Game3D::Device()->TestCooperativeLevel(), D3D_OK);
  gfx_faults().reset = D3DERR_DRIVERINTERNALERROR;
  gfx_lose_device(Game3D::Device(), 0);
  Game3D::Present();
  EXPECT_EQ(msgbox_history().size(), 2u) << "a new loss may show the box again";
}

TEST_F(Game3DTest, DriverInternalErrorAtPresentAsksTheWindowToClose) {
  StartDevice();
  // The fault hits a single Present. The request to close is seen through the line it leaves in
  // the log.
  gfx_faults().present_once = D3DERR_DRIVERINTERNALERROR;
  Game3D::Present();
  EXPECT_TRUE(Logged("アプリケーション終了"));
}

// The back buffer copy needs a texture usable as a render target. When the desktop's format is
// refused for that, the copy is made in A8R8G8B8.
TEST_F(Game3DTest, BackBufferCopyFallsBackToA8R8G8B8) {
  gfx_faults().refuse_target_format = D3DFMT_X8R8G8B8;  // the desktop's format
  StartDevice();
  // Confirms that the refused format really is the desktop's; otherwise the result below would not
  // prove a fallback.
  ASSERT_EQ(g_adapter_info.desktop.format, uint32_t(D3DFMT_X8R8G8B8));
  CTexture* copy = Game3D::CopyBackBuffer();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetFormat(), D3DFMT_A8R8G8B8);
  // The texture is released with TextureLock held. The lock is declared first, so it is let go
  // after the release, at the end of the scope.
  ScopedLock lock(&TextureLock);
  copy->Release();
}

// Clipping the destination cuts the source in proportion. In the first case 200 source pixels
// cover 100 on screen, so losing 10 on the left moves the source by 20. In the third, drawn 1:1,
// 1300 is cut to 1280 and 740 to 720, which leaves a source of 80 by 20.
TEST_F(Game3DTest, ClipRectAgainstTheViewport) {
  StartDevice();
  g_app_config.screen_width = 1280;
  g_app_config.screen_height = 720;
  // Must follow the new screen size, because the null viewport takes its extent from it.
  Game3D::SetViewport(nullptr);
  struct Case {
    RECT d, s;
    bool left;
    RECT d_out, s_out;
  } cases[] = {
      {{-10, 0, 90, 100}, {0, 0, 200, 200}, true, {0, 0, 90, 100}, {20, 0, 200, 200}},
      {{-100, 0, -10, 100}, {0, 0, 90, 100}, false, {}, {}},
      {{1200, 700, 1300, 740}, {0, 0, 100, 40}, true, {1200, 700, 1280, 720}, {0, 0, 80, 20}},
      {{5, 5, 5, 50}, {0, 0, 10, 10}, false, {}, {}},
  };
  // Taken by value, because ClipRect writes its result into the two rectangles it is given.
  for (auto c : cases) {
    EXPECT_EQ(Game3D::ClipRect(&c.d, &c.s), c.left);
    // Covers the rectangle wholly off the left edge and the one of zero width, whose scale would
    // need a division by zero. With nothing left to draw, the rectangles are not compared.
    if (!c.left) continue;
    EXPECT_EQ(std::memcmp(&c.d, &c.d_out, sizeof(RECT)), 0) << c.d.left << " " << c.d.right;
    EXPECT_EQ(std::memcmp(&c.s, &c.s_out, sizeof(RECT)), 0) << c.s.left << " " << c.s.right;
  }
}

// A second lock while the first is held returns true but leaves its outputs alone, so a caller has
// to test the pointer and not the result. The null arguments show that each output is optional,
// and one unlock ends the test.
TEST_F(Game3DTest, SecondBackBufferLockWritesNothing) {
  StartDevice();
  void* bits = nullptr;
  int32_t pitch = 0;
  D3DFORMAT f = D3DFMT_UNKNOWN;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(Game3D::LockBackBuffer(&bits, &pitch, &f, &w, &h));
  EXPECT_NE(bits, nullptr);
  EXPECT_EQ(w, 320u);
  void* again = nullptr;
  uint32_t w2 = 0;
  EXPECT_TRUE(Game3D::LockBackBuffer(&again, nullptr, nullptr, &w2, nullptr));
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(w2, 0u);
  Game3D::UnlockBackBuffer();
}

TEST_F(Game3DTest, FormatsByCategoryAndNames) {
  StartDevice();
  // The survey's table is saved and overwritten with two texture and two depth formats, so the
  // expected answers do not depend on what the adapter offers.
  AdapterModeTable saved = g_adapter_info.modes;
  AdapterModeTable& t = g_adapter_info.modes;
  t.texture_count = 2;
  t.texture_formats[0] = D3DFMT_A4R4G4B4;
  t.texture_formats[1] = D3DFMT_DXT1;
  t.depth_count = 2;
  t.depth_formats[0] = D3DFMT_D16;
  t.depth_formats[1] = D3DFMT_D16_LOCKABLE;
  // Category 14 takes A4R4G4B4 and 15 takes DXT1 from the texture list, 1 prefers the lockable
  // depth format although it comes second, and 7 gives the desktop's format. Category 0 hands back
  // the explicit format, while 16 ignores it and yields UNKNOWN.
  struct Case {
    uint32_t category;
    D3DFORMAT explicit_format, want;
  } cases[] = {
      {12, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN}, {14, D3DFMT_UNKNOWN, D3DFMT_A4R4G4B4}, {15, D3DFMT_UNKNOWN, D3DFMT_DXT1},
      {1, D3DFMT_UNKNOWN, D3DFMT_D16_LOCKABLE}, {16, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN}, {0, D3DFORMAT(21), D3DFORMAT(21)},
      {7, D3DFMT_UNKNOWN, D3DFORMAT(g_adapter_info.desktop.format)}, {2, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
  };
  for (const auto& c : cases) EXPECT_EQ(Game3D::ChooseFormat(c.category, c.explicit_format), c.want) << c.category;
  g_adapter_info.modes = saved;
  EXPECT_STREQ(Game3D::GetFormatName(D3DFMT_UNKNOWN), "UNKNOWN");
  // A format without a name gives an empty string and not null, so callers can print the result
  // directly; value 0 has the name UNKNOWN.
  EXPECT_STREQ(Game3D::GetFormatName(D3DFORMAT(84)), "");
  EXPECT_STREQ(Game3D::GetFormatName(D3DFMT_DXT5), "DXT5");
  EXPECT_STREQ(Game3D::GetErrorText(int32_t(0x88760820u)), "未知のエラー。");
}

}  // namespace
