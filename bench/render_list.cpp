// Collecting a frame to draw from a level-sized world: 400 scenery pieces of four primitive shapes
// in 40 groups along 400 units of road, 300 game objects whose components draw nothing (as
// gates, triggers and controllers), a camera and a light; then the camera's drawing order (view
// culling and sorting). Both run every frame before any GL call.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitive.h"
#include "engine/render/RenderList.h"

namespace {

struct Idle : engine::Component {
  ENGINE_COMPONENT(Idle)
};

struct Marker : engine::Component {
  ENGINE_COMPONENT(Marker)
};

void BuildLevel(engine::World& world) {
  world.scenes().CreateScene("Bench");
  engine::GameObject& cam = world.CreateObject("Camera");
  cam.AddComponent<engine::Camera>();
  cam.transform().SetPosition({0.0f, 6.0f, -8.0f});
  world.CreateObject("Sun").AddComponent<engine::Light>();
  const engine::PrimitiveShape shapes[] = {engine::PrimitiveShape::Cube, engine::PrimitiveShape::Sphere,
                                           engine::PrimitiveShape::Cone, engine::PrimitiveShape::RoundedBox};
  for (int group = 0; group < 40; ++group) {
    engine::GameObject& root = world.CreateObject("Group");
    root.transform().SetPosition({0.0f, 0.0f, 10.0f * static_cast<float>(group)});
    for (int i = 0; i < 10; ++i) {
      engine::GameObject& piece = world.CreateObject("Piece", &root.transform());
      piece.transform().SetLocalPosition({static_cast<float>(i % 5) * 3.0f - 6.0f, 0.0f, static_cast<float>(i / 5)});
      piece.AddComponent<engine::Primitive>().shape = shapes[(group + i) % 4];
    }
    for (int i = 0; i < 7; ++i) {
      engine::GameObject& logic = world.CreateObject("Logic", &root.transform());
      logic.AddComponent<Idle>();
      logic.AddComponent<Marker>();
    }
  }
}

// A level-sized world after its first frame, and a render list of it collected once.
struct LevelWorld {
  engine::World world;
  engine::RenderList list;
  LevelWorld() {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    BuildLevel(world);
    world.RunFrame(1.0 / 60.0);
    list.Collect(world);
  }
};

void BM_CollectALevelSizedWorld(benchmark::State& state) {
  LevelWorld level;
  engine::World& world = level.world;
  engine::RenderList& list = level.list;
  for (auto _ : state) {
    list.Collect(world);
    benchmark::DoNotOptimize(list.meshes().data());
  }
  state.counters["meshes"] = static_cast<double>(list.meshes().size());
}
BENCHMARK(BM_CollectALevelSizedWorld)->Unit(benchmark::kMicrosecond);

void BM_DrawOrderOfALevelSizedWorld(benchmark::State& state) {
  LevelWorld level;
  engine::RenderList& list = level.list;
  std::vector<engine::DrawRef> order;
  for (auto _ : state) {
    list.DrawOrder(list.cameras().front(), order);
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["drawn"] = static_cast<double>(order.size());
}
BENCHMARK(BM_DrawOrderOfALevelSizedWorld)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
