// The world digest: the same world gives the same digest, and a change of
// one bit anywhere the digest reads gives another.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/world_digest.h"
#include "support/param_names.h"

using namespace vantor;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Its one described field gives the AFieldsOneUlp case a component value to change.
class Dial : public Component {
 public:
  float level = 1;
  static void describe(auto& c) { c.field(VANTOR_FIELD(Dial::level)); }
};

// Both pointers refer to things held by e, so they are good only while this World lives.
struct World {
  Engine e;
  SceneObject* crate = nullptr;
  Dial* dial = nullptr;
  // The steps are fixed, so each World built here starts out alike: Crate under Base, with one
  // frame already run.
  World() {
    e.registry().add<Dial>();
    SceneObject& root = e.createObject("Base");
    crate = &e.createObject("Crate");
    crate->transform().setParent(&root.transform());
    crate->transform().setLocalPosition({1, 2, 3});
    dial = &crate->addComponent<Dial>();
    e.step();
  }
};

struct Change {
  const char* name;
  std::function<void(World&)> apply;
};

class DigestChange : public ::testing::TestWithParam<Change> {};

TEST_P(DigestChange, ShowsInTheDigest) {
  // Two separate builds, so a digest that took in addresses or other per-run values would fail the
  // equality check below.
  World same, changed;
  const WorldDigest before = digestWorld(same.e);
  EXPECT_EQ(before.hash, digestWorld(changed.e).hash);  // two builds of one world agree
  EXPECT_EQ(before.problem, "");
  EXPECT_EQ(before.objects, 2u);
  // No step follows the change, so a differing hash comes from the change alone.
  GetParam().apply(changed);
  EXPECT_NE(digestWorld(changed.e).hash, before.hash);
}

// The names end up in the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryPart, DigestChange,
    ::testing::Values(
        Change{"OneUlpOfAPosition",
               [](World& w) {
                 Vec3 p = w.crate->transform().localPosition();
                 // x starts at 1, so this gives 1 + 2^-23, about 1.00000012: only the lowest bit
                 // differs.
                 p.x = std::nextafter(p.x, 2.0f);
                 w.crate->transform().setLocalPosition(p);
               }},
        Change{"AFieldsOneUlp", [](World& w) { w.dial->level = std::nextafter(1.0f, 2.0f); }},
        Change{"AName", [](World& w) { w.crate->setName("Crate2"); }},
        Change{"TheActiveFlag", [](World& w) { w.crate->setActive(false); }},
        Change{"AnObjectMore", [](World& w) { w.e.createObject("Extra"); }},
        Change{"ARandomDraw", [](World& w) { w.e.random().nextU32(); }},
        Change{"AFrameMore", [](World& w) { w.e.step(); }}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
