/*
 * Checks clip playback by layer, wrap mode and cross-fade, a state machine driven by bools and
 * triggers, and a component that moves an object to the pose of its current state. The two
 * fixtures own an engine and add the component under test to a fresh object in it. Tests fill in
 * the component's fields, make a request, advance the engine by steps or seconds, and then read
 * the state back. Frozen time, set with a time scale of 0, is used to show that playback and
 * movement follow the game clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/anim/anim.h"
#include "platform/anim/animator_mover.h"
#include "platform/engine/engine.h"

using namespace vantor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// ---- clip player -----------------------------------------------------------------

struct Clips : ::testing::Test {
  Engine e;
  // The reference points into a component created through e, so e must be declared first: members
  // are initialized in declaration order.
  ClipPlayer& player = e.createObject("Soldier").addComponent<ClipPlayer>();
  Clips() {
    player.wrapMode = WrapMode::Loop;
    // Walk and idle share layer -1 and so compete with each other, while shoot stays on layer 0.
    // Only shoot gets a wrap mode of its own; the looping checked later comes from the player's
    // setting.
    player.addClip("idle", 1).layer = -1;
    player.addClip("walk", 1).layer = -1;
    player.addClip("shoot", 0.5f).wrapMode = WrapMode::Once;
  }
};

TEST_F(Clips, PlayStopsTheOtherClipsOfItsLayerOnly) {
  EXPECT_TRUE(player.Play("idle"));
  EXPECT_TRUE(player.Play("shoot"));  // layer 0: idle goes on
  EXPECT_TRUE(player.IsPlaying("idle"));
  // Walk shares idle's layer, so this start ends idle, whereas shoot one line of requests earlier
  // did not.
  EXPECT_TRUE(player.Play("walk"));
  EXPECT_FALSE(player.IsPlaying("idle"));
  EXPECT_TRUE(player.IsPlaying("walk"));
  // An unknown name is reported through the return value by both ways of starting a clip.
  EXPECT_FALSE(player.Play("dance"));
  EXPECT_FALSE(player.CrossFade("dance"));
  player.Stop("walk");
  EXPECT_FALSE(player.IsPlaying("walk"));
  // Without a name the call ends whatever is left, here shoot, which the named stop did not touch.
  player.Stop();
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(Clips, WrapModesAndSpeedFollowTheGameClock) {
  player.state("walk")->speed = 2;
  player.Play("walk");
  player.Play("shoot");
  // Walk advances at double speed, so 0.4 s of game time puts it at 0.8 of its 1 s length. Shoot
  // is still inside its 0.5 s.
  e.runFor(0.4);
  EXPECT_TRUE(player.IsPlaying("shoot"));
  EXPECT_NEAR(player.state("walk")->time, 0.8f, 0.02f);
  // Now 0.6 s have passed: shoot is beyond 0.5 s and ends, and walk has covered 1.2 s, which wraps
  // to about 0.2.
  e.runFor(0.2);
  EXPECT_FALSE(player.IsPlaying("shoot"));  // once: ends at its length
  EXPECT_TRUE(player.IsPlaying("walk"));    // loop: wraps
  EXPECT_LT(player.state("walk")->time, 0.5f);

  // Frozen time freezes playback.
  float before = player.state("walk")->time;
  e.setTimeScale(0);
  e.runFrames(10);
  EXPECT_FLOAT_EQ(player.state("walk")->time, before);

  e.setTimeScale(1);
  // ClampForever differs from Once in that the clip still counts as playing after its end, with
  // its time held at the length of 0.5.
  player.state("shoot")->wrapMode = WrapMode::ClampForever;
  player.Play("shoot");
  e.runFor(1);
  EXPECT_TRUE(player.IsPlaying("shoot"));
  EXPECT_FLOAT_EQ(player.state("shoot")->time, 0.5f);
}

TEST_F(Clips, CrossFadeBlendsOverItsLength) {
  player.Play("idle");
  // The incoming clip starts at weight 0 and the outgoing one keeps playing until the fade is
  // over, so both are playing in between.
  player.CrossFade("walk", 0.3f);
  EXPECT_TRUE(player.IsPlaying("idle"));
  EXPECT_FLOAT_EQ(player.state("walk")->weight, 0);
  e.runFor(0.15);
  // Half of the 0.3 s fade gives weights near 0.5. One frame of 1/60 s moves a weight by about
  // 0.056, which the tolerance just covers.
  EXPECT_NEAR(player.state("walk")->weight, 0.5f, 0.06f);
  EXPECT_NEAR(player.state("idle")->weight, 0.5f, 0.06f);
  // The total of 0.35 s exceeds the fade length, so idle has been stopped and walk holds full
  // weight.
  e.runFor(0.2);
  EXPECT_FALSE(player.IsPlaying("idle"));
  EXPECT_FLOAT_EQ(player.state("walk")->weight, 1);
  // A zero-length fade switches at once.
  player.CrossFade("idle", 0);
  EXPECT_FALSE(player.IsPlaying("walk"));
  EXPECT_FLOAT_EQ(player.state("idle")->weight, 1);
}

// ---- animator --------------------------------------------------------------------

struct AnimatorTest : ::testing::Test {
  Engine e;
  Animator& anim = e.createObject("Door").addComponent<Animator>();
};

TEST_F(AnimatorTest, TriggersStayPendingUntilResetOrConsumed) {
  // No states or transitions are declared in this test, so nothing can consume a trigger and only
  // a reset removes one.
  anim.triggerParameters = {"Open", "Close"};
  e.step();
  EXPECT_THAT(anim.pendingTriggers(), IsEmpty());
  anim.SetTrigger("Open");
  anim.SetTrigger("Open");  // one request at most
  e.runFrames(3);           // no state uses it: it waits
  EXPECT_THAT(anim.pendingTriggers(), ElementsAre("Open"));
  // Entry then exit within one frame, each clearing the other first: only the exit is left.
  anim.ResetTrigger("Open");
  anim.ResetTrigger("Close");
  anim.SetTrigger("Close");
  EXPECT_THAT(anim.pendingTriggers(), ElementsAre("Close"));
  anim.ResetTrigger("Missing");  // unknown: nothing happens
  EXPECT_FALSE(anim.GetTrigger("Missing"));
}

TEST_F(AnimatorTest, TransitionsConsumeTheirTriggersAndFollowBools) {
  anim.boolParameters = {"Walk"};
  anim.triggerParameters = {"Open", "Close"};
  // A state is given as its name, its length in seconds and whether it loops. The first one listed
  // is where the animator begins.
  anim.states = {{"Closed", 1, true}, {"Opening", 0.5f, false}, {"Opened", 1, true}, {"Walking", 1, true}};
  // A transition without conditions waits for its state to finish, which takes 0.5 s for Opening.
  // The one into Walking names no source state and is taken here from Opened.
  anim.transitions = {{"Closed", "Opening", {{"Open", true}}},
                      {"Opening", "Opened", {}},  // after it has played through
                      {"", "Walking", {{"Walk", true}}},
                      {"Walking", "Closed", {{"Walk", false}}}};
  e.step();
  EXPECT_EQ(anim.currentState(), "Closed");
  anim.SetTrigger("Close");  // no transition wants it here
  anim.SetTrigger("Open");
  // One step is enough to take the transition. It uses up Open alone, and Close stays pending
  // because the transition taken did not ask for it.
  e.step();
  EXPECT_EQ(anim.currentState(), "Opening");
  EXPECT_THAT(anim.pendingTriggers(), ElementsAre("Close"));
  e.runFor(0.6);
  EXPECT_EQ(anim.currentState(), "Opened");

  anim.SetBool("Walk", true);
  EXPECT_TRUE(anim.GetBool("Walk"));
  e.runFrames(3);
  EXPECT_EQ(anim.currentState(), "Walking");  // and it stays there, not restarted each frame
  anim.SetBool("Walk", false);
  e.step();
  EXPECT_EQ(anim.currentState(), "Closed");
  EXPECT_FALSE(anim.GetBool("Unknown"));
}

TEST_F(AnimatorTest, SpeedScalesStateTime) {
  anim.states = {{"Idle", 2, false}};
  anim.speed = 0.5f;
  e.runFor(1);
  // State time is a fraction of the state's length, not seconds: 1 s at speed 0.5 is 0.5 s, and
  // 0.5 of a length of 2 gives 0.25.
  EXPECT_NEAR(anim.stateTime(), 0.25f, 0.02f);
  anim.speed = 0;
  e.runFor(1);
  EXPECT_NEAR(anim.stateTime(), 0.25f, 0.02f);
}

TEST_F(AnimatorTest, AParameterIsEitherABoolOrATrigger) {
  anim.triggerParameters = {"Fire"};
  anim.boolParameters = {"Run"};
  e.step();
  // A declared name keeps its kind, so setting it as the other kind has no effect that either
  // getter would show.
  anim.SetBool("Fire", true);
  EXPECT_FALSE(anim.GetBool("Fire"));
  anim.SetTrigger("Run");
  EXPECT_FALSE(anim.GetTrigger("Run"));
  // Undeclared names work as either, from their first use.
  anim.SetTrigger("Wave");
  anim.SetBool("Crouch", true);
  EXPECT_TRUE(anim.GetTrigger("Wave"));
  EXPECT_TRUE(anim.GetBool("Crouch"));
}

// ---- a door that follows its animator's state ------------------------------------

TEST_F(AnimatorTest, MoverSlidesToThePoseOfTheStateAndBack) {
  anim.triggerParameters = {"Open", "Close"};
  anim.states = {{"Closed", 1, true}, {"Open", 1, true}};
  anim.transitions = {{"Closed", "Open", {{"Open", true}}}, {"Open", "Closed", {{"Close", true}}}};
  auto& mover = anim.object().addComponent<AnimatorMover>();
  mover.speed = 2;
  // A pose holds the state's name, a local position and local Euler angles. The two poses lie 2
  // units apart, a trip of 1 s at speed 2.
  mover.poses = {{"Closed", {0, 1, 0}, {}}, {"Open", {2, 1, 0}, {0, 90, 0}}};
  // Starting at the Closed pose means the first step has nothing to move, so the position check
  // below is exact.
  anim.transform().setLocalPosition({0, 1, 0});
  e.step();
  // The test does not assign this field; after a step the mover refers to the animator on its own
  // object.
  EXPECT_EQ(mover.animator.get(), &anim);
  EXPECT_EQ(anim.transform().localPosition(), (Vec3{0, 1, 0}));

  anim.SetTrigger("Open");
  // Half a second at 2 units per second covers about 1 unit. The bounds are wide enough for a few
  // frames of difference.
  e.runFor(0.5);
  const float x = anim.transform().localPosition().x;
  EXPECT_GT(x, 0.7f);  // on its way at 2 units per second
  EXPECT_LT(x, 1.3f);
  e.runFor(1.5);
  EXPECT_EQ(anim.transform().localPosition(), (Vec3{2, 1, 0}));
  EXPECT_NEAR(anim.transform().localEulerAngles().y, 90, 0.1);

  e.setTimeScale(0);  // a paused game holds the door where it is
  anim.SetTrigger("Close");
  e.runFrames(10);
  EXPECT_EQ(anim.transform().localPosition(), (Vec3{2, 1, 0}));
  e.setTimeScale(1);
  // The request made while time stood still is honoured now, and 1.5 s is more than the 1 s the
  // way back takes.
  e.runFor(1.5);
  EXPECT_EQ(anim.transform().localPosition(), (Vec3{0, 1, 0}));

  anim.SetTrigger("Open");
  mover.poses.clear();  // a state without a pose: it stays put
  e.runFor(0.5);
  EXPECT_EQ(anim.transform().localPosition(), (Vec3{0, 1, 0}));
}

TEST(AnimRegistry, ScenesConfigureClipsAndStates) {
  ClassRegistry r;
  registerAnimClasses(r);
  const ClassInfo* clip = r.find("ClipPlayer");
  const ClassInfo* animator = r.find("Animator");
  // The pointers are dereferenced below, so a missing class has to end the test here.
  ASSERT_TRUE(clip && animator);
  EXPECT_TRUE(clip->field("clips"));
  EXPECT_TRUE(animator->field("transitions"));
  EXPECT_TRUE(animator->op("SetTrigger"));
  const ClassInfo* mover = r.find("AnimatorMover");
  ASSERT_TRUE(mover);
  EXPECT_TRUE(mover->field("poses"));
}

}  // namespace
