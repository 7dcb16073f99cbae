#pragma once
// The bot's score sheet: one line per level played (base, level, result,
// time, kills, head shots, coins) and the summary of the run.
//
//   base 1 level  1  won    time   48.2 s  kills  3  head shots  2  coins 1200 + 2400
//   autoplay: 1 level played, 1 won, 0 lost; 48.2 s in missions (0.3 s of wall time) ...

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct LevelResult {
  int base = 0;
  int level = 0;  // 1 to 10
  bool won = false;
  double seconds = 0;      // game time from the HUD coming up to the end screen
  double wallSeconds = 0;  // the wall clock's time for the same
  int kills = 0;
  int headShots = 0;
  int coins = 0;           // the level's reward (0 for a loss)
  int doubleCoins = 0;     // what the double-reward video added
  std::string health;      // the HUD's health read-out at the end
  std::string gaveUp;      // why the bot gave up the try (empty: played to the end screen)
  int shots = 0;           // shots fired
  int hits = 0;            // of them, hits (the hit marker)
  std::string died;        // for a loss: what it faced at the end ("outnumbered", ...)
};

class CampaignReport {
 public:
  void add(const LevelResult& r) { levels_.push_back(r); }
  const std::vector<LevelResult>& levels() const { return levels_; }
  int won() const;
  int lost() const;

  /// The balance and score the main menu showed last.
  std::optional<int> balance, score;
  /// Why the run stopped short, if it did ("stuck in the menus", ...).
  std::string stopped;

  static std::string line(const LevelResult& r);
  std::string summary() const;

 private:
  std::vector<LevelResult> levels_;
};

}  // namespace vantor
