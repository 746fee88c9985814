#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "game/elements/Element.h"
#include "game/tools/AutoPilot.h"
#include "game/tools/RunSimulator.h"
#include "tests/game/run/RunFixture.h"

namespace {

const std::string FIXTURES = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/tools/fixtures/ColourWalls";
const std::string ASSETS = std::string(BLOBWAY_SOURCE_DIR) + "/assets";
const std::string GENERATED = std::string(BLOBWAY_BINARY_DIR) + "/assets";

SimRunResult Play(bool bot) {
  SimOptions o;
  o.level = 1;
  o.bot = bot;
  o.assetRoots = {FIXTURES, ASSETS, GENERATED};
  return RunSimulator(o).RunOnce(0);
}

}  // namespace

TEST(AutoPilot, GoesThroughTheOpenColumnOfEachColourWall) {
  // Five road-wide walls whose open column swaps sides; their other columns cost 0.15 each.
  const SimRunResult steered = Play(true);
  EXPECT_EQ(steered.outcome, "win") << steered.error;
  EXPECT_FLOAT_EQ(steered.size, 1.0f);
  // Through the middle column the third wall takes the blob below its smallest size.
  const SimRunResult straight = Play(false);
  EXPECT_EQ(straight.outcome, "lose") << straight.error;
}

// The pilot that leaves far things asleep chooses as the one that measures every thing every
// frame, frame by frame through whole runs of levels (their roads bend), also while things jump
// about (a far thing put just ahead of the character, one sent far off or behind, a collider
// switched off and on again), while the character is turned about and stretched on the spot, and
// with a level moved far from the origin.
TEST(AutoPilot, LeavesFarThingsAsleepWithoutChangingAChoice) {
  struct Case {
    int level;
    uint32_t seed;
    engine::Vec3 shift;  // the level moved away from the origin, where floats are coarser
  };
  size_t asleep = 0;
  const engine::Vec3 none(0.0f);
  for (const Case& k : {Case{4, 1, none}, Case{23, 2, none}, Case{42, 3, none}, Case{5, 5, {30000, 0, -20000}}}) {
    runtest::RunWorld w(k.level);
    w.level().transform().SetPosition(w.level().transform().position() + k.shift);
    ASSERT_TRUE(w.Start()) << "level " << k.level;
    AutoPilot sleeping(w.world);
    AutoPilot always(w.world);
    always.sleepFarThings = false;
    sleeping.Scan();
    always.Scan();
    std::vector<engine::Ref<Element>> elements;
    for (Element* e : w.level().GetComponentsInChildren<Element>(true)) elements.emplace_back(e);
    ASSERT_FALSE(elements.empty());
    std::mt19937 rng(k.seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int frame = 0; frame < 3000; ++frame) {
      Gameplay* game = Gameplay::Instance();
      if (!game || !game->IsPlaying() || game->Finished()) break;
      engine::Transform& ch = game->Character()->transform();
      if (frame % 20 == 10) {
        Element* e = elements[rng() % elements.size()].Get();
        engine::Collider* c = e ? e->GetComponentInChildren<engine::Collider>(true) : nullptr;
        switch (rng() % 3) {
          case 0:  // from wherever it was to just ahead
            if (e)
              e->transform().SetPosition(ch.position() + ch.forward() * uniform(-1, 30) + ch.right() * uniform(-3, 3));
            break;
          case 1:  // far off, ahead or behind
            if (e) e->transform().SetPosition(ch.position() + ch.forward() * uniform(-300, 300) * 2.0f);
            break;
          default:
            if (c) c->SetEnabled(!c->enabled());
            break;
        }
      }
      // A sharp turn, which wakes what it brings within reach (the run turns the character
      // back onto its road).
      if (frame % 20 == 15) ch.SetRotation(ch.rotation() * engine::AngleAxis(uniform(-90, 90), engine::VEC3_UP));
      // A stretched character measures "ahead" in its own units: what sleeps is woken.
      if (frame % 200 == 100) ch.SetLocalScale({1, 1, uniform(0.5f, 2)});
      ASSERT_EQ(sleeping.ChooseTarget(), always.ChooseTarget()) << "level " << k.level << ", frame " << frame;
      asleep += sleeping.asleep();
      EXPECT_EQ(always.asleep(), 0u);
      sleeping.BeforeFrame();
      w.backend.RunFrame();
    }
  }
  EXPECT_GT(asleep, 0u) << "far things were left asleep";
}
