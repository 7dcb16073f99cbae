#pragma once
// The crowd: where every navigation agent stands and how it moves, and the
// capsule movers (the player) among them, so that a walking agent steps
// round the others instead of through them.
//
//   Vec3 v = crowd.avoid(slot, position, wantedVelocity, radius, maxSpeed);
//
// Each moving agent looks a short time ahead for the nearest one it would
// meet: it turns aside (both sides of a meeting keep to their right, so
// they pass), slows when the way is tight, and moves out of any overlap. It
// is local steering only; the agent's path stays its guide. Standing agents
// and the player do not give way: the walkers go round them. Everyone is
// seen where the frame found them, so the order agents move in changes nothing.
//
// Steering alone cannot keep a crowd that presses toward one place from
// squeezing into itself, so once a frame, after everyone moved, the bodies
// that overlap are pushed apart (separate()): a walker gives way to whoever
// stands and to the player, two walkers (or two standing) share the push,
// and every push stays on the mesh. Those at the back of a queue keep
// pressing and are held where they touch: they queue, or wait.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"

namespace vantor {

class Engine;
class NavAgent;

class NavCrowd {
 public:
  /// How far ahead (seconds) a walker looks for others in its way.
  static constexpr float kHorizon = 0.4f;
  /// Room kept between two bodies, units.
  static constexpr float kGap = 0.05f;

  explicit NavCrowd(Engine& engine) : engine_(engine) {}

  /// Enters `agent` (until it leaves); returns its slot.
  std::uint32_t join(NavAgent& agent);
  void leave(std::uint32_t slot);
  /// The agent's size and velocity as the others see them (from the next frame on).
  void set(std::uint32_t slot, float radius, Vec3 velocity);

  /// The velocity (y kept) that takes the agent in `slot` at `position`
  /// toward `wanted` without meeting the others; `wanted` itself when nobody
  /// is in the way.
  Vec3 avoid(std::uint32_t slot, Vec3 position, Vec3 wanted, float radius, float maxSpeed);

  /// The last avoid() of `slot` held it back from a step into someone (it
  /// should look again next frame: the one in front may move on, or in).
  bool pressing(std::uint32_t slot) const { return slot < members_.size() && members_[slot].pressing; }

  /// Pushes apart the bodies that overlap (once a frame, late, by the
  /// navigation system; nothing in a held frame).
  void separate();

  std::size_t size() const { return members_.size() - free_.size(); }

 private:
  struct Member {
    NavAgent* agent = nullptr;  // null: a free slot
    Vec3 velocity{};
    float radius = 0;
    bool pressing = false;
    std::uint16_t pressFrames = 0;  // grows while it is held back, shrinks while not
    Vec3 makeWay{};                 // the step aside asked of it this frame
    Vec3 makeWayOn{};               // the step on (the asker's way), where aside is taken
    bool otherSide = false;         // its last step aside met a wall: it steps the other way
    bool unsettled = false;         // came in, or was pushed, since the last separate()
    bool crowded = true;            // its last look found someone near
  };
  // One body as the frame found it, in the cells' order.
  struct Seen {
    float x, z, vx, vz, radius;
    std::uint32_t slot;  // ~0 for a mover
  };
  // Where everyone stands at the start of the frame, by cells of a grid over
  // the lot (rebuilt once per frame).
  void look();
  // Visits (by its index in seen_) everyone in the cells within `reach` of (x, z).
  template <class Visit>
  void around(float x, float z, float reach, const Visit& visit) const {
    int cx0 = std::max(0, static_cast<int>(std::floor((x - reach - originX_) / cell_)));
    int cx1 = std::min(columns_ - 1, static_cast<int>(std::floor((x + reach - originX_) / cell_)));
    int cz0 = std::max(0, static_cast<int>(std::floor((z - reach - originZ_) / cell_)));
    int cz1 = std::min(rows_ - 1, static_cast<int>(std::floor((z + reach - originZ_) / cell_)));
    for (int cz = cz0; cz <= cz1; ++cz) {
      auto row = static_cast<std::size_t>(cz * columns_);
      for (std::uint32_t j = cellStart_[row + static_cast<std::size_t>(cx0)],
                         end = cellStart_[row + static_cast<std::size_t>(cx1) + 1];
           j < end; ++j)
        visit(j);
    }
  }

  Engine& engine_;
  std::vector<Member> members_;  // by slot
  std::vector<std::uint32_t> free_;
  std::uint64_t lookedAt_ = ~std::uint64_t{0};  // the frame of the last look
  std::vector<Seen> seen_;
  std::vector<std::uint32_t> cellStart_;  // first of each cell in seen_, and one past the last
  std::vector<std::uint32_t> cellOf_;     // scratch: the cell of each body before sorting
  std::vector<Seen> unsorted_;
  std::vector<float> pushX_, pushZ_;      // scratch of separate(): each body's push, in seen_'s order
  std::vector<std::uint8_t> held_;        // scratch of separate(): it gives way no more
  std::vector<float> ahead_;              // scratch of separate(): way left to go
  std::vector<std::uint32_t> active_, next_;  // scratch of separate(): bodies looked round, this round and next
  std::vector<std::uint32_t> touched_;        // scratch of separate(): bodies pushed this round
  std::vector<std::uint8_t> inRound_;         // scratch of separate(): in active_
  float originX_ = 0, originZ_ = 0, cell_ = 2, largest_ = 0, fastest_ = 0;
  int columns_ = 0, rows_ = 0;
};

}  // namespace vantor
