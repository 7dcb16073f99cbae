// The campaign's three mission scenes, level by level: each of the thirty
// levels loads without a warning or an error, puts the player on its start
// marker on the navigation mesh, and holds enemies that can reach the player
// over the mesh (placed, held back by a story, or sent by a spawner), none of
// them near the start and at most one in sight of it. Story points start
// their stories, and doors open for the player and for soldiers, who never
// walk through a shut one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "audio/scene_sounds.h"
#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/camera.h"
#include "app/game.h"
#include "missions/level_events.h"
#include "missions/player_setup.h"
#include "missions/story.h"
#include "platform/anim/animator_mover.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_blocker.h"
#include "platform/nav/navigation.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/npc_registry.h"
#include "platform/shooter/spawner.h"
#include "progress/data_centre.h"
#include "support/game_state.h"
#include "support/test_support.h"
#include "support/param_names.h"

using namespace vantor;
namespace fs = std::filesystem;

namespace {

using vantor::test::PrintTo;  // cases print as their names

struct Base {
  const char* scene;
  friend void PrintTo(const Base& b, std::ostream* os) { *os << b.scene; }
  const char* file;
  int baseId;
};

const Base kBases[] = {
    {"Jungle_Scene", "jungle_outpost.json", 1},
    {"DeeperDownFPS", "bunker.json", 2},
    {"Test_Dungeon", "dungeon.json", 3},
};

constexpr int kLevels = 10;
// No enemy is placed this near the start: a player who has just arrived can
// look around before the first shot.
constexpr float kStartClearance = 15;

float horizontal(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class Levels : public ::testing::TestWithParam<Base> {
 protected:
  Levels() {
    test::resetGameState();
    registerAllClasses(engine.registry());
    // The persistent level-event broadcaster of the start-up scene.
    engine.createObject("GameManager").addComponent<GameManager>();
    engine.setSceneList({{GetParam().scene, fs::path(VANTOR_SOURCE_DIR) / "scenes" / GetParam().file, {}}});
  }
  ~Levels() override { test::resetGameState(); }

  /// Loads the scene at level index `level` and runs two frames.
  void load(int level) {
    DataCentre::BaseID = GetParam().baseId;
    DataCentre::CurrentLevel = level;
    engine.log().clear();
    ASSERT_TRUE(engine.loadSceneNow(GetParam().scene));
    engine.runFrames(2);
  }

  SceneObject& levelObject(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "Levels/Level%02d", level + 1);
    SceneObject* o = engine.findByPath(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  test::TempDir dir;
  Engine engine{EngineConfig{.dataDirectory = dir.path()}};
};

TEST_P(Levels, EveryLevelStartsOnItsMarkerOnTheMeshWithEnemiesThatCanReachThePlayer) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(testing::Message() << GetParam().scene << " level " << level + 1);
    load(level);
    EXPECT_EQ(engine.log().texts(LogLevel::Warning), std::vector<std::string>{});
    EXPECT_FALSE(engine.log().contains(AI::kOffMeshMessage));

    // The level shown is the one played, and only that one.
    auto* levels = engine.findFirst<LevelController>();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->Levels.size(), static_cast<std::size_t>(kLevels));
    for (int i = 0; i < kLevels; ++i) EXPECT_EQ(levelObject(i).activeSelf(), i == level) << "level object " << i + 1;

    // The player stands on the level's start marker, on the mesh.
    auto* placement = engine.findFirst<PlayerPositionController>();
    ASSERT_NE(placement, nullptr);
    ASSERT_EQ(placement->PlayerPos.size(), static_cast<std::size_t>(kLevels));
    SceneObject* marker = placement->PlayerPos[static_cast<std::size_t>(level)].get();
    SceneObject* player = engine.find("Player");
    ASSERT_TRUE(marker && player);
    const Vec3 at = player->transform().position();
    EXPECT_LT((at - marker->transform().position()).length(), 0.05f);
    const NavMesh* mesh = engine.system<NavigationSystem>().navMesh();
    ASSERT_NE(mesh, nullptr);
    NavPoint onMesh = mesh->nearest(at, {0.5f, 1.0f, 0.5f});
    ASSERT_TRUE(onMesh.found) << "start " << at.x << ", " << at.y << ", " << at.z;
    EXPECT_LT(horizontal(onMesh.point, at), 0.2f);
    EXPECT_LT(std::fabs(onMesh.point.y - at.y), 0.4f);

    // Every enemy, placed or held back by the story, and every spawner can
    // reach the player over the mesh: through the doors, which open for
    // soldiers too, and past a story's barrier once the story has taken it
    // down (the player can reach the story's point while it stands).
    std::vector<std::pair<std::string, Vec3>> enemies, beyondBarrier;
    for (AI* ai : levelObject(level).getComponentsInChildren<AI>(true))
      if (ai->factionNum != 1) enemies.emplace_back(ai->object().path(), ai->transform().position());
    for (NPCSpawner* s : levelObject(level).getComponentsInChildren<NPCSpawner>(true))
      enemies.emplace_back(s->object().path(), s->transform().position());
    EXPECT_FALSE(enemies.empty());
    auto* barrierStory = dynamic_cast<Level2Story*>(levelObject(level).getComponent<LevelStoryController>());
    SceneObject* barrier = barrierStory ? barrierStory->Jeep.get() : nullptr;
    for (auto& [path, from] : enemies) {
      NavPath p = mesh->findPath(from, at);
      if (p.status != PathStatus::Complete && barrier) {
        beyondBarrier.emplace_back(path, from);
        continue;
      }
      EXPECT_EQ(p.status, PathStatus::Complete) << path << " at " << from.x << ", " << from.y << ", " << from.z;
      EXPECT_GE(horizontal(from, at), kStartClearance) << path;
    }
    if (barrier) {
      auto* point = levelObject(level).getComponentInChildren<LevelStartBroadCaster>();
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(mesh->findPath(at, point->transform().position()).status, PathStatus::Complete) << "story point";
      barrier->setActive(false);
      for (auto& [path, from] : beyondBarrier) {
        EXPECT_EQ(mesh->findPath(from, at).status, PathStatus::Complete) << path << " once the barrier is down";
        EXPECT_GE(horizontal(from, at), kStartClearance) << path;
      }
      barrier->setActive(true);
    }
    // A player who has just arrived can look around: at most one enemy sees
    // the start (through the world's walls, trees and rocks).
    int watching = 0;
    for (AI* ai : levelObject(level).getComponentsInChildren<AI>()) {
      const Vec3 eye = ai->transform().position() + Vec3{0, ai->eyeHeight, 0};
      const Vec3 toStart = at + Vec3{0, ai->eyeHeight, 0} - eye;
      if (ai->factionNum == 1 || toStart.length() > ai->attackRange) continue;
      if (!engine.system<PhysicsWorld>().raycast(eye, toStart, toStart.length(), layerBit(0))) ++watching;
    }
    EXPECT_LE(watching, 1);
    // The friends and the third side's soldiers fight the soldiers they meet;
    // the base's own, once engaged, go after the player alone.
    for (AI* ai : levelObject(level).getComponentsInChildren<AI>(true))
      EXPECT_EQ(ai->fightNpcs, ai->factionNum != 2) << ai->object().path();
    // The placed ones stand on the mesh and entered the registry.
    NPCRegistry* registry = NPCRegistry::find(engine);
    ASSERT_NE(registry, nullptr);
    for (AI* ai : levelObject(level).getComponentsInChildren<AI>())
      EXPECT_TRUE(registry->contains(*ai)) << ai->object().path();
  }
}

