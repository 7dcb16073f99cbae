#pragma once
// A small world for the ads tests: an engine with the ads classes, quick
// simulated networks, a fixed local date, and the game state of a fresh run.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "missions/missions.h"
#include "platform/adsdk/ad_simulator.h"
#include "platform/adsdk/local_clock.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"
#include "support/game_state.h"
#include "support/test_support.h"

namespace vantor::test {

/// The world itself; a test may build a second one to compare runs.
struct World {
  TempDir dir;
  Engine engine{EngineConfig{.dataDirectory = dir.path()}};
  AdSimulator& sdk = engine.system<AdSimulator>();
  LocalClock& clock = engine.system<LocalClock>();

  World() {
    resetGameState();
    registerAdsClasses(engine.registry());
    configureSdk([](AdSdkSettings&) {});
    clock.setFixed({2026, 12, 23, 12, 0, 0});
  }
  ~World() { resetGameState(); }

  /// Instant loads, one-second shows, always filled, unless `change` says otherwise.
  void configureSdk(const std::function<void(AdSdkSettings&)>& change) {
    AdSdkSettings s;
    s.latency = 0;
    s.showDuration = 1;
    change(s);
    sdk.configure(s);
  }

  /// A component configured before its object first becomes active, as a scene load does.
  template <class T>
  T& make(const std::string& name, const std::function<void(T&)>& configure = {}) {
    SceneObject& o = engine.createObject(name);
    o.setActive(false);
    T& c = o.addComponent<T>();
    if (configure) configure(c);
    o.setActive(true);
    return c;
  }

  /// Log lines from `from` on.
  std::vector<std::string> logSince(std::size_t from) {
    auto all = engine.log().texts();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::size_t logSize() { return engine.log().texts().size(); }
};

struct AdsWorld : ::testing::Test, World {};

}  // namespace vantor::test
