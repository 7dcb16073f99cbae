#include "bot/mission_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/anim/pose.h"
#include "platform/engine/math_functions.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/first_person.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/player_input.h"
#include "platform/shooter/weapons.h"

namespace vantor {

namespace {
constexpr double kThinkEvery = 0.1;     // game seconds between two looks
constexpr double kForgetFoe = 12;       // a foe out of sight this long is forgotten
constexpr double kHeardFor = 4;         // a sound is followed up this long
constexpr double kGiveUpFor = 20;       // a spot it could not reach is left alone this long
constexpr double kLookRoundFor = 3;     // a look round where a sound was heard right here
constexpr int kWeakHealth = 45;         // below this much health it fights from cover
constexpr int kWeakPerFoe = 10;         // and this much sooner for each foe in view beyond one
constexpr double kTurnOnHit = 0.6;      // after a hit from nobody in view, it turns to look this long
constexpr float kNearKit = 15;          // a kit this near is fetched first when badly hurt
constexpr double kRetreatFor = 6;       // how long it keeps to cover once there
constexpr float kTrailStep = 1.5f;      // between the spots it remembers of its way
constexpr float kEngageRange = 22;      // nearer than this it fights on the spot
constexpr double kPressAfter = 4;       // seconds in a fight without a shot before it moves in
constexpr float kTooFar = 32;           // a foe farther than this is closed in on, whoever else is about
constexpr float kCloseInRange = 5;      // how near it walks up to a foe when it will not shoot
constexpr float kHeadShotRange = 25;    // aims at the head nearer than this, else at the chest
constexpr float kFightTurnRate = 720;   // degrees per second
constexpr float kWalkTurnRate = 300;
constexpr float kEyeHeight = 1.6f;
constexpr double kNoProgressFor = 60;   // game seconds with nothing moving on before it gives up the try

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
float flatDistance(Vec3 a, Vec3 b) { return flat(a - b).length(); }

// How far `p` lies from the segment from `a` to `b`.
float segmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = ab.lengthSquared();
  const float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return distance(p, a + ab * t);
}

bool lyingDead(const SceneObject* soldier) {
  Pose* pose = soldier ? soldier->getComponent<Pose>() : nullptr;
  return pose && pose->stance() == Stance::Dead;
}
}  // namespace

MissionPlayer::MissionPlayer(Engine& engine, const AutoplaySettings& settings)
    : engine_(engine), settings_(settings), sight_(engine), random_(settings.seed) {}

void MissionPlayer::begin() {
  sight_.begin();
  explorer_.map(engine_.system<NavigationSystem>().navMesh());
  // The player's own controls and look settings, as he set them up.
  keys_ = {Key::Mouse0, 'r', Key::Tab, Key::Space, Key::LeftShift};
  if (const PlayerInput* in = engine_.findFirst<PlayerInput>())
    keys_ = {in->fireKey, in->reloadKey, in->selectNextKey, in->jumpKey, in->sprintKey};
  if (const MouseLook* look = engine_.findFirst<MouseLook>()) {
    lookGainX_ = look->sensitivityX != 0 ? look->sensitivityX : 2.0f;
    lookGainY_ = look->sensitivityY != 0 ? look->sensitivityY : 2.0f;
  }
  const double now = engine_.timeExact();
  nextThink_ = now;
  mode_ = Mode::Idle;
  holdFire_ = false;
  target_.reset();
  foes_.clear();
  friends_.clear();
  givenUp_.clear();
  blocked_.clear();
  lookedHere_.reset();
  trail_.clear();
  retreatUntil_ = -100;
  firedAt_ = -100;
  goal_.reset();
  lookAt_.reset();
  path_ = {};
  planned_ = -1;
  exploring_ = false;
  strafeUntil_ = 0;
  lastPlace_ = sight_.feet();
  lastPlaceTime_ = now;
  stuck_ = 0;
  lastHealth_ = -1;
  hurtAt_ = emptySince_ = -100;
  reloadAt_ = switchedAt_ = -100;
  melee_ = false;
  dry_.clear();
  shots_ = hits_ = 0;
  lastMagazine_ = -1;
  lastHeld_ = nullptr;
  lastHitMarker_ = -16;
  if (const FPSPlayer* body = sight_.body() ? sight_.body()->getComponent<FPSPlayer>() : nullptr)
    lastHitMarker_ = body->hitMarkerTime;
  struck_ = false;
  foesInView_ = 0;
  progressAt_ = now;
  progressKills_ = -1;
  progressPlaces_ = 0;
  progressHit_ = -16;
}

