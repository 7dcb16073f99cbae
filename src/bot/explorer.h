#pragma once
// The bot's map of a mission, as a player learns one: places spread over
// the navigation mesh (every floor of it), each marked once it has been in
// view from near enough, and again once the bot has stood there. It picks
// the next place to go: the nearest one not yet seen, and once every place
// has been seen, the nearest one not yet walked to (a story point is reached
// by walking there). Places it could not reach are left alone for a while.

#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace vantor {

class NavMesh;
class Sight;

class Explorer {
 public:
  static constexpr float kSpacing = 4;       // between places, units
  static constexpr float kSeenWithin = 18;   // a place in view this near counts as seen
  static constexpr float kVisitedWithin = 2;

  /// Lays out the places over `mesh` (none without a mesh).
  void map(const NavMesh* mesh);
  /// Marks what the view shows now and where the bot stands.
  void update(Sight& sight);
  /// The next place to go from `from`, or nullopt when every place is done
  /// or out of reach for now.
  std::optional<Vec3> next(Vec3 from, double now);
  /// The place last handed out could not be reached: left alone for a while.
  void unreachable(Vec3 place, double now);
  /// Whether the place at `at` needs nothing more in the current round
  /// (seen while places are unseen, walked to after that).
  bool done(Vec3 at, double now) const;
  /// Starts over with walking: every place is to be visited again.
  void forgetVisits();

  std::size_t places() const { return places_.size(); }
  std::size_t seenCount() const;
  /// Places seen (or walked to unseen) for the first time so far; walking to places seen adds nothing.
  std::size_t discoveries() const { return discoveries_; }

 private:
  struct Place {
    Vec3 at;
    bool seen = false;
    bool visited = false;
    double blockedUntil = -1;
  };
  bool allSeen(double now) const;
  std::vector<Place> places_;
  std::size_t cursor_ = 0;
  std::size_t discoveries_ = 0;  // where the last update left off checking views
};

}  // namespace vantor
