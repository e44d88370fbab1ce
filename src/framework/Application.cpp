// The framework's start and shutdown.
#include <cstdlib>

#include "base/log.h"
#include "engine3d/tables.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/CCriticalSection.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/GameInput.h"
#include "framework/GameLog.h"
#include "framework/GameMusic.h"
#include "framework/GameSimple.h"
#include "framework/GameSound.h"
#include "framework/Managers.h"
#include "framework/MicroThread.h"
#include "framework/Network.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

namespace {

// Returning false here lets a failed step show its message and leave in a single return statement.
// The text goes through "%s", so a percent sign in it is not read as a format.
bool fail_box(const char* text) {
  Application::ErrorBox(MB_ICONHAND, "ERROR", "%s", text);
  return false;
}

bool has(uint32_t bit) { return (g_app_config.subsystem_mask & bit) != 0; }

void read_frame_limit() {
  // An unset or empty variable leaves the limit as it was. Text without a leading number parses as
  // 0, which means no limit.
  const char* v = std::getenv("QM_FRAMES");
  if (v && *v) Application::SetFrameLimit(std::strtoll(v, nullptr, 10));
}

// Start steps 2 to 17: the managers and the 2D quad layer, in order.
bool create_managers(int& step) {
  bool (*const creators[])() = {CreateSurfaceMgr,      CreateTextureMgr,     CreateSheetMgr,        GameSimple::Initialize,
                                CreateFontMgr,         CreatePoint2DMgr,     CreatePoint3DMgr,      CreateLine2DMgr,
                                CreateLine3DMgr,       CreatePrimitive2DMgr, CreatePrimitive3DMgr,  CreateSprite2DMgr,
                                CreateSprite3DMgr,     CreateFontSprite2DMgr, CreateFontSprite3DMgr, CreateModelMgr};
  // The number is logged before the call, so after a failure the last START line names the
  // culprit: START 6 points to CreateFontMgr, the fifth entry. Managers already made stay in place
  // for Shutdown to destroy.
  for (auto create : creators) {
    log_print("START %d\n", ++step);
    if (!create()) return false;
  }
  // Zoom and depth scale start switched off, about the screen's centre.
  float cx = float(g_app_config.screen_width) * 0.5f, cy = float(g_app_config.screen_height) * 0.5f;
  // The array copies the global pointers, so it has to be built after the creators have run.
  CPrimitive2DBaseMgr* const flat[] = {g_primitive2d_mgr, g_sprite2d_mgr, g_line2d_mgr, g_point2d_mgr};
  for (CPrimitive2DBaseMgr* m : flat) {
    m->SetZoomAll(false, cx, cy, 1.0f);
    m->SetDepthScaleAll(false, cx, cy, 100.0f);
  }
  return true;
}

// Takes steps 18 to 21. The number advances even when a subsystem is masked out, so a given number
// means the same step in every configuration.
bool start_optional_parts(int& step) {
  log_print("START %d\n", ++step);
  if (has(SUBSYS_MEDIA) && !GameMedia::Initialize()) return false;
  log_print("START %d\n", ++step);
  if (has(SUBSYS_SOUND)) GameSound::Initialize();  // a silent game is still a game
  log_print("START %d\n", ++step);
  if (has(SUBSYS_MUSIC) && !GameMusic::Initialize()) return false;
  log_print("START %d\n", ++step);
  if (has(SUBSYS_INPUT) && !GameInput::Initialize()) return false;
  return true;
}

// Ends with the sheet, texture and surface managers, the reverse of how these three were created,
// so that objects drawn from textures go before the textures' manager.
void destroy_managers() {
  DestroyMgr(g_sprite3d_mgr);
  DestroyMgr(g_point2d_mgr);
  DestroyMgr(g_point3d_mgr);
  DestroyMgr(g_line2d_mgr);
  DestroyMgr(g_line3d_mgr);
  DestroyMgr(g_primitive3d_mgr);
  {
    ScopedLock lock(&EffectLock);
    // The link is read first because Release may delete the object. Remove comes before Release
    // because the list holds no reference and would otherwise keep a dangling pointer.
    for (CBaseObject* e = EffectList.Head(); e;) {
      CBaseObject* next = e->Next();
      EffectList.Remove(e);
      e->Release();
      e = next;
    }
  }
  DestroyMgr(g_font_sprite3d_mgr);
  DestroyMgr(g_font_sprite2d_mgr);
  DestroyMgr(g_font_mgr);
  DestroyMgr(g_sprite2d_mgr);
  DestroyMgr(g_primitive2d_mgr);
  DestroyMgr(g_sheet_mgr);
  DestroyMgr(g_texture_mgr);
  DestroyMgr(g_surface_mgr);
}

}  // namespace

