#pragma once
// What the bot sees and hears of a mission, and nothing more: its own view
// (the main camera) and where it stands, the soldiers and health kits in
// its field of view with nothing in between, what lies under the crosshair,
// and the sounds it hears with where they come from. A soldier's side is
// told by his uniform (the renderer's colour for his faction), and a friend
// seen firing at the player counts as a foe from then on; hit points,
// alertness, targets and routines stay hidden. What it hears depends on its
// ears (skill.h): the bot's own exact ones, or a person's.
//
// The NPC registry serves only as the list of soldiers to look for: one is
// seen when he stands in the view with a clear line to his head or body.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "bot/skill.h"

namespace vantor {

class NavMesh;
class PhysicsWorld;

/// A key for a scene object or component that no later one reuses.
std::uint64_t keyOf(const Handled& h);

struct SeenSoldier {
  Ref<SceneObject> object;  // the soldier (the object of his character damage)
  Vec3 feet{};
  Vec3 head{};              // the centre of his head
  Vec3 chest{};
  bool friendly = false;
  float distance = 0;       // from the eye
  bool headShown = false;   // nothing hides his head (at the last look)
  bool chestShown = false;
  /// Where to aim: the head when it shows and he is near enough (or it is all
  /// that shows), else the chest.
  Vec3 mark(float headRange) const { return headShown && (distance < headRange || !chestShown) ? head : chest; }
  bool markIsHead(float headRange) const { return headShown && (distance < headRange || !chestShown); }
};

struct SeenKit {
  Ref<SceneObject> object;
  Vec3 ground{};            // a spot on its floor where a player standing touches its trigger
};

struct HeardSound {
  Vec3 position{};          // where it seems to come from
  double time = 0;          // game time it was heard
  Ref<SceneObject> soldier;  // the soldier it came from, when the ear can tell (the bot's own ear only)
  float misjudged = 1;       // how far off a person's judgement of its distance is
};

class Sight {
 public:
  static constexpr float kSightRange = 120;   // farthest soldier it makes out
  static constexpr float kHearingRange = 45;  // farthest sound it hears

  explicit Sight(Engine& engine);

  /// A new mission: the player's body and view are looked up again.
  void begin();
  /// The player and the view are there.
  bool ready() const;

  // ---- its own body and view ----
  Vec3 eye() const;
  Vec3 forward() const;
  Vec3 feet() const;
  /// The view's heading, degrees clockwise from +z seen from above, and its pitch (up positive).
  float yaw() const;
  float pitch() const;
  /// The view's half angles, degrees, across and up.
  float halfWidth() const;
  float halfHeight() const;
  const SceneObject* body() const { return player_.get(); }

  // ---- looking ----
  /// Looks: the soldiers and kits in view now (replacing the last look).
  void look();
  const std::vector<SeenSoldier>& soldiers() const { return soldiers_; }
  /// Kits seen and not yet gone, remembered where they were seen.
  const std::vector<SeenKit>& kits() const { return kits_; }
  /// The soldier `who` if he is in view now, refreshed (nullptr otherwise).
  const SeenSoldier* see(const SceneObject* who);
  /// Whether `p` lies in the view within `range`.
  bool inView(Vec3 p, float range) const;
  /// Whether nothing but `target` (or nothing at all, when it is null) lies on the line from the eye to `to`.
  bool clearLine(Vec3 to, const SceneObject* target) const;
  /// The soldier whose body the crosshair lies on within `range`, when no wall or other soldier comes first.
  const SceneObject* underCrosshair(float range) const;

  // ---- listening ----
  /// Hears what sounds now (call every frame: gunshots are short), with the ears of `skill`.
  void listen(const SkillProfile& skill, Random& random);
  /// Sounds heard since game time `since`, the latest of each source.
  std::vector<HeardSound> heardSince(double since) const;

  /// Where a player stands to pick `kit` up: a spot of `mesh` from which his
  /// upright body touches the kit's trigger (on the trigger's floor).
  static Vec3 reachOf(const SceneObject& kit, const NavMesh* mesh);
  /// The soldier a collider's object belongs to, or nullptr.
  static SceneObject* soldierOf(SceneObject* part);

 private:
  bool own(const SceneObject& o) const;
  bool seeSoldier(SceneObject& soldier, SeenSoldier& out) const;
  Vec3 headOf(SceneObject& soldier);

  /// Where the soldier of `s` stands now: his feet, head and chest, and how far off his head is.
  void measure(SeenSoldier& s);

  Engine& engine_;
  PhysicsWorld& physics_;
  Ref<SceneObject> player_;
  std::vector<SeenSoldier> soldiers_;
  std::vector<SeenKit> kits_;
  std::map<std::uint64_t, Ref<SceneObject>> heads_;  // each soldier's head, by soldier
  std::map<std::uint64_t, HeardSound> heard_;  // the latest sound of each source
  std::set<std::uint64_t> turned_;  // soldiers in a friend's uniform seen firing at the player
  /// Whether `soldier` is firing at the player now, as the view shows it (a muzzle flash, the rifle this way).
  bool firesAtMe(SceneObject& soldier) const;
};

}  // namespace vantor
