// Moved colliders near each other share one walk of the broad-phase tree. The order in which a
// step finds new pairs decides the order of the enter callbacks, so two runs of one random
// scene, one sharing walks and one walking the tree once per mover, must hear exactly the same
// callbacks in the same order, step by step; and the contacts kept must be the pairs whose
// shapes overlap, found by testing every pair.
#include <random>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

// One scene, built and driven from a seed: resting triggers and solids along a strip, a body of
// six trigger parts carried along it, loose movers, colliders switched off and on, objects
// destroyed and added between steps, and callbacks that switch off or destroy what they touch.
struct RandomScene {
  std::vector<std::string> events;  // before the world: its teardown may still deliver exits
  World world;
  std::mt19937 rng;
  GameObject* body = nullptr;
  std::vector<GameObject*> loose;
  std::vector<Ref<GameObject>> resting;
  int sharedSteps = 0;  // steps in which some movers shared a walk
  int singleSteps = 0;  // steps with one walk per mover
  Vec3 at{0.0f};
  int made = 0;

  RandomScene(unsigned seed, float sharedSpan) : rng(seed) {
    world.scenes().CreateScene("Test");
    world.physics().SetSharedWalkSpan(sharedSpan);
    for (int i = 0; i < 40; ++i) AddResting(i * 0.8f);
    body = &world.CreateObject("Body");
    const Vec3 parts[] = {{0, 1.6f, 0},     {0, 0.8f, 0},     {-0.5f, 0.85f, 0},
                          {0.5f, 0.85f, 0}, {-0.2f, 0.2f, 0}, {0.2f, 0.2f, 0}};
    for (int i = 0; i < 6; ++i) {
      GameObject& part = Make("Part" + std::to_string(i), parts[i], &body->transform());
      auto& s = part.AddComponent<SphereCollider>();
      s.SetRadius(0.2f + 0.05f * static_cast<float>(i % 3));
      s.SetIsTrigger(true);
    }
    for (int i = 0; i < 5; ++i) {
      GameObject& g = Make("Loose" + std::to_string(i), {Side(), 0.6f, Unit() * 30.0f});
      auto& b = g.AddComponent<BoxCollider>();
      b.SetSize(Vec3(0.6f + Unit()));
      b.SetIsTrigger(i % 2 == 0);
      loose.push_back(&g);
    }
  }

  float Unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }
  float Side() { return std::uniform_real_distribution<float>(-2.0f, 2.0f)(rng); }

  GameObject& Make(const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject& g = world.CreateObject(name, parent);
    g.transform().SetLocalPosition(position);
    g.AddComponent<ContactLog>().out = &events;
    return g;
  }

  void AddResting(float z) {
    const int n = made++;
    GameObject& g = Make("Rest" + std::to_string(n), {Side(), 0.5f + Unit(), z});
    if (n % 3 == 0) {
      auto& s = g.AddComponent<SphereCollider>();
      s.SetRadius(0.3f + Unit() * 0.5f);
      s.SetIsTrigger(true);
    } else {
      auto& b = g.AddComponent<BoxCollider>();
      b.SetSize({0.5f + Unit(), 0.5f + Unit(), 0.5f + Unit() * 2.0f});
      b.SetIsTrigger(n % 3 == 1);
      g.transform().SetEulerAngles({0, Unit() * 90.0f, 0});
    }
    auto& log = *g.GetComponent<ContactLog>();
    if (n % 7 == 3) log.onEnter = [](ContactLog&, Collider& other) { other.SetEnabled(false); };
    if (n % 11 == 5) log.onEnter = [](ContactLog& self, Collider&) { Destroy(self.gameObject()); };
    if (n % 13 == 8) log.onStay = [](ContactLog& self, Collider&) { self.GetComponent<Collider>()->SetEnabled(false); };
    resting.push_back(Ref<GameObject>(g));
  }

  void Advance() {
    at += Vec3(Side() * 0.1f, 0.0f, 0.15f + Unit() * 0.2f);
    body->transform().SetPosition(at);
    for (GameObject* g : loose) {
      const Vec3 d(Side() * 0.2f, Side() * 0.05f, Side() * 0.2f);
      g->transform().SetPosition(g->transform().position() + d);
    }
    const unsigned roll = rng() % 12;
    if (roll == 0) {
      // A switched-off collider comes back (rejoins as a moved one).
      for (const Ref<GameObject>& g : resting)
        if (Collider* c = g->GetComponent<Collider>(); c && !c->enabled()) {
          c->SetEnabled(true);
          break;
        }
    } else if (roll == 1 && !resting.empty()) {
      world.Destroy(*resting[rng() % resting.size()].Get());
    } else if (roll == 2) {
      AddResting(at.z + 2.0f + Unit() * 3.0f);
    } else if (roll == 3) {
      // Parts switch off and on, and come back from callbacks that switched their colliders off.
      for (int i = 0; i < 6; ++i) {
        GameObject& part = body->transform().child(static_cast<size_t>(i)).gameObject();
        part.SetActive(rng() % 4 != 0);
        part.GetComponent<Collider>()->SetEnabled(true);
      }
    }
    world.RunFrame(0.02);
    const PhysicsStepStats& st = world.physics().lastStep();
    sharedSteps += st.treeWalks < st.treeQueries;
    singleSteps += st.treeWalks == st.treeQueries;
    // Destroyed objects are gone after the frame.
    std::erase_if(resting, [](const Ref<GameObject>& g) { return !g.Get(); });
  }
};