void MissionPlayer::noteProgress(const HudReading& hud) {
  const double now = engine_.timeExact();
  const FPSPlayer* body = sight_.body() ? sight_.body()->getComponent<FPSPlayer>() : nullptr;
  const float hit = body ? body->hitMarkerTime : -16;  // the hit marker flashed
  if (hud.kills > progressKills_ || explorer_.discoveries() > progressPlaces_ || hit > progressHit_ ||
      (lastHealth_ >= 0 && hud.health > lastHealth_))
    progressAt_ = now;
  progressKills_ = std::max(progressKills_, hud.kills);
  progressPlaces_ = explorer_.discoveries();
  progressHit_ = hit;
}

void MissionPlayer::countShots(const HudReading& hud, bool firing) {
  const FPSPlayer* body = sight_.body() ? sight_.body()->getComponent<FPSPlayer>() : nullptr;
  if (body && body->hitMarkerTime != lastHitMarker_) ++hits_, lastHitMarker_ = body->hitMarkerTime;
  const WeaponBehavior* held = heldWeapon();
  if (melee_) {
    if (firing && !struck_) ++shots_;
    struck_ = firing;
  } else if (held == lastHeld_ && lastMagazine_ >= 0 && hud.magazine >= 0 && hud.magazine < lastMagazine_) {
    shots_ += lastMagazine_ - hud.magazine;  // a rise is a reload
  }
  lastHeld_ = held;
  lastMagazine_ = hud.magazine;
}

const char* MissionPlayer::facing() const {
  return foesInView_ > 1 ? "outnumbered" : foesInView_ == 1 ? "in a fight" : "from out of view";
}

std::optional<std::string> MissionPlayer::stalled() const {
  if (engine_.timeExact() - progressAt_ < kNoProgressFor) return std::nullopt;
  return "no kill, no hit, no new place and no health taken for " + std::to_string(static_cast<int>(kNoProgressFor)) +
         " s (it was to " + doing() + ")";
}

void MissionPlayer::end(BotHands& hands) { hands.releaseAll(); }

const char* MissionPlayer::doing() const {
  switch (mode_) {
    case Mode::Idle: return "look around";
    case Mode::Fight: return "fight";
    case Mode::Chase: return "chase";
    case Mode::Investigate: return "investigate";
    case Mode::Heal: return "heal";
    case Mode::Explore: return "explore";
  }
  return "";
}

bool MissionPlayer::ceasedFire(const HudReading& hud) const {
  return settings_.ceaseFireAfter && std::max(hud.kills, 0) >= *settings_.ceaseFireAfter;
}

void MissionPlayer::play(BotHands& hands, const HudReading& hud) {
  if (!sight_.ready()) {
    sight_.begin();
    if (!sight_.ready()) return;
  }
  sight_.listen(*settings_.skill, random_);
  const double now = engine_.timeExact();
  const Vec3 feet = sight_.feet();
  if (trail_.empty() || flatDistance(trail_.back(), feet) >= kTrailStep) {
    trail_.push_back(feet);
    if (trail_.size() > 60) trail_.pop_front();
  }
  if (now >= nextThink_) {
    think(hud);
    nextThink_ = now + kThinkEvery;
  }
  aim(hands);
  trigger(hands);
  steer(hands);
  handleWeapon(hands, hud);
  countShots(hud, hands.held(keys_.fire));
  checkStuck(hands);
}

// ---- deciding ------------------------------------------------------------------

void MissionPlayer::think(const HudReading& hud) {
  const double now = engine_.timeExact();
  sight_.look();
  explorer_.update(sight_);
  noteProgress(hud);
  if (hud.health >= 0) {
    if (lastHealth_ >= 0 && hud.health < lastHealth_) hurtAt_ = now;
    lastHealth_ = hud.health;
  }
  holdFire_ = ceasedFire(hud);
  chooseTarget();
  chooseGoal(hud);
  if (settings_.trace && now - tracedAt_ >= 1) trace(hud);
}

