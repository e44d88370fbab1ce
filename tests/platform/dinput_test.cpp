/*
 * Feeds scripted keys, mouse moves and a virtual controller into the input layer and reads them
 * back through DirectInput devices and the Win32 key and cursor calls. The fixture switches the
 * script on before it creates the DirectInput object and off after releasing it. Devices are given
 * a data format and acquired before their state is read.
 */
#include "platform/dinput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts key i at byte i of a 256-byte state, so a state can be indexed by DIK code. The format
// points into objs, which must therefore stay alive and unresized while the format is in use.
DIDATAFORMAT key_format(std::vector<DIOBJECTDATAFORMAT>& objs) {
  objs.resize(256);
  for (int i = 0; i < 256; i++) objs[i] = {&GUID_Key, DWORD(i), DIDFT_MAKEINSTANCE(DWORD(i)) | DIDFT_BUTTON, 0};
  return {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, 256, objs.data()};
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    input_script_begin();
    ASSERT_EQ(DirectInput8Create(&di_), DI_OK);
    ASSERT_EQ(di_->Initialize(nullptr, 0x0800), DI_OK);
  }
  void TearDown() override {
    di_->Release();
    input_script_end();
  }
  IDirectInput8A* di_ = nullptr;
};

TEST_F(Input, KeyboardGivesStateEventsAndVirtualKeys) {
  IDirectInputDevice8A* kb = nullptr;
  ASSERT_EQ(di_->CreateDevice(GUID_SysKeyboard, &kb, nullptr), DI_OK);
  std::vector<DIOBJECTDATAFORMAT> objs;
  DIDATAFORMAT f = key_format(objs);
  uint8_t keys[256];
  EXPECT_EQ(kb->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
  ASSERT_EQ(kb->SetDataFormat(&f), DI_OK);
  // The event buffer has to be sized before Acquire. DirectInput's default size is zero, which
  // would leave GetDeviceData without events.
  ASSERT_EQ(kb->SetProperty(DIPROP_BUFFERSIZE, DIPH_DEVICE, 32), DI_OK);
  ASSERT_EQ(kb->Acquire(), DI_OK);

  input_script_key(DIK_Z, true);
  input_script_key(DIK_NUMPADENTER, true);
  ASSERT_EQ(kb->GetDeviceState(256, keys), DI_OK);
  EXPECT_EQ(keys[DIK_Z], 0x80);
  EXPECT_EQ(keys[DIK_X], 0);
  EXPECT_TRUE(GetKeyState('Z') & 0x8000);
  // The keypad's Enter has its own DIK code but shares VK_RETURN with the main key.
  EXPECT_TRUE(GetKeyState(VK_RETURN) & 0x8000);
  EXPECT_FALSE(GetKeyState('X') & 0x8000);

  DIDEVICEOBJECTDATA ev[32];
  // n goes in as the room in ev and comes back as the number of events, so it is set to 32 again
  // before the next read.
  DWORD n = 32;
  ASSERT_EQ(kb->GetDeviceData(sizeof ev[0], ev, &n, 0), DI_OK);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(ev[0].dwOfs, DIK_Z);
  EXPECT_EQ(ev[0].dwData, 0x80u);
  input_script_key(DIK_Z, false);
  n = 32;
  kb->GetDeviceData(sizeof ev[0], ev, &n, 0);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(ev[0].dwData, 0u);
  EXPECT_GT(ev[0].dwSequence, 0u);
  kb->Release();
}

TEST_F(Input, MouseFollowsTheScriptAndTheBackBufferScale) {
  input_script_mouse(640, 360);
  input_script_button(VK_RBUTTON, true);
  POINT p{};
  GetCursorPos(&p);
  // The client area is half the back buffer's size, so 640, 360 doubles to 1280, 720. The scale is
  // reset right after the conversion so that it does not reach later tests.
  input_client_scale_set(640, 360, 1280, 720);
  ScreenToClient(nullptr, &p);
  input_client_scale_set(0, 0, 0, 0);
  EXPECT_EQ(p.x, 1280);
  EXPECT_EQ(p.y, 720);
  EXPECT_TRUE(GetKeyState(VK_RBUTTON) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
}

BOOL collect_device(const DIDEVICEINSTANCEA* d, void* ctx) {
  static_cast<std::vector<GUID>*>(ctx)->push_back(d->guidInstance);
  return DIENUM_CONTINUE;
}
BOOL collect_object(const DIDEVICEOBJECTINSTANCEA* o, void* ctx) {
  static_cast<std::vector<DIDEVICEOBJECTINSTANCEA>*>(ctx)->push_back(*o);
  return DIENUM_CONTINUE;
}

TEST_F(Input, VirtualControllerReportsAxesHatsAndButtons) {
  int idx = input_virtual_pad_attach(6, 4, 1);
  ASSERT_GE(idx, 0);
  std::vector<GUID> devices;
  ASSERT_EQ(di_->EnumDevices(DI8DEVCLASS_GAMECTRL, collect_device, &devices, DIEDFL_ATTACHEDONLY), DI_OK);
  // The index from the attach call also serves as the controller's place in the enumeration.
  ASSERT_GT(devices.size(), size_t(idx));
  IDirectInputDevice8A* pad = nullptr;
  ASSERT_EQ(di_->CreateDevice(devices[idx], &pad, nullptr), DI_OK);
  DIDEVCAPS caps{};
  pad->GetCapabilities(&caps);
  EXPECT_EQ(caps.dwAxes, 6u);
  EXPECT_EQ(caps.dwButtons, 4u);
  EXPECT_EQ(caps.dwPOVs, 1u);

  std::vector<DIDEVICEOBJECTINSTANCEA> objs;
  pad->EnumObjects(collect_object, &objs, DIDFT_AXIS);
  ASSERT_EQ(objs.size(), 6u);
  EXPECT_TRUE(objs[0].guidType == GUID_XAxis);
  EXPECT_TRUE(objs[5].guidType == GUID_RzAxis);
  DIPROPRANGE r{};
  ASSERT_EQ(pad->GetProperty(DIPROP_RANGE, DIPH_BYID, objs[1].dwType, &r), DI_OK);
  EXPECT_EQ(r.lMin, -32768);
  EXPECT_EQ(r.lMax, 32767);

  // The format names just one button, yet the axis and the hat are read back below too: the device
  // fills the whole DIPADSTATE.
  DIOBJECTDATAFORMAT any{&GUID_Button, 120, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0};
  DIDATAFORMAT f{sizeof f, sizeof any, DIDF_ABSAXIS, sizeof(DIPADSTATE), 1, &any};
  ASSERT_EQ(pad->SetDataFormat(&f), DI_OK);
  ASSERT_EQ(pad->Acquire(), DI_OK);
  input_virtual_pad_axis(idx, 1, -20000);
  input_virtual_pad_button(idx, 2, true);
  input_virtual_pad_hat(idx, 0, 0x02 | 0x04);  // right and down
  pad->Poll();
  DIPADSTATE s{};
  ASSERT_EQ(pad->GetDeviceState(sizeof s, &s), DI_OK);
  EXPECT_EQ(s.axis[1], -20000);
  EXPECT_EQ(s.button[2], 0x80);
  EXPECT_EQ(s.button[1], 0);
  // Hats report hundredths of a degree clockwise from up, so right and down together are 135
  // degrees. The second hat does not exist and reads as centred.
  EXPECT_EQ(s.pov[0], 13500u);
  EXPECT_EQ(s.pov[1], 0xFFFFFFFFu);
  pad->Release();
  input_virtual_pad_detach(idx);
}

TEST(InputKeys, ScancodesMapToDirectInputCodes) {
  EXPECT_EQ(input_dik_from_scancode(29 /* Z */), DIK_Z);
  EXPECT_EQ(input_dik_from_scancode(82 /* up */), DIK_UP);
  EXPECT_EQ(input_dik_from_scancode(88 /* keypad enter */), DIK_NUMPADENTER);
  EXPECT_EQ(input_dik_from_scancode(0), 0);
}

}  // namespace
