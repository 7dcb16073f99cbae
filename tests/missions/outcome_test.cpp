// Mission outcome: the unlock table, the win and fail tests, the kill and
// head-shot accounting, and the double reward.

#include <limits>
#include <string>
#include <vector>

#include "missions_fixture.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/procedural_clips.h"
#include "platform/engine/value.h"
#include "platform/shooter/shooter.h"
#include "progress/data_centre.h"
#include "support/param_names.h"

namespace vantor::test {
namespace {

using vantor::test::PrintTo;  // cases print as their names

// One row of the unlock table. For example {1, 8, 9, -1, -1, -1} says that winning level 8 of base
// 1 sets UnlockLevel1[9] and nothing else, while {1, 9, -1, -1, -1, 1} says that level 9 sets
// UnlockBase[1] instead.
struct UnlockCase {
  int base;
  int level;
  int level1, level2, level3;  // index unlocked in that base's levels, -1 for none
  int newBase;                 // index of UnlockBase set, -1 for none
};

// Needs no engine, only the static unlock flags, so it resets them before and after each row to
// keep rows and later tests independent.
class UnlockTable : public ::testing::TestWithParam<UnlockCase> {
 protected:
  void SetUp() override { resetGameState(); }
  void TearDown() override { resetGameState(); }
};

// Gives the index of the one flag that differs, -1 when none does and -2 when several do. No row
// expects -2, so an unlock that sets one flag too many fails the test. A flag that was cleared
// counts as a difference as well.
template <std::size_t N>
int onlyNewlySet(const std::array<bool, N>& now, const std::array<bool, N>& before) {
  int found = -1;
  for (std::size_t i = 0; i < N; ++i)
    if (now[i] != before[i]) found = found == -1 ? static_cast<int>(i) : -2;
  return found;
}

TEST_P(UnlockTable, WinUnlocksTheNextLevelOrBase) {
  const UnlockCase& c = GetParam();
  // Start from nothing unlocked so index 0 shows up too.
  DataCentre::UnlockLevel1 = {};
  DataCentre::UnlockLevel2 = {};
  DataCentre::UnlockLevel3 = {};
  DataCentre::UnlockBase = {};
  // Called directly, without a mission, so the table checks the unlock rule alone; the four checks
  // below also prove that the other bases stay untouched.
  unlockByBase(c.base, c.level);
  EXPECT_EQ(onlyNewlySet(DataCentre::UnlockLevel1, {}), c.level1);
  EXPECT_EQ(onlyNewlySet(DataCentre::UnlockLevel2, {}), c.level2);
  EXPECT_EQ(onlyNewlySet(DataCentre::UnlockLevel3, {}), c.level3);
  EXPECT_EQ(onlyNewlySet(DataCentre::UnlockBase, {}), c.newBase);
}

// Besides the first and last levels, the rows cover the edges: a negative level unlocks index 0 of
// its base, level 9 of base 3 unlocks nothing, and neither does an unknown base or a level above
// 9.
INSTANTIATE_TEST_SUITE_P(Bases, UnlockTable,
                         ::testing::Values(UnlockCase{1, 0, 1, -1, -1, -1}, UnlockCase{1, 8, 9, -1, -1, -1},
                                           UnlockCase{1, 9, -1, -1, -1, 1}, UnlockCase{1, -3, 0, -1, -1, -1},
                                           UnlockCase{2, 0, -1, 1, -1, -1}, UnlockCase{2, 8, -1, 9, -1, -1},
                                           UnlockCase{2, 9, -1, -1, -1, 2}, UnlockCase{2, -1, -1, 0, -1, -1},
                                           UnlockCase{3, 0, -1, -1, 1, -1}, UnlockCase{3, 8, -1, -1, 9, -1},
                                           UnlockCase{3, 9, -1, -1, -1, -1}, UnlockCase{3, -2, -1, -1, 0, -1},
                                           UnlockCase{0, 0, -1, -1, -1, -1}, UnlockCase{4, 9, -1, -1, -1, -1},
                                           UnlockCase{1, 10, -1, -1, -1, -1}, UnlockCase{2, 57, -1, -1, -1, -1}));

// Builds the smallest mission by hand: controller, registry, player and health readout. Nothing
// has started when a test body begins, so a test can still change the set-up before its first
// engine.step(). NPCs and the HUD are added only by the tests that need them.
class OutcomeTest : public MissionsTest {
 protected:
  OutcomeTest() {
    Template kit;
    kit.name = "HealthKit";
    // The tag has to equal kHealthKitTag, because the tests look up dropped kits by that constant.
    kit.data = parseJson(R"({"name": "HealthKit", "tag": "HeathKit"})");
    engine.addTemplate(std::move(kit));
    SceneObject& master = engine.createObject("GameMaster");
    // A kill reaches the controller through this tag; without it the kill is neither counted by
    // the controller nor followed by the body's removal.
    master.setTag(kGameMasterTag);
    controller = &master.addComponent<VantorGameController>();
    controller->healthKit = engine.findTemplate("HealthKit");
    minimap = &engine.createObject("Minimap");
    controller->minimap = minimap;
    registry = &engine.createObject(NPCRegistry::kObjectName).addComponent<NPCRegistry>();
    SceneObject& player = engine.createObject("Player");
    body = &player.addComponent<FPSPlayer>();
    engine.createObject("HealthReadout").addComponent<HealthText>();
  }

