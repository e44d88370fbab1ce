// The input words from scripted keys, buttons and cursor, frame by frame.
#include "base/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/game_main.h"
#include "base/sys_save.h"
#include "framework/GameInput.h"

namespace {

// Each test feeds scripted keys, buttons and cursor positions to GameInput, runs whole frames and
// reads the words input_ctrl leaves behind. State carries over from frame to frame, so a key must
// be released and a frame run before its next press counts as a new one.
class InputMap : public ::testing::Test {
 protected:
  // sys_save is cleared before input_init because the key and pad assignment is read from it
  // there. A 1280 x 720 display without an offset makes cursor and logical coordinates equal, so
  // tests that ignore scaling can use plain positions.
  void SetUp() override {
    std::memset(sys_save, 0, sizeof sys_save);
    disp_conf = disp_conf_rec{1280, 720, 1280, 720, 0, 0, 0};
    input_script_begin();
    ASSERT_TRUE(GameInput::Initialize());
    key_mode = 0;
    input_init();
  }
  void TearDown() override {
    GameInput::Release();
    input_script_end();
    // mouse_state is static and would otherwise carry the last cursor and wheel state into the
    // next test.
    GameInput::mouse_state = MouseState{};
  }
  // One game frame: the devices are read first, then the pad history is advanced, and input_ctrl
  // builds the words from both.
  static void frame() {
    GameInput::Update();
    GameInput::UpdatePadHistory();
    input_ctrl();
  }
  // The frames (of n) on which word & mask is set, with press() run before frame 0.
  template <typename Press>
  static std::vector<int> frames_with(const uint32_t& word, uint32_t mask, int n, Press press) {
    // The press happens once and is not undone here, so the caller gets the key back still held.
    // word is a reference, which lets the loop see its new value after each frame.
    press();
    std::vector<int> out;
    for (int f = 0; f < n; f++) {
      frame();
      if (word & mask) out.push_back(f);
    }
    return out;
  }
};

TEST_F(InputMap, EveryDecideAndCancelSourceTriggersOnItsFirstFrameOnly) {
  struct Case {
    uint8_t dik;  // 0: a mouse button
    int vk;
    uint32_t mask;
  } cases[] = {
      {DIK_Z, 0, INPUT_DECIDE},       {DIK_RETURN, 0, INPUT_DECIDE}, {DIK_NUMPADENTER, 0, INPUT_DECIDE},
      {0, VK_LBUTTON, INPUT_DECIDE},  {DIK_X, 0, INPUT_CANCEL},      {DIK_ESCAPE, 0, INPUT_CANCEL},
      {0, VK_RBUTTON, INPUT_CANCEL},
  };
  for (const Case& c : cases) {
    auto set = [&](bool down) { c.dik ? input_script_key(c.dik, down) : input_script_button(c.vk, down); };
    EXPECT_EQ(frames_with(input_trg, c.mask, 5, [&] { set(true); }), std::vector<int>{0}) << int(c.dik) << c.vk;
    // After five frames the source is still held: the trigger is long gone, but the bit stays in
    // input_on until the release has been through a frame.
    EXPECT_TRUE(input_on & c.mask);
    set(false);
    frame();
    EXPECT_EQ(input_on & c.mask, 0u);
  }
}

// A game button enters input_on one frame after the press, so 41 frames give 40 with the bit. The
// first repeat of Z comes 33 frames after frame 1, the first of the up key 21 frames after it, and
// both then repeat every 3 frames. The loop lengths, 41 and 29, end exactly on the last expected
// repeat.
TEST_F(InputMap, HeldKeysRepeatOnTheirOwnTimings) {
  // Game buttons: delay 30, interval 3; cursor keys: delay 20, interval 3.
  std::vector<int> on, rep;
  input_script_key(DIK_Z, true);
  for (int f = 0; f < 41; f++) {
    frame();
    if (input_on & INPUT_BUTTON0) on.push_back(f);
    if (input_rep & INPUT_BUTTON0) rep.push_back(f);
  }
  EXPECT_EQ(on.front(), 1);
  EXPECT_EQ(on.size(), 40u);
  EXPECT_EQ(rep, (std::vector<int>{1, 34, 37, 40}));
  input_script_key(DIK_Z, false);
  frame();
  EXPECT_EQ(frames_with(input_rep, INPUT_UP, 29, [] { input_script_key(DIK_UP, true); }),
            (std::vector<int>{1, 22, 25, 28}));
}

TEST_F(InputMap, CursorKeyAndNumericPadGiveOneDirectionBit) {
  input_script_key(DIK_UP, true);
  input_script_key(DIK_NUMPAD8, true);
  frame();
  // The whole word is compared, so two keys for one direction must not add any second bit.
  EXPECT_EQ(input_trg, INPUT_UP);
  input_script_key(DIK_UP, false);
  input_script_key(DIK_NUMPAD8, false);
  const std::pair<uint8_t, uint32_t> keys[] = {{DIK_NUMPAD2, INPUT_DOWN}, {DIK_NUMPAD4, INPUT_LEFT},
                                               {DIK_NUMPAD6, INPUT_RIGHT}, {DIK_TAB, INPUT_TAB},
                                               {DIK_J, INPUT_BUTTON0 << 7}};
  for (auto [dik, bit] : keys) {
    // This frame takes in the release of the previous key; without it the next trigger word would
    // not start from an idle state.
    frame();
    input_script_key(dik, true);
    frame();
    EXPECT_EQ(input_trg, bit) << int(dik);
    input_script_key(dik, false);
  }
}

TEST_F(InputMap, MouseWordRepeatsAndCursorMotionDoesNotRestartIt) {
  input_script_mouse(10, 10);
  // The cursor settles at 10,10 before the button goes down, so the jump there is not part of the
  // measured hold.
  frame();
  EXPECT_EQ(frames_with(input_rep, INPUT_LBUTTON, 20, [] { input_script_button(VK_LBUTTON, true); }),
            (std::vector<int>{0, 11, 15, 19}));
  input_script_button(VK_LBUTTON, false);
  frame();
  // A drag that comes to rest while the button stays down.
  int x = 10;
  std::vector<int> reps;
  input_script_button(VK_LBUTTON, true);
  for (int f = 0; f < 20; f++) {
    // x runs from 13 to 25 over frames 0 to 4. INPUT_MOVED comes and goes in the same word as the
    // button, yet the repeats must fall on the same frames as for a still cursor.
    if (f < 5) input_script_mouse(x += 3, 10);
    frame();
    EXPECT_EQ((input_on & INPUT_MOVED) != 0, f < 5);
    if (input_rep & INPUT_LBUTTON) reps.push_back(f);
  }
  EXPECT_EQ(reps, (std::vector<int>{0, 11, 15, 19}));
}

TEST_F(InputMap, ModifiersAndWheelComeThroughTheMouseWord) {
  // Ctrl held repeats through the mouse word, until any bit of it changes.
  EXPECT_EQ(frames_with(input_rep, INPUT_CTRL, 17, [] { input_script_key(DIK_LCONTROL, true); }),
            (std::vector<int>{0, 11, 15}));
  input_script_key(DIK_RSHIFT, true);
  input_script_key(DIK_LMENU, true);
  game_input_wheel(240);
  frame();
  EXPECT_EQ(input_on & (INPUT_CTRL | INPUT_SHIFT | INPUT_ALT | INPUT_WHEEL_UP),
            INPUT_CTRL | INPUT_SHIFT | INPUT_ALT | INPUT_WHEEL_UP);
  // Ctrl was already down, so it is in input_on but not among the new bits.
  EXPECT_EQ(input_trg, INPUT_SHIFT | INPUT_ALT | INPUT_WHEEL_UP);
  EXPECT_EQ(mouse_wheel_add, 240);
  game_input_wheel(-120);
  frame();
  // Wheel bits and mouse_wheel_add belong to one frame: -120 replaces the earlier 240 instead of
  // giving 120, and the up bit is gone.
  EXPECT_EQ(input_on & (INPUT_WHEEL_UP | INPUT_WHEEL_DOWN), INPUT_WHEEL_DOWN);
  EXPECT_EQ(mouse_wheel_add, -120);
  // Nothing new is pressed while Ctrl stays down. Twenty frames are more than the 11 a fresh hold
  // needs, so the empty list shows that the changed word ended the repeat and did not merely
  // restart its count.
  EXPECT_EQ(frames_with(input_rep, INPUT_CTRL, 20, [] {}), std::vector<int>{});
  EXPECT_EQ(mouse_wheel_add, 0);
  EXPECT_EQ(input_on & (INPUT_WHEEL_UP | INPUT_WHEEL_DOWN), 0u);
}

TEST_F(InputMap, KeyModeFollowsTheLastDevice) {
  input_script_mouse(5, 5);
  frame();
  EXPECT_EQ(key_mode, 0);
  // A key held for one frame triggers but does not reach key mode.
  input_script_key(DIK_Z, true);
  frame();
  EXPECT_TRUE(input_trg & INPUT_BUTTON0);
  EXPECT_EQ(key_mode, 0);
  // The second frame is the one in which the held key reaches input_on, and key mode follows it.
  frame();
  EXPECT_EQ(key_mode, 1);
  // Held key and a move in the same frame: the key wins.
  input_script_mouse(50, 5);
  frame();
  EXPECT_EQ(key_mode, 1);
  input_script_key(DIK_Z, false);
  // The cursor has to reach a new position each time (50, 60, 70), since it is motion that counts
  // as mouse use.
  input_script_mouse(60, 5);
  frame();
  EXPECT_EQ(key_mode, 0);
  // A function-key-word key wins over a move too, from its first frame.
  input_script_key(DIK_Q, true);
  input_script_mouse(70, 5);
  frame();
  EXPECT_EQ(key_mode, 1);
  input_script_key(DIK_Q, false);
  frame();
  EXPECT_EQ(key_mode, 1);  // keeps its value while nothing decides
}

TEST_F(InputMap, FunctionKeysAndExtraKeys) {
  const std::pair<uint8_t, uint32_t> keys[] = {{DIK_F1, FKEY_F1},        {0x3C, FKEY_F1 << 1}, {DIK_F12, 0x80000000u},
                                               {DIK_PRIOR, FKEY_PAGEUP}, {DIK_NEXT, FKEY_PAGEDOWN},
                                               {DIK_S, FKEY_S},          {DIK_D, FKEY_D}};
  for (auto [dik, bit] : keys) {
    EXPECT_EQ(frames_with(fkey_trg, bit, 3, [=] { input_script_key(dik, true); }), std::vector<int>{0}) << int(dik);
    EXPECT_EQ(input_trg, 0u);  // not a game bit
    input_script_key(dik, false);
    frame();
  }
}

TEST_F(InputMap, AssignmentFromTheSettingsAndDamagedSlots) {
  sys_save[SYS_SAVE_PAD_CUSTOM] = 1;
  sys_save[SYS_SAVE_KEY_CUSTOM] = 1;
  const uint8_t slots[8] = {10, 200, 0, 7, 8, 9, 27, 11};  // 200 and 0 are damaged
  const uint8_t keys[16] = {'B', 'N', 'C', 'V', 'F', 'G', 'H', 'J', 'T', 0x22, 'Q', 'W', 'E', 'A', 'S', 'D'};
  std::memcpy(sys_save + SYS_SAVE_PAD_BITS, slots, 8);
  std::memcpy(sys_save + SYS_SAVE_KEYS, keys, 16);
  // SetUp already ran input_init on cleared settings; it must run again to pick up the custom
  // assignment.
  input_init();
  const PadRecord& pad = GameInput::pad_records[0];
  // Button i puts key i into the table at slots[i], turned from a virtual key code into a DIK
  // code: 'B' goes to 10. The damaged slots of buttons 1 and 2 fall back to 5 and 6.
  EXPECT_EQ(pad.key_table[10], DIK_B);
  EXPECT_EQ(pad.key_table[5], DIK_N);  // button 1 kept its own slot
  EXPECT_EQ(pad.key_table[6], DIK_C);
  // The game bit follows the button, not its slot: B sits in slot 10 and still gives
  // INPUT_BUTTON0. The ninth key, T, takes over page up, so DIK_PRIOR no longer gives anything.
  struct Case {
    uint8_t dik;
    uint32_t game, fkey;
  } cases[] = {{DIK_B, INPUT_BUTTON0, 0}, {DIK_N, INPUT_BUTTON0 << 1, 0}, {DIK_C, INPUT_BUTTON0 << 2, 0},
               {DIK_T, 0, FKEY_PAGEUP}, {DIK_PRIOR, 0, 0}};
  for (const Case& c : cases) {
    frame();
    input_script_key(c.dik, true);
    frame();
    EXPECT_EQ(input_trg, c.game) << int(c.dik);
    EXPECT_EQ(fkey_trg, c.fkey) << int(c.dik);
    input_script_key(c.dik, false);
  }
}

TEST_F(InputMap, CursorOnTheLogicalScreen) {
  struct Case {
    int32_t scaled, kind, disp_w, disp_h, ofs_y, render_w, render_h, cx, cy, want_x, want_y;
  } cases[] = {
      {0, 1, 1280, 720, 0, 1280, 720, 100, 200, 100, 200},
      {0, 1, 1280, 800, 40, 1280, 720, 100, 20, 100, -20},  // in the top band
      {1, 3, 1280, 720, 0, 640, 360, 320, 180, 640, 360},
      {1, 2, 1920, 1080, 0, 1920, 1080, 960, 540, 640, 360},
      {1, 2, 1920, 1200, 60, 1920, 1080, 960, 600, 640, 360},
      {1, 3, 1280, 720, 0, 0, 0, 320, 180, 320, 180},  // a damaged record: no scaling rather than a crash
  };
  // Unscaled, only the band is taken off: 20 - 40 = -20, which is not clamped. Scaled, the rest is
  // stretched from the render size to 1280 x 720: (600 - 60) * 720 / 1080 = 360. mouse_raw_y keeps
  // the cursor as it came.
  for (const Case& c : cases) {
    sys_save_set_i32(SYS_SAVE_SCALED, c.scaled);
    sys_save_set_i32(SYS_SAVE_DISP_KIND, c.kind);
    sys_save_set_i32(SYS_SAVE_RENDER_W, c.render_w);
    sys_save_set_i32(SYS_SAVE_RENDER_H, c.render_h);
    disp_conf = disp_conf_rec{c.disp_w, c.disp_h, 1280, 720, c.ofs_y, 0, 0};
    input_script_mouse(c.cx, c.cy);
    frame();
    EXPECT_EQ(mouse_x, c.want_x) << c.kind << " " << c.disp_h;
    EXPECT_EQ(mouse_y, c.want_y) << c.kind << " " << c.disp_h;
    EXPECT_EQ(mouse_raw_y, c.cy);
  }
}

}  // namespace
