// Line ends of the texts the game shows. Every text of the data set is laid
// out here for the window it is shown in: where a line would open with a
// closing mark, the line ends one character earlier with the code "CR". A
// text that no cut can lay out, or that needs more lines than its window
// shows, is refused with the reason.
#pragma once
#include <string>
#include <vector>

#include "mkdata/tables.h"

namespace qmtool {

struct TextWindow {
  const char* name;  // for the refusals
  int columns;       // cells a line
  int lines;         // lines the window shows
  bool hanging;      // message window: the lines after the first start under the text after the speaker's "「"
};

// The message window in its layouts (the conversation scripts use A, and B
// after "#TYPE_I").
inline constexpr TextWindow kMesWinA{"the message window (layout A)", 32, 4, true};
inline constexpr TextWindow kMesWinB{"the message window (layout B)", 30, 3, true};
// The speech balloons of a match and of the results: 13 cells a line, 7 for
// the narrow balloon of line 29; their text sprite shows 128 rows of 20.
inline constexpr TextWindow kBalloon{"a speech balloon", 13, 6, false};
inline constexpr TextWindow kBalloonNarrow{"the narrow speech balloon", 7, 6, false};
// A help page: each line of the entry is a line of 48 cells; the 640-row
// page holds 26 lines of 24.
inline constexpr TextWindow kHelpPage{"a help page", 48, 26, false};

// True when the code page 932 character lead, trail may not open a line.
bool closing_mark(unsigned char lead, unsigned char trail);

// Lays a text (code page 932, message codes included) out for a window:
// the laid-out text in `out`, or false with the reason in `why`.
bool text_lay_out(const std::string& text, const TextWindow& w, std::string& out, std::string& why);

// Splits one help-page line into the lines it needs (normally itself); false
// with the reason when no cut avoids opening a line with a closing mark.
bool help_line_lay_out(const std::string& line, std::vector<std::string>& out, std::string& why);

// Lays out every entry of one message file in place: the pages of the
// conversation scripts for the message window, the lines of the help pages
// (message numbers 1-30) for their page. Each text that cannot be laid out
// adds one refusal naming the file, the entry's key, its line and the reason.
void mes_entries_lay_out(const std::string& file, const std::vector<std::string>& keys,
                         std::vector<MesEntry>& entries, std::vector<std::string>& refused);
// The same for the speech lines of the balloons.
void serifu_lay_out(SerifuTable& serifu, std::vector<std::string>& refused);

// Loads and lays out every text of the data set under data_dir, collecting
// every refusal; false (with err) only when a source cannot be read.
bool data_texts_check(const std::string& data_dir, std::vector<std::string>& refused, std::string& err);

// One error text of the refusals, for a build that stops on them.
std::string refusals_text(const std::vector<std::string>& refused);

}  // namespace qmtool