  // The NPC enters the registry when its TestNpc starts, so a test must step the engine before the
  // registry knows it. Names run NPC0, NPC1 and so on, in the order of the calls, and tests find
  // the bodies by them.
  CharacterDamage& addNpc(Vec3 at = {}) {
    SceneObject& o = engine.createObject("NPC" + std::to_string(npcCount++));
    o.transform().setPosition(at);
    o.addComponent<TestNpc>();
    return o.addComponent<CharacterDamage>();
  }
  // Leaves controller->hudMenu alone, so tests can either set it or have the controller find the
  // HUD in the scene.
  RecordingHud& addHud() {
    auto& hud = engine.createObject("HUD").addComponent<RecordingHud>();
    panel = &engine.createObject("BGLoadingPanel");
    hud.panel = panel;
    return hud;
  }
  // The kill is counted, scored and saved inside ApplyDamage, but a win it brings about is only
  // seen on a later frame, so tests step the engine afterwards.
  static void kill(CharacterDamage& npc) {
    DamageHit hit;
    hit.damage = 1000;
    hit.fromPlayer = true;
    npc.ApplyDamage(hit);
  }

  VantorGameController* controller = nullptr;
  NPCRegistry* registry = nullptr;
  FPSPlayer* body = nullptr;
  SceneObject* minimap = nullptr;
  // Null until addHud() has run.
  SceneObject* panel = nullptr;
  int npcCount = 0;
};

TEST_F(OutcomeTest, StartCountsNpcsHidesTheLoadingPanelAndRegisters) {
  RecordingHud& hud = addHud();
  controller->hudMenu = &hud;
  addNpc();
  addNpc();
  // Switched off before the first step, so it is left out of the two enemies counted below.
  engine.createObject("Hidden NPC").addComponent<TestNpc>().object().setActive(false);
  engine.step();
  EXPECT_EQ(VantorGameController::Instance(), controller);
  EXPECT_EQ(controller->totalEnemies, 2);
  EXPECT_EQ(controller->enemiesKilled, 0);
  EXPECT_EQ(controller->npcRegistry.get(), registry);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(OutcomeTest, WinFiresOnceUnlocksAndSavesEvenWithoutAHud) {
  DataCentre::BaseID = 1;
  DataCentre::CurrentLevel = 4;
  CharacterDamage& npc = addNpc();
  engine.step();
  // The NPC registered during this step, which is what keeps the first frame from being a win.
  EXPECT_EQ(controller->abComplete, 0);
  kill(npc);
  engine.step();
  EXPECT_EQ(controller->abComplete, 1);
  // Level 4 was won, so index 5 opens; the file spells this flag as the array's name followed by
  // the index.
  EXPECT_TRUE(DataCentre::UnlockLevel1[5]);
  EXPECT_FALSE(minimap->activeSelf());
  EXPECT_NE(prefsText().find("UnlockLevel15 : True"), std::string::npos);

  // With a HUD screen arriving later, the handled win is not repeated.
  RecordingHud& hud = addHud();
  engine.runFrames(5);
  EXPECT_EQ(hud.completes, 0);
}

TEST_F(OutcomeTest, WinAndFailReachTheSceneHudOnce) {
  RecordingHud& hud = addHud();
  CharacterDamage& npc = addNpc();
  engine.step();
  body->ApplyDamage(99);  // 1 hit point left: below 2 is a fail
  // Several frames rather than one, so that a fail reported on every frame would show as 3 instead
  // of 1.
  engine.runFrames(3);
  EXPECT_EQ(hud.fails, 1);
  EXPECT_EQ(controller->abFail, 1);
  EXPECT_FALSE(minimap->activeSelf());
  // The test never set hudMenu: the controller found the HUD by itself.
  EXPECT_EQ(controller->hudMenu.get(), &hud);
  kill(npc);  // then the last NPC dies while the player still lives: a win too
  engine.runFrames(3);
  EXPECT_EQ(hud.completes, 1);
  EXPECT_EQ(hud.fails, 1);
}

TEST_F(OutcomeTest, UnlockIsSavedBeforeTheHudHearsOfTheWinAndSavedAgainUnchanged) {
  DataCentre::BaseID = 3;
  DataCentre::CurrentLevel = 6;
  RecordingHud& hud = addHud();
  std::string atTheCall;
  // Reads the file from within the HUD call, which shows what was already saved at that moment.
  // Level 6 of base 3 opens UnlockLevel3[7], hence the key UnlockLevel37.
  hud.onComplete = [&] { atTheCall = prefsText(); };
  // No NPC was added, so this first step is already the win.
  engine.step();
  EXPECT_NE(atTheCall.find("UnlockLevel37 : True"), std::string::npos);
  EXPECT_EQ(prefsText(), atTheCall);
}

TEST_F(OutcomeTest, EmptyRegistryOnTheFirstFrameIsAWin) {
  RecordingHud& hud = addHud();
  engine.step();
  EXPECT_EQ(hud.completes, 1);
}

/// An NPC left in the registry of a fresh mission.
struct LeftNpc {
  int faction;
  bool hurtByPlayer;
};
struct Outcome {
  int completes, fails;
};

/// The HUD calls of a fresh mission over three frames, with these NPCs left and this shown health.
Outcome outcomeOf(const TempDir& dir, const std::vector<LeftNpc>& left, float health) {
  // An engine of its own gives every case a mission that has not yet been decided. The fixture's
  // engine is never stepped in the tests that call this, so its controller does not start.
  Engine e(EngineConfig{.dataDirectory = dir.path()});
  auto& hud = e.createObject("HUD").addComponent<RecordingHud>();
  e.createObject("GM").addComponent<VantorGameController>();
  auto& reg = e.createObject(NPCRegistry::kObjectName).addComponent<NPCRegistry>();
  e.createObject("Player").addComponent<FPSPlayer>().hitPoints = health;
  e.createObject("Readout").addComponent<HealthText>();
  for (const LeftNpc& n : left) {
    auto& npc = e.createObject("NPC").addComponent<TestNpc>();
    npc.factionNum = n.faction;
    npc.playerAttacked = n.hurtByPlayer;
    // Entered by hand, after the faction and the hurt flag are set, so the NPC is in the registry
    // before the first frame can judge the mission.
    reg.Register(npc);
  }
  e.runFrames(3);
  return {hud.completes, hud.fails};
}

TEST_F(OutcomeTest, ShownHealthDecidesAtTheEdges) {
  struct Case {
    float health;
    bool npcsLeft;
    int completes, fails;
  };
  // At health 1.5 the NPCs decide: one left makes it a fail, none left a win. Exactly 2 is not yet
  // a fail, and 0 or less with nobody left is neither outcome.
  for (Case c : {Case{1.5f, true, 0, 1}, Case{1.5f, false, 1, 0}, Case{2.0f, true, 0, 0}, Case{0.0f, false, 0, 0},
                 Case{-4.0f, false, 0, 0}, Case{0.1f, false, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "health " << c.health << " npcs left " << c.npcsLeft);
    Outcome o = outcomeOf(dir, c.npcsLeft ? std::vector<LeftNpc>{{2, false}} : std::vector<LeftNpc>{}, c.health);
    EXPECT_EQ(o.completes, c.completes);
    EXPECT_EQ(o.fails, c.fails);
  }
}

// Who is left in the registry, against the shown health: only NPCs that fight
// the player (every faction but 1, and a friendly one the player hurt) count
// for either test, and the edges stay where they are (win above 0, fail below 2).
TEST_F(OutcomeTest, OnlyNpcsThatFightThePlayerDecide) {
  struct Case {
    const char* name;
    std::vector<LeftNpc> left;
    float health;
    int completes, fails;
  };
  const LeftNpc ally{1, false}, turned{1, true}, soldier{2, false}, merc{3, false};
  // An ally alone counts as nobody left, so health 1.5 wins and health 0 gives nothing. Once hurt
  // by the player he counts like a soldier, and the same 1.5 is a fail. An ally beside a soldier
  // changes nothing.
  const Case cases[] = {
      {"nobody", {}, 50, 1, 0},
      {"an ally", {ally}, 50, 1, 0},
      {"an ally, health 1.5", {ally}, 1.5f, 1, 0},
      {"an ally, health 0", {ally}, 0, 0, 0},
      {"an ally the player hurt", {turned}, 50, 0, 0},
      {"an ally the player hurt, health 1.5", {turned}, 1.5f, 0, 1},
      {"a soldier, health 1.5", {soldier}, 1.5f, 0, 1},
      {"a soldier, health 2", {soldier}, 2, 0, 0},
      {"a mercenary", {merc}, 50, 0, 0},
      {"a mercenary, health 1.5", {merc}, 1.5f, 0, 1},
      {"a soldier and an ally", {soldier, ally}, 50, 0, 0},
      {"a soldier and an ally, health 0", {soldier, ally}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = outcomeOf(dir, c.left, c.health);
    EXPECT_EQ(o.completes, c.completes);
    EXPECT_EQ(o.fails, c.fails);
  }
}

TEST_F(OutcomeTest, AlliesLeftDoNotHoldUpTheWinUnlessThePlayerTurnedOnThem) {
  RecordingHud& hud = addHud();
  CharacterDamage& enemy = addNpc();
  auto& ally = engine.createObject("Ally").addComponent<TestNpc>();
  ally.factionNum = 1;
  engine.step();
  body->ApplyDamage(99);  // with an enemy left, a fail as before
  engine.runFrames(3);
  EXPECT_EQ(hud.fails, 1);

  // Set back well above both edges, so from here on only the NPCs left can hold up the win.
  body->hitPoints = 50;
  ally.playerAttacked = true;  // hurt by the player: it fights the player now
  kill(enemy);
  engine.runFrames(3);
  EXPECT_EQ(hud.completes, 0);
  ally.playerAttacked = false;
  engine.runFrames(3);
  EXPECT_EQ(hud.completes, 1);  // only a friendly ally is left
  // The ally is still registered, so the win does not wait for an empty registry.
  EXPECT_EQ(registry->count(), 1u);
}

TEST_F(OutcomeTest, LastNpcDyingAsTheHealthReachesZeroGivesNoOutcome) {
  RecordingHud& hud = addHud();
  CharacterDamage& npc = addNpc();
  engine.step();
  // Both blows land between two frames. The next frame finds health 0, too low for a win, and no
  // enemy left, which a fail needs.
  body->ApplyDamage(100);
  kill(npc);
  engine.runFrames(10);
  EXPECT_EQ(hud.completes, 0);
  EXPECT_EQ(hud.fails, 0);
}

TEST_F(OutcomeTest, WithoutRegistryOrReadoutNeitherTestRuns) {
  // With full health and no NPCs this would otherwise be a win on the first frame, so zero calls
  // show that the test did not run.
  registry->object().setActive(false);  // not found at start
  RecordingHud& hud = addHud();
  engine.runFrames(3);
  EXPECT_EQ(hud.completes, 0);
  EXPECT_EQ(hud.fails, 0);
}

TEST_F(OutcomeTest, EachKillCountsScoresSavesDropsAKitAndRemovesTheNpc) {
  CharacterDamage& a = addNpc({4, 0, 2});
  CharacterDamage& b = addNpc({-3, 1, 7});
  b.object().transform().setEulerAngles({0, 90, 0});
  engine.step();
  DataCentre::SCORE = 10;
  kill(a);
  EXPECT_EQ(controller->enemiesKilled, 1);
  EXPECT_EQ(DataCentre::SCORE, 11);
  EXPECT_NE(prefsText().find("SCORE : 11 : System.Int32"), std::string::npos);
  // The score of 12 further down confirms this: 10 at the start, plus one for each of the two
  // NPCs.
  kill(a);  // a corpse is not killed twice
  kill(b);
  EXPECT_EQ(controller->enemiesKilled, 2);
  EXPECT_NE(prefsText().find("SCORE : 12 : System.Int32"), std::string::npos);
  engine.step();

  auto kits = engine.findAllWithTag(kHealthKitTag);
  ASSERT_EQ(kits.size(), 2u);
  auto near = [](Vec3 p, Vec3 q) { return distance(p, q) < 1e-4f; };
  // A kit appears 3 units above the place where its NPC died, so {4, 0, 2} gives {4, 3, 2}; it
  // also takes over the NPC's rotation, as the 90 degrees below show.
  EXPECT_TRUE(near(kits[0]->transform().position(), {4, 3, 2}));
  EXPECT_TRUE(near(kits[1]->transform().position(), {-3, 4, 7}));
  EXPECT_NEAR(kits[1]->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(registry->count(), 0u);

  // The body stays for about two seconds: still there after 1.5, gone after 2.1.
  engine.runFor(1.5);
  EXPECT_NE(engine.find("NPC0"), nullptr);
  engine.runFor(0.6);
  EXPECT_EQ(engine.find("NPC0"), nullptr);
  EXPECT_EQ(engine.find("NPC1"), nullptr);
}

TEST_F(OutcomeTest, KillWithoutAGameMasterOrKitChangesOnlyWhatExists) {
  controller->healthKit = nullptr;
  CharacterDamage& a = addNpc();
  engine.step();
  kill(a);
  EXPECT_EQ(controller->enemiesKilled, 1);
  EXPECT_TRUE(engine.findAllWithTag(kHealthKitTag).empty());

  // From here the kill finds no controller, so the count stays at 1 and the score does not move.
  controller->object().setTag("Untagged");
  CharacterDamage& b = addNpc();
  engine.step();
  kill(b);
  EXPECT_EQ(controller->enemiesKilled, 1);
  EXPECT_EQ(DataCentre::SCORE, 1);
  engine.runFor(3);
  EXPECT_NE(engine.find("NPC1"), nullptr);  // nobody schedules its removal
}

TEST_F(OutcomeTest, HeadShotsCountOnlyTheKillingPlayerHitFromClose) {
  engine.step();
  // Hangs a head zone below the NPC. Its multiplier of 2 turns the 60 damage used here into 120,
  // enough to kill; with 0.5 it is only 30, which the NPC survives.
  auto headOf = [&](CharacterDamage& npc) -> HitZone& {
    SceneObject& head = engine.createObject("Head", &npc.object().transform());
    auto& zone = head.addComponent<HitZone>();
    zone.headShotFx = std::make_shared<AudioClip>();
    zone.damageMultiplier = 2;
    return zone;
  };
  DamageHit close;
  close.damage = 60;
  close.attackerPosition = {0, 0, 5};
  close.fromPlayer = true;
  // Each variant changes one thing from the close shot, so both still kill and only the distance
  // or the explosion can keep them from counting as head shots.
  DamageHit far = close;
  far.attackerPosition = {0, 0, 20};
  DamageHit blast = close;
  blast.explosion = true;

  headOf(addNpc()).ApplyDamage(close);
  EXPECT_EQ(controller->headShoot, 1);
  headOf(addNpc()).ApplyDamage(far);
  headOf(addNpc()).ApplyDamage(blast);
  HitZone& weak = headOf(addNpc());
  weak.damageMultiplier = 0.5f;
  weak.ApplyDamage(close);  // not a kill
  EXPECT_EQ(controller->headShoot, 1);
  // The close, far and blast hits killed; only the first was a head shot.
  EXPECT_EQ(controller->enemiesKilled, 3);
}

TEST_F(OutcomeTest, MissionSoundsGoThroughTheSoundManager) {
  auto& sounds = engine.createObject("Sounds").addComponent<SoundManager>();
  // The order fixes the indices used by playing() below: 0 OnStart, 1 EnemyDied, 2 HeadShoot, 3
  // Reloading. The sources are left empty here and are there to be read after the first step.
  for (SoundType t : {SoundType::OnStart, SoundType::EnemyDied, SoundType::HeadShoot, SoundType::Reloading})
    sounds.sounds.push_back(Sound{.clip = makeProceduralClip("click"), .soundType = t, .sourse = {}});
  engine.step();
  auto playing = [&](std::size_t i) { return sounds.sounds[i].sourse->isPlaying(); };
  engine.runFor(0.1);  // a click is over by then
  EXPECT_FALSE(playing(0));

  SceneObject& second = engine.createObject("Second GameMaster");
  // The fixture's controller started in the same step as the sound manager. This one starts when
  // the manager is already up, so its start sound can be relied on.
  second.addComponent<VantorGameController>();
  engine.step();
  EXPECT_TRUE(playing(0));  // OnStart

  CharacterDamage& npc = addNpc();
  SceneObject& head = engine.createObject("Head", &npc.object().transform());
  head.addComponent<HitZone>().headShotFx = makeProceduralClip("hit");
  DamageHit shot;
  shot.damage = 500;
  shot.fromPlayer = true;
  // One hit has to set off both sounds, since it kills and strikes the head.
  head.getComponent<HitZone>()->ApplyDamage(shot);
  EXPECT_TRUE(playing(1));  // EnemyDied
  EXPECT_TRUE(playing(2));  // HeadShoot

  auto& gun = engine.createObject("Gun").addComponent<WeaponBehavior>();
  gun.bulletsInMagazine = 0;
  engine.runFor(2.1);  // reloads right after a load make no sound
  ASSERT_TRUE(gun.Reload());
  EXPECT_TRUE(playing(3));  // Reloading
}

TEST_F(OutcomeTest, DoubleRewardAddsCoinsAndScoreAndSavesOncePerLevel) {
  engine.step();
  controller->OfferDoubleReward(2400, 600);
  VantorGameController::Instance()->LevelComplteDoubleReward();
  // The 100 coins held before the offer plus the 2400 offered.
  EXPECT_EQ(DataCentre::Coins, 2500);
  EXPECT_EQ(DataCentre::SCORE, 600);
  EXPECT_TRUE(controller->doubleReward().paid);
  EXPECT_NE(prefsText().find("Coins : 2500 : System.Int32"), std::string::npos);
  // A further video (or an offer made again) pays nothing more.
  controller->OfferDoubleReward(2400, 600);
  controller->LevelComplteDoubleReward();
  EXPECT_EQ(DataCentre::Coins, 2500);
  EXPECT_EQ(DataCentre::SCORE, 600);
}

TEST_F(OutcomeTest, StoredCountersStopAtTheIntLimitsInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  CharacterDamage& npc = addNpc();
  engine.step();
  // One more point would wrap, so the kill must leave the score where it is.
  DataCentre::SCORE = kMax;
  kill(npc);
  EXPECT_EQ(DataCentre::SCORE, kMax);

  // Both sums would pass the limit, by 2395 and by 599, and both must stop at it.
  DataCentre::Coins = kMax - 5;
  DataCentre::SCORE = kMax - 1;
  controller->OfferDoubleReward(2400, 600);
  controller->LevelComplteDoubleReward();
  EXPECT_EQ(DataCentre::Coins, kMax);
  EXPECT_EQ(DataCentre::SCORE, kMax);
  EXPECT_NE(prefsText().find("Coins : " + std::to_string(kMax) + " : System.Int32"), std::string::npos);

  // Only 10 coins above the lowest value, so the price of the weapon would take the count past it.
  DataCentre::Coins = kMin + 10;
  buyWeapon(4);
  EXPECT_EQ(DataCentre::Coins, kMin);
  EXPECT_TRUE(DataCentre::UnlockWeapon[4]);
}

TEST_F(OutcomeTest, ReplacementRegistersWhileThePreviousControllerIsBeingDestroyed) {
  engine.step();
  // The old controller is still there until the next step, which both removes it and starts the
  // replacement.
  engine.destroy(controller->object());
  SceneObject& next = engine.createObject("Next GameMaster");
  next.setTag(kGameMasterTag);
  auto& replacement = next.addComponent<VantorGameController>();
  engine.step();
  EXPECT_EQ(VantorGameController::Instance(), &replacement);
  // A second step shows that the old controller's end does not clear the entry the new one made.
  engine.step();
  EXPECT_EQ(VantorGameController::Instance(), &replacement);
}

TEST_F(OutcomeTest, AControllerWhoseRemovalIsScheduledStaysRegisteredUntilItIsGone) {
  engine.step();
  Ref<VantorGameController> old(controller);
  // Unlike the immediate removal above, a delayed one leaves the controller in office, so the
  // newcomer that starts meanwhile does not take its place.
  engine.destroy(controller->object(), 1.0f);
  engine.createObject("Next GameMaster").addComponent<VantorGameController>();
  engine.runFor(0.9);
  EXPECT_EQ(VantorGameController::Instance(), controller);
  engine.runFor(0.2);
  // After 1.1 seconds in all the removal is due, and the reference to the destroyed controller
  // reads as empty.
  EXPECT_FALSE(old);
}

TEST_F(OutcomeTest, InstanceReadsAsAbsentOnceItsSceneIsGone) {
  engine.step();
  ASSERT_EQ(VantorGameController::Instance(), controller);
  engine.destroy(controller->object());
  // The removal takes effect during this step, after which Instance() must give null and not a
  // dangling pointer.
  engine.step();
  EXPECT_EQ(VantorGameController::Instance(), nullptr);
}

}  // namespace
}  // namespace vantor::test
