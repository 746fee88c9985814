/*
 * Checks the burst of icons that flies to a target, mostly by when things happen: each icon's
 * arrival, the completion callback and the automatic start. A hand-built scene with fixed distance
 * and speed makes the expected times simple sums. Arrivals depend on game time and the completion
 * on real time, so the tests measure both and also stop game time to pull them apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MetaTestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/CollectAnimation.h"

namespace {

// A canvas on the reference screen (one canvas unit a pixel) with a burst 1000 units below its
// target, so a speed of 10 flies for one second.
struct Burst {
  engine::World world{GameAssets()};
  CollectAnimation* collect = nullptr;
  engine::GameObject* target = nullptr;

  explicit Burst(int amount = 10, bool autoStart = false, float delay = 0) {
    world.scenes().CreateScene("Test");
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    target = &Rect("Target", canvas, {0, 600});
    engine::GameObject& burst = Rect("Burst", canvas, {0, -400});
    Rect("Icon", burst, {0, 0}).AddComponent<engine::Image>();
    // The object is inactive while the component is added and filled in, so that it wakes with
    // these values. Activated earlier, it would make its icons from the default amount.
    burst.SetActive(false);
    collect = &burst.AddComponent<CollectAnimation>();
    collect->amount = amount;
    collect->radius = 50;
    collect->target = target;
    collect->autoStart = autoStart;
    collect->delay = delay;
    collect->moveSpeed = 10;
    burst.SetActive(true);
    world.RunFrames(1);
  }

  engine::GameObject& Rect(const char* name, engine::GameObject& parent, engine::Vec2 pos) {
    engine::GameObject& g = world.CreateObject(name, &parent.transform());
    engine::RectTransform& r = g.AddComponent<engine::RectTransform>();
    r.SetAnchoredPosition(pos);
    r.SetSizeDelta({80, 80});
    return g;
  }

  int Visible() const {
    int n = 0;
    for (const auto& icon : collect->icons) n += icon->activeSelf() ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST(CollectAnimation, WhenCreatedItHidesTheTemplateAndMakesTheHiddenIcons) {
  Burst b;
  EXPECT_FALSE(b.collect->gameObject().child(0).activeSelf());
  ASSERT_EQ(b.collect->icons.size(), 10u);
  EXPECT_EQ(b.Visible(), 0);
  EXPECT_NEAR(b.collect->FlightTime(10), 1.0f, 1e-3f);
}

TEST(CollectAnimation, IconsArriveInOrderWithTheirShareAndTheCompletionComesBeforeTheLastOnes) {
  Burst b;
  struct Arrival {
    float p;
    double at;
  };
  std::vector<Arrival> arrivals;
  std::vector<float> events;
  double completedAt = -1;
  int completions = 0;
  b.collect->stepEvent.AddFloatListener([&](float p) { events.push_back(p); });
  b.collect->completeEvent.AddListener([&] { ++completions; });
  const double start = engine::Time::realtimeSinceStartup();
  b.collect->Collect([&] { completedAt = engine::Time::realtimeSinceStartup() - start; },
                     [&](float p) {
                       arrivals.push_back({p, engine::Time::realtimeSinceStartup() - start});
                     },
                     10);
  b.world.RunFrames(2);
  EXPECT_EQ(b.Visible(), 10);
  b.world.RunSeconds(3);

  ASSERT_EQ(arrivals.size(), 10u);
  for (size_t i = 0; i < arrivals.size(); ++i) {
    // The share runs from 0 for the first icon to 1 for the last, so ten icons divide by 9: icon 3
    // reports a third.
    EXPECT_FLOAT_EQ(arrivals[i].p, static_cast<float>(i) / 9.0f);
    // One second of flight, 0.6 seconds of lead and 0.08 per icon: icon 7 lands at 2.16. The
    // tolerance is one and a half frames at 60 a second.
    EXPECT_NEAR(arrivals[i].at, 1.0 + 0.6 + 0.08 * static_cast<double>(i), 1.5 / 60) << i;
  }
  EXPECT_EQ(events.size(), 10u);
  EXPECT_EQ(completions, 1);
  // This gives 2.1 seconds, between icon 6 at 2.08 and icon 7 at 2.16.
  EXPECT_NEAR(completedAt, 1.0 + 0.6 + 0.05 * 10, 1.5 / 60);
  EXPECT_LT(completedAt, arrivals[7].at) << "the last three icons land after the completion";
  EXPECT_EQ(b.Visible(), 0);
  // A hidden icon stays where it landed, so its final position can still be read.
  EXPECT_NEAR(engine::Distance(b.collect->icons[9]->transform().position(), b.target->transform().position()), 0.0f,
              0.01f);
}

TEST(CollectAnimation, TheCompletionRunsInRealTimeWhileTheIconsWaitForGameTime) {
  Burst b;
  int arrivals = 0;
  bool completed = false;
  // With the scale at zero, frames still pass in real time but game time stands still.
  engine::Time::SetTimeScale(0);
  b.collect->Collect([&] { completed = true; }, [&](float) { ++arrivals; }, 10);
  // Just past the completion, due at 2.1 seconds.
  b.world.RunSeconds(2.2);
  EXPECT_TRUE(completed);
  EXPECT_EQ(arrivals, 0);
  // The scale is set through a static call, so it is put back before the test ends.
  engine::Time::SetTimeScale(1);
}

TEST(CollectAnimation, AnAutomaticStartWaitsItsDelayInRealTimeAndAnAmountBelowTwoBecomesTwo) {
  Burst automatic(10, true, 0.5f);
  // The two runs sit on either side of the half-second delay: about 0.4 seconds shows nothing,
  // about 0.6 shows the whole burst.
  automatic.world.RunSeconds(0.4);
  EXPECT_EQ(automatic.Visible(), 0);
  automatic.world.RunSeconds(0.2);
  EXPECT_EQ(automatic.Visible(), 10);

  // The capture has to exist before the burst is built, because the warning is logged while the
  // component starts.
  engine::LogCapture log;
  Burst one(1);
  EXPECT_EQ(one.collect->icons.size(), 2u);
  EXPECT_EQ(log.CountContaining("amount 1 is below 2"), 1);
}
