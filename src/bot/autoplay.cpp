#include "bot/autoplay.h"

#include <charconv>
#include <ostream>

#include "platform/adsdk/ad_simulator.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace vantor {

namespace {
constexpr double kScanEvery = 0.2;     // real seconds between two reads of the screen
constexpr double kTapEvery = 0.5;      // real seconds between two taps on menus
constexpr double kSettle = 0.3;        // a new screen is read this long after it came up
constexpr double kAdCloseAfter = 0.5;  // an interstitial's close button is found this fast
constexpr double kVideoWait = 6;       // how long a video may take to come up
constexpr double kStuckAfter = 120;    // real seconds without anything to do
constexpr int kShopWeapons = 5;        // the weapons in the shop's ring
constexpr double kLoadWait = 5;        // a level tapped is not tapped again this soon
constexpr int kOpenTries = 2;          // taps on a base or a level that open nothing before it counts as locked
constexpr int kMenuTaps = 120;         // taps on menus between two missions before it counts itself lost in them

// The first whole number in a read-out ("75%", "12/30", "8000"), or nullopt.
std::optional<int> number(const std::optional<std::string>& text, int which = 0) {
  if (!text) return std::nullopt;
  const char* p = text->data();
  const char* end = p + text->size();
  for (int n = 0; p < end; ++p) {
    if (*p < '0' || *p > '9') continue;
    int v = 0;
    auto [q, ec] = std::from_chars(p, end, v);
    if (ec != std::errc()) return std::nullopt;
    // Counts whole runs of digits, so in "12/30" which = 0 gives 12 and which = 1 gives 30. A
    // number too large for int ends the search with nullopt.
    if (n++ == which) return v;
    p = q;
  }
  return std::nullopt;
}
}  // namespace

Autoplay::Autoplay(Engine& engine)
    : engine_(engine), screen_(engine), hands_(Input::of(engine)), mission_(engine, settings_) {}

void Autoplay::start(const AutoplaySettings& settings, std::ostream& out) {
  settings_ = settings;
  out_ = &out;
  started_ = true;
  plan_ = {settings.startBase, settings.startLevel};
  lastProgress_ = engine_.unscaledTimeExact();
  engine_.log().info("autoplay: from base " + std::to_string(plan_.base) + " level " + std::to_string(plan_.level));
}

void Autoplay::run() {
  if (!started_ || finished_) return;
  hands_.letGoOfTaps();
  const double now = engine_.unscaledTimeExact();
  if (const AdSimulator* ads = engine_.findSystem<AdSimulator>(); ads && ads->fullScreenAd()) return watchAd();
  if (now - lastScan_ >= kScanEvery) readScreen();
  if (finished_) return;
  if (inMission_ && !givingUp_) {
    mission_.play(hands_, hud_);
    lastProgress_ = now;
    if (std::optional<std::string> why = mission_.stalled()) giveUp(*why);
    if (engine_.timeExact() - missionStart_ > settings_.missionTimeLimit)
      return fail("base " + std::to_string(plan_.base) + " level " + std::to_string(plan_.level) + " went on for over " +
                  std::to_string(static_cast<int>(settings_.missionTimeLimit)) + " s");
  }
  if (now - lastProgress_ > kStuckAfter) fail("nothing to do on the screen for " + std::to_string(int(kStuckAfter)) + " s");
}

// ---- the screen ---------------------------------------------------------------------

void Autoplay::watchAd() {
  const FullScreenAd& ad = *engine_.system<AdSimulator>().fullScreenAd();
  const double now = engine_.unscaledTimeExact();
  lastProgress_ = now;
  if (ad.shownAt != adShownAt_) adShownAt_ = ad.shownAt, adSeenAt_ = now;
  // Closed with the close button on the screen, as a person does: an interstitial once the
  // button is found, a video (the double reward's is the one after its tap) only once it has
  // played to its end (an end card may stay up).
  if (ad.rewarded && doublePressed_ && endSeen_) sawVideo_ = true;
  const double wait = ad.rewarded ? ad.duration + kAdCloseAfter : kAdCloseAfter;
  if (now - adSeenAt_ >= wait && now - lastTap_ >= kAdCloseAfter) {
    hands_.tapScreen(fullScreenAdCloseBox(Canvas::forScreen(Input::of(engine_).screenSize())).centre());
    lastTap_ = now;
  }
}

// The ammo read-out is hidden while a melee weapon is held.
bool Autoplay::hudShown() const { return screen_.shows("HEALTH") && screen_.shows("KILLS"); }