// A story level starts its story when the player reaches its point: the
// soldiers it held back join the fight (and the registry), or the gate it
// keeps shut opens.
TEST_P(Levels, StoryPointsStartTheirStoriesWhenThePlayerArrives) {
  int stories = 0;
  for (int level = 0; level < kLevels; ++level) {
    load(level);
    auto* story = levelObject(level).getComponent<LevelStoryController>();
    if (!story) continue;
    SCOPED_TRACE(testing::Message() << GetParam().scene << " level " << level + 1);
    ++stories;
    auto* point = levelObject(level).getComponentInChildren<LevelStartBroadCaster>();
    ASSERT_NE(point, nullptr);
    auto* level1 = dynamic_cast<Level1Story*>(story);
    auto* level2 = dynamic_cast<Level2Story*>(story);
    ASSERT_TRUE(level1 || level2);
    SceneObject* jeep = level1 ? level1->Jeep.get() : level2->Jeep.get();
    ASSERT_NE(jeep, nullptr);
    EXPECT_EQ(jeep->activeSelf(), bool(level2));  // held back, or the gate shut
    const std::size_t before = NPCRegistry::find(engine)->count();

    engine.find("Player")->getComponent<CapsuleMover>()->teleport(point->transform().position() - Vec3{0, 1.4f, 0});
    engine.runFrames(3);
    EXPECT_TRUE(point->sent);
    EXPECT_EQ(jeep->activeSelf(), bool(level1));
    if (level1) {
      EXPECT_GT(NPCRegistry::find(engine)->count(), before);
      if (SceneObject* marker = level1->HUD.get()) {
        EXPECT_TRUE(marker->activeSelf());
      }
    }
  }
  EXPECT_GE(stories, 1);
}

