// The NPC agent's set-up, spawning, movement primitives, orders and its two
// background routines.
#include <gmock/gmock.h>

#include "ai/ai_fixture.h"
#include "platform/anim/pose.h"
#include "support/param_names.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using vantor::test::PrintTo;  // cases print as their names

using Agent = AiTest;

// makeNpc switches the NPC on as its last act, so everything up to the first e.step() is the
// result of activation alone, with no frame run. World() has to come first, because the player
// links are looked up at that moment.
TEST_F(Agent, ActivationSetsUpLinksSourcesAndStandsWatch) {
  world();
  AI& guard = makeNpc("Guard", {0, 0, 10}, 2);
  EXPECT_EQ(guard.playerObj.get(), player.object);
  EXPECT_EQ(guard.playerTransform.get(), player.object);
  EXPECT_EQ(guard.FPSWalker.get(), player.walker);
  EXPECT_EQ(guard.PlayerWeaponsComponent.get(), player.weapons);
  EXPECT_EQ(guard.myTransform.get(), &guard.object());
  EXPECT_EQ(guard.objectWithAnims.get(), &guard.object());
  EXPECT_EQ(guard.searchMask, 1059841u);
  // At time 0 a last hit at -16 lies 16 seconds back, outside the six seconds in which a hit
  // widens the chase range, so a fresh NPC does not count as recently hurt.
  EXPECT_FLOAT_EQ(guard.attackedTime, -16);
  // The fixture gives the NPC one capsule. Colliders on child objects are collected too, so an NPC
  // with a head sphere would have 2 here.
  EXPECT_EQ(guard.colliders.size(), 1u);
  ASSERT_TRUE(guard.agent);
  EXPECT_FLOAT_EQ(guard.agent->acceleration, 60);
  for (AudioSource* s : {guard.footstepsFx.get(), guard.vocalFx.get()}) {
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1);
    EXPECT_FLOAT_EQ(s->dopplerLevel, 0);
    EXPECT_FLOAT_EQ(s->maxDistance, 10);
    EXPECT_EQ(s->rolloff, AudioRolloff::Linear);
    EXPECT_TRUE(s->bypassEffects && s->bypassListenerEffects && s->bypassReverbZones);
  }
  EXPECT_FLOAT_EQ(guard.footstepsFx->volume, 0.5f);
  EXPECT_FLOAT_EQ(guard.vocalFx->volume, 0.7f);
  EXPECT_EQ(guard.behaviour(), AI::Behaviour::StandWatch);
  EXPECT_FLOAT_EQ(guard.spawnTime, e.time());
  // Registration waits for the first frame.
  EXPECT_FALSE(registry->contains(guard));
  e.step();
  EXPECT_TRUE(registry->contains(guard));
  EXPECT_EQ(guard.NPCMgrObj.get(), &registry->object());

  // A second activation sets the same two sources up again.
  guard.object().setActive(false);
  guard.object().setActive(true);
  // Still 2 and not 4: activation has to reuse the sources it finds on the object, or every switch
  // off and on would leave two more behind.
  EXPECT_EQ(guard.object().getComponents<AudioSource>().size(), 2u);
  EXPECT_EQ(guard.behaviour(), AI::Behaviour::StandWatch);
}

TEST_F(Agent, AnNpcPlacedBeforeTheCameraFindsThePlayerBeforeItsFirstFrame) {
  // Floor and mesh are made by hand because world() would also make the player, and here the NPC
  // has to be active before any player or camera exists.
  floor();
  bake();
  AI& early = makeNpc("Early", {0, 0, 10}, 2);
  EXPECT_FALSE(early.playerObj);
  makePlayer({0, 0, 0});
  e.step();
  EXPECT_EQ(early.playerObj.get(), player.object);
  EXPECT_EQ(early.FPSWalker.get(), player.walker);
}

