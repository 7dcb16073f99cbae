// Shots through the real physics world, no scripted rays.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/shooter/shooter_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct PhysicsShots : ShooterTest {
  WeaponBehavior* rifle = nullptr;
  SceneObject* player = nullptr;

  PhysicsShots() {
    player = &makePlayer({0, 0, 0});
    player->addComponent<CapsuleCollider>();  // the shooter's own capsule lies on the ray
    SceneObject& gun = e.createObject("Rifle", &player->transform());
    gun.transform().setLocalPosition({0, 1.7f, 0});
    rifle = &gun.addComponent<WeaponBehavior>();
    rifle->carried = true;
    rifle->damage = 30;
  }

  Npc npcAt(const char* name, float z) {
    Npc n = makeNpc(name, {0, 0, z});
    n.head->object().addComponent<SphereCollider>().radius = 0.3f;
    n.body->object().transform().setLocalPosition({0, 1, 0});
    n.body->object().addComponent<BoxCollider>().size = {0.6f, 1.2f, 0.4f};  // below the line of the shot
    return n;
  }
};

TEST_F(PhysicsShots, HeadHitThroughTheWorldAndWallsStopBullets) {
  Npc near = npcAt("Near", 6);
  Npc behind = npcAt("Behind", 9);
  e.step();
  ASSERT_TRUE(rifle->Fire());
  EXPECT_FLOAT_EQ(near.damage->hitPoints, 40);  // head x2, only the nearest
  EXPECT_FLOAT_EQ(behind.damage->hitPoints, 100);

  SceneObject& wall = e.createObject("Wall");
  wall.transform().setPosition({0, 1.7f, 3});
  wall.addComponent<BoxCollider>().size = {4, 4, 0.2f};
  e.runFor(0.2);
  ASSERT_TRUE(rifle->Fire());
  EXPECT_FLOAT_EQ(near.damage->hitPoints, 40);

  // The range and the layer mask limit what a shot reaches.
  wall.setActive(false);
  rifle->range = 5;
  e.runFor(0.2);
  ASSERT_TRUE(rifle->Fire());
  EXPECT_FLOAT_EQ(near.damage->hitPoints, 40);
  rifle->range = 100;
  near.head->object().setLayer(9);
  rifle->hitMask = kAllLayers & ~layerBit(9);
  e.runFor(0.2);
  ASSERT_TRUE(rifle->Fire());
  EXPECT_FLOAT_EQ(near.damage->hitPoints, 40);
  EXPECT_FLOAT_EQ(behind.damage->hitPoints, 40);  // the masked head let the shot through
}

}  // namespace
