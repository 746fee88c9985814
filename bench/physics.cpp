// One physics step of a level in play: 1,000 element colliders along a winding road that never
// move (boxes and spheres, triggers and solids) and the blob's six trigger parts, carried along
// the road at 10 units per second while steering sideways, touching elements and each other.
// The goal is under 50 microseconds per step on one core in a release build.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr int STATIC_COUNT = 1000;
constexpr float SPACING = 1.5f;  // road units between elements
constexpr float ROAD_LENGTH = STATIC_COUNT * SPACING;

// Counts the callbacks it hears, so delivery is part of the measured work.
struct Counter : Component {
  ENGINE_COMPONENT(Counter)
 public:
  long heard = 0;
  void OnTriggerEnter(Collider&) override { ++heard; }
  void OnTriggerStay(Collider&) override { ++heard; }
  void OnTriggerExit(Collider&) override { ++heard; }
};

float RoadX(float z) { return std::sin(z * 0.02f) * 12.0f; }

struct Level {
  World world;
  GameObject* blob = nullptr;
  float z = 0.0f;
  int steps = 0;

  Level() {
    world.scenes().CreateScene("Bench");
    for (int i = 0; i < STATIC_COUNT; ++i) {
      float z0 = i * SPACING;
      GameObject& g = world.CreateObject("Element");
      g.SetLayer(10);
      g.transform().SetPosition({RoadX(z0) + static_cast<float>(i % 3 - 1) * 2.0f, 0.5f, z0});
      g.transform().SetEulerAngles({0, static_cast<float>(i * 37 % 90), 0});
      if (i % 2 == 0) {
        auto& b = g.AddComponent<BoxCollider>();
        b.SetSize({1.2f, 1.0f, 0.6f});
        b.SetIsTrigger(i % 4 == 0);
      } else {
        auto& s = g.AddComponent<SphereCollider>();
        s.SetRadius(0.4f);
        s.SetIsTrigger(true);
      }
      g.AddComponent<Counter>();
    }
    blob = &world.CreateObject("Blob");
    const Vec3 parts[6] = {{0, 1.2f, 0},    {0, 0.6f, 0},      {-0.5f, 0.7f, 0},
                           {0.5f, 0.7f, 0}, {-0.25f, 0.1f, 0}, {0.25f, 0.1f, 0}};
    for (const Vec3& p : parts) {
      GameObject& part = world.CreateObject("Part", &blob->transform());
      part.SetLayer(9);
      part.transform().SetLocalPosition(p);
      auto& s = part.AddComponent<SphereCollider>();
      s.SetRadius(0.3f);
      s.SetIsTrigger(true);
      part.AddComponent<Counter>();
    }
    world.RunFrame(0.02);  // registers everything
  }

  // Carries the blob one fixed step along the road; its six parts move with it.
  void Advance() {
    z += 0.2f;
    if (z > ROAD_LENGTH) z = 0.0f;
    ++steps;
    float steer = std::sin(steps * 0.05f) * 2.5f;
    blob->transform().SetPositionAndRotation({RoadX(z) + steer, 0, z}, AngleAxis(std::cos(z * 0.02f) * 13.0f, VEC3_UP));
  }
};

void BM_StepSixMovingAmongThousandStill(benchmark::State& state) {
  Log::SetEchoLevel(LogLevel::Error);
  Level level;
  for (int i = 0; i < 200; ++i) {  // warm up into the level
    level.Advance();
    level.world.physics().Step();
  }
  double moved = 0, shapeTests = 0, callbacks = 0;
  for (auto _ : state) {
    level.Advance();
    level.world.physics().Step();
    const PhysicsStepStats& st = level.world.physics().lastStep();
    moved += st.moved;
    shapeTests += st.shapeTests;
    callbacks += st.callbacks;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["moved"] = moved / n;
  state.counters["shapeTests"] = shapeTests / n;
  state.counters["callbacks"] = callbacks / n;
  state.counters["colliders"] = level.world.physics().colliderCount();
}
BENCHMARK(BM_StepSixMovingAmongThousandStill)->Unit(benchmark::kMicrosecond);

// The floor of a step: nothing moves, so the cost is the per-collider change check plus the
// stay callbacks of the contacts that last.
void BM_StepNothingMovingAmongThousandStill(benchmark::State& state) {
  Log::SetEchoLevel(LogLevel::Error);
  Level level;
  for (int i = 0; i < 200; ++i) {
    level.Advance();
    level.world.physics().Step();
  }
  for (auto _ : state) level.world.physics().Step();
  state.counters["contacts"] = level.world.physics().contactCount();
}
BENCHMARK(BM_StepNothingMovingAmongThousandStill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