TEST_F(Agent, OffTheMeshItLogsAndStaysIdle) {
  world();
  e.log().clear();
  // The floor reaches 20 units from the origin, so (80, 0, 80) is far from any mesh. The log was
  // emptied just before, so its last line comes from this activation.
  AI& lost = makeNpc("Lost", {80, 0, 80}, 2);
  ASSERT_FALSE(e.log().lines().empty());
  EXPECT_EQ(e.log().lines().back().text, AI::kOffMeshMessage);
  EXPECT_EQ(std::string(AI::kOffMeshMessage),
            "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer "
            "to navmesh.");
  EXPECT_EQ(lost.behaviour(), AI::Behaviour::None);
  // The count is taken after the failed spawn and must hold for two seconds, which shows that no
  // routine starts late, for example from a retry.
  std::size_t routines = e.routineCount();
  run(2);
  EXPECT_EQ(e.routineCount(), routines);
  EXPECT_EQ(lost.transform().position(), (Vec3{80, 0, 80}));

  // A second spawn off the mesh (a spawner's, after the NPC's own) logs the
  // same and leaves the routines of the first running.
  AI& guard = makeNpc("Guard", {0, 0, 5}, 2);
  ASSERT_EQ(guard.behaviour(), AI::Behaviour::StandWatch);
  routines = e.routineCount();
  // Moving the transform directly puts the NPC off the mesh while its StandWatch routine runs on,
  // so SpawnNPC meets a live NPC instead of a fresh one.
  guard.transform().setPosition({80, 0, 70});
  e.log().clear();
  guard.SpawnNPC();
  EXPECT_EQ(e.log().lines().back().text, AI::kOffMeshMessage);
  EXPECT_EQ(guard.behaviour(), AI::Behaviour::StandWatch);
  EXPECT_EQ(e.routineCount(), routines);
}

// Pushed off the mesh during play (a blast, a shove), a patrolling NPC walks
// back onto it and patrols on; pushed far from any mesh it stops, and says so
// as an NPC placed off the mesh does, once.
TEST_F(Agent, PushedOffTheMeshDuringPlayItWalksBackOrStopsWithTheLine) {
  world({0, 0, -15});
  SceneObject& route = e.createObject("Route");
  for (float x : {-10.0f, 10.0f}) e.createObject("W", &route.transform()).transform().setPosition({x, 0, 12});
  auto& group = route.addComponent<WaypointGroup>();
  // Faction 1 does not pick the player as a target, so nothing but the pushes below can interrupt
  // this patrol.
  AI& npc = makeNpc("Patrol", {-10, 0, 12}, 1, [&](AI& a) { a.waypointGroup = &group; });
  run(2);
  ASSERT_EQ(npc.behaviour(), AI::Behaviour::Patrol);
  e.log().clear();
  // The floor ends at z = 20, so this is 2.5 units outside it, near enough to walk back. The later
  // push to (60, 0, 60) is 40 units past the edge on both axes.
  npc.transform().setPosition({npc.transform().position().x, 0, 22.5f});  // over the floor's edge
  run(3.5);  // at its walking pace
  EXPECT_TRUE(npc.agent->isOnNavMesh());
  EXPECT_LT(npc.transform().position().z, 20);
  Vec3 back = npc.transform().position();
  run(2);
  EXPECT_GT(distance(npc.transform().position(), back), 1);  // patrolling on
  EXPECT_FALSE(e.log().contains(AI::kOffMeshMessage));

  npc.transform().setPosition({60, 0, 60});
  run(2);
  EXPECT_EQ(npc.transform().position(), (Vec3{60, 0, 60}));
  EXPECT_FLOAT_EQ(npc.stepInterval, -1);  // standing
  // Comparing the whole list, not just its last entry, proves the line is logged once in two
  // seconds and not at every tick. The log was last cleared before the first push, so that push is
  // covered too.
  EXPECT_EQ(e.log().texts(LogLevel::Info), std::vector<std::string>{AI::kOffMeshMessage});
}

struct SpawnRollCase {
  const char* name;
  float chance;
  // -1 when the roll can go either way; the test then checks just that the registry agrees with
  // the number of survivors.
  int kept;  // of 20
};

class SpawnRoll : public AiTest, public ::testing::WithParamInterface<SpawnRollCase> {};

TEST_P(SpawnRoll, RemovedNpcsAreNeverRegistered) {
  world();
  // A Ref turns false when its object is destroyed, so survivors can be counted later. A plain
  // pointer to a removed NPC would dangle.
  std::vector<Ref<SceneObject>> npcs;
  for (int i = 0; i < 20; ++i)
    npcs.emplace_back(&makeNpc("N" + std::to_string(i), {float(i) - 10, 0, 10}, 2,
                               [&](AI& a) { a.randomSpawnChance = GetParam().chance; })
                           .object());
  e.step();
  e.step();
  int alive = 0;
  for (auto& n : npcs) alive += bool(n);
  if (GetParam().kept >= 0) {
    EXPECT_EQ(alive, GetParam().kept);
  }
  // The count and the length of the list must both match, so a removed NPC may not leave an empty
  // entry behind in Npcs.
  EXPECT_EQ(static_cast<int>(registry->count()), alive);
  EXPECT_EQ(registry->Npcs.size(), static_cast<std::size_t>(alive));
}