void Autoplay::readHud() {
  if (auto v = screen_.valueOf("HEALTH")) {
    hudHealth_ = *v;
    hud_.health = number(v).value_or(hud_.health);
  }
  // No ammo read-out on the HUD: a knife, which reads as an empty 0/0.
  const auto ammo = screen_.valueOf("AMMO");
  hud_.magazine = ammo ? number(ammo, 0).value_or(-1) : 0;
  hud_.magazineSize = ammo ? number(ammo, 1).value_or(-1) : 0;
  hud_.ammoShown = ammo.has_value();
  const auto kills = screen_.valueOf("KILLS");
  if (kills) hudKills_ = *kills;
  hud_.kills = number(kills, 0).value_or(hud_.kills);
  hud_.enemies = number(kills, 1).value_or(hud_.enemies);
  hud_.level = number(screen_.valueOf("LEVEL")).value_or(hud_.level);
}

bool Autoplay::menuReady() const { return engine_.unscaledTimeExact() - lastTap_ >= kTapEvery; }

void Autoplay::tap(const ScreenReader::Item& button) {
  engine_.log().info("autoplay: taps '" + button.caption + "'");
  hands_.tapScreen(button.centre());
  lastTap_ = lastProgress_ = engine_.unscaledTimeExact();
  if (++menuTaps_ > kMenuTaps)
    fail("went round the menus for " + std::to_string(kMenuTaps) + " taps without a mission starting");
}

bool Autoplay::tap(std::string_view text) {
  const ScreenReader::Item* b = screen_.button(text);
  if (b) tap(*b);
  return b != nullptr;
}

void Autoplay::readScreen() {
  lastScan_ = engine_.unscaledTimeExact();
  screen_.scan();
  if (givingUp_) return onGivingUp();
  if (hudShown()) {
    readHud();
    if (!inMission_) startMission();
    return;
  }
  if (inMission_) {
    mission_.end(hands_);
    inMission_ = false;
  }
  // A new screen (other buttons to press) is given a moment, as its read-outs fill in.
  std::string shown;
  for (const ScreenReader::Item* b : screen_.buttons()) shown += b->caption + "|";
  const double now = engine_.unscaledTimeExact();
  if (shown != shownButtons_) shownButtons_ = shown, settledAt_ = now;
  if (!menuReady() || now - settledAt_ < kSettle) return;
  if (screen_.shows("MISSION COMPLETE")) return onComplete();
  if (screen_.shows("MISSION FAILED")) return onFail();
  if (tap("CONTINUE") || tap("RESUME")) return;
  if (screen_.button("PLAY")) return onMainMenu();
  if (screen_.shows("SELECT BASE")) return onBases();
  if (screen_.shows("SELECT LEVEL")) return onLevels();
  if (screen_.button(">") && screen_.button("<")) return onShop();
  // Anything else (a pop-up, settings, the exit prompt): its way back.
  for (const char* back : {"OK", "NO", "DONE", "< BACK", "BACK"})
    if (tap(back)) return;
}

// ---- a mission -------------------------------------------------------------------

void Autoplay::startMission() {
  inMission_ = true;
  menuTaps_ = baseTaps_ = levelTaps_ = 0;
  missionStart_ = engine_.timeExact();
  missionWallStart_ = std::chrono::steady_clock::now();
  endSeen_ = doublePressed_ = sawVideo_ = false;
  result_ = {};
  result_.base = plan_.base;
  result_.level = hud_.level > 0 ? hud_.level : plan_.level;
  if (result_.level != plan_.level)
    engine_.log().warning("autoplay: the HUD shows level " + std::to_string(result_.level) + ", not level " +
                          std::to_string(plan_.level));
  mission_.begin();
  engine_.log().info("autoplay: base " + std::to_string(result_.base) + " level " + std::to_string(result_.level) +
                     " starts");
}

void Autoplay::recordEnd(bool won) {
  endSeen_ = true;
  result_.won = won;
  result_.seconds = engine_.timeExact() - missionStart_;
  result_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - missionWallStart_).count();
  result_.kills = number(screen_.valueOf("ENEMIES KILLED")).value_or(0);
  result_.health = hudHealth_;
  result_.shots = mission_.shots();
  result_.hits = mission_.hits();
  if (!won) result_.died = mission_.facing();
  if (won) {
    result_.headShots = number(screen_.valueOf("HEAD SHOT BONUS")).value_or(0) / 50;
    result_.coins = number(screen_.valueOf("COINS EARNED")).value_or(0);
    if (balance_) *balance_ += result_.coins;
  } else {
    result_.headShots = number(screen_.valueOf("HEAD SHOTS")).value_or(0);
  }
  engine_.log().info(std::string("autoplay: ") + (won ? "MISSION COMPLETE" : "MISSION FAILED") + " shows " +
                     std::to_string(result_.kills) + " enemies killed and " + std::to_string(result_.headShots) +
                     " head shots; the HUD last showed kills " + hudKills_ + " and health " + hudHealth_);
}

