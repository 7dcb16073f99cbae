#include "bot/sight.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer.h"
#include "platform/engine/camera.h"
#include "platform/engine/math_functions.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/npc_registry.h"

namespace vantor {

namespace {
constexpr const char* kKitTag = "HeathKit";
constexpr float kEyeHeight = 1.6f;  // of a soldier whose head cannot be made out
constexpr float kPlayerRadius = 0.4f;  // the player's body, for what it touches
constexpr float kPlayerHeight = 2.0f;
}  // namespace

// Slot in the high half, generation in the low: slot 3, generation 7 gives 0x0000000300000007.
// With the generation in the key, a new object in a reused slot does not inherit the old one's
// cached head or sound.
std::uint64_t keyOf(const Handled& h) {
  return (static_cast<std::uint64_t>(h.handleId().slot) << 32) | h.handleId().gen;
}

Sight::Sight(Engine& engine) : engine_(engine), physics_(engine.system<PhysicsWorld>()) {}

void Sight::begin() {
  FPSPlayer* body = engine_.findFirst<FPSPlayer>();
  player_ = body ? &body->object() : nullptr;
  soldiers_.clear();
  kits_.clear();
  heads_.clear();
  heard_.clear();
  turned_.clear();
}

bool Sight::ready() const { return player_ && engine_.mainCamera(); }

// Without a camera this falls back to standing height above the feet, and feet() in turn to the
// origin, so callers that need real positions check ready() first.
Vec3 Sight::eye() const {
  const Camera* c = engine_.mainCamera();
  return c ? c->transform().position() : feet() + Vec3{0, kEyeHeight, 0};
}

Vec3 Sight::forward() const {
  const Camera* c = engine_.mainCamera();
  return c ? c->transform().forward() : Vec3::forward();
}

Vec3 Sight::feet() const {
  const SceneObject* p = player_.get();
  return p ? p->transform().position() : Vec3{};
}

float Sight::yaw() const {
  const Vec3 f = forward();
  return math::atan2(f.x, f.z) * kRad2Deg;
}

float Sight::pitch() const { return math::asin(std::clamp(forward().y, -1.0f, 1.0f)) * kRad2Deg; }

float Sight::halfHeight() const {
  const Camera* c = engine_.mainCamera();
  return (c ? c->fieldOfView : 60.0f) * 0.5f;
}

float Sight::halfWidth() const {
  const Vec2 screen = Input::of(engine_).screenSize();
  const float aspect = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
  return math::atan(math::tan(halfHeight() * kDeg2Rad) * aspect) * kRad2Deg;
}

bool Sight::own(const SceneObject& o) const {
  const SceneObject* p = player_.get();
  return p && o.transform().isChildOf(p->transform());
}

// A ray hits a body part's collider, so the soldier is found by going up to the CharacterDamage.
// Walls and other scenery give nullptr.
SceneObject* Sight::soldierOf(SceneObject* part) {
  if (!part) return nullptr;
  CharacterDamage* d = part->getComponentInParent<CharacterDamage>();
  return d ? &d->object() : nullptr;
}

bool Sight::inView(Vec3 p, float range) const {
  const Vec3 to = p - eye();
  const float d = to.length();
  if (d > range) return false;
  if (d < 0.5f) return true;
  const Vec3 f = forward();
  // Across and up against the view's own axes.
  const Vec3 flat = Vec3{f.x, 0, f.z}.normalized();
  const Vec3 right = cross(Vec3::up(), flat).normalized();
  const float across = math::atan2(std::abs(dot(to, right)), std::max(dot(to, f), 1e-4f)) * kRad2Deg;
  const float up = std::abs(math::asin(std::clamp(to.y / d, -1.0f, 1.0f)) * kRad2Deg - pitch());
  return dot(to, f) > 0 && across <= halfWidth() && up <= halfHeight();
}

bool Sight::clearLine(Vec3 to, const SceneObject* target) const {
  const Vec3 from = eye();
  const Vec3 d = to - from;
  const float length = d.length();
  if (length < 1e-3f) return true;
  // The first hit that is not the player's own body decides, which relies on hits coming nearest
  // first. The ray runs 0.05 past the point so that a surface right at it is still met.
  for (const RaycastHit& h : physics_.raycastAll(from, d, length + 0.05f)) {
    SceneObject* o = h.object();
    if (!o || own(*o)) continue;
    if (target && soldierOf(o) == target) return true;
    // Anything else on the way, soldier or wall, hides the point; the far end itself may be touched.
    return h.distance >= length - 0.05f && !target;
  }
  return true;
}

// Whatever is hit first settles it: a wall in front of a soldier yields nullptr. Friend and foe
// are not told apart here.
const SceneObject* Sight::underCrosshair(float range) const {
  for (const RaycastHit& h : physics_.raycastAll(eye(), forward(), range)) {
    SceneObject* o = h.object();
    if (!o || own(*o)) continue;
    return soldierOf(o);
  }
  return nullptr;
}

Vec3 Sight::headOf(SceneObject& soldier) {
  const std::uint64_t key = keyOf(soldier);
  auto it = heads_.find(key);
  if (it == heads_.end()) {
    Ref<SceneObject> head;
    soldier.visit([&](SceneObject& part) {
      if (HitZone* z = part.getComponent<HitZone>(); z && z->isHead()) head = &part;
      return !head;
    });
    // Cached even when no head was found, so the parts are searched once per soldier; an empty or
    // dead reference falls through to the fixed height below.
    it = heads_.emplace(key, head).first;
  }
  if (SceneObject* h = it->second.get()) return h->transform().position();
  return soldier.transform().position() + Vec3{0, kEyeHeight, 0};
}

void Sight::measure(SeenSoldier& s) {
  SceneObject& soldier = *s.object;
  s.feet = soldier.transform().position();
  s.head = headOf(soldier);
  // With the head 1.6 above the feet, the chest lies at 1.04.
  s.chest = s.feet + (s.head - s.feet) * 0.65f;
  s.distance = distance(eye(), s.head);
}

// Reads the head and chest that measure() fills in, so that has to run first. The two are tested
// separately because cover may hide one and not the other.
bool Sight::seeSoldier(SceneObject& soldier, SeenSoldier& out) const {
  out.headShown = inView(out.head, kSightRange) && clearLine(out.head, &soldier);
  out.chestShown = inView(out.chest, kSightRange) && clearLine(out.chest, &soldier);
  return out.headShown || out.chestShown;
}

void Sight::look() {
  soldiers_.clear();
  if (!ready()) return;
  if (NPCRegistry* registry = NPCRegistry::find(engine_)) {
    for (const Ref<NPCAgent>& r : registry->Npcs) {
      NPCAgent* agent = r.get();
      if (!agent || !agent->object().activeInHierarchy()) continue;
      SceneObject& soldier = agent->object();
      SeenSoldier s;
      s.object = &soldier;
      measure(s);
      if (!seeSoldier(soldier, s)) continue;
      // The uniform tells the side; a friend seen firing this way shows he is none.
      const std::uint64_t key = keyOf(soldier);
      if (agent->factionNum == 1 && !turned_.contains(key) && firesAtMe(soldier)) turned_.insert(key);
      s.friendly = agent->factionNum == 1 && !turned_.contains(key);
      soldiers_.push_back(s);
    }
  }
  // Stable: std::sort leaves ties in an order of its standard library's own,
  // another in the browser build.
  std::stable_sort(soldiers_.begin(), soldiers_.end(),
                   [](const SeenSoldier& a, const SeenSoldier& b) { return a.distance < b.distance; });

  // Kits: those seen stay known until it sees them gone (taken by someone, or never there): one
  // taken out of view stays on its map until it looks at the spot again.
  const NavMesh* mesh = engine_.system<NavigationSystem>().navMesh();
  std::erase_if(kits_, [&](const SeenKit& k) {
    if (k.object && k.object->activeInHierarchy()) return false;
    const Vec3 shown = k.ground + Vec3{0, 0.4f, 0};
    return distance(feet(), k.ground) < 1.0f || (inView(shown, 40) && clearLine(shown, nullptr));
  });
  for (SceneObject* kit : engine_.findAllWithTag(kKitTag)) {
    if (!kit->activeInHierarchy()) continue;
    if (std::any_of(kits_.begin(), kits_.end(), [&](const SeenKit& k) { return k.object.get() == kit; })) continue;
    const Vec3 shown = kit->transform().position() + Vec3{0, 0.4f, 0};
    if (inView(shown, 40) && clearLine(shown, nullptr)) kits_.push_back({kit, reachOf(*kit, mesh)});
  }
}

Vec3 Sight::reachOf(const SceneObject& kit, const NavMesh* mesh) {
  const Vec3 at = kit.transform().position();
  // The pick-up is the kit's trigger (a dropped kit's lies under it): a spot on the mesh where
  // a player standing upright touches it, so on the trigger's floor and not the one above or below.
  const SphereCollider* trigger = nullptr;
  for (const auto& c : kit.components())
    if (const auto* s = dynamic_cast<const SphereCollider*>(c.get()); s && s->isTrigger) trigger = s;
  if (!mesh) return at;
  if (trigger) {
    const Vec3 centre = kit.transform().transformPoint(trigger->center);
    const Vec3 scale = kit.transform().lossyScale();
    const float radius = trigger->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float reach = radius + kPlayerRadius;
    // From the trigger's level down a body's height: the highest floor that touches it.
    for (float down = -radius; down <= kPlayerHeight + radius; down += 0.25f) {
      const NavPoint p = mesh->nearest(centre - Vec3{0, down, 0}, {reach, 0.2f, reach});
      if (!p.found) continue;
      const Vec3 low = p.point + Vec3{0, kPlayerRadius, 0}, high = p.point + Vec3{0, kPlayerHeight - kPlayerRadius, 0};
      const float y = std::clamp(centre.y, low.y, high.y);
      if (distance(Vec3{p.point.x, y, p.point.z}, centre) < reach - 0.05f) return p.point;
    }
  }
  const NavPoint p = mesh->nearest(at, {1.5f, 4.0f, 1.5f});
  return p.found ? p.point : at;
}

bool Sight::firesAtMe(SceneObject& soldier) const {
  // His muzzle flashes (a shot just now) with his rifle pointed at the player.
  const NPCAttack* gun = soldier.getComponentInChildren<NPCAttack>();
  if (!gun || engine_.timeExact() - gun->lastFireTime > 0.25) return false;
  const Vec3 to = eye() - soldier.transform().position();
  const Vec3 facing = soldier.transform().forward();
  return angleBetween(Vec3{facing.x, 0, facing.z}, Vec3{to.x, 0, to.z}) < 12;
}

// Refreshes positions and distance only; headShown, chestShown and the sorting still date from the
// last look(). The pointer is good until the next one.
const SeenSoldier* Sight::see(const SceneObject* who) {
  for (SeenSoldier& s : soldiers_) {
    if (s.object.get() != who) continue;
    measure(s);
    return &s;
  }
  return nullptr;
}

void Sight::listen(const SkillProfile& skill, Random& random) {
  if (!ready()) return;
  const Vec3 ear = eye();
  const double now = engine_.timeExact();
  const AudioListener* listener = engine_.findFirst<AudioListener>();
  const float master = listener ? listener->volume : 1.0f;
  // The quietest a person makes out: a full-volume sound at the hearing range.
  const float faintest = distanceGain(kHearingRange, 1, 500, AudioRolloff::Logarithmic);
  engine_.system<AudioSystem>().forEachSounding([&](const AudioSource& s) {
    const SceneObject& o = s.object();
    // Only sounds that come from a place in the mission: not the player's own, not the music or the menu's.
    if (s.spatialBlend <= 0 || o.keptAcrossLoads() || own(o)) return;
    // Of those, what a soldier makes (shots, steps, shouts), as anyone tells them from birds, wind
    // and doors; a door sliding tells nothing of who opened it.
    SceneObject* soldier = soldierOf(const_cast<SceneObject*>(&o));
    if (!soldier) return;
    const Vec3 at = o.transform().position();
    const float d = distance(at, ear);
    if (!skill.humanHearing) {
      if (d > kHearingRange) return;
      HeardSound& h = heard_[keyOf(s)];
      h.position = at;
      h.time = now;
      h.soldier = soldier;
      return;
    }
    // A person: nothing from a muted sound, and of the rest its direction and how loud it is.
    const float loudness = s.mute ? 0.0f : s.volume * master * distanceGain(d, s.minDistance, s.maxDistance, s.rolloff);
    if (loudness < faintest || d < 1e-3f) return;
    HeardSound& h = heard_[keyOf(s)];
    // A new sound is judged afresh: as far as a full-volume sound that loud would be, give or take.
    if (now - h.time > 0.5) h.misjudged = random.range(1 - skill.hearingError, 1 + skill.hearingError);
    float lo = 0.5f, hi = kHearingRange * 2;
    for (int i = 0; i < 20; ++i) {
      const float mid = (lo + hi) * 0.5f;
      (distanceGain(mid, 1, 500, AudioRolloff::Logarithmic) > loudness ? lo : hi) = mid;
    }
    const float judged = std::min(lo * h.misjudged, kHearingRange);
    h.position = ear + (at - ear) * (judged / d);
    h.position.y = feet().y;
    h.time = now;
    h.soldier.reset();  // a sound does not say who made it
  });
}

std::vector<HeardSound> Sight::heardSince(double since) const {
  std::vector<HeardSound> out;
  for (const auto& [key, h] : heard_)
    if (h.time >= since) out.push_back(h);
  // Sounds of one moment keep their sources' order in every build.
  std::stable_sort(out.begin(), out.end(), [](const HeardSound& a, const HeardSound& b) { return a.time > b.time; });
  return out;
}

}  // namespace vantor
