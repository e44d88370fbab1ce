/*
 * Feeds scripted keys, mouse events and a virtual controller into GameInput and checks what comes
 * out frame by frame. A frame is Update, which gathers the devices into bits_now, followed by
 * UpdatePadHistory, which turns the change since the last frame into pressed, held, repeat and
 * released bits. Most state is static in GameInput or lies in sys_save, so the fixture sets it up
 * before each test and clears it afterwards. The axis scaling and the data format are tested
 * directly, with no device.
 */
#include "framework/GameInput.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "base/sys_save.h"

namespace {

// Byte offset in sys_save of a 32-bit flag. Zero, as SetUp leaves it, lets the controller feed
// bits; 1 stops that while the keyboard goes on.
constexpr int kPadMapOff = 544;

class GameInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(sys_save, 0, sizeof sys_save);
    // The script has to be running before Initialize, so that input starts on scripted devices.
    input_script_begin();
    ASSERT_TRUE(GameInput::Initialize());
    GameInput::history_count = 1;
    GameInput::keyboard_to_pad = 1;
    GameInput::default_repeat_delay = 20;
    GameInput::default_repeat_interval = 3;
    PadRecord& r = pad();
    // The index in key_table is also the bit number, and repeat_delay and repeat_interval use the
    // same one: 0 is up and 4 is the first button.
    r.key_table[0] = DIK_UP;
    r.key_table[4] = DIK_Z;  // logical button 0
    for (int k = 0; k < kPadButtons; k++) r.button_index[k] = k;
  }
  void TearDown() override {
    GameInput::Release();
    input_script_end();
    // The wheel total is never reset by Update, so it would otherwise carry over into the next
    // test.
    GameInput::mouse_state = MouseState{};
  }
  static PadRecord& pad() { return GameInput::pad_records[0]; }
  // The order matters: the history step compares the bits that Update has just gathered with those
  // of the frame before.
  static void frame() {
    GameInput::Update();
    GameInput::UpdatePadHistory();
  }
};

// The key goes down at frame 0, which counts as pressed and not yet held. Frame 1 is the first
// held frame and gives the first repeat; the next comes after the delay of 20, at 22, and then one
// every 3 frames. Release at 30 also clears the counter.
TEST_F(GameInputTest, HeldKeyPressesRepeatsAndReleasesOnTheRightFrames) {
  std::vector<int> pressed, repeats, released, held;
  input_script_key(DIK_UP, true);
  for (int f = 0; f < 40; f++) {
    if (f == 30) input_script_key(DIK_UP, false);
    frame();
    if (pad().pressed & PAD_UP) pressed.push_back(f);
    if (pad().repeat & PAD_UP) repeats.push_back(f);
    if (pad().released & PAD_UP) released.push_back(f);
    if (pad().held & PAD_UP) held.push_back(f);
  }
  EXPECT_EQ(pressed, std::vector<int>{0});
  EXPECT_EQ(repeats, (std::vector<int>{1, 22, 25, 28}));
  EXPECT_EQ(released, std::vector<int>{30});
  EXPECT_EQ(held.front(), 1);
  EXPECT_EQ(held.back(), 29);
  EXPECT_EQ(pad().repeat_count[0], 0);

  // A bit's own delay and interval replace the defaults; an interval of 0
  // repeats only once instead of dividing by zero.
  pad().repeat_delay[4] = 2;
  pad().repeat_interval[4] = 0;
  input_script_key(DIK_Z, true);
  repeats.clear();
  // With a delay of 2 a second repeat would fall due at frame 4, so ten frames are enough to show
  // that none comes.
  for (int f = 0; f < 10; f++) {
    frame();
    if (pad().repeat & (1u << PAD_BUTTON_BIT)) repeats.push_back(f);
  }
  EXPECT_EQ(repeats, std::vector<int>{1});
}

