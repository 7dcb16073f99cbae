#pragma once
// A navigation agent: moves its object over the scene's navigation mesh.
//
//   agent.speed = 5;
//   if (agent.isOnNavMesh() && agent.setDestination(goal)) agent.resume();
//
// Every frame (while it has a path and is not stopped) it walks its object
// along the path's corners, speeding up by `acceleration` toward `speed` and
// braking so that it stops at the end, and turns the object toward where it
// goes at `angularSpeed`, easing into the new heading. It stands on the real
// surface the mesh was built from. The path is worked out at once by
// setDestination. When something else moves the object, the agent plans
// again from there. Placed off the mesh it does nothing; pushed off it once
// it stood on it, it walks straight back to the nearest point of the mesh
// (within NavMesh::kSearchExtents) and goes on to its goal from there, or,
// with no mesh near, stands lost (lost()) until it is put back.
//
// Agents keep clear of each other and of capsule movers (the player): a
// walker steps round whoever is in its way (nav_crowd.h), staying on the
// mesh, and plans again when a wall stops it off its path.
//
// Doors and barriers (nav_blocker.h): a walker stops before a shut door on
// its path and waits there, its path kept, until the door opens. When a
// barrier rises or falls, agents on the move, and those whose last path
// ended short of their goal, plan again to that goal.

#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/nav/nav_mesh.h"

namespace vantor {

class ClassRegistry;
class NavigationSystem;

class NavAgent : public Component {
 public:
  float speed = 3.5f;           // top speed, units/s
  float acceleration = 8;       // units/s²; also the braking rate
  float angularSpeed = 120;     // turn rate, degrees/s
  float radius = 0.5f;          // the agent's size (perception casts scale with it)
  float height = 2;
  float stoppingDistance = 0;   // the path counts as used up this near the end
  bool autoBraking = true;      // slow down before the end instead of overshooting
  bool updateRotation = true;   // turn the object toward the direction of travel

  /// The object's position lies on or near the navigation mesh.
  bool isOnNavMesh();
  /// Plans a path to the point of the mesh nearest to `target`. False (and
  /// no path) when the agent or the target is off the mesh.
  bool setDestination(Vec3 target);
  /// The end of the current (or last) path.
  Vec3 destination() const { return destination_; }
  /// Stops moving and clears the path (hasPath() turns false).
  void stop();
  /// Moves again (along a path set since the stop).
  void resume() { stopped_ = false; }
  bool isStopped() const { return stopped_; }
  /// A path is set and not used up yet (the way back onto the mesh counts).
  bool hasPath() const { return hasPath_ || returning_; }
  /// Pushed off the mesh it stood on, with no mesh near enough to walk back to.
  bool lost() const { return lost_; }
  /// Walking back onto the mesh after a push off it.
  bool returning() const { return returning_; }
  /// Distance left along the path; 0 without one.
  float remainingDistance() const;
  /// Velocity of the last frame's move, units/s.
  Vec3 velocity() const { return velocity_; }
  /// Moves the object onto the mesh point nearest to `position`, dropping the path.
  bool warp(Vec3 position);
  /// Pushed aside by the crowd toward `to`: it moves over the mesh (its
  /// edges hold it) and keeps its path.
  void shove(Vec3 to);
  /// Corners still ahead, the end last.
  std::vector<Vec3> pathCorners() const {
    return {path_.corners.begin() + static_cast<long>(next_), path_.corners.end()};
  }

  void onEnable() override;
  void onFrame() override;
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(NavAgent::speed))
        .field(VANTOR_FIELD(NavAgent::acceleration))
        .field(VANTOR_FIELD(NavAgent::angularSpeed))
        .field(VANTOR_FIELD(NavAgent::radius))
        .field(VANTOR_FIELD(NavAgent::height))
        .field(VANTOR_FIELD(NavAgent::stoppingDistance))
        .field(VANTOR_FIELD(NavAgent::autoBraking))
        .field(VANTOR_FIELD(NavAgent::updateRotation));
    c.op("Stop", &NavAgent::stop).op("Resume", &NavAgent::resume);
  }

 private:
  const NavMesh* mesh();
  // Plans from where the object stands to `target`: the goal, or (planning
  // again on the way) the current path's end, which leaves short_ as it was.
  bool plan(Vec3 target, bool toGoal);
  Vec3 onMeshExtents() const;
  // Where the object stands on the mesh (its polygon), if it does.
  NavPoint standing(const NavMesh& m, Vec3 at);
  void clearPath();
  void face(Vec3 moved, float dt);
  // Walks toward corner `next` from now on (and knows the length past it).
  void walkTo(std::size_t next);
  // Off the mesh at `at` after standing on it: the way back, or lost. True
  // when it has a way back.
  bool findWayBack(const NavMesh& m, Vec3 at);
  // A frame of the straight walk back onto the mesh.
  void walkBack(float dt);

  bool stopped_ = false;
  bool hasPath_ = false;
  Vec3 destination_{};
  NavPath path_;          // the whole path, start first (its memory kept for the next)
  std::size_t next_ = 0;  // corner being walked to
  float beyond_ = 0;      // the path's length past corner next_
  std::size_t beyondFor_ = ~std::size_t{0};  // the corner beyond_ was measured from
  Vec3 pos_{};            // position on the mesh
  std::uint32_t polygon_ = 0;        // the mesh polygon under pos_
  const NavMesh* polygonMesh_ = nullptr;  // the mesh polygon_ belongs to
  bool offPath_ = false;  // stepped aside: walks on the mesh to the next corner
  float plannedAt_ = -1;  // game time of the last plan
  Vec3 written_{};        // object position as last set by the agent
  float currentSpeed_ = 0;
  Vec3 velocity_{};
  Vec3 heading_{};        // the way it faces, easing toward the way it goes
  Vec3 faced_{};          // the heading it turned to the end, and the rotation that left
  Quat facedRotation_{};
  float lagFor_ = -1, lag_ = 0;              // the heading's lag for a frame of lagFor_ seconds
  float easeRateFor_ = -1, easeCos_ = 1;     // turns whose quaternions' dot is over easeCos_ ease out
  std::uint32_t crowdSlot_ = ~0u;
  std::uint8_t lookIn_ = 0;  // frames until it looks for others in its way again
  Vec3 aside_{};             // the step aside the last look found (zero: none)
  Vec3 goal_{};              // the point asked for by the last setDestination
  bool short_ = false;       // the last path ends short of the goal
  bool everOnMesh_ = false;  // it has stood on the mesh
  bool returning_ = false;   // walking straight back onto the mesh, to back_
  bool lost_ = false;        // off the mesh with none near
  bool goalAfterReturn_ = false;  // goes on to goal_ once back
  NavPoint back_{};
  std::uint64_t gatesSeen_ = 0;  // NavigationSystem::gateVersion() of the last plan
};

/// Registers NavAgent, NavBlocker and AgentSensor.
void registerNavClasses(ClassRegistry& registry);

}  // namespace vantor
