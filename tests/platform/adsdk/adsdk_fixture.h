#pragma once
// An engine with the simulated ad networks, for the SDK tests.

#include <gtest/gtest.h>

#include "platform/adsdk/ad_simulator.h"
#include "support/test_support.h"

namespace vantor::test {

struct AdSdkTest : ::testing::Test {
  TempDir dir;
  Engine engine{EngineConfig{.dataDirectory = dir.path()}};
  AdSimulator& ads = engine.system<AdSimulator>();

  /// Default settings, changed by `change`.
  void configure(auto&& change) {
    AdSdkSettings s;
    change(s);
    ads.configure(s);
  }
};

}  // namespace vantor::test
