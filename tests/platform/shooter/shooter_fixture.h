/*
 * Gives the shooter tests an engine with a registry already in it and helpers that add NPCs and
 * players straight through the engine, without a scene file. A test places its characters, fills
 * the list of hits and calls scriptRays; from then on each cast returns that list whatever its
 * direction or range. Agents note the orders they receive, so tests can check what was asked of
 * them without waiting for real movement.
 */
#pragma once
// A tiny battlefield built in code: the "NPC Manager", NPCs with a body and
// a head zone, a player with a weapon inventory, and a scripted ray caster.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/shooter/shooter.h"

namespace vantor::test {

/// An agent that records the framework's orders.
struct TestAgent : NPCAgent {
  std::vector<Vec3> moves;
  int commanded = 0;
  int deaths = 0;
  // The base call keeps the agent's own order state up to date; the override only adds the record.
  void GoToPosition(Vec3 p, bool runToPos) override {
    NPCAgent::GoToPosition(p, runToPos);
    moves.push_back(p);
  }
  void CommandNPC() override { ++commanded; }
  void OnDeath() override { ++deaths; }
};

inline ClipRef testClip(const char* name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(2205, 0.1f);
  return c;
}

struct Npc {
  SceneObject* object;
  TestAgent* agent;
  CharacterDamage* damage;
  HitZone* head;
  HitZone* body;
};

class ShooterTest : public ::testing::Test {
 protected:
  // The engine has to stay above the registry: members are initialised in declaration order, and
  // the registry is created through it.
  Engine e;
  NPCRegistry* registry = &e.createObject("NPC Manager").addComponent<NPCRegistry>();
  std::vector<ShotHit> scripted;  // what the ray caster returns
  int casts = 0;

  ShooterHooks& hooks() { return ShooterSystem::of(e).hooks; }

  // The caster reads the list at each cast, so a test may change it between shots.
  void scriptRays() {
    ShooterSystem::of(e).setRaycaster([this](Vec3, Vec3, float, std::uint32_t) {
      ++casts;
      return scripted;
    });
  }

  Npc makeNpc(const char* name, Vec3 pos, int faction = 2, float hp = 100) {
    SceneObject& o = e.createObject(name);
    o.transform().setPosition(pos);
    auto& agent = o.addComponent<TestAgent>();
    agent.factionNum = faction;
    agent.NPCRegistryComponent = registry;
    auto& damage = o.addComponent<CharacterDamage>();
    // Both values are set, so that the NPC starts at full health.
    damage.hitPoints = damage.initialHitPoints = hp;
    agent.CharacterDamageComponent = &damage;
    SceneObject& head = e.createObject("Head", &o.transform());
    head.transform().setLocalPosition({0, 1.7f, 0});
    auto& headZone = head.addComponent<HitZone>();
    headZone.damageMultiplier = 2;
    headZone.headShotFx = testClip("headshot");
    SceneObject& body = e.createObject("Body", &o.transform());
    auto& bodyZone = body.addComponent<HitZone>();
    // Registered last, once faction and damage links are set.
    registry->Register(agent);
    return {&o, &agent, &damage, &headZone, &bodyZone};
  }

  SceneObject& makePlayer(Vec3 pos = {}) {
    SceneObject& p = e.createObject("Player");
    p.transform().setPosition(pos);
    p.addComponent<FPSPlayer>();
    p.addComponent<PlayerWalker>();
    return p;
  }

  static DamageHit playerHit(SceneObject& player, float damage) {
    DamageHit h;
    h.damage = damage;
    h.attacker = &player;
    h.attackerPosition = player.transform().position();
    h.fromPlayer = true;
    return h;
  }
};

}  // namespace vantor::test