INSTANTIATE_TEST_SUITE_P(Table, SpawnRoll,
                         ::testing::Values(SpawnRollCase{"Always", 1, 20}, SpawnRollCase{"Never", 0, 0}, SpawnRollCase{"HalfTheTime", 0.5f, -1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Agent, AHunterBecomesFactionTwoAndRunsAtThePlayer) {
  world({0, 0, -12});
  // It is made with faction 1, so the 2 expected below can come from nothing but the huntPlayer
  // spawn.
  AI& hunter = makeNpc("Hunter", {0, 0, 12}, 1, [](AI& a) { a.huntPlayer = true; });
  EXPECT_EQ(hunter.factionNum, 2);
  EXPECT_EQ(hunter.target.get(), player.object);
  EXPECT_FLOAT_EQ(hunter.targetEyeHeight, 0.5f);
  EXPECT_FLOAT_EQ(hunter.attackRange, 2048);
  // The player's position (0, 0, -12) raised by the target eye height of 0.5. A hunter knows where
  // the player is from the start, without having seen him.
  EXPECT_EQ(hunter.lastVisibleTargetPosition, (Vec3{0, 0.5f, -12}));
  EXPECT_EQ(hunter.behaviour(), AI::Behaviour::Attack);
  EXPECT_FLOAT_EQ(hunter.stepInterval, hunter.runStepTime);
  // It runs until the player is within its shooting range, then fires.
  EXPECT_TRUE(runUntil([&] { return hunter.NPCAttackComponent->shotsFired > 0; }, 6));
  // They start 24 units apart, so being under 15 at the first shot means the hunter ran at least 9
  // units before firing.
  EXPECT_LT(distance(hunter.transform().position(), player.object->transform().position()), 15);
  EXPECT_LT(player.body->hitPoints, 100);
}

// ---- SetSpeed and TravelToPoint ---------------------------------------------------------

struct SpeedCase {
  const char* name;
  float speed;
  bool path;
  bool animator;
  const char* clip;   // legacy: clip faded in
  const char* on;     // animator: bool set true ("" none)
  // Seconds between footsteps; -1 stands for standing still and silences them.
  float stepInterval;
};

class SetSpeedTable : public AiTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SetSpeedTable, ChoosesAnimationAndFootsteps) {
  const SpeedCase& c = GetParam();
  world();
  AI& npc = makeNpc("Npc", {0, 0, 10}, 2, [&](AI& a) {
    a.useAnimora = c.animator;
    a.walkStepTime = 0.7f;
    a.runStepTime = 0.4f;
    a.walkSpeed = 1;
    if (c.animator) {
      a.object().addComponent<Animator>().boolParameters = {"Idle", "Walk", "Run", "Attacking"};
    } else {
      auto& clips = a.object().addComponent<ClipPlayer>();
      for (const char* n : {"idle", "walk", "run", "shoot"}) clips.addClip(n, 1);
    }
  });
  // StandWatch sets speed and destination itself, so it must be stopped and the path cleared, or
  // its next tick would overwrite what the case sets up.
  npc.stopAllRoutines();
  npc.agent->stop();
  if (c.path) {
    ASSERT_TRUE(npc.agent->setDestination({5, 0, 5}));
  }
  npc.SetSpeed(c.speed);
  EXPECT_FLOAT_EQ(npc.stepInterval, c.stepInterval) << c.name;
  if (c.animator) {
    Animator& a = *npc.AnimatorComponent;
    // Checks all four bools, so the one chosen must be on and the others off; two left on together
    // would fail.
    for (const char* b : {"Idle", "Walk", "Run", "Attacking"}) EXPECT_EQ(a.GetBool(b), std::string(b) == c.on) << c.name << " " << b;
  } else {
    ClipPlayer& p = *npc.AnimationComponent;
    // The new clip fades in, so it needs some time to reach full weight before the check.
    e.step();
    e.runFor(0.4);
    EXPECT_TRUE(p.IsPlaying(c.clip)) << c.name;
    EXPECT_FLOAT_EQ(p.state(c.clip)->weight, 1) << c.name;
  }
}

// With walkSpeed at 1, speed 6 runs while 1 and 0.5 both walk, so the walk limit includes
// walkSpeed itself. Speed 0 gives idle, and so does speed 6 without a path: an NPC with nowhere to
// go must not run on the spot.
INSTANTIATE_TEST_SUITE_P(
    Table, SetSpeedTable,
    ::testing::Values(SpeedCase{"run", 6, true, false, "run", "", 0.4f}, SpeedCase{"walk", 1, true, false, "walk", "", 0.7f},
                      SpeedCase{"run_without_path", 6, false, false, "idle", "", -1},
                      SpeedCase{"stop", 0, true, false, "idle", "", -1},
                      SpeedCase{"animator_run", 6, true, true, "", "Run", 0.4f},
                      SpeedCase{"animator_walk", 0.5f, true, true, "", "Walk", 0.7f},
                      SpeedCase{"animator_idle", 0, true, true, "", "Idle", -1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Agent, TravelToPointDuringAShotChangesNothing) {
  world();
  AI& npc = makeNpc("Npc", {0, 0, 10}, 2);
  npc.stopAllRoutines();
  npc.agent->stop();
  // Set by hand to stand for a shot in progress. While it is false TravelToPoint returns without
  // giving the agent a path; once true, the same call sets the path and hands speedAmt to the
  // agent.
  npc.attackFinished = false;
  npc.speedAmt = 6;
  npc.TravelToPoint({5, 0, 5});
  EXPECT_FALSE(npc.agent->hasPath());
  npc.attackFinished = true;
  npc.TravelToPoint({5, 0, 5});
  EXPECT_TRUE(npc.agent->hasPath());
  EXPECT_FLOAT_EQ(npc.agent->speed, 6);
}

TEST_F(Agent, ModelYawFollowsMovementOnlyForASeparateModel) {
  world();
  // This NPC animates its own object, so an idle yaw applied there would turn the NPC itself; its
  // yawAmt therefore stays 0 despite the 40.
  AI& same = makeNpc("Same", {-3, 0, 10}, 2, [](AI& a) { a.idleYaw = 40; });
  AI& split = makeNpc("Split", {3, 0, 10}, 2, [&](AI& a) {
    SceneObject& model = e.createObject("Model", &a.transform());
    a.objectWithAnims = &model;
    a.idleYaw = 90;
    a.movingYaw = -30;
  });
  // 0.25 s at 180 degrees per second gives 45. The next 0.5 s would reach 135, but the yaw stops
  // at idleYaw, 90.
  run(0.25);  // 180 degrees per second
  SceneObject& model = *split.objectWithAnims;
  EXPECT_NEAR(split.yawAmt, 45, 1.5f);
  run(0.5);
  EXPECT_FLOAT_EQ(split.yawAmt, 90);
  EXPECT_NEAR(model.transform().localEulerAngles().y, 90, 0.01f);
  EXPECT_FLOAT_EQ(same.yawAmt, 0);
  // StandWatch would set stepInterval back to its standing value, so it goes before the test marks
  // the model as moving.
  split.stopRoutines("StandWatch");
  split.stepInterval = 1;  // moving
  // From 90 towards movingYaw at -30, half a second covers 90 degrees, so the yaw is caught
  // passing 0 on its way.
  run(0.5);
  EXPECT_NEAR(split.yawAmt, 0, 1.5f);
}

TEST_F(Agent, FootstepsPlayAtTheStepIntervalAndNotStanding) {
  world();
  AI& npc = makeNpc("Npc", {0, 0, 10}, 2, [](AI& a) {
    a.footSteps = {aiClip("step1", 0.05f), aiClip("step2", 0.05f)};
    a.walkStepTime = 0.5f;
    a.footStepVol = 0.3f;
  });
  // Without this the watch routine would overwrite the stepInterval values written below.
  npc.stopRoutines("StandWatch");
  npc.stepInterval = -1;
  e.runFrames(120);
  EXPECT_EQ(npc.footstepsFx->oneShotCount(), 0u);
  npc.stepInterval = 0.5f;
  // A single frame is enough: the silent 120 frames count as time since the last step, so the
  // first one is due at once.
  e.step();
  EXPECT_EQ(npc.footstepsFx->oneShotCount(), 1u);
  EXPECT_FLOAT_EQ(npc.footstepsFx->volume, 0.3f);
}

// ---- orders --------------------------------------------------------------------------------

class Orders : public AiTest {
 protected:
  // Points into the engine, which owns the NPC; it stays valid as long as no test in this class
  // destroys the ally.
  AI* ally = nullptr;
  void SetUp() override {
    world();
    ally = &makeNpc("Ally", {0, 0, 2}, 1, [](AI& a) {
      a.followOnUse = true;
      a.stayFx1 = aiClip("stay1");
      a.followFx1 = aiClip("follow1");
      a.followFx2 = aiClip("follow2");
    });
    run(1);
  }
};

TEST_F(Orders, UseTogglesFollowingAtMostTwiceASecondAndAStayMakesANewHome) {
  ally->CommandNPC();
  EXPECT_TRUE(ally->followPlayer);
  EXPECT_FALSE(ally->orderedMove);
  EXPECT_FLOAT_EQ(ally->commandedTime, e.time());
  EXPECT_EQ(ally->vocalFx->oneShotCount(), 1u);
  EXPECT_GE(ally->vocalFx->pitch, 0.94f);
  ally->CommandNPC();  // within 0.5 s: ignored
  EXPECT_TRUE(ally->followPlayer);
  run(0.6);
  // Moved before the stay order, so the new home must be the place where the order reached it and
  // not where it spawned.
  ally->transform().setPosition({2, 0, 4});
  ally->CommandNPC();
  EXPECT_FALSE(ally->followPlayer);
  EXPECT_EQ(ally->startPosition, (Vec3{2, 0, 4}));
}

TEST_F(Orders, EnemiesAndNpcsWithoutFollowOnUseIgnoreTheUseAction) {
  ally->followOnUse = false;
  ally->CommandNPC();
  EXPECT_FALSE(ally->followPlayer);
  // Back on, so the refusal that follows cannot be put down to this flag.
  ally->followOnUse = true;
  ally->factionNum = 2;
  ally->CommandNPC();
  EXPECT_FALSE(ally->followPlayer);
}

TEST_F(Orders, TheThirtyFourthQuickUseTellsTheJokeAndSilencesOrders) {
  ally->jokeFx = aiClip("joke", 3);
  ally->onEnable();  // the joke's length sets jokePlaying
  // For a clip of 3 seconds this is -6, a time before the game began, so the joke does not count
  // as already playing.
  EXPECT_FLOAT_EQ(ally->jokePlaying, -6);
  ally->vocalFx->stop();
  for (int i = 1; i <= 33; ++i) {
    ally->CommandNPC();
    EXPECT_EQ(ally->jokeCount, i);
    // 0.2 s is below the 0.5 s pause that resets the count, so all 33 uses add up, even those too
    // quick to change the order.
    run(0.2);
  }
  ally->vocalFx->stop();
  ally->CommandNPC();  // the 34th
  EXPECT_EQ(ally->jokeCount, 0);
  EXPECT_FLOAT_EQ(ally->jokePlaying, e.time());
  EXPECT_GE(ally->vocalFx->oneShotCount(), 1u);
  // While the joke plays, an order still takes effect but says nothing.
  run(0.6);
  // Stopping the source also clears its one-shot count, so the 0 expected below speaks for the
  // next order alone. That order comes 0.6 s into the 3-second joke.
  ally->vocalFx->stop();
  bool following = ally->followPlayer;
  ally->CommandNPC();
  EXPECT_NE(ally->followPlayer, following);
  EXPECT_EQ(ally->vocalFx->oneShotCount(), 0u);
  // A pause of 0.5 s or more resets the count without counting.
  EXPECT_EQ(ally->jokeCount, 1);
  run(0.6);
  ally->CommandNPC();
  EXPECT_EQ(ally->jokeCount, 0);
}

TEST_F(Orders, TheUseRayCommandsTheAllyAndAMoveOrderSendsIt) {
  // Look from the player's eye at the ally 2 units ahead.
  SceneObject& eyeObj = e.createObject("Eye", &player.object->transform());
  eyeObj.transform().setLocalPosition({0, 1, 0});
  player.body->cameraObj = &eyeObj;
  player.body->UseAction();
  EXPECT_TRUE(ally->followPlayer);
  // Looking at the floor gives the move order.
  run(0.6);
  // Pitched 45 degrees down and turned to face -Z from an eye 1 unit up, the ray meets the floor 1
  // unit away, at z = -1, which becomes the ally's new home. Its length is about 1.41, well within
  // the useRange of 5.
  eyeObj.transform().setLocalRotation(Quat::euler(45, 180, 0));
  player.body->useRange = 5;
  player.body->UseAction();
  EXPECT_FALSE(ally->followPlayer);
  EXPECT_TRUE(ally->orderedMove);
  EXPECT_NEAR(ally->startPosition.z, -1, 0.05f);
  EXPECT_TRUE(ally->cancelRotate);
}

TEST_F(Orders, ChangeFactionDropsTheTarget) {
  // A target picked under the old faction may not be hostile to the new one, so the change must
  // clear it and leave the choice to the next search.
  ally->target = player.object;
  ally->ChangeFaction(3);
  EXPECT_EQ(ally->factionNum, 3);
  EXPECT_FALSE(ally->target);
}

TEST_F(Agent, DeathShowsInThePoseAndStopsTheRoutines) {
  world();
  AI& npc = makeNpc("Npc", {0, 0, 10}, 2, [](AI& a) {
    auto& clips = a.object().addComponent<ClipPlayer>();
    for (const char* n : {"idle", "walk", "run", "shoot"}) clips.addClip(n, 1);
  });
  Pose* pose = npc.object().getComponent<Pose>();
  // Neither the fixture nor this test adds a Pose, so it has to come from the components' own
  // set-up.
  ASSERT_NE(pose, nullptr);
  run(0.5);
  EXPECT_EQ(pose->stance(), Stance::Standing);
  // A watch tick would stop the run ordered below before the stance could be read.
  npc.stopRoutines("StandWatch");
  npc.speedAmt = 6;
  npc.TravelToPoint({5, 0, -5});
  run(0.4);
  EXPECT_EQ(pose->stance(), Stance::Running);
  DamageHit kill;
  // Far more than the NPC's 100 hit points, so one hit kills. The pose and the routines are
  // checked with no frame in between: death must take effect inside ApplyDamage.
  kill.damage = 500;
  npc.CharacterDamageComponent->ApplyDamage(kill);
  EXPECT_EQ(pose->stance(), Stance::Dead);
  EXPECT_FALSE(npc.enabled());
  EXPECT_EQ(npc.behaviour(), AI::Behaviour::None);
}

// Without an "NPC Manager" or a player camera the agent cannot fight; the
// kinds stand (or walk to where they were told) and nothing breaks.
TEST(AgentAlone, WithoutRegistryOrCameraTheNpcsJustStand) {
  // Uses its own engine because AiTest creates the "NPC Manager" as a member, before any test body
  // could leave it out.
  Engine e;
  SceneObject& f = e.createObject("Floor");
  f.transform().setPosition({0, -0.5f, 0});
  auto& box = f.addComponent<BoxCollider>();
  box.size = {40, 1, 40};
  box.walkable = true;
  NavMeshSettings s;
  s.agentRadius = 0.3f;
  ASSERT_TRUE(e.system<NavigationSystem>().build(s).mesh);
  std::vector<AI*> npcs;
  for (int i = 0; i < 3; ++i) {
    SceneObject& o = e.createObject("N" + std::to_string(i));
    // Inactive while it is put together, so that the faction and the two flags are in place when
    // activation spawns it.
    o.setActive(false);
    o.transform().setPosition({float(i) * 3, 0, 0});
    o.addComponent<NavAgent>().radius = 0.3f;
    o.addComponent<CapsuleCollider>();
    o.addComponent<CharacterDamage>();
    o.addComponent<NPCAttack>();
    AI& ai = o.addComponent<AI>();
    // The three kinds are a follower of faction 1, a plain guard of faction 2 and a hunter that
    // starts as faction 3.
    ai.factionNum = 1 + i;
    ai.huntPlayer = i == 2;
    ai.followPlayer = i == 0;
    o.setActive(true);
    npcs.push_back(&ai);
  }
  e.runFor(3);
  for (AI* a : npcs) {
    EXPECT_FALSE(a->playerObj);
    EXPECT_FALSE(a->NPCRegistryComponent);
    EXPECT_EQ(a->NPCAttackComponent->shotsFired, 0);
    // Holds for the follower and the hunter too: with no player to go to, neither may wander off.
    EXPECT_LT(distance(a->transform().position(), a->startPosition), 0.01f);
  }
  // The hunter still enters its attack routine without a target, so that routine has to cope with
  // an empty one for the whole three seconds.
  EXPECT_EQ(npcs[2]->behaviour(), AI::Behaviour::Attack);
}

}  // namespace
