#include "bot/explorer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "bot/sight.h"
#include "platform/nav/nav_mesh.h"

namespace vantor {

namespace {
constexpr float kFloorStep = 1.5f;     // between heights at which floors are looked for
constexpr std::size_t kViewChecks = 24;  // line-of-sight tests per update
constexpr double kBlockedFor = 30;     // seconds an unreachable place is left alone
}  // namespace

void Explorer::map(const NavMesh* mesh) {
  places_.clear();
  cursor_ = 0;
  discoveries_ = 0;
  if (!mesh) return;
  const Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
  for (float y = lo.y; y <= hi.y + kFloorStep; y += kFloorStep)
    for (float x = lo.x + kSpacing * 0.5f; x <= hi.x; x += kSpacing)
      for (float z = lo.z + kSpacing * 0.5f; z <= hi.z; z += kSpacing) {
        NavPoint p = mesh->nearest({x, y, z}, {kSpacing * 0.5f, kFloorStep * 0.5f, kSpacing * 0.5f});
        if (!p.found) continue;
        const bool near = std::any_of(places_.begin(), places_.end(), [&](const Place& q) {
          return distance(q.at, p.point) < kSpacing * 0.6f;
        });
        if (!near) places_.push_back({p.point});
      }
}

void Explorer::update(Sight& sight) {
  const Vec3 feet = sight.feet();
  for (Place& p : places_)
    if (!p.visited && distance(p.at, feet) < kVisitedWithin) {
      // Walking up to a place already seen finds nothing new: a walk round a map seen
      // whole is no progress (else a try whose last foe is out of reach would never end).
      if (!p.seen) ++discoveries_;
      p.visited = p.seen = true;
    }
  // A few views a time, round the list, so that a large map costs little per update.
  std::size_t checked = 0;
  for (std::size_t n = 0; n < places_.size() && checked < kViewChecks; ++n) {
    Place& p = places_[cursor_];
    cursor_ = (cursor_ + 1) % places_.size();
    if (p.seen) continue;
    const Vec3 shown = p.at + Vec3{0, 0.5f, 0};
    if (!sight.inView(shown, kSeenWithin)) continue;
    ++checked;
    if (sight.clearLine(shown, nullptr)) p.seen = true, ++discoveries_;
  }
}

bool Explorer::allSeen(double now) const {
  // A blocked place counts as seen only until its block runs out; if still unseen then, the bot
  // goes back from walking to looking.
  return std::all_of(places_.begin(), places_.end(), [&](const Place& p) { return p.seen || p.blockedUntil > now; });
}

bool Explorer::done(Vec3 at, double now) const {
  const bool walking = allSeen(now);
  for (const Place& p : places_)
    if (distance(p.at, at) < 0.01f) return walking ? p.visited : p.seen;
  // A spot that is not on the map counts as done, so the caller moves on.
  return true;
}

std::optional<Vec3> Explorer::next(Vec3 from, double now) {
  const bool walking = allSeen(now);
  const Place* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Place& p : places_) {
    if (p.blockedUntil > now) continue;
    if (walking ? p.visited : p.seen) continue;
    // A place on another floor is farther than it looks from above.
    const float d = distance(p.at, from) + std::abs(p.at.y - from.y) * 3;
    if (d < bestDistance) bestDistance = d, best = &p;
  }
  if (!best) return std::nullopt;
  return best->at;
}

void Explorer::unreachable(Vec3 place, double now) {
  for (Place& p : places_)
    if (distance(p.at, place) < 0.01f) p.blockedUntil = now + kBlockedFor;
}

void Explorer::forgetVisits() {
  // Seen marks and blocks stay, so the new round is for walking only.
  for (Place& p : places_) p.visited = false;
}

std::size_t Explorer::seenCount() const {
  return static_cast<std::size_t>(std::count_if(places_.begin(), places_.end(), [](const Place& p) { return p.seen; }));
}

}  // namespace vantor
