#pragma once
// The bot of `vantor --autoplay`: it plays the game from the splash as a
// player would, and only through the player's input. Each frame, before the
// input snapshot, it reads the screen (labels and buttons, screen_reader.h),
// and in a mission what the view shows and what it hears (sight.h); then it
// taps buttons, holds keys, pushes the stick and turns the view through the
// same Input that a player's keys, mouse and fingers feed (bot_hands.h).
//
// Its campaign: from the level it was asked to start with, every level of
// every base in order; it takes the double reward after each win, and goes
// to the weapon shop to buy the next weapon (and equip it) whenever its
// balance covers the price. A lost level is tried again, up to the number of
// attempts allowed. It prints one line per level played and a summary, and
// quits the game when done.
//
// The ads: it closes an interstitial with its close button and watches a
// video to the end, as a player after coins does.

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "bot/autoplay_settings.h"
#include "bot/bot_hands.h"
#include "bot/campaign_report.h"
#include "bot/mission_player.h"
#include "bot/screen_reader.h"
#include "platform/engine/engine.h"

namespace vantor {

class Autoplay final : public EngineSystem {
 public:
  // After the input script, before the snapshot: its input counts in this frame.
  static constexpr SystemPlace kPlace{SystemStep::Input, 15, "autoplay"};

  explicit Autoplay(Engine& engine);

  /// Starts playing; the lines go to `out`.
  void start(const AutoplaySettings& settings, std::ostream& out);
  bool finished() const { return finished_; }
  /// 0 when every level went as asked (won, or lost on purpose); 1 otherwise.
  int exitStatus() const { return failed_ ? 1 : 0; }
  const CampaignReport& report() const { return report_; }
  /// Ends the run before the bot is done (the program's limit came first): the summary, and a failure.
  void stopShort(const std::string& why) { fail(why); }

  void run() override;

 private:
  struct Plan {
    int base = 1, level = 1;
  };
  // The weapon shop as the bot has come to know it: five weapons in a ring
  // (the next button steps round it), counted from the first one it saw.
  struct ShopSlot {
    bool known = false;
    bool locked = false;
    int price = -1;  // seen while locked
    float worth = -1;  // how well it fights, from the figures and bars the shop shows
  };
  enum class ShopStep { Survey, Choose, Go, Buy, StepAway, StepBack, Equip, Leave };

  void watchAd();
  void readScreen();
  void readHud();
  bool hudShown() const;
  void tap(const ScreenReader::Item& button);
  bool tap(std::string_view text);
  bool menuReady() const;

  void startMission();
  void onComplete();
  void onFail();
  /// Gives up the running try (it went nowhere for a while): its line, then the pause screen's way out.
  void giveUp(const std::string& why);
  void onGivingUp();
  void onMainMenu();
  void onBases();
  void onLevels();
  void onShop();
  bool wantShop() const;
  /// How well the weapon the shop shows fights, from what the shop shows of
  /// it: its damage per second ("DAMAGE 18 x 8 ... FIRE RATE 1.1/s") times
  /// its range and stability bars (shots that reach and land); -1 when the
  /// shop shows no figures.
  float shownWorth() const;
  /// The price the shop shows of the weapon shown.
  std::optional<int> shownPrice() const;
  int bestOwned() const;
  void recordEnd(bool won);
  void printLevel(const LevelResult& r);
  void advancePlan();
  void finish(const std::string& why = {});
  void fail(const std::string& why);

  Engine& engine_;
  AutoplaySettings settings_;
  std::ostream* out_ = nullptr;
  bool started_ = false, finished_ = false, failed_ = false;
  ScreenReader screen_;
  BotHands hands_;
  MissionPlayer mission_;
  CampaignReport report_;
  HudReading hud_;
  std::string hudHealth_, hudKills_;  // the HUD's read-outs as last read

  Plan plan_;
  int played_ = 0;       // level runs ended
  int attempts_ = 0;     // tries of the planned level so far
  bool campaignDone_ = false;
  bool finishing_ = false;  // on its way to the main menu to end the run
  bool givingUp_ = false;   // on its way out of a try it gave up
  double givenUpAt_ = 0;
  // Taps since the last mission started: on the menus, on the base's SELECT and on the level's tile.
  int menuTaps_ = 0, baseTaps_ = 0, levelTaps_ = 0;

  // The running mission and its end.
  bool inMission_ = false;
  double missionStart_ = 0;
  std::chrono::steady_clock::time_point missionWallStart_{};
  bool endSeen_ = false;
  LevelResult result_;
  bool doublePressed_ = false, sawVideo_ = false;
  double doubleAt_ = 0;

  // Money and the shop.
  std::optional<int> balance_;
  bool shopVisited_ = false;
  std::optional<int> nextPrice_;
  ShopSlot slots_[5];
  int shopAt_ = 0;  // the slot shown, counted in next presses from the first one seen
  ShopStep shopStep_ = ShopStep::Survey;
  int surveyed_ = 0;
  int shopTarget_ = -1;
  bool shopBuying_ = false;

  // Pace and progress.
  double now() const { return engine_.unscaledTimeExact(); }
  double lastTap_ = -100;     // real time
  double levelTapped_ = -100;
  double lastScan_ = -100;
  double lastProgress_ = 0;
  std::string shownButtons_;  // what the last read found to press, to tell a new screen
  double settledAt_ = 0;      // when the buttons last changed
  double adSeenAt_ = -1;
  double adShownAt_ = -1;
};

}  // namespace vantor
