// The desktop shows a character's stance on its collider proxies.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/anim.h"
#include "platform/anim/pose.h"
#include "platform/physics/collider.h"
#include "platform/render/scene_view.h"

using namespace vantor;

namespace {

// Turns the engine's scene into one triangle mesh and reduces it to a top height and a colour, so
// a stance can be checked as numbers without a window. Each test changes the clip, the animator or
// the dead flag, then reads the pose or the mesh again.
struct Shown {
  float top = -1e9f;
  Vec3 colour{};
};

Shown shown(const Engine& e) {
  Shown s;
  for (const SceneVertex& v : buildSceneMesh(e)) {
    s.top = std::max(s.top, v.y);
    // Overwritten for each vertex, so the last one decides; this suits a scene with a single
    // collider.
    s.colour = {v.r, v.g, v.b};
  }
  return s;
}

TEST(StanceView, CrouchedSquatsDeadLiesAndMovementTints) {
  Engine e;
  SceneObject& npc = e.createObject("Soldier");
  auto& body = npc.addComponent<CapsuleCollider>();
  // Half the height, so the capsule stands on y = 0 and its top is 0.9 + 0.9 = 1.8.
  body.center = {0, 0.9f, 0};
  body.height = 1.8f;
  body.radius = 0.3f;
  auto& clips = npc.addComponent<ClipPlayer>();
  for (const char* n : {"idle", "walk", "run", "crouch_idle"}) clips.addClip(n, 1);
  auto& pose = npc.addComponent<Pose>();

  clips.Play("idle");
  Shown standing = shown(e);
  EXPECT_NEAR(standing.top, 1.8f, 0.01f);
  clips.Play("crouch_idle");
  EXPECT_EQ(pose.stance(), Stance::Crouched);
  // 0.6 of the standing height: 1.8 * 0.6 = 1.08.
  EXPECT_NEAR(shown(e).top, 1.08f, 0.01f);
  clips.Play("run");
  Shown running = shown(e);
  EXPECT_NEAR(running.top, 1.8f, 0.01f);
  EXPECT_NE(running.colour, standing.colour);
  // The run clip is still playing, so death must outrank it.
  pose.dead = true;
  EXPECT_EQ(pose.stance(), Stance::Dead);
  EXPECT_LT(shown(e).top, 0.7f);
}

TEST(StanceView, StanceNamesAndTheAnimatorsParameters) {
  EXPECT_EQ(stanceForName("Walk_Forward"), Stance::Walking);
  EXPECT_EQ(stanceForName("sprint"), Stance::Running);
  EXPECT_EQ(stanceForName("Attacking"), Stance::Shooting);
  EXPECT_EQ(stanceForName("Death"), Stance::Dead);
  EXPECT_EQ(stanceForName("idle"), Stance::Standing);
  Engine e;
  SceneObject& npc = e.createObject("Soldier");
  auto& animator = npc.addComponent<Animator>();
  auto& pose = npc.addComponent<Pose>();
  animator.SetBool("Run", true);
  EXPECT_EQ(pose.stance(), Stance::Running);
  // Run is still true here, so shooting wins over running.
  animator.SetBool("Attacking", true);
  EXPECT_EQ(pose.stance(), Stance::Shooting);
}

}  // namespace
