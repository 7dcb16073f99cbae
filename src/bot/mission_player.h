#pragma once
// The bot in a mission: a player's habits in a loop. Every tenth of a
// second it looks (what is in view, what it heard) and decides what to do;
// every frame it turns the view, walks and pulls the trigger through its
// hands. In order of need: fight the nearest foe in view (aim at the head,
// fire while the crosshair is on him, sidestep while he is close, close in
// while he is far); go where a foe was last seen; go where shots or steps
// were heard; fetch a health kit when hurt; otherwise explore the map. It
// reloads from the ammo read-out, and changes weapon when one runs dry.

#include <deque>
#include <map>
#include <set>
#include <vector>
#include <optional>
#include <string>

#include "bot/autoplay_settings.h"
#include "bot/bot_hands.h"
#include "bot/explorer.h"
#include "bot/sight.h"
#include "platform/engine/random.h"
#include "platform/nav/nav_mesh.h"

namespace vantor {

class WeaponBehavior;

/// What the HUD shows, as the bot last read it.
struct HudReading {
  int health = -1;        // percent; -1 unread
  int magazine = -1;      // bullets in the magazine
  int magazineSize = -1;  // bullets per magazine
  bool ammoShown = false;  // the ammo read-out is up (it is not for a knife)
  int kills = -1;
  int enemies = -1;       // at the start of the mission
  int level = -1;
};

class MissionPlayer {
 public:
  MissionPlayer(Engine& engine, const AutoplaySettings& settings);

  /// A mission has started (its HUD is up).
  void begin();
  /// One frame of the running mission.
  void play(BotHands& hands, const HudReading& hud);
  /// The mission is over: lets go of everything.
  void end(BotHands& hands);

  /// Why it is doing what it does now ("fight", "explore"...), for the log.
  const char* doing() const;
  /// Set when the mission has gone on for a while without anything moving on
  /// (no kill, no hit, no new place seen, no health taken): why it gives up the try.
  std::optional<std::string> stalled() const;
  /// Shots it fired (rounds gone from the magazine; strikes of a melee weapon) and hits (the hit marker flashed).
  int shots() const { return shots_; }
  int hits() const { return hits_; }
  /// What it faced when it last looked, for a death: "outnumbered", "in a fight" or "from out of view".
  const char* facing() const;

 private:
  enum class Mode { Idle, Fight, Chase, Investigate, Heal, Explore };
  struct Memory {
    Ref<SceneObject> soldier;
    Vec3 at;
    double time = 0;
  };
  using FoeMemories = std::map<std::uint64_t, Memory>;

  void think(const HudReading& hud);
  void chooseTarget();
  void chooseGoal(const HudReading& hud);
  void setGoal(Mode mode, Vec3 goal);
  /// The goal cannot be reached: it and what was heard or seen there are left alone for a while.
  void giveUpGoal();
  bool givenUp(Vec3 p) const;
  /// Whether a sound came from a friend, as far as its ear tells.
  bool fromFriend(const HeardSound& h) const;
  /// The foe seen last of those remembered (with `reachable`, of those whose spot is not given up); end() for none.
  FoeMemories::const_iterator latestFoe(bool reachable) const;
  const SeenKit* nearestKit(Vec3 from) const;
  /// A spot of the way it came, out of the foe's sight.
  std::optional<Vec3> coverFrom(const SeenSoldier& foe) const;
  void plan();
  void steer(BotHands& hands);
  void aim(BotHands& hands);
  void trigger(BotHands& hands);
  void handleWeapon(BotHands& hands, const HudReading& hud);
  /// The weapon in its hands (the one the view shows), or nullptr.
  const WeaponBehavior* heldWeapon() const;
  /// A gun it carries that it has not found dry.
  bool gunLeft() const;
  void noteProgress(const HudReading& hud);
  void countShots(const HudReading& hud, bool firing);
  void checkStuck(BotHands& hands);
  bool ceasedFire(const HudReading& hud) const;
  void turnToward(BotHands& hands, Vec3 point, float maxRate);
  /// A new sighting of the foe fought: its reaction and first aim error are drawn.
  void sighted();
  /// Where it aims at `s`: his mark, off by what its hand has not yet closed of the error.
  Vec3 aimPoint(const SeenSoldier& s) const;
  void trace(const HudReading& hud);

  Engine& engine_;
  const AutoplaySettings& settings_;
  Sight sight_;
  Explorer explorer_;
  Random random_;
  struct Keys {
    int fire, reload, next, jump, sprint;
  } keys_{};
  float lookGainX_ = 2, lookGainY_ = 2;  // degrees of view per unit of look movement

  double nextThink_ = 0;
  Mode mode_ = Mode::Idle;
  bool holdFire_ = false;

  // The foe being fought.
  Ref<SceneObject> target_;
  double targetSince_ = 0;   // first seen this time
  double targetSeen_ = 0;    // last seen
  double reaction_ = 0.2;    // drawn for this sighting
  float errorYaw_ = 0, errorPitch_ = 0;  // first aim error of this sighting, degrees
  FoeMemories foes_;  // where each foe was last seen
  std::set<std::uint64_t> friends_;      // soldiers last seen in a friend's uniform
  struct GivenUp {
    Vec3 at;
    double until = 0;
  };
  std::vector<GivenUp> givenUp_;
  std::vector<GivenUp> blocked_;  // spots where it got stuck
  std::optional<Vec3> lookedHere_;  // a sound heard right here, where it looks round
  double lookedSince_ = 0;
  std::deque<Vec3> trail_;        // the way it came, a spot every few steps
  double retreatUntil_ = -100;
  double firedAt_ = -100;  // it last held the trigger

  // Where it is going.
  std::optional<Vec3> goal_;
  std::optional<Vec3> lookAt_;  // a point of interest to face while going
  NavPath path_;
  double planned_ = -1;
  bool exploring_ = false;

  // Fighting on the spot.
  float strafe_ = 1;
  double strafeUntil_ = 0;

  // Stuck on the way.
  Vec3 lastPlace_{};
  double lastPlaceTime_ = 0;
  int stuck_ = 0;

  // Health and weapon.
  int lastHealth_ = -1;
  double hurtAt_ = -100;
  double emptySince_ = -1;
  double reloadAt_ = -100;
  double switchedAt_ = -100;
  double tracedAt_ = -100;
  // A melee weapon in hand (a knife): it walks up to the foe to strike.
  bool melee_ = false;
  float meleeReach_ = 1.5f;
  std::set<std::uint64_t> dry_;  // guns it emptied with nothing left to reload

  // The score of its shooting.
  int shots_ = 0, hits_ = 0;
  int lastMagazine_ = -1;
  const WeaponBehavior* lastHeld_ = nullptr;
  float lastHitMarker_ = -16;
  bool struck_ = false;  // the melee trigger was held in the last frame
  int foesInView_ = 0;

  // Progress, for giving up a try that goes nowhere.
  double progressAt_ = 0;
  int progressKills_ = -1;
  std::size_t progressPlaces_ = 0;
  float progressHit_ = -16;
};

}  // namespace vantor