void Autoplay::printLevel(const LevelResult& r) {
  report_.add(r);
  ++played_;
  const std::string line = CampaignReport::line(r);
  *out_ << line << std::endl;
}

void Autoplay::advancePlan() {
  attempts_ = 0;
  // Base 1 level 10 is followed by base 2 level 1. After base 3 level 10 the campaign is done, and
  // plan_.base is then 4.
  if (++plan_.level > 10) {
    plan_.level = 1;
    if (++plan_.base > 3) campaignDone_ = true;
  }
}

// Runs again on each settled scan while the win screen is up, one step at a time: record the
// figures, decline an offer, ask for the double reward, wait for its video, print the result and
// leave. The flags reset in startMission() remember how far it got.
void Autoplay::onComplete() {
  const double now = engine_.unscaledTimeExact();
  if (!endSeen_) {
    recordEnd(true);
    return;
  }
  // A weapon offered over the screen: declined (it is bought in the shop, when the balance covers it).
  if (tap("NO THANKS")) return;
  // The double reward: its video, watched to the end, pays twice the reward again.
  if (!doublePressed_) {
    doublePressed_ = true;
    doubleAt_ = now;
    if (const ScreenReader::Item* b = screen_.buttonContaining("DOUBLE REWARD")) return tap(*b);
    // Without the button there is no video to wait for. Setting the time to -6 makes the elapsed
    // time at least 6 s, so the wait below is over at once.
    doubleAt_ = -kVideoWait;
  }
  // If no video has come up within kVideoWait, the result is reported without the double reward.
  if (!sawVideo_ && now - doubleAt_ < kVideoWait) return;
  if (result_.seconds >= 0) {
    if (sawVideo_) {
      // A reward of 200 adds 400 here, on top of the 200 counted in recordEnd().
      result_.doubleCoins = result_.coins * 2;
      if (balance_) *balance_ += result_.doubleCoins;
    }
    printLevel(result_);
    advancePlan();
    // The negative time keeps later scans from printing the level or advancing the plan again;
    // they just repeat the tap that leaves the screen.
    result_.seconds = -1;  // reported
    finishing_ = campaignDone_ || (settings_.levels > 0 && played_ >= settings_.levels);
  }
  if (finishing_) {
    tap("MAIN MENU");
  } else if (plan_.level == 1) {
    // A base cleared: on to the next one, through the menu.
    if (!tap("NEXT BASE")) tap("MAIN MENU");
  } else if (wantShop()) {
    tap("MAIN MENU");
  } else {
    tap("NEXT LEVEL");
  }
}

void Autoplay::onFail() {
  if (!endSeen_) {
    recordEnd(false);
    printLevel(result_);
    // printLevel() has counted this loss in played_, so failed tries use up settings_.levels too.
    // attempts_ counts the tries at the planned level and returns to 0 when the plan advances.
    ++attempts_;
    const bool onPurpose = settings_.ceaseFireAfter.has_value();
    const bool enough = settings_.levels > 0 && played_ >= settings_.levels;
    // With ceaseFireAfter set, a loss is the expected end and does not mark the run as failed.
    if (onPurpose) {
      finishing_ = true;
    } else if (enough) {
      failed_ = true;
      finishing_ = true;
    } else if (attempts_ >= settings_.attempts) {
      failed_ = true;
      finishing_ = true;
      report_.stopped = "gave up on base " + std::to_string(plan_.base) + " level " + std::to_string(plan_.level) +
                        " after " + std::to_string(attempts_) + " tries";
    }
    return;
  }
  tap(finishing_ ? "MAIN MENU" : "TRY AGAIN");
}

void Autoplay::giveUp(const std::string& why) {
  givingUp_ = true;
  givenUpAt_ = now();
  endSeen_ = true;
  result_.won = false;
  result_.seconds = engine_.timeExact() - missionStart_;
  result_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - missionWallStart_).count();
  result_.kills = std::max(hud_.kills, 0);
  result_.health = hudHealth_;
  result_.shots = mission_.shots();
  result_.hits = mission_.hits();
  result_.gaveUp = why;
  mission_.end(hands_);
  engine_.log().info("autoplay: gives up the try: " + why);
  printLevel(result_);
  ++attempts_;
  if (settings_.levels > 0 && played_ >= settings_.levels) {
    failed_ = finishing_ = true;
  } else if (attempts_ >= settings_.attempts) {
    failed_ = finishing_ = true;
    report_.stopped = "gave up on base " + std::to_string(plan_.base) + " level " + std::to_string(plan_.level) +
                      " after " + std::to_string(attempts_) + " tries";
  }
}

