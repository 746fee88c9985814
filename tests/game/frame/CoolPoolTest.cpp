#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/frame/CoolPool.h"

namespace {

struct Spark : engine::Component {
  ENGINE_COMPONENT(Spark)
 public:
  void Awake() override { ++awakes; }
  int mark = 0;
  int awakes = 0;  // copied with the rest: a copy of an awake object counts on from it
};

class CoolPoolTest : public ::testing::Test {
 protected:
  CoolPoolTest() {
    world.scenes().CreateScene("Gameplay");
    pool = CoolPool::Instance();
    tpl->AddComponent<Spark>().mark = 1;  // a template: in no scene, never active
    other->AddComponent<Spark>().mark = 2;
  }
  engine::GameObject& PoolObject() { return pool->gameObject(); }
  int ActiveChildren() {
    int n = 0;
    for (size_t i = 0; i < PoolObject().childCount(); ++i) n += PoolObject().child(i).activeSelf() ? 1 : 0;
    return n;
  }

  engine::World world;
  CoolPool* pool = nullptr;
  std::unique_ptr<engine::GameObject> tpl = std::make_unique<engine::GameObject>("Explode");
  std::unique_ptr<engine::GameObject> other = std::make_unique<engine::GameObject>("Other");
};

}  // namespace

TEST_F(CoolPoolTest, InitMakesInactiveCopiesUnderThePool) {
  pool->Init("fx", *tpl, 2);
  ASSERT_EQ(PoolObject().childCount(), 2u);
  EXPECT_EQ(ActiveChildren(), 0);
  EXPECT_EQ(PoolObject().child(0).GetComponent<Spark>()->mark, 1);
}

TEST_F(CoolPoolTest, SpawnGrowsTheListFromTheFirstObjectAndTheNextInitKeepsTheLargerList) {
  pool->Init("fx", *tpl, 2);
  Spark* a = pool->Spawn<Spark>("fx");
  Spark* b = pool->Spawn<Spark>("fx");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  a->mark = 7;  // the grown copy must come from the first object, not the template
  Spark* c = pool->Spawn<Spark>("fx");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mark, 7);
  EXPECT_EQ(&c->gameObject().parent()->transform(), &PoolObject().transform());
  EXPECT_EQ(PoolObject().childCount(), 3u);
  EXPECT_EQ(ActiveChildren(), 3);

  pool->Init("fx", *other, 2);
  EXPECT_EQ(PoolObject().childCount(), 3u);
  EXPECT_EQ(ActiveChildren(), 0);
  std::set<Spark*> handed;
  for (int i = 0; i < 3; ++i) handed.insert(pool->Spawn<Spark>("fx"));
  EXPECT_EQ(handed, (std::set<Spark*>{a, b, c}));
  EXPECT_EQ(PoolObject().childCount(), 3u);
}

TEST_F(CoolPoolTest, AnUnknownTagSpawnsNothingAndDespawnsNothing) {
  engine::GameObject& loose = world.CreateObject("Loose");
  EXPECT_EQ(pool->Spawn<engine::GameObject>("none"), nullptr);
  pool->Despawn("none", &loose, 0);
  EXPECT_TRUE(loose.activeSelf());
}