// A patroller keeps to his route: with the player away (nobody to fight),
// no one on patrol, placed or sent by a spawner, stands still for seconds:
// not at a route point off the floor, not behind a guard in his way, not
// face to face with another patroller.
TEST_P(Levels, PatrollersNeverStandStillForSeconds) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(testing::Message() << GetParam().scene << " level " << level + 1);
    load(level);
    engine.find("Player")->setActive(false);
    std::map<const AI*, std::pair<Vec3, double>> since;  // where it stood, and since when
    double longest = 0;
    std::string who;
    const double end = engine.time() + 30;
    while (engine.time() < end) {
      engine.step();
      for (AI* ai : engine.findAll<AI>()) {
        if (!ai->waypointGroup || ai->behaviour() != AI::Behaviour::Patrol) {
          since.erase(ai);
          continue;
        }
        const Vec3 p = ai->transform().position();
        auto it = since.find(ai);
        if (it == since.end() || distance(it->second.first, p) > 0.1f) {
          since[ai] = {p, engine.time()};
        } else if (engine.time() - it->second.second > longest) {
          longest = engine.time() - it->second.second;
          who = ai->object().path();
        }
      }
    }
    EXPECT_LT(longest, 2) << who;
  }
}

// The doors of a base, each its leaf's mover (the bunker's doors slide; the
// dungeon has its iron gate; the jungle has none).
std::vector<AnimatorMover*> doorsOf(Engine& engine, int baseId) {
  std::vector<AnimatorMover*> doors = engine.findAll<AnimatorMover>();
  const std::size_t expected[] = {0, 0, 13, 1};
  EXPECT_EQ(doors.size(), expected[baseId]);
  return doors;
}

// A door leaf's way across its doorway, and its shut and open poses.
struct Doorway {
  explicit Doorway(AnimatorMover& leaf) : door(*leaf.transform().parent()) {
    EXPECT_EQ(leaf.poses.size(), 3u);  // "Closed", "Open" (for the player), "Held" (for soldiers only)
    shut = leaf.poses[0].position;
    open = leaf.poses[1].position;
    across = std::fabs(open.x - shut.x) > 0.5f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    blocker = leaf.object().getComponent<NavBlocker>();
    EXPECT_NE(blocker, nullptr);
  }
  /// A point `d` units across the doorway from the middle of its floor (negative: the near side).
  Vec3 at(float d) const { return door.position() + across * d; }
  float side(Vec3 p) const { return dot(p - door.position(), across); }

  Transform& door;
  Vec3 shut{}, open{}, across{};
  NavBlocker* blocker = nullptr;
};

