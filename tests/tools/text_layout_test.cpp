// The data builder's line ends: texts laid out for their windows, the
// refusals, and the whole data set.
#include "mkdata/text_layout.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/tsv.h"
#include "mkdata/game_data.h"
#include "platform/codepage.h"

namespace {

using namespace qmtool;

// The layout works on code page 932 text, while the tests are written in UTF-8. A failed
// conversion is reported, but the test goes on with whatever came out.
std::string sj(const std::string& utf8) {
  std::string out, err;
  EXPECT_TRUE(to_cp932(utf8, out, err)) << err;
  return out;
}

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// The balloon is 13 cells wide and the narrow one 7. The window breaks a full line by itself, so a
// CR is put in just where the break has to come earlier. After "ね！" at the end of a full line, a
// "」" would open the next; taking "！" down would still open it with a mark, so "ね" goes too.
// Moving text down shifts all that follows, which is why the narrow case needs a second cut.
TEST(TextLayout, LinesThatWouldOpenWithAClosingMarkEndOneCharacterEarlier) {
  const std::string a12 = times("あ", 12), name = "花子「";
  struct Case {
    const char* what;
    // A reference to the window itself, so the case does not own it; the windows named here
    // outlive the table.
    const text_window& w;
    std::string text, laid;  // UTF-8
  } cases[] = {
      {"fits as it is", kBalloon, a12 + "いう。", a12 + "いう。"},
      {"a full line, then a mark", kBalloon, a12 + "い。", a12 + "CRい。"},
      {"a run of marks goes down with the character before", kBalloon, times("あ", 11) + "ね！」", times("あ", 11) + "CRね！」"},
      {"two marks open the line", kBalloon, a12 + "ね！」", a12 + "CRね！」"},
      {"tags take no cell", kBalloon, "[VID_X_01]" + a12 + "い、", "[VID_X_01]" + a12 + "CRい、"},
      {"each later line is laid out as well", kBalloonNarrow, "あいうえおかき。くけこさし。",
       "あいうえおかCRき。くけこさCRし。"},
      // Under a speaker's name the next line starts under the text after 「.
      {"a speaker's page", kMesWinA, name + times("あ", 28) + "い。」", name + times("あ", 28) + "CR　　　い。」"},
      {"a speaker's second line", kMesWinB, name + times("あ", 27) + times("う", 26) + "い。",
       name + times("あ", 27) + times("う", 26) + "CR　　　い。"},
      {"no name: no indent", kMesWinB, times("あ", 30) + "。", times("あ", 29) + "CRあ。"},
  };
  for (const Case& c : cases) {
    std::string out, why;
    EXPECT_TRUE(text_lay_out(sj(c.text), c.w, out, why)) << c.what << ": " << why;
    EXPECT_EQ(cp932_to_utf8(out), c.laid) << c.what;
  }
}

// A cut can move characters down but cannot empty the first line, so "あ" with seven marks in 7
// cells has no answer. After 13 characters the balloon is already on its next line, and a CR there
// would leave that line empty. The line counts come from the widths: 90 characters at 27 a line
// beside the name need 4 lines, and 43 at 7 a line need 7.
TEST(TextLayout, RefusesWhatNoCutCanLayOut) {
  struct Case {
    const char* what;
    const text_window& w;
    std::string text, reason;
  } cases[] = {
      {"a line of nothing but marks", kBalloonNarrow, "あ" + times("。", 7), "nothing to take down"},
      {"a mark after the text's own line end", kBalloon, "あいCR。", "after a line end of the text"},
      {"a line end after a full line", kBalloon, times("あ", 13) + "CRい", "empty"},
      {"more lines than the window shows", kMesWinB, "花子「" + times("あ", 90), "needs 4 lines, the message window (layout B) shows 3"},
      {"a balloon of seven lines", kBalloonNarrow, times("あ", 43), "needs 7 lines"},
  };
  for (const Case& c : cases) {
    std::string out, why;
    EXPECT_FALSE(text_lay_out(sj(c.text), c.w, out, why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

// A text put together at run time cannot be refused: a line end of its own
// right after a full line is left out, wherever it falls, and the layout
// still moves a mark's character down.
TEST(TextLayout, ComposedTextsLoseALineEndThatWouldOpenAnEmptyLine) {
  // The prompt window is 19 cells wide, so this fills one line exactly.
  const std::string full = times("あ", 19);
  // After 17 characters, "＋１０％" would be cut between "１" and "０", so the cut goes back before the
  // sign. "－５。" first moves the "５" for its mark and then the sign with it. A "－" with no digit
  // after it may stay at the end of the line.
  struct Case {
    const char* what;
    std::string text, want;
  } cases[] = {
      {"in the middle", "花子はCR" + full + "CRい", "花子はCR" + full + "い"},
      {"at the end", full + "CR", full},
      {"then a mark", "あCR" + times("い", 19) + "CR！！", "あCR" + times("い", 18) + "CRい！！"},
      {"an early line end stays", "あいCRう", "あいCRう"},
      // A number goes down whole, with its sign.
      {"a sign at a line's end", times("あ", 12) + "ツモアガリが＋７％された！！",
       times("あ", 12) + "ツモアガリがCR＋７％された！！"},
      {"a number cut after its first digit", times("あ", 17) + "＋１０％", times("あ", 17) + "CR＋１０％"},
      {"a unit apart from its digits", times("あ", 17) + "１０％、", times("あ", 17) + "CR１０％、"},
      {"a minus, then a mark", times("あ", 17) + "－５。", times("あ", 17) + "CR－５。"},
      {"a dash is no sign", times("あ", 18) + "－あ", times("あ", 18) + "－あ"},
  };
  for (const Case& c : cases) {
    std::string out, why;
    EXPECT_TRUE(text_lay_out_composed(sj(c.text), kPromptWindow, out, why)) << c.what << ": " << why;
    EXPECT_EQ(out, sj(c.want)) << c.what;
  }
  std::string out, why;
  // The same text in the same window shows the difference: here the CR after a full line is an
  // error, where the composed form drops it.
  EXPECT_FALSE(text_lay_out(sj(full + "CRい"), kPromptWindow, out, why)) << "the data builder still refuses it";
  // Nine full lines hold 171 characters, so this one more needs a tenth. Too many lines are
  // refused in a composed text as well, since no cut can help there.
  EXPECT_FALSE(text_lay_out_composed(sj(times("あ", 19 * 9 + 1)), kPromptWindow, out, why));
  EXPECT_NE(why.find("needs 10 lines"), std::string::npos) << why;
}

TEST(TextLayout, EntriesAreLaidOutByTheirWindowAndRefusalsNameThem) {
  std::vector<std::string> keys(40);
  keys[1] = sj("SETU_RULE"), keys[31] = sj("SORAxRIKU"), keys[32] = sj("SORAxMIOR");
  // Each entry has its key, its lines and the source line number of each of them. The two lists
  // must stay equally long, as refusals take their line number from the second.
  std::vector<MesEntry> entries{
      {keys[1], {sj(times("あ", 47) + "い。" + "う"), sj("　")}, {10, 11}},
      {keys[31], {sj("#TYPE_N"), sj("#BGM:M02"), sj("花子「" + times("あ", 28) + "い。」"), sj("#TYPE_I"),
                  sj("花子「" + times("あ", 26) + "い。」")},
       {20, 21, 22, 23, 24}},
      {keys[32], {sj("#TYPE_N"), sj("花子「あいCR。」")}, {30, 31}},
  };
  std::vector<std::string> refused;
  mes_entries_lay_out("data/mes/mes_x.txt", keys, entries, refused);
  // A help line too long for its row becomes two lines of the entry.
  ASSERT_EQ(entries[0].lines.size(), 3u);
  // The help row is 48 cells wide. "い" would be the 48th and "。" would open the next row, so the
  // row ends at 47 and "い" goes down.
  EXPECT_EQ(cp932_to_utf8(entries[0].lines[0]), times("あ", 47));
  EXPECT_EQ(cp932_to_utf8(entries[0].lines[1]), "い。う");
  // Both halves of the split line keep the number 10 of the line they came from, so a later
  // refusal still points at the right place in the source.
  EXPECT_EQ(entries[0].line_no, (std::vector<int>{10, 10, 11}));
  // Layout A gives 29 cells after the name, layout B (after #TYPE_I) 27.
  EXPECT_EQ(cp932_to_utf8(entries[1].lines[2]), "花子「" + times("あ", 28) + "CR　　　い。」");
  // The name's 3 cells, 26 characters and "い" fill the 30 cells of layout B. In layout A the same
  // text would have had two cells to spare and needed no cut.
  EXPECT_EQ(cp932_to_utf8(entries[1].lines[4]), "花子「" + times("あ", 26) + "CR　　　い。」");
  // A command line stays as it was.
  EXPECT_EQ(cp932_to_utf8(entries[1].lines[1]), "#BGM:M02");
  // The refused entry is the last; the two before it have still been laid out, so one bad text
  // does not undo the others.
  ASSERT_EQ(refused.size(), 1u);
  // The message gives the file's name as it was passed in, then the source line, here the entry's
  // second number, then the key and the text. Finding it at place 0 means the message starts with
  // exactly this.
  EXPECT_EQ(refused[0].rfind("data/mes/mes_x.txt:31: SORAxMIOR: \"花子「あいCR。」\": line 2 opens with", 0), 0u)
      << refused[0];

  // A help row may not open with a mark either.
  std::vector<MesEntry> row{{keys[1], {sj("。あ")}, {7}}};
  // Emptied so that the count below is of the next call's refusals alone.
  refused.clear();
  mes_entries_lay_out("f", keys, row, refused);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("the row opens with \"。\""), std::string::npos) << refused[0];

  // A help page of more lines than the page holds.
  std::vector<MesEntry> help{{keys[1], std::vector<std::string>(27, sj("あ")), std::vector<int>(27, 5)}};
  // The 27 lines are one cell each, so it is their number that is refused and not their width.
  refused.clear();
  mes_entries_lay_out("f", keys, help, refused);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("needs 27 lines, a help page shows 26"), std::string::npos) << refused[0];
}

TEST(TextLayout, TheWholeDataSetLaysOut) {
  std::vector<std::string> refused;
  std::string err;
  // A failure of the check itself, with its reason in err, stops the test here. Texts that do not
  // fit come back in the list instead, so that all of them can be shown together.
  ASSERT_TRUE(data_texts_check(QM_DATA_DIR, refused, err)) << err;
  EXPECT_TRUE(refused.empty()) << refusals_text(refused);
}

TEST(TextLayout, ABuildThatMeetsARefusedTextStopsNamingIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qm_text_layout_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, as copy_file throws when
  // its target exists.
  fs::remove_all(dir);
  fs::create_directories(dir / "mes");
  // The real tables are used for the rest, so the build gets as far as the one bad text and has
  // nothing else to refuse.
  fs::copy_file(fs::path(QM_DATA_DIR) / "mes_keys.tsv", dir / "mes_keys.tsv");
  fs::copy_file(fs::path(QM_DATA_DIR) / "serifu_rows.tsv", dir / "serifu_rows.tsv");
  fs::copy_file(fs::path(QM_DATA_DIR) / "pictures.tsv", dir / "pictures.tsv");
  std::ofstream(dir / "serifu.tsv") << "1\t8\t" << times("あ", 13) << "CR。\n";
  std::string err;
  EXPECT_FALSE(build_headers(dir.string(), (dir / "out").string(), err));
  // The message says data/ although the build was given another folder, and it names the row and
  // the line of the text.
  EXPECT_NE(err.find("data/serifu.tsv: row 1 line 8: \"" + times("あ", 13) + "CR。\": "), std::string::npos) << err;
  // The refusal has to come before anything is written, or a header with a bad text could be
  // compiled in.
  EXPECT_FALSE(fs::exists(dir / "out" / "mes_tables.h"));
  // The checks above are EXPECTs, which let the test run on after a failure, so the folder is
  // removed then too.
  fs::remove_all(dir);
}