TEST_F(CoolPoolTest, DespawnDeactivatesAtOnceOrAfterTheDelayInGameTime) {
  pool->Init("fx", *tpl, 3);
  engine::GameObject* now = pool->Spawn<engine::GameObject>("fx");
  engine::GameObject* later = pool->Spawn<engine::GameObject>("fx");
  engine::GameObject* gone = pool->Spawn<engine::GameObject>("fx");
  pool->Despawn("fx", now, 0);
  pool->Despawn("fx", later, 5);
  pool->Despawn("fx", gone, 5);
  EXPECT_FALSE(now->activeSelf());

  engine::Ref<engine::GameObject> goneRef(gone);
  engine::Destroy(*gone);  // destroyed while its give-back is pending
  world.RunSeconds(4.9);
  EXPECT_TRUE(later->activeSelf());
  world.RunSeconds(0.2);
  EXPECT_FALSE(later->activeSelf());
  EXPECT_FALSE(goneRef);

  // The delay is game time: at half speed, 5 seconds take 10 seconds of real time.
  engine::GameObject* slow = pool->Spawn<engine::GameObject>("fx");
  ASSERT_NE(slow, nullptr);
  engine::Time::SetTimeScale(0.5f);
  pool->Despawn("fx", slow, 5);
  world.RunSeconds(9.8);
  EXPECT_TRUE(slow->activeSelf());
  world.RunSeconds(0.4);
  EXPECT_FALSE(slow->activeSelf());
}

TEST_F(CoolPoolTest, DespawnOfAnObjectThatWasNeverPooledStillDeactivatesIt) {
  pool->Init("fx", *tpl, 1);
  engine::GameObject& loose = world.CreateObject("Loose");
  pool->Despawn("fx", &loose, 0);
  EXPECT_FALSE(loose.activeSelf());
}

TEST_F(CoolPoolTest, InitAfterObjectsWereDestroyedTopsTheListUpAgain) {
  pool->Init("fx", *tpl, 2);
  engine::Destroy(PoolObject().child(0));
  world.RunFrame(1.0 / 60);
  ASSERT_EQ(PoolObject().childCount(), 1u);

  pool->Init("fx", *tpl, 2);
  EXPECT_EQ(PoolObject().childCount(), 2u);
  engine::GameObject* a = pool->Spawn<engine::GameObject>("fx");
  engine::GameObject* b = pool->Spawn<engine::GameObject>("fx");
  EXPECT_NE(a, b);
  EXPECT_EQ(PoolObject().childCount(), 2u);
}

TEST_F(CoolPoolTest, ClearThenInitBuildsAFreshListAndTheOldObjectsAreNeverHandedOutAgain) {
  pool->Init("fx", *tpl, 2);
  engine::Ref<engine::GameObject> old0(&PoolObject().child(0));
  engine::Ref<engine::GameObject> old1(&PoolObject().child(1));
  pool->Spawn<engine::GameObject>("fx");
  pool->Clear();
  EXPECT_EQ(ActiveChildren(), 0);
  EXPECT_EQ(pool->Spawn<engine::GameObject>("fx"), nullptr);

  pool->Init("fx", *tpl, 2);
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* g = pool->Spawn<engine::GameObject>("fx");
    EXPECT_NE(g, old0.Get());
    EXPECT_NE(g, old1.Get());
  }
  // The forgotten objects go at the end of the frame: a pool cleared and filled once a run
  // holds one run's objects, not one set more per run.
  world.RunFrames(1);
  EXPECT_EQ(old0.Get(), nullptr);
  EXPECT_EQ(old1.Get(), nullptr);
  EXPECT_EQ(PoolObject().childCount(), 3u);
  for (int run = 0; run < 5; ++run) {
    pool->Clear();
    pool->Init("fx", *tpl, 2);
    world.RunFrames(1);
  }
  EXPECT_EQ(PoolObject().childCount(), 2u);
}