void Autoplay::onGivingUp() {
  // The pause button, then the way out: the level again, or the main menu when the run is over.
  if (!menuReady()) return;
  if (screen_.shows("PAUSED")) {
    if (tap(finishing_ ? "MAIN MENU" : "RESTART")) {
      givingUp_ = false;
      inMission_ = false;
    }
    return;
  }
  if (!tap("II") && now() - givenUpAt_ > 10) fail("could not pause the mission to give up the try");
}

// ---- the menus ----------------------------------------------------------------------

void Autoplay::onMainMenu() {
  balance_ = number(screen_.valueOf("COINS"));
  engine_.log().info("autoplay: the main menu shows " + screen_.valueOf("COINS").value_or("?") + " coins");
  // The closing summary takes its balance and score from this screen, which is why a finishing run
  // returns to the main menu before finish().
  report_.balance = balance_;
  report_.score = number(screen_.valueOf("SCORE"));
  if (finishing_) return finish();
  if (wantShop()) {
    if (tap("WEAPONS")) shopStep_ = ShopStep::Survey, surveyed_ = 0;
    return;
  }
  tap("PLAY");
}

void Autoplay::onBases() {
  // Its SELECT of a locked base opens no panel of its levels (or none at all): locked, whatever it shows.
  const ScreenReader::Item* b = screen_.buttonNear("SELECT", "BASE " + std::to_string(plan_.base));
  if (b && baseTaps_ < kOpenTries) {
    ++baseTaps_;
    return tap(*b);
  }
  fail("base " + std::to_string(plan_.base) + " is locked");
}

void Autoplay::onLevels() {
  const std::string base = "BASE " + std::to_string(plan_.base);
  // The panel of another base: back to the bases.
  if (!screen_.showsPart(base)) {
    if (baseTaps_ >= kOpenTries) return fail("base " + std::to_string(plan_.base) + " is locked");
    tap("< BACK");
    return;
  }
  baseTaps_ = 0;  // its panel opened
  if (auto coins = number(screen_.valueOf("COINS"))) balance_ = coins;
  if (wantShop()) {
    if (tap("WEAPONS")) shopStep_ = ShopStep::Survey, surveyed_ = 0;
    return;
  }
  // A level is tapped once; the loading screen takes a moment to come up.
  if (now() - levelTapped_ < kLoadWait) return;
  if (levelTaps_ < kOpenTries && tap(std::to_string(plan_.level))) {
    levelTapped_ = now();
    ++levelTaps_;
    return;
  }
  fail("level " + std::to_string(plan_.level) + " of base " + std::to_string(plan_.base) + " is locked");
}

bool Autoplay::wantShop() const {
  // The first visit surveys the weapons whatever the balance. Later visits need enough coins for
  // the cheapest weapon still locked, and stop once nextPrice_ is empty.
  if (!shopVisited_) return true;
  return nextPrice_ && balance_ && *balance_ >= *nextPrice_;
}

