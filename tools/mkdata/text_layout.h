// Every text of the data set laid out for the window it is shown in (the
// layout itself is the game's, base/text_layout); each text that cannot be
// laid out is refused, naming its entry.
#pragma once
#include <string>
#include <vector>

#include "base/text_layout/text_layout.h"
#include "mkdata/tables.h"

namespace qmtool {

// Lays out every entry of one message file in place: the pages of the
// conversation scripts for the message window, the lines of the help pages
// (message numbers 1-30) for their page. Each text that cannot be laid out
// adds one refusal naming the file, the entry's key, its line and the reason.
void mes_entries_lay_out(const std::string& file, const std::vector<std::string>& keys,
                         std::vector<MesEntry>& entries, std::vector<std::string>& refused);
// The same for the speech lines of the balloons.
void serifu_lay_out(SerifuTable& serifu, std::vector<std::string>& refused);

// Lays a technique's description out for its cells (kWazaCell), where it
// is shown as it is stored; the other windows that show it lay it out anew
// for their own lines (text_relaid), and it must serve them too. False with
// the reason when it cannot be laid out for one of them.
bool waza_desc_lay_out(const std::string& desc, std::string& out, std::string& why);

// Loads and lays out every text of the data set under data_dir, collecting
// every refusal; false (with err) only when a source cannot be read.
bool data_texts_check(const std::string& data_dir, std::vector<std::string>& refused, std::string& err);

// One error text of the refusals, for a build that stops on them.
std::string refusals_text(const std::vector<std::string>& refused);

}  // namespace qmtool
