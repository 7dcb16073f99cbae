#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <DetourCommon.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/math_functions.h"

namespace vantor {

// The public interface passes polygon references as std::uint32_t, so a Detour built with 64-bit
// references would have them cut short. This stops such a build at compile time.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "navigation polygon references are 32 bits");

namespace {

// A route through more polygons than this is cut off, so its last polygon is not the goal's and
// findPath() reports it as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;
constexpr int kQueryNodes = 4096;
constexpr unsigned short kWalkFlag = 1;  // the default query filter needs a non-zero flag
constexpr unsigned short kClosedFlag = 2;   // under a closed gate: planned through, not walked into
constexpr unsigned short kBlockedFlag = 4;  // under a blocked gate: neither
// Gate i is marked with area 1 + i % kGateAreas when the mesh is built, so
// that its polygons come apart from the floor round it (and from the
// neighbouring gates) and can be told by their area.
constexpr int kGateAreas = RC_WALKABLE_AREA - 1;
// Areas run from 1 to 62, between RC_NULL_AREA (0) and RC_WALKABLE_AREA (63), which marks ordinary
// floor. Gates 0 and 62 both get area 1, so build() needs the outlines as well to tell them apart.
unsigned char gateArea(std::size_t gate) { return static_cast<unsigned char>(1 + gate % kGateAreas); }

// Frees a Recast object with its own free function when the scope ends, so each early return in
// build() releases what was allocated before it. Copying is deleted because two owners would free
// the same object twice.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* x) : p(x) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

// Recast's rcMarkWalkableTriangles, step for step, but with the slope's
// cosine from our own cos: Recast's comes from the C library, whose last bit
// differs between the builds.
void markWalkable(float slopeDegrees, const float* verts, const int* tris, int ntris, unsigned char* areas) {
  const float threshold = math::cos(slopeDegrees / 180.0f * RC_PI);
  for (int i = 0; i < ntris; ++i) {
    const float* v0 = &verts[tris[i * 3] * 3];
    const float* v1 = &verts[tris[i * 3 + 1] * 3];
    const float* v2 = &verts[tris[i * 3 + 2] * 3];
    float e0[3], e1[3], n[3];
    rcVsub(e0, v1, v0);
    rcVsub(e1, v2, v0);
    rcVcross(n, e0, e1);
    rcVnormalize(n);
    if (n[1] > threshold) areas[i] = RC_WALKABLE_AREA;
  }
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Flat {
  float x, z;
};

// The convex hull of the points seen from above, counter-clockwise (x to z).
std::vector<Flat> hull(std::vector<Flat> p) {
  // Fewer than three points enclose no area. They come back as they are, and build() skips
  // outlines this short.
  if (p.size() < 3) return p;
  std::sort(p.begin(), p.end(), [](Flat a, Flat b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  auto turn = [](Flat o, Flat a, Flat b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
  // The lower and upper chains together can hold nearly twice the points before the repeated ones
  // are dropped.
  std::vector<Flat> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The upper chain runs back from the last point but one. `lower` keeps it from popping anything
  // off the finished lower chain, whose last point is where the two chains meet.
  for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The upper chain ends on the point the lower one began with, so the last entry repeats the
  // first and is dropped.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// The gate's outline grown by `by` all round: the hull of its points moved
// out by an octagon that holds the circle of that radius.
std::vector<Flat> grown(const NavGate& g, float by) {
  std::vector<Flat> p;
  const float r = by / math::cos(kPi / 8);
  for (Vec3 v : g.outline)
    for (int k = 0; k < 8; ++k) {
      float a = (static_cast<float>(k) + 0.5f) * kPi / 4;
      p.push_back({v.x + r * math::cos(a), v.z + r * math::sin(a)});
    }
  return hull(std::move(p));
}

// Counts the edges crossed by a ray running toward larger x; an odd count means inside. The `>`
// tests treat a corner as belonging to one side, so a ray through it is not counted twice, and
// they skip level edges, which would divide by zero. An empty outline contains nothing.
bool inside(const std::vector<Flat>& poly, float x, float z) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].z > z) != (poly[j].z > z) &&
        x < (poly[j].x - poly[i].x) * (z - poly[i].z) / (poly[j].z - poly[i].z) + poly[i].x)
      in = !in;
  return in;
}

// The walkable triangles the mesh was built from, by columns of the ground
// plane: where the real surface lies under a point of the mesh.
class Surface {
 public:
  Surface(const float* verts, const int* tris, const unsigned char* areas, int ntris, const float* bmin,
          const float* bmax) {
    lo_ = {bmin[0], bmin[2]};
    float w = bmax[0] - bmin[0], d = bmax[2] - bmin[2];
    // The longer side is split into 64 steps, which gives at most about 65 columns each way
    // however large the scene is. The floor of 1 keeps the cell size above zero for a tiny or flat
    // scene.
    cell_ = std::max({w, d, 1.0f}) / 64;
    nx_ = static_cast<int>(w / cell_) + 1;
    nz_ = static_cast<int>(d / cell_) + 1;
    columns_.resize(static_cast<std::size_t>(nx_ * nz_));
    for (int t = 0; t < ntris; ++t) {
      if (areas[t] == RC_NULL_AREA) continue;
      std::array<Vec3, 3> tri;
      for (int k = 0; k < 3; ++k) {
        const float* v = &verts[3 * tris[3 * t + k]];
        tri[static_cast<std::size_t>(k)] = {v[0], v[1], v[2]};
      }
      auto index = static_cast<int>(tris_.size());
      tris_.push_back(tri);
      float x0 = std::min({tri[0].x, tri[1].x, tri[2].x}), x1 = std::max({tri[0].x, tri[1].x, tri[2].x});
      float z0 = std::min({tri[0].z, tri[1].z, tri[2].z}), z1 = std::max({tri[0].z, tri[1].z, tri[2].z});
      // A triangle goes into each column its bounding box touches, so a lookup need search just
      // the one column of its point. Columns may list triangles that do not cover the point;
      // heightOver() sorts those out.
      for (int cz = column(z0, lo_.z, nz_); cz <= column(z1, lo_.z, nz_); ++cz)
        for (int cx = column(x0, lo_.x, nx_); cx <= column(x1, lo_.x, nx_); ++cx)
          columns_[static_cast<std::size_t>(cz * nx_ + cx)].push_back(index);
    }
  }

  /// The highest surface at (x, z) between `bottom` and `top`, if any.
  bool highest(float x, float z, float bottom, float top, float& y) const {
    bool found = false;
    // `y` is overwritten even when nothing is found, so callers must go by the returned flag.
    y = bottom;
    for (int t : columns_[static_cast<std::size_t>(column(z, lo_.z, nz_) * nx_ + column(x, lo_.x, nx_))]) {
      const auto& tri = tris_[static_cast<std::size_t>(t)];
      float h;
      if (heightOver(tri, x, z, h) && h >= bottom && h <= top && (!found || h > y)) {
        y = h;
        found = true;
      }
    }
    return found;
  }

 private:
  // Clamping puts points on or past the border into the outermost column, so the index stays valid
  // for mesh vertices that lie slightly outside the triangles' bounds.
  int column(float v, float lo, int n) const { return std::clamp(static_cast<int>((v - lo) / cell_), 0, n - 1); }
  // The triangle's height at (x, z), when (x, z) lies over it (edges included).
  static bool heightOver(const std::array<Vec3, 3>& t, float x, float z, float& h) {
    // Barycentric weights in the ground plane: `d` is twice the signed area seen from above, and
    // a, b and c are the shares of the three corners. A point is over the triangle when none is
    // negative, and the same weights blend the corner heights.
    float d = (t[1].z - t[2].z) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].z - t[2].z);
    if (std::fabs(d) < 1e-12f) return false;  // seen edge-on from above
    float a = ((t[1].z - t[2].z) * (x - t[2].x) + (t[2].x - t[1].x) * (z - t[2].z)) / d;
    float b = ((t[2].z - t[0].z) * (x - t[2].x) + (t[0].x - t[2].x) * (z - t[2].z)) / d;
    float c = 1 - a - b;
    // The slight slack lets a point on an edge shared by two triangles count for at least one of
    // them in spite of rounding.
    constexpr float kEdge = -1e-4f;
    if (a < kEdge || b < kEdge || c < kEdge) return false;
    h = a * t[0].y + b * t[1].y + c * t[2].y;
    return true;
  }

