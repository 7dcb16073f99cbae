// The score sheet's lines and summary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bot/campaign_report.h"

using namespace vantor;
using ::testing::HasSubstr;

TEST(CampaignReport, OneLinePerLevelAndASummary) {
  CampaignReport r;
  // 61.25 is exact in binary, so one decimal is a tie that the expected text settles to the even
  // digit, 61.2.
  LevelResult won{.base = 1, .level = 10, .won = true, .seconds = 61.25, .wallSeconds = 0.5, .kills = 12,
                  .headShots = 4, .coins = 8000, .doubleCoins = 16000, .health = "40%", .gaveUp = "",
                  .shots = 50, .hits = 21, .died = ""};
  LevelResult lost{.base = 2, .level = 3, .won = false, .seconds = 20, .wallSeconds = 0.1, .kills = 1, .headShots = 0,
                   .coins = 0, .doubleCoins = 0, .health = "0%", .gaveUp = "",
                   .shots = 9, .hits = 2, .died = "outnumbered"};
  EXPECT_EQ(CampaignReport::line(won), "base 1 level 10  won   time   61.2 s  kills 12  head shots  4  coins 8000 + 16000  health 40%"
            "  shots 50 hits 21");
  // Zero double coins drop the "+ 0" part, and a non-empty died adds the closing clause; level,
  // kills and head shots are padded to two places so lines align.
  EXPECT_EQ(CampaignReport::line(lost), "base 2 level  3  lost  time   20.0 s  kills  1  head shots  0  coins 0  health 0%"
            "  shots 9 hits 2  died outnumbered");
  r.add(won);
  r.add(lost);
  // Set directly, not summed from the levels: 24100 here against 24000 earned.
  r.balance = 24100;
  r.score = 4013;
  EXPECT_EQ(r.won(), 1);
  EXPECT_EQ(r.lost(), 1);
  // 61.25 + 20 gives 81.25, shown as 81.2; over 0.5 + 0.1 wall seconds that is 135.4, shown as
  // 135.
  EXPECT_THAT(r.summary(), HasSubstr("2 levels played, 1 won, 1 lost; 81.2 s in missions (0.60 s of wall time, 135 times real time)"));
  EXPECT_THAT(r.summary(), HasSubstr("13 kills, 4 head shots; 24000 coins earned; balance 24100 coins, score 4013"));
  r.stopped = "gave up";
  EXPECT_THAT(r.summary(), HasSubstr("; stopped: gave up"));
}