void MissionPlayer::trace(const HudReading& hud) {
  tracedAt_ = engine_.timeExact();
  const Vec3 at = sight_.feet();
  const SeenSoldier* foe = target_ ? sight_.see(target_.get()) : nullptr;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "autoplay: %.1f s %s: health %d%%, ammo %s, kills %d/%d, at (%.1f, %.1f, %.1f) facing %.0f, %zu in "
                "view, foe %s, places seen %zu/%zu",
                tracedAt_, doing(), hud.health,
                hud.ammoShown ? (std::to_string(hud.magazine) + "/" + std::to_string(hud.magazineSize)).c_str() : "none",
                hud.kills, hud.enemies, at.x, at.y, at.z,
                sight_.yaw(), sight_.soldiers().size(),
                foe ? (std::to_string(static_cast<int>(foe->distance)) + " m").c_str() : "none", explorer_.seenCount(),
                explorer_.places());
  engine_.log().info(buf);
}

void MissionPlayer::chooseTarget() {
  const double now = engine_.timeExact();
  const SeenSoldier* current = nullptr;
  const SeenSoldier* best = nullptr;
  float bestScore = 0;
  for (const SeenSoldier& s : sight_.soldiers()) {
    if (s.friendly) {
      friends_.insert(keyOf(*s.object.get()));
      continue;
    }
    friends_.erase(keyOf(*s.object.get()));
    foes_[keyOf(*s.object.get())] = {s.object, s.feet, now};
    if (s.object == target_) current = &s;
    // Nearer first; one to the side costs a turn.
    const Vec3 to = s.head - sight_.eye();
    const float off = angleBetween(flat(to), flat(sight_.forward()));
    const float score = s.distance + off / 90.0f * 8.0f;
    if (!best || score < bestScore) best = &s, bestScore = score;
  }
  // A foe is forgotten after a while, or once it sees him lying dead, or looks at where he
  // was and finds nobody (he moved on, or fell and was taken away): never from out of view.
  std::erase_if(foes_, [&](const auto& entry) {
    const Memory& m = entry.second;
    if (now - m.time > kForgetFoe) return true;
    if (m.time >= now) return false;
    if (SceneObject* body = m.soldier.get(); body && lyingDead(body)) {
      const Vec3 at = body->transform().position() + Vec3{0, 0.3f, 0};
      return sight_.inView(at, Sight::kSightRange) && sight_.clearLine(at, body);
    }
    const Vec3 spot = m.at + Vec3{0, 1.0f, 0};
    return sight_.inView(spot, 40) && sight_.clearLine(spot, nullptr);
  });
  if (current && best && best != current && best->distance < current->distance * 0.5f) current = nullptr;
  if (current) {
    targetSeen_ = now;
    return;
  }
  if (best) {
    const bool fresh = best->object != target_;
    target_ = best->object;
    if (fresh) sighted();
    targetSeen_ = now;
    return;
  }
  // Out of sight for a moment: it keeps aiming where he was before it lets go.
  if (target_ && (now - targetSeen_ > 0.5 || lyingDead(target_.get()))) target_.reset();
}

std::optional<Vec3> MissionPlayer::coverFrom(const SeenSoldier& foe) const {
  // The nearest spot of the way it came that the foe cannot see, some steps back.
  const Vec3 feet = sight_.feet();
  float back = 0;
  Vec3 from = feet;
  for (auto it = trail_.rbegin(); it != trail_.rend(); ++it) {
    back += flatDistance(*it, from);
    from = *it;
    if (back < 3) continue;
    if (back > 25) break;
    const Vec3 head = *it + Vec3{0, kEyeHeight, 0};
    bool walled = false;  // something solid lies between the foe's head and the spot
    for (const RaycastHit& h : engine_.system<PhysicsWorld>().raycastAll(foe.head, head - foe.head, distance(head, foe.head))) {
      SceneObject* o = h.object();
      // The foe himself, the bot's own body and any other soldier are no wall.
      if (!o || Sight::soldierOf(o) || o->transform().isChildOf(sight_.body()->transform())) continue;
      walled = true;
      break;
    }
    if (walled) return *it;
  }
  return std::nullopt;
}