  Flat lo_{};
  float cell_ = 1;
  int nx_ = 1, nz_ = 1;
  std::vector<std::array<Vec3, 3>> tris_;
  std::vector<std::vector<int>> columns_;
};

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  // The const query methods all work through this one object, which keeps its search nodes inside
  // itself, so two queries on the same mesh must not run at once.
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter plan;  // paths and nearest points: through closed gates
  dtQueryFilter walk;  // moves over the surface: stopped by any shut gate
  float climb = 0;
  struct Gate {
    std::vector<dtPolyRef> polys;
    GateState state = GateState::Open;
  };
  std::vector<Gate> gates;
  // How many gates are in the Closed state, kept by setGate() so that closedGateAhead() can return
  // at once when there are none.
  int closedGates = 0;

  Impl() {
    plan.setExcludeFlags(kBlockedFlag);
    walk.setExcludeFlags(kBlockedFlag | kClosedFlag);
  }
  // The surface of each polygon (by its index in the tile) when it is a
  // plane: y = a x + b z + c. Most are, and then no detail triangle is looked up.
  struct Plane {
    float a = 0, b = 0, c = 0;
    bool flat = false;
  };
  std::vector<Plane> planes;

  // The query holds a pointer to the mesh, so it goes first. Either may still be null when build()
  // gives up halfway; Detour's free functions accept that.
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  const dtMeshTile* tile() const { return static_cast<const dtNavMesh*>(mesh)->getTile(0); }
  // Puts the mesh's vertices on the real surface, and finds the flat polygons.
  void settle(const Surface& surface, float cellHeight);
  // The unchecked lookup does not test the reference, so it must be a valid one; heightOn() checks
  // before it calls. The index is the polygon's position in the tile's array, which is also its
  // place in `planes`.
  std::size_t polyIndex(dtPolyRef ref) const {
    const dtMeshTile* t = nullptr;
    const dtPoly* p = nullptr;
    mesh->getTileAndPolyByRefUnsafe(ref, &t, &p);
    return static_cast<std::size_t>(p - t->polys);
  }
};

