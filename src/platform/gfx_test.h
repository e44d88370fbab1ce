// Test controls of the graphics layer: chosen failures, a call log, device
// loss on demand and a fixed adapter survey. The program never sets them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9_api.h"

struct GfxFaults {
  // Device creation: by row of (device type, vertex processing); 0 means no fault.
  HRESULT create_hal_mixed = 0;
  HRESULT create_hal_software = 0;
  HRESULT create_ref_software = 0;
  HRESULT create_texture[4] = {0, 0, 0, 0};  // indexed by D3DPOOL
  HRESULT reset = 0;                         // every Reset while set
  HRESULT present_once = 0;                  // the next Present only
  // The system load: 1 the library, 2 its entry point, 3 the system object.
  int system_load_step = 0;
  // Hardware rasterisation as reported: -1 honest (false on a software
  // renderer), 0 false, 1 true.
  int hw_rasterization = -1;
  int hw_transform_and_light = -1;
  // A format the adapter does not offer as a render target.
  D3DFORMAT refuse_target_format = D3DFMT_UNKNOWN;
  // Adapter queries: every GetAdapterIdentifier / GetAdapterDisplayMode
  // fails with this result while set.
  HRESULT adapter_identifier = 0;
  HRESULT adapter_display_mode = 0;
  // The driver's WHQL level as reported: -1 honest (0, not certified).
  long long whql_level = -1;
};
GfxFaults& gfx_faults();
void gfx_faults_clear();

// The call log: one line per device call ("SetRenderState 19 5").
void gfx_call_log_enable(bool on);
std::vector<std::string>& gfx_call_log();
// Lines of the log that begin with prefix.
std::vector<std::string> gfx_call_log_matching(const char* prefix);

// The driver clock for benchmarks: the calling thread's CPU time spent in
// the OpenGL calls of clears, draws, Present, read-backs and target set-up
// (with the uploads they trigger), summed while switched on.
void gfx_driver_clock_enable(bool on);
int64_t gfx_driver_clock_ns();

// Screen-aligned pictures blended over the target draw only where their
// texels can change it (on unless switched off here, to compare the two);
// the count is of the draws changed so since the last switch.
void gfx_quad_cover_enable(bool on);
unsigned gfx_quad_cover_uses();

// Loses the device: Present fails and TestCooperativeLevel reports lost for
// the next `frames` queries, then not-reset until Reset succeeds.
void gfx_lose_device(IDirect3DDevice9* device, int frames);

// A fixed adapter survey for tests (modes as the adapter would list them and
// the desktop mode); an empty list restores the real survey.
void gfx_test_set_display(const std::vector<D3DDISPLAYMODE>& modes, const D3DDISPLAYMODE& desktop);

// A hidden window for headless tests (SDL's offscreen driver unless
// SDL_VIDEODRIVER says otherwise); null when no display can be opened.
HWND gfx_test_window_create(int width, int height);
void gfx_test_window_destroy(HWND window);