void ExpectContactsAreTheOverlappingPairs(RandomScene& s, int step) {
  std::vector<Collider*> all;
  s.world.ForEachObject([&](GameObject& g) {
    if (Collider* c = g.GetComponent<Collider>(); c && c->enabled() && g.activeInHierarchy()) all.push_back(c);
  });
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      Collider& a = *all[i];
      Collider& b = *all[j];
      const bool touching = (a.isTrigger() || b.isTrigger()) && ShapesOverlap(a.worldShape(), b.worldShape());
      EXPECT_EQ(s.world.physics().IsTouching(a, b), touching)
          << "step " << step << ": " << a.gameObject().name() << " and " << b.gameObject().name();
    }
}

// Runs one copy of the scene (one World at a time: game code reaches the current World) and
// answers each step's callbacks.
std::vector<std::vector<std::string>> Play(unsigned seed, float sharedSpan, int& sharedSteps, int& singleSteps) {
  RandomScene s(seed, sharedSpan);
  std::vector<std::vector<std::string>> steps;
  for (int step = 0; step < 300; ++step) {
    s.Advance();
    steps.push_back(std::move(s.events));
    s.events.clear();
    if (step % 10 == 0) ExpectContactsAreTheOverlappingPairs(s, step);
  }
  sharedSteps = s.sharedSteps;
  singleSteps = s.singleSteps;
  return steps;
}

TEST(SharedTreeWalks, FindThePairsInTheOrderOfOneWalkPerMover) {
  for (unsigned seed : {3u, 17u, 29u}) {
    int sharingSteps = 0, unsharedSteps = 0, sharingSteps0 = 0, unsharedSteps0 = 0;
    const auto shared = Play(seed, 4.0f, sharingSteps, unsharedSteps);
    const auto single = Play(seed, 0.0f, sharingSteps0, unsharedSteps0);
    ASSERT_EQ(shared.size(), single.size());
    int enters = 0;
    for (size_t step = 0; step < shared.size(); ++step) {
      ASSERT_EQ(shared[step], single[step]) << "seed " << seed << " step " << step;
      for (const std::string& e : shared[step]) enters += e.find(" enter ") != std::string::npos;
    }
    // The walks must have been shared, and the scene busy enough to order many new contacts.
    EXPECT_GT(sharingSteps, 200) << "seed " << seed;
    EXPECT_EQ(sharingSteps0, 0) << "seed " << seed;
    EXPECT_GT(enters, 50) << "seed " << seed;
  }
}

}  // namespace
}  // namespace physics_test