void NavMesh::Impl::settle(const Surface& surface, float cellHeight) {
  // The mesh lies up to about a cell above the surface (its heights are rounded up to cells).
  auto drop = [&](float* v) {
    float y = v[1];
    // With cells 0.1 high this searches from 0.25 below the vertex to 0.05 above it. That covers
    // the rounding but is meant to miss the floor of another storey. A vertex with no surface in
    // the range keeps its height.
    if (surface.highest(v[0], v[2], v[1] - 2 * cellHeight - 0.05f, v[1] + 0.5f * cellHeight, y)) v[1] = y;
  };
  // Detour gives out its tiles as const from here, but the vertices are changed in place in the
  // tile's own memory. This happens once, inside build(), before anyone can query the mesh.
  auto* t = const_cast<dtMeshTile*>(tile());
  for (int i = 0; i < t->header->vertCount; ++i) drop(&t->verts[3 * i]);
  for (int i = 0; i < t->header->detailVertCount; ++i) drop(&t->detailVerts[3 * i]);
  planes.assign(static_cast<std::size_t>(t->header->polyCount), {});
  for (int i = 0; i < t->header->polyCount; ++i) {
    const dtPoly& poly = t->polys[i];
    if (poly.vertCount < 3) continue;
    auto vert = [&](int k) {
      const float* v = &t->verts[3 * poly.verts[k]];
      return Vec3{v[0], v[1], v[2]};
    };
    // A plane through the polygon's corners, if every point of it (its detail ones too) lies on it.
    Vec3 n{};
    // The first corners may lie in a line and give no usable normal, so later corners are tried
    // until one does. The normal's sign does not matter, as the plane divides by n.y: a slope
    // rising 1 for every 2 along x gives a = 0.5.
    for (int k = 2; k < poly.vertCount && std::fabs(n.y) < 1e-6f; ++k) n = cross(vert(k) - vert(0), vert(1) - vert(0));
    if (std::fabs(n.y) < 1e-6f) continue;  // seen edge-on from above
    Plane pl{-n.x / n.y, -n.z / n.y, 0, true};
    pl.c = vert(0).y - pl.a * vert(0).x - pl.b * vert(0).z;
    auto on = [&](const float* v) { return std::fabs(pl.a * v[0] + pl.b * v[2] + pl.c - v[1]) < 1e-3f; };
    for (int k = 0; k < poly.vertCount && pl.flat; ++k) pl.flat = on(&t->verts[3 * poly.verts[k]]);
    const dtPolyDetail& d = t->detailMeshes[i];
    // The tile's detail vertices are the extra ones beyond the polygon's corners, which the loop
    // above has already tested. One point more than a millimetre off the plane sends heightOn() to
    // the detail triangles instead.
    for (unsigned k = 0; k < d.vertCount && pl.flat; ++k) pl.flat = on(&t->detailVerts[3 * (d.vertBase + k)]);
    planes[static_cast<std::size_t>(i)] = pl;
  }
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

float NavPath::length() const {
  float l = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) l += distance(corners[i - 1], corners[i]);
  return l;
}

