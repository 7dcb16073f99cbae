#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace vantor {

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "navigation polygon references are 32 bits");

namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;
constexpr int kQueryNodes = 4096;
constexpr unsigned short kWalkFlag = 1;  // the default query filter needs a non-zero flag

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

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

float NavPath::length() const {
  float l = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) l += distance(corners[i - 1], corners[i]);
  return l;
}

NavMesh::BuildResult NavMesh::build(const TriangleSoup& soup, const std::vector<bool>& walkable,
                                    const NavMeshSettings& in) {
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
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vp, nv, tris, ntris, areas.data());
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
  float e[3] = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  float out[3];
  dtPolyRef ref = 0;
  if (dtStatusFailed(impl_->query->findNearestPoly(c, e, &impl_->filter, &ref, out)) || ref == 0) return {};
  return {true, {out[0], out[1], out[2]}, ref};
}

NavPath NavMesh::findPath(Vec3 from, Vec3 to, Vec3 halfExtents) const {
  NavPath path;
  NavPoint a = nearest(from, halfExtents), b = nearest(to, halfExtents);
  if (!a.found || !b.found) return path;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  float sp[3] = {a.point.x, a.point.y, a.point.z};
  float ep[3] = {b.point.x, b.point.y, b.point.z};
  dtStatus st = impl_->query->findPath(a.polygon, b.polygon, sp, ep, &impl_->filter, polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return path;
  bool partial = polys[n - 1] != b.polygon;
  if (partial) {
    // Go to the point of the last reachable polygon nearest to the end.
    float closest[3];
    if (dtStatusFailed(impl_->query->closestPointOnPoly(polys[n - 1], ep, closest, nullptr))) return path;
    rcVcopy(ep, closest);
  }
  float corners[kMaxCorners * 3];
  int nc = 0;
  if (dtStatusFailed(
          impl_->query->findStraightPath(sp, ep, polys, n, corners, nullptr, nullptr, &nc, kMaxCorners)) ||
      nc == 0)
    return path;
  path.corners.reserve(static_cast<std::size_t>(nc));
  for (int i = 0; i < nc; ++i) path.corners.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
  path.status = partial || dtStatusDetail(st, DT_PARTIAL_RESULT) ? PathStatus::Partial : PathStatus::Complete;
  return path;
}

}  // namespace vantor