TEST_F(CoolPoolTest, SparesStandInForCopiesWhileEveryObjectIsInUseEachHandedOutOnce) {
  pool->Init("fx", *tpl, 2);
  pool->Reserve("fx", 2);
  EXPECT_EQ(pool->SpareCount("fx"), 2);
  ASSERT_EQ(PoolObject().childCount(), 4u);
  EXPECT_EQ(ActiveChildren(), 0);
  // Made ahead but asleep: nothing of theirs has run.
  for (size_t i = 2; i < 4; ++i) EXPECT_EQ(PoolObject().child(i).GetComponent<Spark>()->awakes, 1);

  Spark* a = pool->Spawn<Spark>("fx");
  Spark* b = pool->Spawn<Spark>("fx");
  ASSERT_TRUE(a && b);
  a->transform().SetLocalPosition({1, 2, 3});
  a->transform().SetLocalScale({2, 2, 2});
  std::set<Spark*> handed{a, b};
  for (int spare = 0; spare < 2; ++spare) {
    Spark* s = pool->Spawn<Spark>("fx");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(handed.insert(s).second) << "handed out twice";
    EXPECT_TRUE(s->gameObject().activeSelf());
    EXPECT_EQ(s->awakes, 2);  // woke as it was handed out
    // As a copy of the first object made now would be: last child, the first object's pose.
    EXPECT_EQ(&PoolObject().child(PoolObject().childCount() - 1), &s->gameObject());
    EXPECT_EQ(s->transform().localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(s->transform().localScale(), engine::Vec3(2, 2, 2));
    EXPECT_EQ(PoolObject().childCount(), 4u);
  }
  EXPECT_EQ(pool->SpareCount("fx"), 0);
  Spark* copied = pool->Spawn<Spark>("fx");  // no spare left: a copy, as before
  EXPECT_TRUE(handed.insert(copied).second);
  EXPECT_EQ(PoolObject().childCount(), 5u);

  // The spares joined the list: given back, the five come round again and nothing is copied.
  for (Spark* s : handed) pool->Despawn("fx", &s->gameObject());
  std::set<Spark*> again;
  for (int i = 0; i < 5; ++i) again.insert(pool->Spawn<Spark>("fx"));
  EXPECT_EQ(again, handed);
  EXPECT_EQ(PoolObject().childCount(), 5u);

  // Reserve tops up (from an inactive object; none is while all are in use).
  pool->Reserve("fx", 1);
  EXPECT_EQ(pool->SpareCount("fx"), 0);
  pool->Despawn("fx", &a->gameObject());
  pool->Reserve("fx", 1);
  EXPECT_EQ(pool->SpareCount("fx"), 1);
  pool->Reserve("fx", 1);
  EXPECT_EQ(PoolObject().childCount(), 6u);

  // Clear takes the spares too.
  pool->Clear();
  EXPECT_EQ(pool->SpareCount("fx"), 0);
  world.RunFrames(1);
  EXPECT_EQ(PoolObject().childCount(), 0u);
}

namespace {

// The numbers the particle systems of a small run draw: two bursts in use, a third handed out
// (a copy, or a spare made at the start), and a system that first shows after it.
std::vector<engine::Vec3> DrawnVelocities(bool withSpares) {
  engine::World world;
  world.scenes().CreateScene("Gameplay");
  CoolPool* pool = CoolPool::Instance();
  auto burst = std::make_unique<engine::GameObject>("Burst");
  burst->AddComponent<engine::ParticleSystem>().rateOverTime = 0;
  pool->Init("burst", *burst, 2);
  if (withSpares) pool->Reserve("burst", 2);
  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < 3; ++i) systems.push_back(pool->Spawn<engine::ParticleSystem>("burst"));
  systems.push_back(&world.CreateObject("Later").AddComponent<engine::ParticleSystem>());
  std::vector<engine::Vec3> drawn;
  for (engine::ParticleSystem* ps : systems) {
    if (!ps) return {};
    ps->Emit(3);
    for (const engine::Particle& p : ps->particles()) drawn.push_back(p.velocity);
  }
  return drawn;
}

}  // namespace

TEST(CoolPoolSpares, HandingOutASpareDrawsTheNumbersCopyingDrew) {
  // A copy seeds its particle systems as it first shows, from a count of the World's systems: a
  // spare made ahead must seed at the same moment, or every later system's numbers move.
  const std::vector<engine::Vec3> copying = DrawnVelocities(false);
  ASSERT_EQ(copying.size(), 12u);
  EXPECT_EQ(DrawnVelocities(true), copying);
}