// The mask works on the derived bits. bits_now still shows the key, so code that reads it directly
// is not affected by suppress.
TEST_F(GameInputTest, SuppressMaskRemovesBitsFromEveryEdge) {
  pad().suppress = PAD_UP;
  input_script_key(DIK_UP, true);
  for (int f = 0; f < 3; f++) {
    frame();
    EXPECT_EQ(pad().pressed | pad().held | pad().repeat, 0u);
    EXPECT_EQ(pad().bits_now, PAD_UP);
  }
}

// The first frame gives a base position, so the second yields 130 - 100 = 30 and 40 - 50 = -10. A
// button's state runs 2 on the frame it goes down, 3 while it stays down, 1 on release and then 0.
TEST_F(GameInputTest, MouseButtonsPositionAndDoubleClickLastOneUpdate) {
  MouseState& m = GameInput::mouse_state;
  input_script_mouse(100, 50);
  frame();
  input_script_mouse(130, 40);
  input_script_button(VK_LBUTTON, true);
  game_input_double_click(0);
  game_input_wheel(120);
  game_input_wheel(-240);
  frame();
  EXPECT_EQ(m.x, 130);
  EXPECT_EQ(m.dx, 30);
  EXPECT_EQ(m.dy, -10);
  EXPECT_EQ(m.left_state, 2);
  EXPECT_EQ(m.left_dbl, 1);
  EXPECT_EQ(m.right_dbl, 0);
  EXPECT_EQ(m.wheel_total, -120);
  frame();
  EXPECT_EQ(m.left_state, 3);
  EXPECT_EQ(m.left_dbl, 0);
  input_script_button(VK_LBUTTON, false);
  frame();
  EXPECT_EQ(m.left_state, 1);
  frame();
  EXPECT_EQ(m.left_state, 0);
  EXPECT_EQ(m.wheel_total, -120);  // never reset
}