NavMesh::BuildResult NavMesh::build(const TriangleSoup& soup, const std::vector<bool>& walkable,
                                    const NavMeshSettings& in, const std::vector<NavGate>& gates) {
  NavMeshSettings s = in;
  if (std::string bad = outOfRange(s); !bad.empty()) return {nullptr, "navigation settings out of range: " + bad};
  if (s.cellSize == 0) s.cellSize = std::clamp(s.agentRadius / 2, 0.05f, 0.5f);
  if (s.cellHeight == 0) s.cellHeight = std::clamp(s.agentClimb / 4, 0.02f, 0.2f);
  std::size_t nt = soup.triangleCount();
  if (nt == 0 || soup.indices.size() % 3 != 0) return {nullptr, "nothing to walk on"};
  if (walkable.size() != nt) return {nullptr, "one walkable flag per triangle expected"};
  int nv = static_cast<int>(soup.vertices.size());
  for (int i : soup.indices)
    if (i < 0 || i >= nv) return {nullptr, "triangle index out of range"};
  for (Vec3 v : soup.vertices)
    if (!finite(v)) return {nullptr, "vertex is not a finite number"};
  for (const NavGate& g : gates) {
    if (!std::isfinite(g.bottom) || !std::isfinite(g.top) ||
        std::any_of(g.outline.begin(), g.outline.end(), [](Vec3 v) { return !finite(v); }))
      return {nullptr, "gate is not made of finite numbers"};
  }

  std::vector<float> verts;
  verts.reserve(soup.vertices.size() * 3);
  for (Vec3 v : soup.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  const float* vp = verts.data();
  const int* tris = soup.indices.data();
  int ntris = static_cast<int>(nt);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(vp, nv, cfg.bmin, cfg.bmax);
  // The grid's size in double before any conversion to int. Polygon vertices
  // are stored as 16-bit cell coordinates.
  auto cells = [&](int axis, float cell) { return (static_cast<double>(cfg.bmax[axis]) - cfg.bmin[axis]) / cell + 1; };
  const double columns = cells(0, cfg.cs), rows = cells(2, cfg.cs);
  if (columns > 30000 || rows > 30000 || cells(1, cfg.ch) > 30000)
    return {nullptr, "the scene is too large for this cell size"};
  if (columns * rows > kMaxCells)
    return {nullptr, "the navigation grid would have " + std::to_string(static_cast<long long>(columns * rows)) +
                         " cells, more than " + std::to_string(static_cast<long long>(kMaxCells)) +
                         ": make cellSize larger"};
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return {nullptr, "out of memory for the height field"};
  std::vector<unsigned char> areas(nt, 0);
  markWalkable(cfg.walkableSlopeAngle, vp, tris, ntris, areas.data());
  for (std::size_t i = 0; i < nt; ++i)
    if (!walkable[i]) areas[i] = RC_NULL_AREA;  // still rasterised: it blocks, but nobody walks on it
  if (!rcRasterizeTriangles(&ctx, vp, nv, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
    return {nullptr, "rasterising failed"};
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return {nullptr, "compacting the height field failed"};
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {nullptr, "eroding the walkable area failed"};
  // Each gate's floor becomes an area of its own, as far from its leaf or
  // barrier (which is not in the build) as the walls keep agents; half a
  // cell more, as the cells whose middle lies inside are the ones marked.
  std::vector<std::vector<Flat>> outlines;
  for (std::size_t g = 0; g < gates.size(); ++g) {
    outlines.push_back(gates[g].outline.empty() ? std::vector<Flat>{}
                                                : grown(gates[g], s.agentRadius + cfg.cs / 2));
    if (outlines.back().size() < 3) continue;
    std::vector<float> v;
    for (Flat f : outlines.back()) v.insert(v.end(), {f.x, gates[g].bottom, f.z});
    rcMarkConvexPolyArea(&ctx, v.data(), static_cast<int>(outlines.back().size()), gates[g].bottom - s.agentClimb,
                         gates[g].top, gateArea(g), *chf);
  }
  if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return {nullptr, "building regions failed"};
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return {nullptr, "building contours failed"};
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return {nullptr, "building polygons failed"};
  if (pmesh->npolys == 0) return {nullptr, "nothing to walk on"};
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return {nullptr, "building the detail mesh failed"};
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = kWalkFlag;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return {nullptr, "creating the navigation data failed"};

  std::shared_ptr<NavMesh> out(new NavMesh());
  out->settings_ = s;
  out->impl_->mesh = dtAllocNavMesh();
  if (!out->impl_->mesh || dtStatusFailed(out->impl_->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return {nullptr, "initialising the navigation mesh failed"};
  }
  out->impl_->query = dtAllocNavMeshQuery();
  if (!out->impl_->query || dtStatusFailed(out->impl_->query->init(out->impl_->mesh, kQueryNodes)))
    return {nullptr, "initialising the path queries failed"};
  out->impl_->climb = s.agentClimb;
  // Each gate's polygons: those of its area (when gates share an area, those
  // whose middle lies in its outline).
  out->impl_->gates.resize(gates.size());
  if (!gates.empty()) {
    const dtMeshTile* t = out->impl_->tile();
    const dtPolyRef base = out->impl_->mesh->getPolyRefBase(t);
    for (int i = 0; i < t->header->polyCount; ++i) {
      const dtPoly& poly = t->polys[i];
      const unsigned char area = poly.getArea();
      if (area == RC_WALKABLE_AREA || area == RC_NULL_AREA || poly.vertCount == 0) continue;
      float mx = 0, mz = 0;
      for (int k = 0; k < poly.vertCount; ++k) {
        mx += t->verts[3 * poly.verts[k]];
        mz += t->verts[3 * poly.verts[k] + 2];
      }
      mx /= poly.vertCount;
      mz /= poly.vertCount;
      std::size_t owner = gates.size();
      for (std::size_t g = area - 1u; g < gates.size(); g += kGateAreas)
        if (owner == gates.size() || inside(outlines[g], mx, mz)) owner = g;
      if (owner < gates.size()) out->impl_->gates[owner].polys.push_back(base | static_cast<dtPolyRef>(i));
    }
  }
  out->impl_->settle(Surface(vp, tris, areas.data(), ntris, cfg.bmin, cfg.bmax), cfg.ch);
  out->bmin_ = {pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
  out->bmax_ = {pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
  return {std::move(out), {}};
}

int NavMesh::polygonCount() const {
  const dtMeshTile* t = static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0);
  return t && t->header ? t->header->polyCount : 0;
}

NavPoint NavMesh::nearest(Vec3 p, Vec3 halfExtents) const {
  if (!finite(p) || !finite(halfExtents)) return {};
  float c[3] = {p.x, p.y, p.z};
  // The sign of an extent is ignored, so a negative one searches the same box as its positive
  // counterpart.
  float e[3] = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  float out[3];
  dtPolyRef ref = 0;
  // A small box first: most points lie on or just above the mesh. What it
  // finds is the answer of the whole box when nothing nearer can lie outside
  // it (a polygon right below counts its height less the climb, as the
  // library measures).
  float small[3] = {std::min(e[0], 0.75f), std::min(e[1], 2.5f), std::min(e[2], 0.75f)};
  bool over = false;
  if (small[0] < e[0] || small[1] < e[1] || small[2] < e[2]) {
    if (dtStatusSucceed(impl_->query->findNearestPoly(c, small, &impl_->plan, &ref, out, &over)) && ref) {
      float dy = std::fabs(out[1] - c[1]);
      float d = over ? std::max(dy - impl_->climb, 0.0f) : dtVdist(c, out);
      // Take a climb of 0.4 and a large box. A point 0.2 above a polygon has d = 0 and is answered
      // here. One 2.4 above has d = 2, more than the 0.75 half-width, so something nearer could
      // lie to the side and the whole box is searched.
      if (d <= std::min({small[0], small[1], small[2]}) && d + impl_->climb <= small[1] && dy <= small[1])
        return {true, {out[0], out[1], out[2]}, ref};
    }
    ref = 0;
  }
  if (dtStatusFailed(impl_->query->findNearestPoly(c, e, &impl_->plan, &ref, out)) || ref == 0) return {};
  return {true, {out[0], out[1], out[2]}, ref};
}

NavPath NavMesh::findPath(Vec3 from, Vec3 to, Vec3 halfExtents) const {
  NavPath path;
  NavPoint a = nearest(from, halfExtents);
  if (a.found) findPath(a, to, path, halfExtents);
  return path;
}

PathStatus NavMesh::findPath(const NavPoint& a, Vec3 to, NavPath& path, Vec3 halfExtents) const {
  path.corners.clear();
  path.status = PathStatus::Invalid;
  NavPoint b = nearest(to, halfExtents);
  if (!a.found || !b.found || !finite(a.point)) return path.status;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  float sp[3] = {a.point.x, a.point.y, a.point.z};
  float ep[3] = {b.point.x, b.point.y, b.point.z};
  dtStatus st = impl_->query->findPath(a.polygon, b.polygon, sp, ep, &impl_->plan, polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return path.status;
  bool partial = polys[n - 1] != b.polygon;
  if (partial) {
    // Go to the point of the last reachable polygon nearest to the end.
    float closest[3];
    if (dtStatusFailed(impl_->query->closestPointOnPoly(polys[n - 1], ep, closest, nullptr))) return path.status;
    rcVcopy(ep, closest);
  }
  float corners[kMaxCorners * 3];
  dtPolyRef refs[kMaxCorners];
  int nc = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(sp, ep, polys, n, corners, nullptr, refs, &nc, kMaxCorners)) ||
      nc == 0)
    return path.status;
  path.corners.reserve(static_cast<std::size_t>(nc));  // (one growth at most, kept for the next path)
  for (int i = 0; i < nc; ++i) {
    Vec3 corner{corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]};
    // The corners between the ends are the mesh's own vertices: on the surface.
    if (i > 0 && i < nc - 1 && refs[i]) corner.y = heightOn(refs[i], corner);
    path.corners.push_back(corner);
  }
  path.status = partial || dtStatusDetail(st, DT_PARTIAL_RESULT) ? PathStatus::Partial : PathStatus::Complete;
  return path.status;
}

// Compares x and z alone, so a point far above or below the polygon still counts as over it. A
// zero or outdated reference gives false.
bool NavMesh::over(std::uint32_t polygon, Vec3 p) const {
  const dtMeshTile* t = nullptr;
  const dtPoly* poly = nullptr;
  if (polygon == 0 || dtStatusFailed(impl_->mesh->getTileAndPolyByRef(polygon, &t, &poly))) return false;
  float verts[DT_VERTS_PER_POLYGON * 3];
  for (int k = 0; k < poly->vertCount; ++k) dtVcopy(&verts[3 * k], &t->verts[3 * poly->verts[k]]);
  float pt[3] = {p.x, p.y, p.z};
  return dtPointInPolygon(pt, verts, poly->vertCount);
}

// Tries the cheapest source first: the stored plane, then the detail triangles, then the nearest
// point of the polygon, which serves points outside its edges. An invalid reference gives back the
// height that came in.
float NavMesh::heightOn(std::uint32_t polygon, Vec3 p) const {
  if (polygon == 0 || !impl_->mesh->isValidPolyRef(polygon)) return p.y;
  const Impl::Plane& pl = impl_->planes[impl_->polyIndex(polygon)];
  if (pl.flat) return pl.a * p.x + pl.b * p.z + pl.c;
  float pt[3] = {p.x, p.y, p.z}, h = 0;
  if (dtStatusSucceed(impl_->query->getPolyHeight(polygon, pt, &h))) return h;
  float closest[3];
  if (dtStatusSucceed(impl_->query->closestPointOnPoly(polygon, pt, closest, nullptr))) return closest[1];
  return p.y;
}

NavPoint NavMesh::moveAlong(const NavPoint& from, Vec3 to) const {
  if (!from.found || !finite(from.point) || !finite(to)) return from;
  // Within the polygon it starts on (a convex one): the straight move, as the
  // search would find it, without the search.
  if (over(from.polygon, to)) return {true, {to.x, heightOn(from.polygon, to), to.z}, from.polygon};
  float sp[3] = {from.point.x, from.point.y, from.point.z}, ep[3] = {to.x, to.y, to.z}, result[3];
  dtPolyRef visited[16];
  int nvisited = 0;
  if (dtStatusFailed(impl_->query->moveAlongSurface(from.polygon, sp, ep, &impl_->walk, result, visited, &nvisited,
                                                   16)) ||
      nvisited == 0)
    return from;
  NavPoint out{true, {result[0], result[1], result[2]}, visited[nvisited - 1]};
  out.point.y = heightOn(out.polygon, out.point);
  return out;
}

bool NavMesh::closedGateAhead(const NavPoint& from, Vec3 to) const {
  if (impl_->closedGates == 0 || !from.found || !finite(from.point) || !finite(to)) return false;
  // The same move with the closed gates open: it passes one on its way.
  float sp[3] = {from.point.x, from.point.y, from.point.z}, ep[3] = {to.x, to.y, to.z}, result[3];
  dtPolyRef visited[16];
  int nvisited = 0;
  if (dtStatusFailed(impl_->query->moveAlongSurface(from.polygon, sp, ep, &impl_->plan, result, visited, &nvisited,
                                                   16)))
    return false;
  // The visited list begins with the polygon of `from`, so standing on a closed gate's floor
  // counts as well. A blocked gate stops this move as it stops a walk, so a closed one behind it
  // is not reported.
  for (int i = 0; i < nvisited; ++i) {
    unsigned short flags = 0;
    if (dtStatusSucceed(impl_->mesh->getPolyFlags(visited[i], &flags)) && (flags & kClosedFlag)) return true;
  }
  return false;
}

int NavMesh::gateCount() const { return static_cast<int>(impl_->gates.size()); }

GateState NavMesh::gate(int gate) const {
  if (gate < 0 || gate >= gateCount()) return GateState::Open;
  return impl_->gates[static_cast<std::size_t>(gate)].state;
}

int NavMesh::gatePolygonCount(int gate) const {
  if (gate < 0 || gate >= gateCount()) return 0;
  return static_cast<int>(impl_->gates[static_cast<std::size_t>(gate)].polys.size());
}

void NavMesh::setGate(int gate, GateState state) {
  if (gate < 0 || gate >= gateCount()) return;
  Impl::Gate& g = impl_->gates[static_cast<std::size_t>(gate)];
  if (g.state == state) return;
  // Adds 1 on becoming Closed and takes 1 off on leaving it. Going from Open to Blocked changes
  // nothing, as both sides are 0.
  impl_->closedGates += (state == GateState::Closed) - (g.state == GateState::Closed);
  g.state = state;
  // The walk flag stays set in every state, giving 1 for open, 3 for closed and 5 for blocked. The
  // filters shut a way by excluding bits: `plan` rejects 5, while `walk` rejects both 3 and 5.
  const auto flags = static_cast<unsigned short>(kWalkFlag | (state == GateState::Closed    ? kClosedFlag
                                                               : state == GateState::Blocked ? kBlockedFlag
                                                                                             : 0));
  for (dtPolyRef p : g.polys) impl_->mesh->setPolyFlags(p, flags);
}

}  // namespace vantor