namespace Application {

bool Initialize() {
  GameLog::PrintBlue("Lib Ver");
  GameLog::NewLine();
  GameLog::Print("　　　[ %s ]", "test game directx");
  GameLog::NewLine();
  GameLog::NewLine();
  g_app_state.menu_name = "MENU_SYS";
  if (!RegisterWindowClass() || !CreateMainWindow()) return fail_box("ウィンドウ生成に失敗");
  // Asks for 1 ms timer resolution; Shutdown must end it with the same value.
  timeBeginPeriod(1);
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  g_frame_clock.counter_frequency = f.QuadPart;
  read_frame_limit();
  if (!Fep::Initialize()) return fail_box("ＦＥＰクラス初期化の初期化に失敗\nメモリの割り当て量が少ないかもしれません");
  if (!AnimationTable::Initialize())
    return fail_box("アニメーションクラスの初期化に失敗\nメモリの割り当て量が少ないかもしれません");
  if (!Network::Initialize()) return fail_box("ネットワーククラスの初期化に失敗");
  if (!MicroThread::Initialize()) return fail_box("マイクロスレッドの初期化に失敗");
  if (has(SUBSYS_FIBER) && !GameFiber::Initialize()) return fail_box("ファイバーの初期化に失敗");
  // The chain stops at the first failure, and these four report it by the return value alone,
  // without a box here.
  return Camera::Initialize() && Light::Initialize() && ModelTable::Initialize() && Terrain::Initialize();
}

bool Start() {
  // Counting from 1 gives the managers 2 to 17, the optional parts 18 to 21 and the rest 22 to 27.
  int step = 1;
  log_print("START %d\n", step);
  // Set before anything can fail, so that Shutdown still tears down a start that stopped halfway.
  g_app_state.started = true;
  g_frame_clock.total_seconds = 0;
  if (!Game3D::Start()) return fail_box("ＤＩＲＥＣＴ３Ｄの起動に失敗しました");
  if (!create_managers(step) || !start_optional_parts(step)) return false;
  log_print("START %d\n", ++step);  // 22: nothing further
  log_print("START %d\n", ++step);
  GameLog::PrintHeading("アプリケーション開始");
  GameLog::NewLine();
  log_print("START %d\n", ++step);
  MicroThread::StartMain();
  log_print("START %d\n", ++step);
  // The product wraps at 32 bits, which is harmless for a seed.
  SeedRandom(uint32_t(clock_calendar_seconds()) * timeGetTime());
  log_print("START %d\n", ++step);
  // Both marks take the same instant, after the slow loading, so that the first frame is not
  // charged for it.
  g_frame_clock.last_frame_time = g_frame_clock.second_start = GetTime();
  log_print("START %d\n", ++step);
  return true;
}

void Shutdown() {
  if (!g_app_state.started) return;
  // Cleared first, so a second call returns at once. The subsystem mask must still be the one used
  // at start, since it decides what is released.
  g_app_state.started = false;
  // Microthreads and fibers end before the managers and devices that their code may use.
  MicroThread::Exit();
  MicroThread::FreeSlots();
  if (has(SUBSYS_FIBER)) GameFiber::Release();
  if (has(SUBSYS_CDAUDIO)) Mci::Stop();
  if (has(SUBSYS_INPUT)) GameInput::Release();
  if (has(SUBSYS_MUSIC)) GameMusic::Release();
  if (has(SUBSYS_SOUND)) GameSound::Release();
  if (has(SUBSYS_MEDIA)) GameMedia::Release();
  GameSimple::Release();
  Terrain::Release();
  DestroyMgr(g_model_mgr);
  ModelTable::Release();
  Camera::Release();
  destroy_managers();
  Network::CloseAll();
  Network::CloseClient();
  Network::Cleanup();
  Fep::Release();
  AnimationTable::Release();
  timeEndPeriod(1);
}

}  // namespace Application