const SeenKit* MissionPlayer::nearestKit(Vec3 from) const {
  const SeenKit* nearest = nullptr;
  for (const SeenKit& k : sight_.kits())
    if (!givenUp(k.ground) && (!nearest || distance(k.ground, from) < distance(nearest->ground, from))) nearest = &k;
  return nearest;
}

MissionPlayer::FoeMemories::const_iterator MissionPlayer::latestFoe(bool reachable) const {
  auto latest = foes_.end();
  for (auto it = foes_.begin(); it != foes_.end(); ++it)
    if ((latest == foes_.end() || it->second.time > latest->second.time) && !(reachable && givenUp(it->second.at)))
      latest = it;
  return latest;
}

bool MissionPlayer::fromFriend(const HeardSound& h) const {
  // The bot's own ear tells who made a sound; a person's tells only that it came from where a friend stands in view.
  if (h.soldier) return friends_.contains(keyOf(*h.soldier.get())) || lyingDead(h.soldier.get());
  const Vec3 to = flat(h.position - sight_.eye());
  return std::any_of(sight_.soldiers().begin(), sight_.soldiers().end(), [&](const SeenSoldier& s) {
    return s.friendly && angleBetween(flat(s.feet - sight_.eye()), to) < 10;
  });
}

bool MissionPlayer::givenUp(Vec3 p) const {
  const double now = engine_.timeExact();
  return std::any_of(givenUp_.begin(), givenUp_.end(), [&](const GivenUp& g) { return g.until > now && distance(g.at, p) < 4; });
}

void MissionPlayer::giveUpGoal() {
  const double now = engine_.timeExact();
  if (!goal_) return;
  if (exploring_) explorer_.unreachable(*goal_, now);
  std::erase_if(givenUp_, [&](const GivenUp& g) { return g.until <= now; });
  givenUp_.push_back({*goal_, now + kGiveUpFor});
  // A foe last seen there is looked for elsewhere.
  std::erase_if(foes_, [&](const auto& f) { return distance(f.second.at, *goal_) < 4; });
  goal_.reset();
  path_ = {};
}

void MissionPlayer::setGoal(Mode mode, Vec3 goal) {
  if (mode != mode_ || !goal_ || distance(*goal_, goal) > 1.0f) planned_ = -1;
  mode_ = mode;
  goal_ = goal;
  exploring_ = mode == Mode::Explore;
}

