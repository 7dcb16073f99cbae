#pragma once
// Shared set-up of the missions suites: a fresh engine with the missions,
// framework and animation classes registered and the game's hooks
// installed, the game's process-wide state reset, the progress store bound
// to a temporary folder, and a recording HUD screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "missions/missions.h"
#include "platform/engine/engine.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_registry.h"
#include "support/game_state.h"
#include "support/test_support.h"

namespace vantor::test {

/// A HUD screen stand-in: records the outcome calls it receives.
class RecordingHud : public GameController, public MissionHud {
 public:
  int completes = 0;
  int fails = 0;
  Ref<SceneObject> panel;
  Ref<SceneObject> popup;
  std::function<void()> onComplete;  // extra work at the win

  void OnLevelComplete() override {
    ++completes;
    if (onComplete) onComplete();
  }
  void OnLevelFailed() override { ++fails; }
  SceneObject* loadingPanel() const override { return panel.get(); }
  SceneObject* healthIncrementPopup() const override { return popup.get(); }

  static void describe(auto& c) { c.field(VANTOR_FIELD(RecordingHud::panel)).field(VANTOR_FIELD(RecordingHud::popup)); }
};

/// An NPC of the tests: enters the registry when it starts, as the game's agents do.
// An enemy soldier (faction 2) that only enters the registry.
class TestNpc : public NPCAgent {
 public:
  TestNpc() { factionNum = 2; }
  void onStart() override {
    if (NPCRegistry* r = NPCRegistry::find(engine())) r->Register(*this);
  }
  static void describe(auto& c) { NPCAgent::describe(c); }
};

class MissionsTest : public ::testing::Test {
 protected:
  MissionsTest();
  ~MissionsTest() override;

  /// The preferences file the progress store writes.
  std::filesystem::path prefsFile() const { return dir.path() / "a.bin"; }
  std::string prefsText() const { return readFile(prefsFile()); }

  TempDir dir;
  Engine engine;
};

}  // namespace vantor::test