// Every door slides open while the player stands near it and shuts when the
// player has gone; the navigation mesh in its doorway is shut while the leaf
// is in it.
TEST_P(Levels, DoorsOpenForThePlayerAndCloseBehindHim) {
  load(0);
  levelObject(0).setActive(false);  // the doors alone: no soldier to shoot the player on his rounds
  CapsuleMover* body = engine.find("Player")->getComponent<CapsuleMover>();
  const Vec3 away = body->transform().position();
  for (AnimatorMover* leaf : doorsOf(engine, GetParam().baseId)) {
    SCOPED_TRACE(leaf->object().path());
    Doorway d(*leaf);
    ASSERT_NE(d.blocker, nullptr);
    EXPECT_EQ(d.blocker->state(), GateState::Closed);
    // In front of the door, a step away from the leaf, on its floor.
    body->teleport(d.at(-1.5f));
    engine.runFor(2.5);
    EXPECT_LT((leaf->transform().localPosition() - d.open).length(), 0.05f);
    EXPECT_EQ(d.blocker->state(), GateState::Open);
    body->teleport(away);
    engine.runFor(2.5);
    EXPECT_LT((leaf->transform().localPosition() - d.shut).length(), 0.05f);
    EXPECT_EQ(d.blocker->state(), GateState::Closed);
  }
}

// Each base is heard from the main camera, over its own ground, with its
// ambience playing; every door rumbles once as it slides open and once as it
// slides shut.
TEST_P(Levels, TheMainCameraHearsTheBaseItsGroundItsAmbienceAndItsDoors) {
  AudioCapture& capture = engine.system<AudioCapture>();
  capture.keepInMemory();
  load(0);
  levelObject(0).setActive(false);
  AudioSystem& audio = engine.system<AudioSystem>();
  ASSERT_NE(audio.listener(), nullptr);
  ASSERT_NE(engine.mainCamera(), nullptr);
  EXPECT_EQ(&audio.listener()->object(), &engine.mainCamera()->object());
  EXPECT_EQ(audio.groundSteps().size(), 3u);
  auto* ambience = engine.findFirst<Ambience>();
  ASSERT_NE(ambience, nullptr);
  EXPECT_TRUE(ambience->object().getComponent<AudioSource>()->isPlaying());

  CapsuleMover* body = engine.find("Player")->getComponent<CapsuleMover>();
  const Vec3 away = body->transform().position();
  for (AnimatorMover* leaf : doorsOf(engine, GetParam().baseId)) {
    SCOPED_TRACE(leaf->object().path());
    const AudioSource* speaker = leaf->object().getComponent<AudioSource>();
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->spatialBlend, 1.0f);  // heard from where the door is
    EXPECT_EQ(speaker->oneShotCount(), 0u);
    body->teleport(Doorway(*leaf).at(-1.5f));
    engine.runFor(0.5);
    EXPECT_EQ(speaker->oneShotCount(), 1u);  // the slide (1.25 s) sounds once
    engine.runFor(2.0);
    EXPECT_EQ(speaker->oneShotCount(), 0u);
    body->teleport(away);
    engine.runFor(0.5);
    EXPECT_EQ(speaker->oneShotCount(), 1u);
    engine.runFor(2.0);
  }
  const auto& cues = capture.cues();
  EXPECT_EQ(std::count_if(cues.begin(), cues.end(), [](const AudioCapture::Cue& c) { return c.clip == "door_slide"; }) > 0,
            !doorsOf(engine, GetParam().baseId).empty());
}