void MissionPlayer::chooseGoal(const HudReading& hud) {
  const double now = engine_.timeExact();
  const Vec3 feet = sight_.feet();
  lookAt_.reset();
  const int foesInView = static_cast<int>(std::count_if(sight_.soldiers().begin(), sight_.soldiers().end(),
                                                         [](const SeenSoldier& s) { return !s.friendly; }));
  const bool weak = hud.health >= 0 && hud.health < kWeakHealth;
  foesInView_ = foesInView;
  if (target_) {
    mode_ = Mode::Fight;
    exploring_ = false;
    if (const SeenSoldier* s = sight_.see(target_.get())) {
      // Hurt and outnumbered: back the way it came, out of their sight, firing as it goes
      // (the more of them, the sooner).
      const int pressed = std::min(kWeakHealth + kWeakPerFoe * (foesInView - 1), 80);
      if (!holdFire_ && !melee_ && hud.health >= 0 && ((foesInView > 1 && hud.health < pressed) || (weak && now - hurtAt_ < 1))) {
        if (std::optional<Vec3> cover = coverFrom(*s)) {
          setGoal(Mode::Fight, *cover);
          retreatUntil_ = now + kRetreatFor;
          return;
        }
      }
      if (retreatUntil_ > now && goal_) return;  // on its way back
      // With a knife it walks right up to him.
      const float stayWithin = holdFire_ ? kCloseInRange : melee_ ? meleeReach_ * 0.6f : kEngageRange;
      // One at a time: against several it closes in only on one too far to fight.
      // And a fight where it finds no shot for a while (a wall, a rail, a crate in the way) is
      // pressed on from nearer.
      const float d = flatDistance(s->feet, feet);
      const bool noShot = !holdFire_ && now - std::max(firedAt_, targetSince_) > kPressAfter;
      if ((d > stayWithin && (foesInView <= 1 || holdFire_ || melee_ || d > kTooFar)) || (noShot && d > 2))
        setGoal(Mode::Fight, s->feet);
      else
        goal_.reset();
    }
    return;
  }
  // Hurt, and nobody in view: it keeps its cover a while, facing where they were, and lets them come.
  if (weak && retreatUntil_ > now && sight_.kits().empty()) {
    mode_ = Mode::Idle;
    goal_.reset();
    exploring_ = false;
    if (auto latest = latestFoe(false); latest != foes_.end()) lookAt_ = latest->second.at + Vec3{0, kEyeHeight, 0};
    return;
  }
  // Shot at by someone out of view: it turns to the sound nearest behind it, or right round.
  if (now - hurtAt_ < kTurnOnHit) {
    mode_ = Mode::Fight;
    goal_.reset();
    exploring_ = false;
    const std::vector<HeardSound> recent = sight_.heardSince(now - 1);
    const HeardSound* behind = nullptr;
    for (const HeardSound& h : recent) {
      const Vec3 at = h.position + Vec3{0, 1.2f, 0};
      if (sight_.inView(at, Sight::kHearingRange) || fromFriend(h)) continue;
      if (!behind || distance(h.position, feet) < distance(behind->position, feet)) behind = &h;
    }
    if (behind) {
      lookAt_ = behind->position + Vec3{0, 1.2f, 0};
    } else {
      const float yaw = (sight_.yaw() + 180) * kDeg2Rad;
      lookAt_ = sight_.eye() + Vec3{math::sin(yaw), 0, math::cos(yaw)} * 10.0f;
    }
    return;
  }
  // Badly hurt with a kit near: that first.
  if (const SeenKit* kit = nearestKit(feet); kit && hud.health >= 0 && hud.health < kWeakHealth &&
                                               distance(kit->ground, feet) < kNearKit) {
    setGoal(Mode::Heal, kit->ground);
    return;
  }
  // Where a foe was last seen.
  if (auto latest = latestFoe(true); latest != foes_.end()) {
    const Vec3 at = latest->second.at;
    setGoal(Mode::Chase, at);
    lookAt_ = at + Vec3{0, kEyeHeight, 0};
    if (flatDistance(at, feet) < 2) foes_.erase(latest);
    return;
  }
  // Shots or steps heard, the nearest first, from nobody it has seen to be a friend.
  const std::vector<HeardSound> sounds = sight_.heardSince(now - kHeardFor);
  const HeardSound* heard = nullptr;
  for (const HeardSound& h : sounds) {
    if (fromFriend(h)) continue;
    if (givenUp(h.position)) continue;
    if (!heard || distance(h.position, feet) < distance(heard->position, feet)) heard = &h;
  }
  if (heard) {
    lookAt_ = heard->position + Vec3{0, 1.2f, 0};
    if (flatDistance(heard->position, feet) > 3) {
      setGoal(Mode::Investigate, heard->position);
    } else {
      // Right here: a look round is enough. Nobody seen after a good look (a sound through a
      // wall, quieter than it seemed): the spot is left alone for a while.
      mode_ = Mode::Investigate;
      goal_.reset();
      if (!lookedHere_ || distance(*lookedHere_, heard->position) > 4) lookedHere_ = heard->position, lookedSince_ = now;
      if (now - lookedSince_ > kLookRoundFor) {
        std::erase_if(givenUp_, [&](const GivenUp& g) { return g.until <= now; });
        givenUp_.push_back({heard->position, now + kGiveUpFor});
        lookedHere_.reset();
      }
    }
    return;
  }
  // Hurt: a kit it knows of.
  if (const SeenKit* kit = nearestKit(feet); kit && hud.health >= 0 && hud.health < 75) {
    setGoal(Mode::Heal, kit->ground);
    return;
  }
  // Otherwise the map: the current place until it is done, then the next.
  if (exploring_ && goal_ && !explorer_.done(*goal_, now)) return;
  if (std::optional<Vec3> next = explorer_.next(feet, now)) {
    setGoal(Mode::Explore, *next);
    return;
  }
  // Everything walked: another round.
  explorer_.forgetVisits();
  mode_ = Mode::Idle;
  goal_.reset();
  exploring_ = false;
}

