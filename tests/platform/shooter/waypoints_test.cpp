// Waypoint groups and the move triggers that lead the player along with an
// NPC, with trigger contacts from the real physics world.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/physics/collider.h"
#include "platform/shooter/move_trigger.h"
#include "platform/shooter/shooter_fixture.h"
#include "platform/shooter/waypoints.h"

using namespace vantor;
using namespace vantor::test;

namespace {

TEST(WaypointGroupTest, ChildrenInOrderUnlessListedAndMissingEntriesAreNull) {
  Engine e;
  SceneObject& route = e.createObject("Route");
  SceneObject& a = e.createObject("A", &route.transform());
  SceneObject& b = e.createObject("B", &route.transform());
  SceneObject& c = e.createObject("C", &route.transform());
  auto& group = route.addComponent<WaypointGroup>();
  ASSERT_EQ(group.count(), 3);
  EXPECT_EQ(group.waypoint(0), &a);
  EXPECT_EQ(group.waypoint(2), &c);
  EXPECT_EQ(group.indexOf(&b), 1);

  for (int outside : {-1, 3}) EXPECT_EQ(group.waypoint(outside), nullptr) << outside;
  EXPECT_EQ(group.indexOf(nullptr), -1);
  EXPECT_EQ(group.indexOf(&route), -1);

  // A scene's own list is kept, empty entries and all.
  SceneObject& other = e.createObject("Other");
  e.createObject("Child", &other.transform());
  other.setActive(false);
  auto& listed = other.addComponent<WaypointGroup>();
  listed.wayPoints = {&c, nullptr, &a};
  other.setActive(true);
  ASSERT_EQ(listed.count(), 3);
  EXPECT_EQ(listed.waypoint(0), &c);
  EXPECT_EQ(listed.waypoint(1), nullptr);
  EXPECT_EQ(listed.indexOf(&a), 2);

  e.destroy(b);
  e.step();
  EXPECT_EQ(group.count(), 3);  // a destroyed waypoint leaves a hole, not a shift
  EXPECT_EQ(group.waypoint(1), nullptr);
  EXPECT_EQ(group.indexOf(&c), 2);
}

// Records the turns it is asked for; each lasts a while, like the real one.
struct LeadAgent : TestAgent {
  std::vector<std::tuple<Vec3, float, float, bool>> turns;
  Routine RotateTowards(Vec3 p, float speed, float timer, bool attacking) override {
    turns.emplace_back(p, speed, timer, attacking);
    co_await seconds(timer);
  }
};

struct MoveTriggers : ShooterTest {
  SceneObject* npcObj = &e.createObject("Guide");
  LeadAgent* npc = &npcObj->addComponent<LeadAgent>();
  AudioSource* voice = &npcObj->addComponent<AudioSource>();
  SceneObject* player = &makePlayer({0, 0, -10});
  SceneObject* goal = &e.createObject("Goal");
  SceneObject* nextObj = &e.createObject("Next");
  MoveTrigger* first = nullptr;
  MoveTrigger* next = nullptr;

  MoveTriggers() {
    npc->factionNum = 1;
    npc->followOnUse = true;
    npc->vocalFx = voice;
    player->addComponent<CapsuleCollider>().center = {0, 1, 0};
    goal->transform().setPosition({0, 0, 20});
    first = &volume("First", {0, 0, 5});
    first->movePosition = goal;
    first->nextMoveTrigger = nextObj;
    first->voiceFx = {testClip("this way"), testClip("follow me")};
    nextObj->transform().setPosition({0, 0, 30});
    nextObj->addComponent<BoxCollider>().isTrigger = true;
    next = &nextObj->addComponent<MoveTrigger>();
    next->npcToMove = npc;
    nextObj->setActive(false);
  }

  MoveTrigger& volume(const char* name, Vec3 at) {
    SceneObject& o = e.createObject(name);
    o.transform().setPosition(at);
    auto& box = o.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 4, 2};
    auto& t = o.addComponent<MoveTrigger>();
    t.npcToMove = npc;
    return t;
  }

  void walkTo(SceneObject& o, Vec3 p) {
    o.transform().setPosition(p);
    e.runFrames(3);
  }
};

TEST_F(MoveTriggers, ThePlayerSendsTheNpcWhichTurnsToThePlayerOnArrival) {
  e.step();
  EXPECT_TRUE(npc->leadPlayer);
  EXPECT_FALSE(npc->followOnUse);

  walkTo(*player, {0, 0, 5});
  ASSERT_EQ(npc->moves.size(), 1u);
  EXPECT_EQ(npc->moves[0], Vec3(0, 0, 20));
  EXPECT_TRUE(npc->orderedMove);  // runs there
  EXPECT_TRUE(npc->followed);
  EXPECT_TRUE(nextObj->activeSelf());
  EXPECT_EQ(voice->oneShotCount(), 1u);
  EXPECT_FLOAT_EQ(voice->spatialBlend, 1);
  EXPECT_GE(voice->pitch, 0.94f);
  EXPECT_LE(voice->pitch, 1.0f);

  // Once only: walking out and in again sends nothing more.
  walkTo(*player, {0, 0, -10});
  walkTo(*player, {0, 0, 5});
  EXPECT_EQ(npc->moves.size(), 1u);

  // Still on its way: the trigger waits.
  npcObj->transform().setPosition({0, 0, 17.4f});
  e.runFrames(3);
  EXPECT_TRUE(first->object().activeSelf());
  EXPECT_TRUE(npc->turns.empty());

  npc->cancelRotate = true;
  npcObj->transform().setPosition({0, 0, 17.6f});  // within pickNextDestDist 2.5
  e.step();
  ASSERT_EQ(npc->turns.size(), 1u);
  EXPECT_EQ(npc->turns[0], std::make_tuple(Vec3(0, 0, 5), 10.0f, 2.0f, false));
  EXPECT_FALSE(npc->cancelRotate);
  EXPECT_FALSE(npc->followed);
  EXPECT_FALSE(first->object().activeSelf());

  // The turn runs under its name, so the agent can stop it.
  std::size_t running = e.routineCount();
  npc->stopRoutines(NPCAgent::kRotateRoutine);
  EXPECT_EQ(e.routineCount(), running - 1);
}

TEST_F(MoveTriggers, OnlyThePlayersBodyCountsAndABusyNpcIsNotSent) {
  MoveTrigger& here = volume("Here", {10, 0, 0});  // no goal object: its own position
  e.step();

  // The lean point reaches in while the body stays out.
  SceneObject& lean = e.createObject("Lean", &player->transform());
  lean.addComponent<SphereCollider>().radius = 0.2f;
  player->getComponent<PlayerWalker>()->leanCol = lean.getComponent<SphereCollider>();
  walkTo(lean, {10, 1, 0});
  // Another NPC walks in.
  Npc other = makeNpc("Other", {-10, 0, 0}, 1);
  other.object->addComponent<CapsuleCollider>().center = {0, 1, 0};
  walkTo(*other.object, {10, 0, 0});
  EXPECT_TRUE(npc->moves.empty());

  // Busy with another trigger's order: the body coming in sends nothing.
  npc->followed = true;
  walkTo(*player, {10, 0, 0});
  EXPECT_TRUE(npc->moves.empty());
  EXPECT_FALSE(here.fired);

  npc->followed = false;
  walkTo(*player, {0, 0, -10});
  walkTo(*player, {10, 0, 0});
  ASSERT_EQ(npc->moves.size(), 1u);
  EXPECT_EQ(npc->moves[0], Vec3(10, 0, 0));
  EXPECT_EQ(voice->oneShotCount(), 0u);  // no lines of its own
}

}  // namespace
