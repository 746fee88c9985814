// One frame of a world of 2,000 objects in hierarchies six deep: every object runs Update, the
// root of each hierarchy moves and turns every frame (as the level carries the character), and
// the deepest object of each hierarchy reads its world pose afterwards (as physics and drawing
// do), so every world pose along the chain is recomputed each frame.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace {

struct Node : engine::Component {
  ENGINE_COMPONENT(Node)
 public:
  bool root = false;
  bool leaf = false;
  float travelled = 0.0f;
  engine::Vec3 last{0.0f};
  void Update() override {
    travelled += engine::Time::deltaTime();
    if (root) {
      static const engine::Quat kTurn = engine::AngleAxis(0.3f, engine::VEC3_UP);
      transform().SetLocalPositionAndRotation({0.0f, 0.0f, travelled * 10.0f}, transform().localRotation() * kTurn);
    }
  }
  void LateUpdate() override {
    if (leaf) last = transform().position() + transform().forward();
  }
};

// state.range(0): 1 = every root moves each frame, 0 = nothing moves (only the Update calls).
void BM_FrameOf2000ObjectsSixDeep(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  engine::World world;
  world.scenes().CreateScene("Bench");
  constexpr int kDepth = 6;
  constexpr int kObjects = 2000;
  int made = 0;
  while (made < kObjects) {
    engine::Transform* parent = nullptr;
    for (int d = 0; d < kDepth && made < kObjects; ++d, ++made) {
      engine::GameObject& g = world.CreateObject("Node", parent);
      g.transform().SetLocalPosition({0.5f, 0.0f, 1.0f});
      auto& node = g.AddComponent<Node>();
      node.root = moving && d == 0;
      node.leaf = d == kDepth - 1 || made == kObjects - 1;
      parent = &g.transform();
    }
  }
  world.RunFrame(1.0 / 60.0);  // Start everything
  for (auto _ : state) world.RunFrame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FrameOf2000ObjectsSixDeep)->ArgName("moving")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