// ---- acting ----------------------------------------------------------------------

void MissionPlayer::plan() {
  const double now = engine_.timeExact();
  if (!goal_ || (planned_ >= 0 && now - planned_ < 0.5)) return;
  planned_ = now;
  const NavMesh* mesh = engine_.system<NavigationSystem>().navMesh();
  path_ = mesh ? mesh->findPath(sight_.feet(), *goal_) : NavPath{};
  // A way through a spot where it got stuck (a shut door the map does not know of) is no way, for a while.
  // (One it stands at now it may walk away from, not into.)
  const Vec3 feet = sight_.feet();
  for (std::size_t i = 1; i < path_.corners.size() && path_.status != PathStatus::Invalid; ++i)
    for (const GivenUp& b : blocked_) {
      if (b.until <= now || segmentDistance(b.at, path_.corners[i - 1], path_.corners[i]) >= 0.8f) continue;
      const bool here = flatDistance(b.at, feet) < 1.5f;
      if (!here || dot(flat(path_.corners[i] - path_.corners[i - 1]), flat(b.at - feet)) > 0)
        path_.status = PathStatus::Invalid;
    }
  const bool reachable = path_.status == PathStatus::Complete;
  // A place to explore out of reach waits; a foe or a sound out of reach is
  // gone after as near as the way goes, and given up there.
  if ((!reachable && exploring_) || path_.status == PathStatus::Invalid) giveUpGoal();
}

void MissionPlayer::steer(BotHands& hands) {
  const double now = engine_.timeExact();
  const Vec3 feet = sight_.feet();
  Vec3 dir{};
  float remaining = 0;
  plan();
  if (goal_ && !path_.corners.empty()) {
    std::size_t next = 1;
    while (next < path_.corners.size() && flatDistance(path_.corners[next], feet) < 0.5f) ++next;
    if (next < path_.corners.size()) {
      dir = flat(path_.corners[next] - feet).normalized();
      remaining = flatDistance(path_.corners[next], feet);
      for (std::size_t i = next + 1; i < path_.corners.size(); ++i)
        remaining += flatDistance(path_.corners[i], path_.corners[i - 1]);
    } else if (path_.status == PathStatus::Partial) {
      giveUpGoal();  // as near as it goes
    } else {
      goal_.reset();  // arrived
    }
  } else if (mode_ == Mode::Fight && target_) {
    // On the spot: side to side, so that his aim trails behind.
    if (now >= strafeUntil_) {
      strafe_ = -strafe_;
      strafeUntil_ = now + random_.range(0.7f, 1.6f);
    }
    const Vec3 f = flat(sight_.forward()).normalized();
    dir = cross(Vec3::up(), f).normalized() * strafe_;
    if (const NavMesh* mesh = engine_.system<NavigationSystem>().navMesh()) {
      NavPoint here = mesh->nearest(feet, {1, 2, 1});
      if (here.found && distance(mesh->moveAlong(here, feet + dir * 1.5f).point, feet + dir * 1.5f) > 0.3f) {
        strafe_ = -strafe_;  // a wall or an edge that way
        dir = dir * -1.0f;
      }
    }
  }
  const float yaw = sight_.yaw() * kDeg2Rad;
  const Vec3 forward{math::sin(yaw), 0, math::cos(yaw)}, right{math::cos(yaw), 0, -math::sin(yaw)};
  hands.move(dot(dir, right), dot(dir, forward));
  const bool calm = mode_ != Mode::Fight && !target_ && now - hurtAt_ > 3;
  hands.hold(keys_.sprint, calm && remaining > 6 && mode_ != Mode::Investigate);
}

