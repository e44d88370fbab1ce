/*
 * Turns a text script into input events and answers, for a given frame, which steps are due.
 * input_file_load passes the file line by line through input_file_parse_line, which checks the
 * range of every number, so the later functions need not. input_file_steps keeps no state: it
 * scans the whole list and works out presses, releases and delayed clicks from each event's own
 * frame. The caller therefore has to ask for every frame, or the steps of a skipped one are lost.
 */
#include "platform/input_file.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dinput.h"

namespace {

constexpr int kPictureW = 1280, kPictureH = 720;
constexpr int kWheelMax = 100;
constexpr int kHoldMax = 100000;
constexpr int kPadButtons = 16, kPadAxes = 6;

bool whole_number(const std::string& s, int64_t lo, int64_t hi, int64_t* out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // errno catches a number too large for 64 bits, *end anything after the digits, as in "12x";
  // *out is written just on success.
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

bool input_file_parse_line(const std::string& raw, input_file_event* out, bool* has_event, std::string* why) {
  *has_event = false;
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty() || words[0][0] == '#') return true;
  // Filled in locally and copied to *out at the end, so a refused line leaves *out as it was.
  input_file_event e;
  if (!whole_number(words[0], 1, INT64_MAX, &e.frame)) {
    *why = "the frame must be a whole number from 1";
    return false;
  }
  if (words.size() < 2) {
    *why = "an event must follow the frame";
    return false;
  }
  const std::string& verb = words[1];
  // n counts all words, the frame and the verb included: count(4) asks for 2 values.
  auto count = [&](size_t n) {
    if (words.size() == n) return true;
    *why = verb + " takes " + std::to_string(n - 2) + (n == 3 ? " value" : " values");
    return false;
  };
  if (verb == "key") {
    if (words.size() != 3 && words.size() != 4) {
      *why = "key takes a key name and an optional count of frames";
      return false;
    }
    const SDL_Scancode sc = SDL_GetScancodeFromName(words[2].c_str());
    // 0 stands for "no key", both for a name SDL does not know and for a scancode that
    // input_dik_from_scancode turns into 0.
    e.dik = sc == SDL_SCANCODE_UNKNOWN ? 0 : input_dik_from_scancode(int(sc));
    if (!e.dik) {
      *why = "no key is named \"" + words[2] + "\"";
      return false;
    }
    int64_t held = 1;
    if (words.size() == 4 && !whole_number(words[3], 1, kHoldMax, &held)) {
      *why = "a key is held for 1 to " + std::to_string(kHoldMax) + " frames";
      return false;
    }
    e.held = int32_t(held);
    e.kind = input_file_kind::key;
  } else if (verb == "move" || verb == "click" || verb == "rclick") {
    if (!count(4)) return false;
    int64_t x = 0, y = 0;
    if (!whole_number(words[2], 0, kPictureW - 1, &x) || !whole_number(words[3], 0, kPictureH - 1, &y)) {
      *why = "the point must lie in the 1280x720 picture";
      return false;
    }
    e.x = int32_t(x), e.y = int32_t(y);
    e.kind = verb == "move" ? input_file_kind::move : verb == "click" ? input_file_kind::click : input_file_kind::rclick;
  } else if (verb == "wheel") {
    if (!count(3)) return false;
    int64_t n = 0;
    if (!whole_number(words[2], -kWheelMax, kWheelMax, &n) || n == 0) {
      *why = "the wheel takes a count of notches from -100 to 100, not 0";
      return false;
    }
    e.x = int32_t(n);
    e.kind = input_file_kind::wheel;
  } else if (verb == "menu") {
    if (!count(3)) return false;
    int64_t id = 0;
    if (!whole_number(words[2], 1, 0xFFFF, &id)) {
      *why = "the menu item is a number from 1 to 65535";
      return false;
    }
    e.x = int32_t(id);
    e.kind = input_file_kind::menu;
  } else if (verb == "pad") {
    const bool button = words.size() > 2 && words[2] == "button", axis = words.size() > 2 && words[2] == "axis";
    // The words without a hold: "10 pad button 3" has 4, "10 pad axis 2 -500" has 5. An optional
    // hold is one more, found at words[values].
    const size_t values = button ? 4 : 5;
    if ((!button && !axis) || (words.size() != values && words.size() != values + 1)) {
      *why = "pad takes \"button B [N]\" or \"axis A V [N]\"";
      return false;
    }
    int64_t control = 0, value = 0, held = 1;
    if (!whole_number(words[3], 0, (button ? kPadButtons : kPadAxes) - 1, &control)) {
      *why = button ? "the controller's buttons are 0 to 15" : "the controller's axes are 0 to 5";
      return false;
    }
    if (axis && !whole_number(words[4], -32768, 32767, &value)) {
      *why = "an axis takes a value from -32768 to 32767";
      return false;
    }
    if (words.size() == values + 1 && !whole_number(words[values], 1, kHoldMax, &held)) {
      *why = "a control is held for 1 to " + std::to_string(kHoldMax) + " frames";
      return false;
    }
    e.control = int32_t(control), e.value = int32_t(value), e.held = int32_t(held);
    e.kind = button ? input_file_kind::pad_button : input_file_kind::pad_axis;
  } else {
    *why = "no event is named \"" + verb + "\" (key, move, click, rclick, wheel, menu, pad)";
    return false;
  }
  *out = e;
  *has_event = true;
  return true;
}

bool input_file_load(const char* path, std::vector<input_file_event>* out, std::string* why) {
  out->clear();
  std::ifstream f(path);
  if (!f) {
    *why = std::string("QM_INPUT: cannot open ") + path;
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(f, line); ++n) {
    input_file_event e;
    bool has = false;
    std::string reason;
    if (!input_file_parse_line(line, &e, &has, &reason)) {
      *why = std::string("QM_INPUT: ") + path + " line " + std::to_string(n) + " cannot be read: \"" + line + "\": " +
             reason;
      // One bad line discards the whole script, the events read so far included.
      out->clear();
      return false;
    }
    if (has) out->push_back(e);
  }
  return true;
}

bool input_file_uses_pad(const std::vector<input_file_event>& events) {
  for (const input_file_event& e : events)
    if (e.kind == input_file_kind::pad_button || e.kind == input_file_kind::pad_axis) return true;
  return false;
}

std::vector<input_file_step> input_file_steps(const std::vector<input_file_event>& events, int64_t frame) {
  std::vector<input_file_step> out;
  using S = input_file_step;
  // Steps follow the list order: when a key is released and pressed again on the same frame, the
  // release comes first if its event stands earlier in the file.
  for (const input_file_event& e : events) {
    if (e.kind == input_file_kind::pad_button || e.kind == input_file_kind::pad_axis) {
      const bool button = e.kind == input_file_kind::pad_button;
      // The hold is subtracted from the frame asked for, because adding it to an event frame near
      // INT64_MAX would overflow. An axis set on frame 10 and held for 30 goes back to 0 on frame
      // 40.
      if (e.frame == frame - e.held) out.push_back({button ? S::pad_button : S::pad_axis, e.control, 0});
      if (e.frame == frame) out.push_back({button ? S::pad_button : S::pad_axis, e.control, button ? 1 : e.value});
      continue;
    }
    const bool click = e.kind == input_file_kind::click || e.kind == input_file_kind::rclick;
    // Any kind but click gives right here; the value is used just when click is true.
    const uint8_t button = e.kind == input_file_kind::click ? S::left : S::right;
    if (e.kind == input_file_kind::key && e.frame == frame - e.held) out.push_back({S::key_up, e.dik, 0});
    // A click at frame 10 moves the pointer on 10, presses on 11 and releases on 12.
    if (e.frame == frame - 1 && click) out.push_back({S::kind_t(button), 1, 0});
    if (e.frame == frame - 2 && click) out.push_back({S::kind_t(button), 0, 0});
    if (e.frame != frame) continue;
    switch (e.kind) {
      case input_file_kind::key: out.push_back({S::key_down, e.dik, 0}); break;
      case input_file_kind::wheel: out.push_back({S::wheel, e.x, 0}); break;
      case input_file_kind::menu: out.push_back({S::menu, e.x, 0}); break;
      // move, click and rclick end up here; pad events were dealt with above.
      default: out.push_back({S::move, e.x, e.y}); break;
    }
  }
  return out;
}
