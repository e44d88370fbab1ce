// Scripted input from a file (QM_INPUT=FILE), one event a line, frames
// counted from 1:
//   FRAME key NAME      an SDL key name, down on that frame, up on the next
//   FRAME move X Y      the pointer to a point of the 1280x720 picture
//   FRAME click X Y     the pointer there, the left button down on the next
//                       frame and up on the one after (a window reads the
//                       pointer of the frame before)
//   FRAME rclick X Y    the same with the right button
//   FRAME wheel N       N notches, away from the user when positive
//   FRAME menu ID       the window menu's item ID chosen, as a click on it
// Blank lines and lines starting with '#' are skipped. The events feed the
// scripted input source of dinput.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class input_file_kind : uint8_t { key, move, click, rclick, wheel, menu };

struct input_file_event {
  int64_t frame = 0;
  input_file_kind kind = input_file_kind::key;
  uint8_t dik = 0;     // key
  int32_t x = 0, y = 0;  // picture point; wheel: notches in x; menu: the item in x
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
  enum kind_t : uint8_t { key_down, key_up, move, left, right, wheel, menu } kind;
  int32_t a = 0, b = 0;  // key: the key code in a; move: the point; left/right: 1 down, 0 up; wheel: notches; menu: the item
};
std::vector<input_file_step> input_file_steps(const std::vector<input_file_event>& events, int64_t frame);