void MissionPlayer::turnToward(BotHands& hands, Vec3 point, float maxRate) {
  const Vec3 to = point - sight_.eye();
  if (flat(to).length() < 0.05f) return;
  const float wantYaw = math::atan2(to.x, to.z) * kRad2Deg;
  const float wantPitch = math::atan2(to.y, flat(to).length()) * kRad2Deg;
  const float dt = engine_.unscaledDeltaTime() > 0 ? engine_.unscaledDeltaTime() : 1.0f / 60.0f;
  const float most = maxRate * dt;
  // A share of the way each frame, as a hand closes in on a mark, never faster than the hand turns:
  // the bot's own most of the way, or a person's, who takes followTime to close most of it.
  const float follow = settings_.skill->followTime;
  const float share = follow > 0 ? 1 - math::exp(-dt / follow) : 0.85f;
  const float yawStep = std::clamp(deltaAngle(sight_.yaw(), wantYaw) * share, -most, most);
  const float pitchStep = std::clamp((wantPitch - sight_.pitch()) * share, -most, most);
  hands.look(yawStep / lookGainX_, pitchStep / lookGainY_);
}

void MissionPlayer::sighted() {
  const SkillProfile& skill = *settings_.skill;
  targetSince_ = engine_.timeExact();
  reaction_ = skill.reaction;
  errorYaw_ = errorPitch_ = 0;
  if (skill.aimError <= 0) return;
  reaction_ *= random_.range(1.0f, 1.25f);
  const float size = skill.aimError * random_.range(0.6f, 1.4f);
  const float way = random_.range(0.0f, 2 * kPi);
  errorYaw_ = size * math::cos(way);
  errorPitch_ = size * math::sin(way) * 0.6f;  // a hand errs more across than up and down
}

Vec3 MissionPlayer::aimPoint(const SeenSoldier& s) const {
  const SkillProfile& skill = *settings_.skill;
  const Vec3 mark = s.mark(kHeadShotRange);
  if (skill.aimError <= 0) return mark;
  const double tracked = engine_.timeExact() - targetSince_;
  const float left = static_cast<float>(std::max(0.0, 1.0 - tracked / skill.aimSettle));
  const float share = skill.aimResidual + (1 - skill.aimResidual) * left;
  // The error turns the line to the mark about the eye: across, then up.
  const Vec3 eye = sight_.eye();
  const Vec3 to = mark - eye;
  const float d = to.length();
  const Vec3 across = cross(Vec3::up(), flat(to)).normalized();
  return mark + across * (math::tan(errorYaw_ * share * kDeg2Rad) * d) +
         Vec3::up() * (math::tan(errorPitch_ * share * kDeg2Rad) * d);
}

void MissionPlayer::aim(BotHands& hands) {
  const Vec3 eye = sight_.eye();
  if (mode_ == Mode::Fight && target_) {
    if (const SeenSoldier* s = sight_.see(target_.get())) {
      turnToward(hands, aimPoint(*s), std::min(kFightTurnRate, settings_.skill->maxTurn));
      return;
    }
  }
  const float walkTurn = std::min(kWalkTurnRate, settings_.skill->maxTurn);
  if (lookAt_) return turnToward(hands, *lookAt_, walkTurn);
  if (goal_ && path_.corners.size() >= 2) {
    // A few steps ahead along the way, at eye height.
    const Vec3 feet = sight_.feet();
    Vec3 ahead = path_.corners.back();
    float left = 5;
    Vec3 from = feet;
    for (std::size_t i = 1; i < path_.corners.size(); ++i) {
      const float d = flatDistance(path_.corners[i], from);
      if (flatDistance(path_.corners[i], feet) < 0.5f) continue;
      if (d >= left) {
        ahead = from + flat(path_.corners[i] - from).normalized() * left;
        ahead.y = path_.corners[i].y;
        break;
      }
      left -= d;
      from = path_.corners[i];
    }
    return turnToward(hands, Vec3{ahead.x, ahead.y + kEyeHeight, ahead.z}, walkTurn);
  }
  // Nothing to go for: a slow look round, level.
  const float yaw = (sight_.yaw() + 30) * kDeg2Rad;
  turnToward(hands, eye + Vec3{math::sin(yaw), 0, math::cos(yaw)} * 10.0f, 90);
}

