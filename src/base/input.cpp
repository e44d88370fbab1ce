/*
 * Merges pad, keyboard and mouse into the shared input words that the rest of the game reads.
 * input_init sets up repeat times and writes the assigned keys into the pad's key table. Once a
 * frame input_ctrl maps the pad's pressed, repeated and held bits to game bits, adds the mouse
 * word, builds the function-key word and updates the cursor and key_mode. New presses and wheel
 * steps come from comparison with the previous frame kept in g_in, which is therefore stored last.
 */
#include "base/input.h"

#include <array>

#include "base/game_main.h"
#include "base/log.h"
#include "base/sys_save.h"
#include "framework/GameInput.h"
#include "platform/window.h"

uint32_t input_trg = 0;
uint32_t input_rep = 0;
uint32_t input_on = 0;
uint32_t fkey_trg = 0;
int32_t mouse_x = 0, mouse_y = 0;
int32_t mouse_raw_y = 0;
int32_t mouse_wheel_add = 0;
int32_t key_mode = 0;
input_capture key_capture = {};
input_capture pad_capture = {};

namespace {

struct vk_dik_pair {
  uint8_t vk, dik;
};

// The keys of a Japanese 106/109-key keyboard by virtual key.
constexpr vk_dik_pair kVkDik[] = {
    {'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}, {'D', 0x20}, {'E', 0x12}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23},
    {'I', 0x17}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {'M', 0x32}, {'N', 0x31}, {'O', 0x18}, {'P', 0x19},
    {'Q', 0x10}, {'R', 0x13}, {'S', 0x1F}, {'T', 0x14}, {'U', 0x16}, {'V', 0x2F}, {'W', 0x11}, {'X', 0x2D},
    {'Y', 0x15}, {'Z', 0x2C}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
    {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B},
    // F1..F15
    {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F}, {0x75, 0x40}, {0x76, 0x41},
    {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58}, {0x7C, 0x64}, {0x7D, 0x65},
    {0x7E, 0x66},
    // numeric pad 0..9, * + - . /
    {0x60, 0x52}, {0x61, 0x4F}, {0x62, 0x50}, {0x63, 0x51}, {0x64, 0x4B}, {0x65, 0x4C}, {0x66, 0x4D},
    {0x67, 0x47}, {0x68, 0x48}, {0x69, 0x49}, {0x6A, 0x37}, {0x6B, 0x4E}, {0x6D, 0x4A}, {0x6E, 0x53},
    {0x6F, 0xB5},
    // PageUp, PageDown, End, Home, cursor keys, Insert, Delete
    {0x21, 0xC9}, {0x22, 0xD1}, {0x23, 0xCF}, {0x24, 0xC7}, {0x25, 0xCB}, {0x26, 0xC8}, {0x27, 0xCD},
    {0x28, 0xD0}, {0x2D, 0xD2}, {0x2E, 0xD3},
    // Space, Tab, Return, Escape, Backspace, Pause, Caps Lock, Num Lock, Scroll Lock
    {0x20, 0x39}, {0x09, 0x0F}, {0x0D, 0x1C}, {0x1B, 0x01}, {0x08, 0x0E}, {0x13, 0xC5}, {0x14, 0x3A},
    {0x90, 0x45}, {0x91, 0x46},
    // : ; , - . / @ [ yen ] ^ underline
    {0xBA, 0x92}, {0xBB, 0x27}, {0xBC, 0x33}, {0xBD, 0x0C}, {0xBE, 0x34}, {0xBF, 0x35}, {0xC0, 0x91},
    {0xDB, 0x1A}, {0xDC, 0x7D}, {0xDD, 0x1B}, {0xDE, 0x90}, {0xE2, 0x93},
};

// Keys absent from the list stay 0, which capture_step reads as not assignable.
constexpr std::array<uint8_t, 256> make_vk_dik() {
  std::array<uint8_t, 256> t{};
  for (const vk_dik_pair& p : kVkDik) t[p.vk] = p.dik;
  return t;
}
constexpr std::array<uint8_t, 256> kVkDikTable = make_vk_dik();

// The assignable keys: game buttons 0..7, then the extra function-word keys.
constexpr uint8_t kDefaultKeys[16] = {'Z', 'X', 'C', 'V', 'F', 'G', 'H', 'J', 0x21, 0x22, 'Q', 'W', 'E', 'A', 'S', 'D'};
// Entry k belongs to key 8 + k of the assignment, so the order must match the second half of
// kDefaultKeys.
constexpr uint32_t kExtraKeyBits[8] = {FKEY_PAGEUP, FKEY_PAGEDOWN, FKEY_Q, FKEY_W, FKEY_E, FKEY_A, FKEY_S, FKEY_D};
constexpr int kFirstSlot = 4, kLastSlot = 27;  // the pad bits a game button may take

// Pad bits with a fixed game bit; the game buttons follow their slots.
constexpr struct {
  uint8_t pad_bit;
  uint32_t game_bit;
} kPadMap[] = {
    {0, INPUT_UP},           {1, INPUT_DOWN},          {2, INPUT_LEFT},          {3, INPUT_RIGHT},
    {48, 0x10000000},        {49, 0x20000000},         {50, 0x40000000},         {51, 0x80000000},
    {20, INPUT_RETURN},      {21, INPUT_ESCAPE},       {22, INPUT_TAB},          {23, INPUT_RETURN},
    {24, INPUT_UP},          {25, INPUT_DOWN},         {26, INPUT_LEFT},         {27, INPUT_RIGHT},
};

// Keys 0 to 7 go into the pad's key table at the slot of their button; keys 8 to 15 are read
// directly by fkey_word.
struct key_assign {
  uint8_t slot[8];  // pad bit of game button k
  uint8_t key[16];  // virtual keys
};

// Repeat of a word that has no repeat of its own (mouse, function keys).
struct word_rep {
  int32_t state;  // 0 idle, 1 pressed, 2 repeating
  int32_t count;  // frames without a change
};

struct input_inner {
  uint32_t prev_mouse;
  word_rep mouse_rep;
  uint32_t prev_fkey;
  word_rep fkey_rep;
  int32_t prev_x, prev_y, prev_wheel;
};
input_inner g_in;

// Slots outside the pad bits a button can take would index past the key
// table; a damaged settings record falls back to the default slot.
key_assign assign_get() {
  key_assign a;
  bool custom_slots = sys_save_u8(SYS_SAVE_PAD_CUSTOM) != 0, custom_keys = sys_save_u8(SYS_SAVE_KEY_CUSTOM) != 0;
  for (int k = 0; k < 8; k++) {
    int s = custom_slots ? sys_save_u8(SYS_SAVE_PAD_BITS + k) : kFirstSlot + k;
    // A stored 30 for button 2 lies above 27 and becomes 4 + 2 = 6.
    a.slot[k] = uint8_t(s >= kFirstSlot && s <= kLastSlot ? s : kFirstSlot + k);
  }
  for (int k = 0; k < 16; k++) a.key[k] = custom_keys ? sys_save_u8(SYS_SAVE_KEYS + k) : kDefaultKeys[k];
  return a;
}

// GetKeyboardState reports a held key in the high bit; the low bit is the toggle state and must
// not count.
bool down(const uint8_t keys[256], int vk) { return (keys[vk & 0xFF] & 0x80) != 0; }

// Serves the pressed, repeated and held bits alike, so the three resulting words share one layout.
uint32_t map_pad(uint64_t pad, const key_assign& a) {
  uint32_t out = 0;
  for (const auto& m : kPadMap)
    if (pad >> m.pad_bit & 1) out |= m.game_bit;
  // Slots 20 to 27 also have a fixed bit in kPadMap: a button on slot 21 sets its own bit and
  // INPUT_ESCAPE together.
  for (int k = 0; k < 8; k++)
    if (pad >> a.slot[k] & 1) out |= INPUT_BUTTON0 << k;
  return out;
}

// A capture in state 1 waits for input; the first match moves it to state 2 with the key or pad
// bit found, and it then stays untouched here.
void capture_step(const uint8_t keys[256], const PadRecord* pad) {
  if (key_capture.state == 1)
    for (int vk = 0; vk < 256; vk++)
      if (down(keys, vk) && kVkDikTable[size_t(vk)] != 0 && kVkDikTable[size_t(vk)] != 28) {
        key_capture = {2, vk};
        break;
      }
  if (pad_capture.state == 1 && pad)
    for (int b = 4; b <= 19; b++)
      if (pad->pressed >> b & 1) {
        pad_capture = {2, b};
        break;
      }
}

uint32_t mouse_word(const uint8_t keys[256]) {
  const MouseState& m = GameInput::mouse_state;
  uint32_t w = 0;
  // Movement and wheel bits compare with the last frame, so they drop out as soon as the mouse
  // rests.
  if (m.x != g_in.prev_x || m.y != g_in.prev_y) w |= INPUT_MOVED;
  if (m.wheel_total > g_in.prev_wheel) w |= INPUT_WHEEL_UP;
  if (m.wheel_total < g_in.prev_wheel) w |= INPUT_WHEEL_DOWN;
  if (m.left_down) w |= INPUT_LBUTTON;
  if (m.right_down) w |= INPUT_RBUTTON;
  if (m.middle_down) w |= INPUT_MBUTTON;
  if (down(keys, VK_CONTROL)) w |= INPUT_CTRL;
  if (down(keys, VK_MENU)) w |= INPUT_ALT;
  if (down(keys, VK_SHIFT)) w |= INPUT_SHIFT;
  return w;
}

// Client pixels to the logical screen, through the letterbox and, with
// scaled drawing, the size the picture is drawn at.
void cursor_update() {
  const MouseState& m = GameInput::mouse_state;
  mouse_raw_y = m.y;
  // Held in 64 bits so that the multiplications below cannot overflow.
  int64_t x = m.x - disp_conf.ofs_x, y = m.y - disp_conf.ofs_y;
  mouse_wheel_add = m.wheel_total - g_in.prev_wheel;
  if (sys_save_i32(SYS_SAVE_SCALED)) {
    int32_t rw = sys_save_i32(SYS_SAVE_RENDER_W), rh = sys_save_i32(SYS_SAVE_RENDER_H);
    // A size of 0 from a damaged record leaves the position unscaled.
    if (sys_save_i32(SYS_SAVE_DISP_KIND) == 3) {
      // The small window takes the raw position without the letterbox offset: at a render width of
      // 640, pixel 320 becomes 320 * 1280 / 640 = 640.
      if (rw > 0 && rh > 0) x = int64_t(m.x) * 1280 / rw, y = int64_t(m.y) * 720 / rh;
    } else if (disp_conf.width > 0 && rh > 0) {
      // At a display width of 1920 and a render height of 1080, the point 960, 540 becomes 640,
      // 360.
      x = x * 1280 / disp_conf.width, y = y * 720 / rh;
    }
  }
  mouse_x = int32_t(x);
  mouse_y = int32_t(y);
}

}  // namespace

// The reverse of cursor_update, from the logical screen to client pixels. The offset is added
// after scaling because cursor_update subtracts it before; integer division drops fractions, so a
// round trip can be a pixel off.
void input_client_point(int32_t x, int32_t y, int32_t* cx, int32_t* cy) {
  int64_t px = x, py = y;
  if (sys_save_i32(SYS_SAVE_SCALED)) {
    const int32_t rw = sys_save_i32(SYS_SAVE_RENDER_W), rh = sys_save_i32(SYS_SAVE_RENDER_H);
    if (sys_save_i32(SYS_SAVE_DISP_KIND) == 3) {
      if (rw > 0 && rh > 0) px = px * rw / 1280, py = py * rh / 720;
      *cx = int32_t(px), *cy = int32_t(py);
      return;
    }
    if (disp_conf.width > 0 && rh > 0) px = px * disp_conf.width / 1280, py = py * rh / 720;
  }
  *cx = int32_t(px + disp_conf.ofs_x), *cy = int32_t(py + disp_conf.ofs_y);
}

namespace {

uint32_t word_repeat(word_rep& r, uint32_t word, uint32_t prev, uint32_t ignore) {
  // Any change outside the ignored bits returns to idle. Releasing one of two held buttons
  // therefore also stops the repeat of the other until something new is pressed.
  if ((word ^ prev) & ~ignore) r = {0, 0};
  else r.count++;
  uint32_t fresh = word & ~prev;
  if (fresh) {
    r = {1, 0};
    return fresh;
  }
  // A word held unchanged repeats 11 frames after the press and then every 4 frames: 11, 15, 19.
  if ((r.state == 1 && r.count > 10) || (r.state == 2 && r.count > 3)) {
    r = {2, 0};
    return word;
  }
  return 0;
}

// Bit n above FKEY_F1 stands for function key n + 1, so F2 is FKEY_F1 << 1.
uint32_t fkey_word(const uint8_t keys[256], const key_assign& a) {
  uint32_t w = 0;
  for (int n = 0; n < 12; n++)
    if (down(keys, VK_F1 + n)) w |= FKEY_F1 << n;
  for (int k = 0; k < 8; k++)
    if (down(keys, a.key[8 + k])) w |= kExtraKeyBits[k];
  return w;
}

// Later rules win: keys held or function keys down beat the mouse.
void key_mode_update(uint32_t pad_on, uint32_t fkey) {
  if (input_on & (INPUT_MOVED | INPUT_LBUTTON | INPUT_RBUTTON)) key_mode = 0;
  // Tests pad_on, not input_on, because the latter also holds the mouse word. When no rule
  // applies, the mode stays as it was.
  if (pad_on & (0xFu | 0xF0000u | 0xF00000u | 0xF0000000u | 0x3800u)) key_mode = 1;
  if (fkey) key_mode = 1;
}

}  // namespace

const uint8_t* const vk_dik_table = kVkDikTable.data();

void input_init() {
  PadRecord* pad = GameInput::pad_records;
  g_in = {};
  fkey_trg = 0;
  key_capture = pad_capture = {};
  GameInput::history_count = 1;
  GameInput::default_repeat_delay = 30;
  GameInput::default_repeat_interval = 3;
  GameInput::keyboard_to_pad = 1;
  // Without pad records only the framework settings above apply, and input_ctrl works from the
  // mouse and the function-key word alone.
  if (!pad) return;
  auto repeat = [pad](int first, int delay, int interval) {
    // Each call covers four neighbouring bits, such as the directions at 0 to 3.
    for (int b = first; b < first + 4; b++) pad->repeat_delay[b] = delay, pad->repeat_interval[b] = interval;
  };
  repeat(0, 20, 3);
  repeat(44, 20, 3);
  repeat(48, 7, 1);
  pad->hat_to_direction = 1;
  for (int k = 0; k < kPadButtons; k++) pad->button_index[k] = k;
  static constexpr int32_t kKeys[4 + kPadButtons] = {
      200, 208, 203, 205,          // up, down, left, right
      44,  45,  46,  47,           // buttons 0..3: Z X C V
      0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
      28,  1,   15,  156, 72, 80, 75, 77,  // buttons 16..23: Return Esc Tab Enter 8 2 4 6
  };
  for (int i = 0; i < 4 + kPadButtons; i++) pad->key_table[i] = kKeys[i];
  key_assign a = assign_get();
  // Must follow the copy of the defaults, whose entries it replaces. The table is indexed by pad
  // bit: button 0 on slot 4 with key Z writes 0x2C, or 44, the value already there by default.
  for (int k = 0; k < 8; k++) pad->key_table[a.slot[k]] = kVkDikTable[a.key[k]];
}

void input_ctrl() {
  uint8_t keys[256] = {};
  GetKeyboardState(keys);
  // Read again every frame, so changed slots and extra keys take effect without another
  // input_init.
  key_assign a = assign_get();
  const PadRecord* pad = GameInput::pad_records;
  capture_step(keys, pad);
  uint32_t pad_trg = pad ? map_pad(pad->pressed, a) : 0;
  uint32_t pad_rep = pad ? map_pad(pad->repeat, a) : 0;
  uint32_t pad_on = pad ? map_pad(pad->held, a) : 0;
  uint32_t mouse = mouse_word(keys);
  // Needs the previous wheel total to compute mouse_wheel_add, so it must run before g_in is
  // updated.
  cursor_update();
  // Movement is ignored in the change test, so that a hand coming to rest does not cancel the
  // repeat of a held button.
  uint32_t mouse_rep = word_repeat(g_in.mouse_rep, mouse, g_in.prev_mouse, INPUT_MOVED);
  input_trg = pad_trg | (mouse & ~g_in.prev_mouse);
  input_rep = pad_rep | mouse_rep;
  input_on = pad_on | mouse;
  uint32_t fkey = fkey_word(keys, a);
  fkey_trg = fkey & ~g_in.prev_fkey;
  uint32_t fkey_rep = word_repeat(g_in.fkey_rep, fkey, g_in.prev_fkey, 0);
  key_mode_update(pad_on, fkey);
  const MouseState& m = GameInput::mouse_state;
  // Stored only now, since every comparison above needs the values of the last frame; moved
  // earlier, no press would ever look new.
  g_in.prev_mouse = mouse;
  g_in.prev_fkey = fkey;
  g_in.prev_x = m.x, g_in.prev_y = m.y, g_in.prev_wheel = m.wheel_total;
  if (sys_save_i32(SYS_SAVE_RUN_LOG) && sys_save_i32(SYS_SAVE_PAD_TRACE))
    log_print("%08x %08x %08x: %08x %08x %08x\n", input_on, input_trg, input_rep, fkey, fkey_trg, fkey_rep);
}
