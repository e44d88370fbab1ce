// Line ends of the texts the game shows. A text is laid out for the window
// it is shown in: where a line would open with a closing mark, the line ends
// one character earlier with the code "CR", and a number ("＋７",
// "１０％") is never cut: it goes down whole, its sign with it. A text that
// no cut can lay out, or that needs more lines than its window shows, is
// refused with the reason.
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

// A technique's description is stored laid out for the cells of the select
// screens (the first hero, the versus list, the hero and partner panels):
// 14 cells a line in a 70-row sprite of 13-row lines. The other windows that
// show it lay it out anew for their lines: the match's explanation panel
// (19 cells, 5 lines between the name and the level line), the status
// screen's help line (34 cells, 3 lines) and its compact panel (38 cells),
// the explanation screen's technique page (48 cells, 5 lines above the
// screen's foot).
inline constexpr text_window kWazaCell{"a technique cell", 14, 5, false};
inline constexpr text_window kWazaPanel{"the match's explanation panel", 19, 5, false};
inline constexpr text_window kStatHelp{"the status screen's help line", 34, 3, false};
inline constexpr text_window kStatCompact{"the status screen's compact panel", 38, 5, false};
inline constexpr text_window kSetuWazaPage{"the explanation screen's technique page", 48, 5, false};

// True when the code page 932 character lead, trail may not open a line.
bool text_closing_mark(unsigned char lead, unsigned char trail);

// Lays a text (code page 932, message codes included) out for a window:
// the laid-out text in `out`, or false with the reason in `why`.
bool text_lay_out(const std::string& text, const text_window& w, std::string& out, std::string& why);

// The same for a text put together while the game runs: a line end of the
// text that falls right after a full line is left out (the line ends there
// anyway) where text_lay_out refuses the text for it.
bool text_lay_out_composed(const std::string& text, const text_window& w, std::string& out, std::string& why);

// The text with its line ends taken out.
std::string text_joined(const std::string& text);

// A text laid out for one window, laid out anew for another: its line ends
// taken out, then laid out as a composed text; as it stands when no cut
// serves.
std::string text_relaid(const char* text, const text_window& w);

// Splits one help-page line into the lines it needs (normally itself); false
// with the reason when no cut avoids opening a line with a closing mark.
bool text_help_line_lay_out(const std::string& line, std::vector<std::string>& out, std::string& why);