void MissionPlayer::trigger(BotHands& hands) {
  bool fire = false;
  const double now = engine_.timeExact();
  if (mode_ == Mode::Fight && target_ && !holdFire_ && now - targetSince_ >= reaction_) {
    if (const SeenSoldier* s = sight_.see(target_.get())) {
      // It fires when the crosshair lies where it means to aim and on him.
      const bool head = s->markIsHead(kHeadShotRange);
      const Vec3 mark = aimPoint(*s);
      const float error = angleBetween(sight_.forward(), mark - sight_.eye());
      const float allowed = std::max(math::atan((head ? 0.12f : 0.22f) / std::max(s->distance, 0.5f)) * kRad2Deg, 0.25f);
      // A knife strikes only within its reach.
      const float reach = melee_ ? meleeReach_ : Sight::kSightRange + 30;
      fire = error <= allowed && sight_.underCrosshair(reach) == target_.get();
    }
  }
  if (fire) firedAt_ = now;
  hands.hold(keys_.fire, fire);
}

const WeaponBehavior* MissionPlayer::heldWeapon() const {
  const PlayerWeapons* weapons = sight_.body() ? sight_.body()->getComponentInParent<PlayerWeapons>() : nullptr;
  if (!weapons) weapons = engine_.findFirst<PlayerWeapons>();
  if (!weapons || weapons->currentWeapon < 0 || weapons->currentWeapon >= PlayerWeapons::kEntries) return nullptr;
  const SceneObject* o = weapons->weaponOrder[static_cast<std::size_t>(weapons->currentWeapon)].get();
  return o ? o->getComponent<WeaponBehavior>() : nullptr;
}

bool MissionPlayer::gunLeft() const {
  const PlayerWeapons* weapons = engine_.findFirst<PlayerWeapons>();
  if (!weapons) return false;
  return std::any_of(weapons->weaponOrder.begin(), weapons->weaponOrder.end(), [&](const Ref<SceneObject>& o) {
    const WeaponBehavior* w = o ? o->getComponent<WeaponBehavior>() : nullptr;
    return w && w->carried && !w->melee && !dry_.contains(keyOf(*w));
  });
}

void MissionPlayer::handleWeapon(BotHands& hands, const HudReading& hud) {
  const double now = engine_.timeExact();
  // What the view shows in its hands: a knife is a knife, whatever the ammo read-out says.
  const WeaponBehavior* held = heldWeapon();
  melee_ = held && held->melee;
  if (melee_) {
    meleeReach_ = held->range;
    // A gun with rounds is the better choice while it has one it has not emptied.
    if (gunLeft() && now - switchedAt_ > 1) hands.tap(keys_.next), switchedAt_ = now;
    return;
  }
  if (hud.magazineSize < 0) return;
  // Empty hands read 0/0: a weapon is the better choice.
  if (hud.magazineSize == 0) {
    if (now - switchedAt_ > 1) hands.tap(keys_.next), switchedAt_ = now;
    return;
  }
  if (hud.magazine == 0) {
    if (emptySince_ < 0) {
      emptySince_ = now;
      hands.tap(keys_.reload);
    } else if (now - emptySince_ > 4 && now - switchedAt_ > 2) {
      if (held) dry_.insert(keyOf(*held));
      hands.tap(keys_.next);  // no more rounds for this one
      switchedAt_ = now;
      emptySince_ = -1;
    }
    return;
  }
  emptySince_ = -1;
  if (held) dry_.erase(keyOf(*held));
  // Topped up between fights.
  if (!target_ && hud.magazine < hud.magazineSize / 2 && now - reloadAt_ > 3) {
    hands.tap(keys_.reload);
    reloadAt_ = now;
  }
}

void MissionPlayer::checkStuck(BotHands& hands) {
  const double now = engine_.timeExact();
  if (now - lastPlaceTime_ < 1.0) return;
  const Vec3 feet = sight_.feet();
  const bool meaning = goal_.has_value();
  if (meaning && distance(feet, lastPlace_) < 0.4f) {
    ++stuck_;
    if (stuck_ == 1) hands.tap(keys_.jump);
    if (stuck_ >= 3) {
      std::erase_if(blocked_, [&](const GivenUp& b) { return b.until <= now; });
      blocked_.push_back({feet + flat(sight_.forward()).normalized() * 0.5f, now + kGiveUpFor});
      giveUpGoal();
      stuck_ = 0;
    }
  } else {
    stuck_ = 0;
  }
  lastPlace_ = feet;
  lastPlaceTime_ = now;
}

}  // namespace vantor
