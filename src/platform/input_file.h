// Scripted input from a file (QM_INPUT=FILE), one event a line, frames
// counted from 1:
//   FRAME key NAME [N]  an SDL key name, down on that frame and held for N
//                       frames (1 without N), up on the frame after them
//   FRAME move X Y      the pointer to a point of the 1280x720 picture
//   FRAME click X Y     the pointer there, the left button down on the next
//                       frame and up on the one after (a window reads the
//                       pointer of the frame before)
//   FRAME rclick X Y    the same with the right button
//   FRAME wheel N       N notches, away from the user when positive
//   FRAME menu ID       the window menu's item ID chosen, as a click on it
//   FRAME pad button B [N]  button B (0..15) of a virtual game controller,
//                       down on that frame and held for N frames (1 without N)
//   FRAME pad axis A V [N]  axis A (0..5) of that controller at V
//                       (-32768..32767) for N frames, then back at rest
// The controller is attached at start when any line names it.
// Blank lines and lines starting with '#' are skipped. The events feed the
// scripted input source of dinput.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class input_file_kind : uint8_t { key, move, click, rclick, wheel, menu, pad_button, pad_axis };

struct input_file_event {
  int64_t frame = 0;
  input_file_kind kind = input_file_kind::key;
  uint8_t dik = 0;     // key
  int32_t x = 0, y = 0;  // picture point; wheel: notches in x; menu: the item in x
  int32_t held = 1;      // key and pad: frames it is held down
  int32_t control = 0, value = 0;  // pad: the button or axis; the axis value
};

// One line; false with the reason in *why when it cannot be read. A blank
// or comment line gives true and no event (*has_event false).
bool input_file_parse_line(const std::string& line, input_file_event* out, bool* has_event, std::string* why);
// A whole file; false with a message naming the line.
bool input_file_load(const char* path, std::vector<input_file_event>* out, std::string* why);

// The pointer, buttons and keys an event list asks for at a frame, as
// steps for the scripted source: every event of that frame and the
// releases and delayed presses owed from the frames before.
struct input_file_step {
  enum kind_t : uint8_t { key_down, key_up, move, left, right, wheel, menu, pad_button, pad_axis } kind;
  // key: the key code in a; move: the point; left/right: 1 down, 0 up;
  // wheel: notches; menu: the item; pad_button: the button and 1 down, 0 up;
  // pad_axis: the axis and its value
  int32_t a = 0, b = 0;
};
// Whether any event needs the virtual game controller.
bool input_file_uses_pad(const std::vector<input_file_event>& events);
std::vector<input_file_step> input_file_steps(const std::vector<input_file_event>& events, int64_t frame);