// A soldier on his way through a door opens it by coming near (a soldier
// who only stands by it does not), waits while it slides open, never walks
// through the shut leaf, and the door shuts behind him.
TEST_P(Levels, DoorsOpenForASoldierOnHisWayAndShutBehindHim) {
  load(0);
  levelObject(0).setActive(false);
  const TemplateRef soldierKind = engine.findTemplate("Soldier");
  ASSERT_TRUE(soldierKind);
  for (AnimatorMover* leaf : doorsOf(engine, GetParam().baseId)) {
    SCOPED_TRACE(leaf->object().path());
    Doorway d(*leaf);
    ASSERT_NE(d.blocker, nullptr);
    SceneObject* soldier = engine.instantiate(soldierKind, d.at(-2.5f), Quat::lookRotation(d.across));
    ASSERT_NE(soldier, nullptr);
    NavAgent* agent = soldier->getComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    engine.runFor(1);
    EXPECT_EQ(d.blocker->state(), GateState::Closed) << "held open by a soldier standing by";
    ASSERT_TRUE(agent->setDestination(d.at(2.5f)));
    bool waited = false;
    float before = d.side(soldier->transform().position());
    for (int i = 0; i < 60 * 6 && agent->hasPath(); ++i) {
      engine.step();
      const float now = d.side(soldier->transform().position());
      if (before < 0 && now >= 0) {
        ASSERT_EQ(d.blocker->state(), GateState::Open) << "through the shut door at frame " << i;
      }
      waited = waited || (now < 0 && d.blocker->state() != GateState::Open && agent->velocity().length() < 0.05f);
      before = now;
    }
    EXPECT_TRUE(waited);  // the leaf slides slower than a soldier runs
    EXPECT_FALSE(agent->hasPath());
    EXPECT_GT(d.side(soldier->transform().position()), 1.5f);  // where he was going (or as near as the room goes)
    // Standing beyond it, he does not hold it open.
    engine.runFor(2.5);
    EXPECT_LT((leaf->transform().localPosition() - d.shut).length(), 0.05f);
    EXPECT_EQ(d.blocker->state(), GateState::Closed);
    engine.destroy(*soldier);
    engine.step();
  }
}

INSTANTIATE_TEST_SUITE_P(Campaign, Levels, ::testing::ValuesIn(kBases),
                         [](const auto& i) { return std::string(i.param.scene); });

// The bunker, played: a hunter in the main corridor runs for the player in
// the loading bay, through the entry door and up to the blast door, which
// open for him (the player stands away from both): he never runs through a
// shut leaf, and the open blast door shows him the player to shoot at.
class Bunker : public Levels {};

TEST_P(Bunker, AHunterRunsForThePlayerThroughTheDoorsThatOpenForHim) {
  load(0);
  levelObject(0).setActive(false);
  std::vector<Doorway> doors;
  for (const char* name : {"Upper Floor Doors/Entry Door/Leaf", "Upper Floor Doors/Blast Door/Leaf"}) {
    SceneObject* leaf = engine.findByPath(name);
    ASSERT_NE(leaf, nullptr) << name;
    doors.emplace_back(*leaf->getComponent<AnimatorMover>());
  }
  const Vec3 player = engine.find("Player")->transform().position();
  SceneObject* hunter = engine.instantiate(engine.findTemplate("Hunter"), {0.5f, 0, -20}, Quat::euler(0, 180, 0));
  ASSERT_NE(hunter, nullptr);
  std::vector<float> side;
  for (const Doorway& d : doors) side.push_back(d.side(hunter->transform().position()));
  std::vector<bool> through(doors.size(), false);
  for (int i = 0; i < 60 * 20 && !(through[0] && doors[1].blocker->state() == GateState::Open); ++i) {
    engine.step();
    for (std::size_t k = 0; k < doors.size(); ++k) {
      const float now = doors[k].side(hunter->transform().position());
      if ((side[k] < 0) != (now < 0)) {
        ASSERT_EQ(doors[k].blocker->state(), GateState::Open) << "through a shut door at frame " << i << " (" << k << ")";
        through[k] = true;
      }
      side[k] = now;
    }
  }
  EXPECT_TRUE(through[0]);
  EXPECT_EQ(doors[1].blocker->state(), GateState::Open);
  const Vec3 from = hunter->transform().position();
  EXPECT_LT(horizontal(from, player), 12.0f);
  const Vec3 eye{0, 1.5f, 0}, toPlayer = player - from;
  EXPECT_FALSE(engine.system<PhysicsWorld>().raycast(from + eye, toPlayer, toPlayer.length(), layerBit(0)));
}

INSTANTIATE_TEST_SUITE_P(Campaign, Bunker, ::testing::Values(kBases[1]),
                         [](const auto& i) { return std::string(i.param.scene); });

}  // namespace