// The result is (raw - centre) * 65535 / half, and anything under 3276 in size becomes 0. With
// half 32767, raw 1638 gives 3276 and passes, while 1637 gives 3274 and is dropped. A half of 0
// returns 0 without dividing, and a result too large for 32 bits is held at the limit.
TEST(GameInputAxis, RescalesWithDeadZoneAndNoOverflow) {
  struct Case {
    int32_t raw, centre, half, want;
  } cases[] = {
      {3275, 0, 65535, 0},       {3276, 0, 65535, 3276},          {-3275, 0, 65535, 0},
      {-3276, 0, 65535, -3276},  {32767, 0, 32767, 65535},        {100, 100, 0, 0},  // one-value axis
      {INT32_MAX, 0, INT32_MAX, 65535}, {INT32_MIN, 0, 1, INT32_MIN},  // wide ranges stay in 64 bits
      {1638, 0, 32767, 3276},    {1637, 0, 32767, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameInput::RescaleAxis(c.raw, c.centre, c.half), c.want) << c.raw << " " << c.half;
}

// Objects 32 to 35 are four hats of 4 bytes from offset 104, so the 48 one-byte buttons begin at
// 120 and the last ends the 168-byte block.
TEST(GameInputFormat, PadFormatCoversTheStateBlock) {
  const DIDATAFORMAT* f = GameInput::PadDataFormat();
  EXPECT_EQ(f->dwNumObjs, 84u);
  EXPECT_EQ(f->dwDataSize, 168u);
  EXPECT_EQ(f->rgodf[24].dwOfs, 96u);   // first slider
  EXPECT_EQ(f->rgodf[31].dwOfs, 100u);  // the force slider 1 shares slider 1
  EXPECT_EQ(f->rgodf[32].dwOfs, 104u);  // hat 0
  EXPECT_EQ(f->rgodf[83].dwOfs, 167u);  // button 47
}

class GameInputPad : public GameInputTest {
 protected:
  void SetUp() override {
    // The controller is attached before the base SetUp, because Initialize is what finds it.
    index_ = input_virtual_pad_attach(6, 8, 1);
    ASSERT_GE(index_, 0);
    GameInputTest::SetUp();
  }
  void TearDown() override {
    GameInputTest::TearDown();
    if (index_ >= 0) input_virtual_pad_detach(index_);
  }
  // -1 means nothing is attached. A test that detaches the controller itself sets this, so
  // TearDown does not do so twice.
  int index_ = -1;
};

TEST_F(GameInputPad, ControllerFeedsBitsOnlyWhileMappingIsOn) {
  ASSERT_EQ(GameInput::pad_count, uint32_t(index_ + 1));
  PadRecord& r = pad();
  ASSERT_NE(r.device, nullptr);
  EXPECT_TRUE(r.has_x && r.has_rz);
  EXPECT_EQ(r.half_y, 32767);
  r.hat_to_direction = 1;
  input_virtual_pad_axis(index_, 0, 1637);    // inside the dead zone
  input_virtual_pad_axis(index_, 1, -30000);  // up
  input_virtual_pad_axis(index_, 4, 1638);
  input_virtual_pad_button(index_, 3, true);
  input_virtual_pad_hat(index_, 0, 0x02);  // right
  frame();
  EXPECT_EQ(r.state.axis[0], 0);
  EXPECT_EQ(r.state.axis[4], 3276);
  EXPECT_EQ(r.raw_axes[1], -30000);
  EXPECT_EQ(int32_t(r.state.pov[0]), 90);
  EXPECT_EQ(r.state.button[3], 1);
  // Axis 1 sets both PAD_UP and the first stick's up bit, and the hat adds PAD_RIGHT because
  // hat_to_direction is on. Axis 4 clears the dead zone at 3276 but is too weak to set a bit.
  uint64_t want = PAD_UP | PAD_RIGHT | (uint64_t(1) << PAD_STICK1_BIT) | (uint64_t(1) << (PAD_BUTTON_BIT + 3));
  EXPECT_EQ(r.bits_now, want);

  input_virtual_pad_hat(index_, 0, 0);
  frame();
  // A centred hat reads as 0xFFFFFFFF, since 0 already means up.
  EXPECT_EQ(int32_t(r.state.pov[0]), -1);

  sys_save_set_i32(kPadMapOff, 1);  // as every start sets it
  input_script_key(DIK_Z, true);
  frame();
  // The stick and button 3 are still held here, yet the Z key's bit is alone.
  EXPECT_EQ(r.bits_now, uint64_t(1) << PAD_BUTTON_BIT);
}

// The rotation axes count while Z and Rz rest. Moving Z takes over both directions at once, so
// Ry's down bit disappears as well. The four bits of a stick are up, down, left, right.
TEST_F(GameInputPad, SecondStickUsesRotationAxesWhenZAndRzRest) {
  PadRecord& r = pad();
  input_virtual_pad_axis(index_, 3, 30000);  // Rx right
  input_virtual_pad_axis(index_, 4, 30000);  // Ry down
  frame();
  EXPECT_EQ(r.bits_now, (uint64_t(1) << (PAD_STICK2_BIT + 1)) | (uint64_t(1) << (PAD_STICK2_BIT + 3)));
  input_virtual_pad_axis(index_, 2, -30000);  // Z left: the horizontal, and no vertical
  frame();
  EXPECT_EQ(r.bits_now, uint64_t(1) << (PAD_STICK2_BIT + 2));
}

TEST_F(GameInputPad, UnpluggedControllerClearsEveryRecordsState) {
  input_virtual_pad_button(index_, 0, true);
  input_virtual_pad_hat(index_, 0, 0x01);
  frame();
  ASSERT_EQ(pad().state.button[0], 1);
  input_virtual_pad_detach(index_);
  index_ = -1;
  frame();
  for (int i = 0; i < kPadRecords; i++) {
    const PadState& st = GameInput::pad_records[i].state;
    EXPECT_EQ(st.button[0], 0);
    for (DWORD h : st.pov) EXPECT_EQ(h, 0xFFFFFFFFu);
  }
  input_script_key(DIK_UP, true);  // the keyboard still reaches record 0
  frame();
  EXPECT_EQ(pad().bits_now & PAD_UP, PAD_UP);
}

}  // namespace
