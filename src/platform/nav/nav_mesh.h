#pragma once
// A navigation mesh: the walkable surface of a scene for agents of one size,
// built from triangles, with nearest-point and path queries.
//
//   auto built = NavMesh::build(triangles, walkable, NavMeshSettings{.agentRadius = 0.4f});
//   if (!built.mesh) log.error(built.error);
//   NavPath p = built.mesh->findPath(from, to);
//   if (p.status != PathStatus::Invalid) follow(p.corners);
//
// Coordinates are world units, y up. A path that cannot reach its end goes
// as near as the mesh allows and says Partial; "no path" is Invalid.
//
// Gates are parts of the mesh that doors and barriers shut during play: the
// mesh is cut along each gate's outline when it is built, and the gate's
// polygons are then shut and opened without building again:
//
//   mesh->setGate(0, GateState::Blocked);  // paths go round, or end short of it
//   mesh->setGate(0, GateState::Closed);   // a shut door: paths lead through, walks stop before it
//   mesh->setGate(0, GateState::Open);

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/field_codec.h"
#include "platform/engine/math.h"
#include "platform/physics/collider.h"

namespace vantor {

/// How the mesh is built. The agent values come from the scene settings
/// ("navigation": { "agentRadius": 0.5, ... } under the same names).
struct NavMeshSettings {
  float agentRadius = 0.5f;   // clearance kept from walls, units
  float agentHeight = 2.0f;   // head room needed, units
  float agentClimb = 0.4f;    // highest ledge walked up, units
  float maxSlope = 45.0f;     // steepest walkable slope, degrees
  float cellSize = 0;         // horizontal resolution; 0: agentRadius / 2 (0.05 to 0.5)
  float cellHeight = 0;       // vertical resolution; 0: agentClimb / 4 (0.02 to 0.2)

  bool operator==(const NavMeshSettings&) const = default;

  /// Scene files and builds alike refuse values outside these ranges, so
  /// that no size turns into an absurd (or overflowing) number of cells.
  static void describe(auto& b) {
    b.field(VANTOR_FIELD(NavMeshSettings::agentRadius), FieldRange{0, 5})
        .field(VANTOR_FIELD(NavMeshSettings::agentHeight), FieldRange{0.1, 10})
        .field(VANTOR_FIELD(NavMeshSettings::agentClimb), FieldRange{0, 5})
        .field(VANTOR_FIELD(NavMeshSettings::maxSlope), FieldRange{0, 89})
        .field(VANTOR_FIELD(NavMeshSettings::cellSize), FieldRange{0.02, 2, true})
        .field(VANTOR_FIELD(NavMeshSettings::cellHeight), FieldRange{0.01, 2, true});
  }
};

enum class PathStatus : std::uint8_t {
  Complete,  // reaches the (nearest point on the mesh to the) requested end
  Partial,   // the end is not reachable: ends at the reachable point nearest to it
  Invalid,   // no path: a point off the mesh, or no mesh
};

struct NavPath {
  PathStatus status = PathStatus::Invalid;
  std::vector<Vec3> corners;  // start first, end last (both on the mesh)
  /// Length along the corners.
  float length() const;
};

/// A part of the mesh that a door or a barrier can shut (see NavMesh::setGate).
struct NavGate {
  /// The gate is the convex hull of these points seen from above (y is not
  /// used), grown by the agent radius as walls are.
  std::vector<Vec3> outline;
  float bottom = 0, top = 0;  // the floors it shuts lie between these heights (less the climb)

  bool operator==(const NavGate&) const = default;
};

/// What a gate lets through.
enum class GateState : std::uint8_t {
  Open,     // like any other floor
  Closed,   // a shut door that opens for whoever comes: paths lead through it, walks stop before it
  Blocked,  // no way through: paths go round it or end short of it
};

/// A point on the mesh and the polygon it lies in.
struct NavPoint {
  bool found = false;
  Vec3 point{};
  std::uint32_t polygon = 0;
};

class NavMesh {
 public:
  /// Half extents of the box searched around a requested end point.
  static constexpr Vec3 kSearchExtents{4, 8, 4};
  /// Most cells of the build grid (about 44 bytes each while building): a
  /// 500 x 500 map at the default cell size.
  static constexpr double kMaxCells = 4'000'000;

  struct BuildResult {
    std::shared_ptr<NavMesh> mesh;  // null on failure
    std::string error;
  };
  /// Builds from world triangles; `walkable[i]` false makes triangle i an
  /// obstacle that is never walked on. Gate i of `gates` becomes gate i of
  /// the mesh, open. A scene without any walkable surface is an error
  /// ("nothing to walk on"), as is bad input.
  static BuildResult build(const TriangleSoup& triangles, const std::vector<bool>& walkable,
                           const NavMeshSettings& settings, const std::vector<NavGate>& gates = {});

  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// The nearest point on the mesh within the box of `halfExtents` around `p`.
  [[nodiscard]] NavPoint nearest(Vec3 p, Vec3 halfExtents) const;
  /// The shortest path over the mesh; ends snap to the mesh within `halfExtents`.
  /// It leads through closed gates, never through blocked ones.
  [[nodiscard]] NavPath findPath(Vec3 from, Vec3 to, Vec3 halfExtents = kSearchExtents) const;
  /// The same from a point known to lie on the mesh, into `out` (its
  /// memory reused); returns out.status.
  PathStatus findPath(const NavPoint& from, Vec3 to, NavPath& out, Vec3 halfExtents = kSearchExtents) const;

  // Walking on the mesh. Points on it stand on the real surface it was built
  // from (the mesh's own heights are rounded to its cells).
  /// `p` lies over polygon `polygon` (seen from above).
  bool over(std::uint32_t polygon, Vec3 p) const;
  /// The surface height of polygon `polygon` at (p.x, p.z).
  float heightOn(std::uint32_t polygon, Vec3 p) const;
  /// Moves from `from` on polygon `from.polygon` toward `to` over the mesh;
  /// a wall or a shut gate on the way stops it where it meets it. The
  /// result stands on the surface.
  NavPoint moveAlong(const NavPoint& from, Vec3 to) const;
  /// A closed gate (a shut door) is what stops the same move short of `to`.
  [[nodiscard]] bool closedGateAhead(const NavPoint& from, Vec3 to) const;

  // Gates, by their index in the build's list.
  int gateCount() const;
  /// Sets what gate `gate` lets through; an index out of range does nothing.
  void setGate(int gate, GateState state);
  [[nodiscard]] GateState gate(int gate) const;
  /// The mesh polygons the gate shuts (none when no floor lies under it).
  int gatePolygonCount(int gate) const;

  const NavMeshSettings& settings() const { return settings_; }
  int polygonCount() const;
  /// Bounds of the geometry it was built from.
  Vec3 boundsMin() const { return bmin_; }
  Vec3 boundsMax() const { return bmax_; }

 private:
  struct Impl;
  NavMesh();
  std::unique_ptr<Impl> impl_;
  NavMeshSettings settings_;
  Vec3 bmin_{}, bmax_{};
};

}  // namespace vantor
