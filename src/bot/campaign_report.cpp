/*
 * Turns the level results gathered by the bot into text: one line per result and a closing
 * summary. Totals are recounted from the stored list on each call, so they cannot drift from it.
 */
#include "bot/campaign_report.h"

#include <algorithm>
#include <cstdio>

namespace vantor {

int CampaignReport::won() const {
  return static_cast<int>(std::count_if(levels_.begin(), levels_.end(), [](const LevelResult& r) { return r.won; }));
}

// Whatever was not won counts as lost, a try given up included, so the two always add up to the
// levels played.
int CampaignReport::lost() const { return static_cast<int>(levels_.size()) - won(); }

std::string CampaignReport::line(const LevelResult& r) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "base %d level %2d  %-4s  time %6.1f s  kills %2d  head shots %2d  coins %d", r.base,
                r.level, r.won ? "won" : "lost", r.seconds, r.kills, r.headShots, r.coins);
  // Texts of unknown length are appended to the string, outside the fixed buffer, so they are
  // never cut off.
  std::string out = buf;
  if (r.doubleCoins > 0) out += " + " + std::to_string(r.doubleCoins);
  if (!r.health.empty()) out += "  health " + r.health;
  out += "  shots " + std::to_string(r.shots) + " hits " + std::to_string(r.hits);
  if (!r.won && !r.died.empty()) out += "  died " + r.died;
  if (!r.gaveUp.empty()) out += "  gave up: " + r.gaveUp;
  return out;
}

std::string CampaignReport::summary() const {
  double seconds = 0, wall = 0;
  int kills = 0, heads = 0, coins = 0;
  for (const LevelResult& r : levels_) {
    seconds += r.seconds;
    wall += r.wallSeconds;
    kills += r.kills;
    heads += r.headShots;
    coins += r.coins + r.doubleCoins;
  }
  const std::size_t n = levels_.size();
  char buf[400];
  // Without wall time the speed-up prints as 0 instead of dividing by zero; 48.2 s played in 0.3 s
  // gives 161.
  std::snprintf(buf, sizeof buf,
                "autoplay: %zu level%s played, %d won, %d lost; %.1f s in missions (%.2f s of wall time, %.0f times "
                "real time); %d kills, %d head shots; %d coins earned",
                n, n == 1 ? "" : "s", won(), lost(), seconds, wall, wall > 0 ? seconds / wall : 0.0, kills, heads, coins);
  std::string out = buf;
  // Tests presence, not value: a balance of 0 is still printed.
  if (balance) out += "; balance " + std::to_string(*balance) + " coins";
  if (score) out += ", score " + std::to_string(*score);
  if (!stopped.empty()) out += "; stopped: " + stopped;
  return out;
}

}  // namespace vantor