void Autoplay::onShop() {
  if (auto coins = number(screen_.valueOf("COINS"))) balance_ = coins;
  const int slot = ((shopAt_ % kShopWeapons) + kShopWeapons) % kShopWeapons;
  auto step = [&](int by) {
    if (tap(by > 0 ? ">" : "<")) shopAt_ += by;
  };
  switch (shopStep_) {
    case ShopStep::Survey: {
      ShopSlot& s = slots_[slot];
      s.known = true;
      s.locked = screen_.button("BUY") != nullptr;
      if (s.locked) s.price = shownPrice().value_or(s.price);
      s.worth = shownWorth();
      if (++surveyed_ < kShopWeapons) return step(1);
      shopStep_ = ShopStep::Choose;
      [[fallthrough]];
    }
    case ShopStep::Choose: {
      // The cheapest weapon still locked, when the balance covers it; then the best one to fight with.
      int buy = -1;
      for (int i = 0; i < kShopWeapons; ++i) {
        const ShopSlot& s = slots_[i];
        if (s.known && s.locked && s.price >= 0 && (buy < 0 || s.price < slots_[buy].price)) buy = i;
      }
      shopBuying_ = buy >= 0 && balance_ && *balance_ >= slots_[buy].price;
      shopTarget_ = shopBuying_ ? buy : bestOwned();
      nextPrice_.reset();
      for (int i = 0; i < kShopWeapons; ++i)
        if (slots_[i].locked && i != (shopBuying_ ? buy : -1) && slots_[i].price >= 0 &&
            (!nextPrice_ || slots_[i].price < *nextPrice_))
          nextPrice_ = slots_[i].price;
      shopVisited_ = true;
      shopStep_ = shopTarget_ >= 0 ? ShopStep::Go : ShopStep::Leave;
      return;
    }
    case ShopStep::Go:
      if (slot != shopTarget_) return step(1);
      shopStep_ = shopBuying_ ? ShopStep::Buy : ShopStep::Equip;
      return onShop();
    case ShopStep::Buy:
      if (tap("BUY")) {
        slots_[slot].locked = false;
        if (balance_) *balance_ -= slots_[slot].price;
        engine_.log().info("autoplay: bought the weapon of " + std::to_string(slots_[slot].price) + " coins");
        shopStep_ = ShopStep::StepAway;
      } else {
        shopStep_ = ShopStep::Leave;  // not enough after all
      }
      return;
    case ShopStep::StepAway:
      // The equip button shows once the shop steps away from the bought weapon and back.
      shopStep_ = ShopStep::StepBack;
      return step(1);
    case ShopStep::StepBack:
      // Then the weapon to fight with: the one just bought, unless one it has fights better.
      shopBuying_ = false;
      if (int best = bestOwned(); best >= 0 && slots_[best].worth > slots_[shopTarget_].worth)
        shopTarget_ = best;
      shopStep_ = ShopStep::Go;
      return step(-1);
    case ShopStep::Equip:
      shopStep_ = ShopStep::Leave;
      if (!screen_.shows("EQUIPPED") && tap("EQUIP")) return;
      [[fallthrough]];
    case ShopStep::Leave:
      tap("< BACK");
      return;
  }
}

std::optional<int> Autoplay::shownPrice() const {
  // The price panel's own number, even where "NEED n MORE" sits under it.
  return number(screen_.valueOf("PRICE IN COINS"));
}

// Rates the weapon on show as damage per second scaled by its bars. "DAMAGE 20 x 6" with "FIRE
// RATE 2" gives 20 * 6 * 2 = 240; bars of 0.5 and 0.8 bring that to 96. A missing bar counts as 1,
// and -1 means no usable figures were found.
float Autoplay::shownWorth() const {
  for (const ScreenReader::Item& item : screen_.items()) {
    const std::string& t = item.text;
    const std::size_t damage = t.find("DAMAGE "), rate = t.find("FIRE RATE ");
    if (damage == std::string::npos || rate == std::string::npos) continue;
    auto at = [&](std::size_t from) -> float {
      float v = 0;
      const char* p = t.data() + from;
      auto [q, ec] = std::from_chars(p, t.data() + t.size(), v);
      return ec == std::errc() ? v : -1.0f;
    };
    float perShot = at(damage + 7);
    // The multiplier counts only when it stands before the fire rate; 7 and 10 are the lengths of
    // the two labels.
    if (const std::size_t x = t.find(" x ", damage); x != std::string::npos && x < rate) perShot *= at(x + 3);
    const float perSecond = at(rate + 10);
    if (perShot > 0 && perSecond > 0)
      return perShot * perSecond * screen_.barOf("RANGE").value_or(1) * screen_.barOf("STABILITY").value_or(1);
  }
  return -1;
}

// Considers surveyed, unlocked weapons only. Equal worth goes to the higher price, and -1 means
// none is owned.
int Autoplay::bestOwned() const {
  int best = -1;
  for (int i = 0; i < kShopWeapons; ++i) {
    const ShopSlot& s = slots_[i];
    if (!s.known || s.locked) continue;
    if (best < 0 || s.worth > slots_[best].worth || (s.worth == slots_[best].worth && s.price > slots_[best].price))
      best = i;
  }
  return best;
}

void Autoplay::finish(const std::string& why) {
  // An empty reason leaves report_.stopped alone, so the text onFail() stored on giving up reaches
  // the summary.
  if (!why.empty()) report_.stopped = why;
  hands_.releaseAll();
  *out_ << report_.summary() << std::endl;
  finished_ = true;
  engine_.quit();
}

void Autoplay::fail(const std::string& why) {
  failed_ = true;
  finish(why);
}

}  // namespace vantor
