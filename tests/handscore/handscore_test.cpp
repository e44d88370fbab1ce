/*
 * Sends mahjong hands as single lines of JSON to handscore_line and compares fields of the JSON
 * answer, such as the yaku, the points and the split of a self-drawn win. Tiles are kind numbers,
 * nine to a suit, so 2, 3, 4 is a run and 8, 9, 10 is not. The winning tile stands apart from the
 * concealed ones, which number thirteen less three for each meld. A line that is refused must
 * bring back an error alone and leave later lines unaffected.
 */
#include "handscore.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {
json score(const std::string& line) { return json::parse(handscore_line(line)); }
}  // namespace

TEST(HandScore, SelfDrawSplitAsSettlementPaysIt) {
  // points is not the sum of the split, as each payment is rounded up to a hundred by itself. In
  // the first case 20 fu and 2 han give a base of 320: 1280 becomes 1300, the dealer's 640 becomes
  // 700 and each other child's 320 becomes 400, 1500 in all.
  struct { const char* line; int points; int a, b; } cases[] = {
      // pinfu tsumo, child: 1300 from the split table
      {R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19,"tsumo":true,"seat_wind":1})", 1300, 700, 400},
      // the same by the dealer: 2000 rounded to 2100, a third each
      {R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19,"tsumo":true,"seat_wind":0})", 2000, 700, 700},
      // two concealed terminal kans, 90 fu 1 han: a row the short tables miss
      {R"({"concealed":[12,13,14,20,21,22,5],"melds":[{"type":"ankan","kinds":[1,1,1,1]},{"type":"ankan","kinds":[9,9,9,9]}],"win":5,"tsumo":true,"seat_wind":1})", 2900, 1500, 800},
      // child mangan: a quarter from each child, the dealer the rest
      {R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,14,14],"win":19,"tsumo":true,"riichi":2,"ippatsu":true,"seat_wind":2})", 8000, 4000, 2000},
  };
  for (const auto& c : cases) {
    json o = score(c.line);
    SCOPED_TRACE(o.dump());
    EXPECT_TRUE(o["agari"].get<bool>());
    EXPECT_EQ(o["points"], c.points);
    // The dealer's payment comes first, then that of each other child; when the dealer wins, both
    // entries hold the same third.
    EXPECT_EQ(o["tsumo_split"], json::array({c.a, c.b}));
  }
}

TEST(HandScore, AnswersTheGamesOwnScore) {
  json o = score(R"({"concealed":[1,1,1,2,3,4,5,6,7,8,9,9,9],"win":5,"tsumo":true,"seat_wind":1,"honba":3,"sticks":2})");
  EXPECT_EQ(o["yaku"], json::parse("[[52,1002]]"));
  EXPECT_EQ(o["yakuman"], 2);
  EXPECT_EQ(o["rank"], 6);
  EXPECT_EQ(o["points"], 40000);  // honba and sticks are settlement's, not the hand's
  EXPECT_EQ(o["han"], 32);
  o = score(R"({"concealed":[1,2,3,4,5,6,25,26,27,10,10,14,16],"win":15,"dora_indicators":[9]})");
  EXPECT_FALSE(o["agari"].get<bool>());  // complete, but no yaku on a discard
  EXPECT_EQ(o["points"], 0);
  // Riichi gives the same hand its yaku. Indicator 9 wraps within its suit to 1 and ura indicator
  // 14 points to 15; the hand holds one of each, hence the 2. Fu is 20, plus 10 for a concealed
  // win on a discard and 2 for the closed wait: 32, rounded up to 40.
  o = score(R"({"concealed":[1,2,3,4,5,6,25,26,27,10,10,14,16],"win":15,"melds":[],"riichi":1,"dora_indicators":[9],"ura_indicators":[14]})");
  EXPECT_EQ(o["yaku"], json::parse("[[5,1],[36,2]]"));
  EXPECT_EQ(o["fu"], 40);
  EXPECT_EQ(o["tsumo_split"], json::array({0, 0}));
}

