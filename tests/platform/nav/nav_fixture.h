#pragma once
// A walled map for the navigation tests: a 20 x 20 floor (top at y = 0,
// x and z from -10 to 10) cut in two by a wall along z = 0 from x = -10 to
// x = 6, so the way from one half to the other goes round its end.

#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace vantor::test {

inline BoxCollider& addStaticBox(Engine& e, const std::string& name, Vec3 pos, Vec3 size, bool walkable) {
  SceneObject& o = e.createObject(name);
  o.transform().setPosition(pos);
  auto& b = o.addComponent<BoxCollider>();
  b.size = size;
  b.isStatic = true;
  b.walkable = walkable;
  return b;
}

constexpr float kWallEndX = 6;

inline void buildWalledMap(Engine& e) {
  addStaticBox(e, "Floor", {0, -0.5f, 0}, {20, 1, 20}, true);
  addStaticBox(e, "Wall", {(kWallEndX - 10) / 2, 1.5f, 0}, {kWallEndX + 10, 3, 1}, false);
}

inline NavAgent& addAgent(Engine& e, const std::string& name, Vec3 pos) {
  SceneObject& o = e.createObject(name);
  o.transform().setPosition(pos);
  return o.addComponent<NavAgent>();
}

}  // namespace vantor::test
