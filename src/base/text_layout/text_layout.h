// Line ends of the texts the game shows. A text is laid out for the window
// it is shown in: where a line would open with a closing mark, the line ends
// one character earlier with the code "CR". A text that no cut can lay out,
// or that needs more lines than its window shows, is refused with the reason.
// The data builder lays out the texts of the data set; the windows whose
// texts are put together while the game runs lay theirs out when they take
// them.
#pragma once
#include <string>
#include <vector>

struct text_window {
  const char* name;  // for the refusals
  int columns;       // cells a line
  int lines;         // lines the window shows
  bool hanging;      // message window: the lines after the first start under the text after the speaker's "「"
};

// The message window in its layouts (the conversation scripts use A, and B
// after "#TYPE_I").
inline constexpr text_window kMesWinA{"the message window (layout A)", 32, 4, true};
inline constexpr text_window kMesWinB{"the message window (layout B)", 30, 3, true};
// The speech balloons of a match and of the results: 13 cells a line, 7 for
// the narrow balloon of line 29; their text sprite shows 128 rows of 20.
inline constexpr text_window kBalloon{"a speech balloon", 13, 6, false};
inline constexpr text_window kBalloonNarrow{"the narrow speech balloon", 7, 6, false};
// A help page: each line of the entry is a line of 48 cells; the 640-row
// page holds 26 lines of 24.
inline constexpr text_window kHelpPage{"a help page", 48, 26, false};
// The prompt window of a match: 19 cells a line, lines 20 rows apart from
// row 4 of its 200-row box.
inline constexpr text_window kPromptWindow{"the prompt window", 19, 9, false};

// True when the code page 932 character lead, trail may not open a line.
bool text_closing_mark(unsigned char lead, unsigned char trail);

// Lays a text (code page 932, message codes included) out for a window:
// the laid-out text in `out`, or false with the reason in `why`.
bool text_lay_out(const std::string& text, const text_window& w, std::string& out, std::string& why);

// The same for a text put together while the game runs: a line end of the
// text that falls right after a full line is left out (the line ends there
// anyway) where text_lay_out refuses the text for it.
bool text_lay_out_composed(const std::string& text, const text_window& w, std::string& out, std::string& why);

// Splits one help-page line into the lines it needs (normally itself); false
// with the reason when no cut avoids opening a line with a closing mark.
bool text_help_line_lay_out(const std::string& line, std::vector<std::string>& out, std::string& why);