TEST(HandScore, MeldsAndFlagsReachTheRoundState) {
  // Indicators 8 and 19 make 9 and 20 dora: four in the kan and three in the triplet give the 7.
  json o = score(R"({"concealed":[2,3,4,12,13,14,20,20,20,15],"melds":[{"type":"ankan","kinds":[9,9,9,9]}],)"
                 R"("win":15,"tsumo":true,"rinshan":true,"haitei":true,"round_wind":1,"seat_wind":3,"dora_indicators":[8,19]})");
  EXPECT_EQ(o["yaku"], json::parse("[[8,1],[9,1],[11,1],[36,7]]"));
  o = score(R"({"concealed":[2,3,4,12,13,14,20,21,22,15],"melds":[{"type":"chi","kinds":[7,5,6]}],"win":15,"chankan":true})");
  EXPECT_EQ(o["yaku"], json::parse("[[14,1],[31,1]]"));
  // The hand is all simples too, but only the one entry is listed.
  o = score(R"({"concealed":[2,3,4,12,13,14,20,21,22,15,16,17,23],"win":23,"renhou":true,"seat_wind":2})");
  EXPECT_EQ(o["yaku"], json::parse("[[33,1000]]"));
}

TEST(HandScore, UnreadableLinesGetAnErrorAndNothingElse) {
  // A fault inside the otherwise ignored note key still spoils the whole line. The honba of
  // 4294967296 is 2 to the 32nd, which would wrap to 0 in 32 bits.
  const char* bad[] = {
      "not json",
      "[1,2,3]",
      R"({"concealed":[1,2,3]})",
      R"({"concealed":[1,2,3,4,5,6,7,8,9,10,11,12],"win":13})",
      R"({"concealed":[1,1,1,1,2,3,4,5,6,7,8,9,9],"win":1})",
      R"({"concealed":[1,2,3,4,5,6,7,8,9,10,11,12,13],"win":35})",
      R"({"concealed":[1,2,3,4,5,6,7,8,9,10],"win":11,"melds":[{"type":"pan","kinds":[5,5,5]}]})",
      R"({"concealed":[1,2,3,4,5,6,7,8,9,10],"win":11,"melds":[{"type":"chi","kinds":[8,9,10]}]})",
      R"({"concealed":[1,2,3,4,5,6,7,8,9,10,11,12,13],"win":14,"tsumo":1})",
      R"({"concealed":[1,2,3,4,5,6,7,8,9,10,11,12,13],"win":14,"riichi":3})",
      R"({"concealed":[1,2,3,4,5,6,7,8,9,10,11,12,13],"win":14,"dora_indicators":[1,2,3,4,5,6]})",
      R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19} {})",
      R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19.0})",
      R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19,"honba":4294967296})",
      R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19,"note":"\ud800"})",
      R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19,"note":01})",
      "{\"concealed\":[2,3,4,5,6,7,20,21,15,16,17,18,18],\"win\":19,\"note\":\"\xff\"}",
  };
  std::vector<std::string> lines(std::begin(bad), std::end(bad));
  // Nesting deeper than any situation needs is refused, not recursed into.
  lines.push_back(R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19,"note":)" +
                  std::string(100000, '[') + std::string(100000, ']') + "}");
  for (const std::string& line : lines) {
    json o = score(line);
    // Cut short because the nested line runs to over 200,000 characters.
    SCOPED_TRACE(line.substr(0, 200));
    ASSERT_TRUE(o.contains("error")) << o.dump();
    EXPECT_EQ(o.size(), 1u);
  }
  // Keys the probe does not know are read and dropped, whatever they hold.
  EXPECT_TRUE(score(R"( {"note":{"a":[1,-2.5e3,{"b":null}],"c":"\u00e9\ud83d\ude00\n"}, "concealed" : )"
                    R"([2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19,"tsumo":true} )")["agari"].get<bool>());
  // A good line after the bad ones is scored as usual.
  EXPECT_TRUE(score(R"({"concealed":[2,3,4,5,6,7,20,21,15,16,17,18,18],"win":19,"tsumo":true})")["agari"].get<bool>());
}
