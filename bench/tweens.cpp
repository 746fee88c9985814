// One tween phase of a world with 1,000 running tweens (local moves, scales, full-turn local
// rotations and value tweens, a quarter each, on 1,000 objects), and of 250 patrol sequences
// (wait, slide, wait, slide back, forever). Goal: under 50 microseconds per frame in a release
// build. The "allocs" counter reports heap allocations per frame, which must stay 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float FRAME = 1.0f / 60.0f;

void RunFrames(benchmark::State& state, engine::World& world) {
  engine::TweenManager& tweens = world.tweens();
  tweens.Update(FRAME, FRAME);  // first step: start values read
  long allocations = 0;
  for (auto _ : state) {
    long before = g_allocations.load(std::memory_order_relaxed);
    tweens.Update(FRAME, FRAME);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ThousandTweens(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::World world;
  world.scenes().CreateScene("Bench");
  float sink = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject& g = world.CreateObject("T");
    float f = static_cast<float>(i);
    switch (i % 4) {
      case 0:
        engine::Tween::LocalMove(g, {f, 1, 2}, 3.0f).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      case 1:
        engine::Tween::Scale(g, 2.0f, 2.0f).SetEase(engine::Ease::OutBack).SetLoops(-1);
        break;
      case 2:
        engine::Tween::LocalRotate(g, {0, 360, 0}, 1.5f, engine::RotateMode::Beyond360)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1);
        break;
      default:
        engine::Tween::Value(0, f, 4.0f, [&sink](float v) { sink += v; }).SetLoops(-1);
        break;
    }
  }
  RunFrames(state, world);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ThousandTweens)->Unit(benchmark::kMicrosecond);

void BM_PatrolSequences(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::World world;
  world.scenes().CreateScene("Bench");
  for (int i = 0; i < 250; ++i) {
    engine::GameObject& g = world.CreateObject("P");
    engine::Tween::Sequence()
        .AppendInterval(0.5f)
        .Append(engine::Tween::LocalMove(g, {3, 0, 0}, 1.0f).SetEase(engine::Ease::Linear))
        .AppendInterval(0.5f)
        .Append(engine::Tween::LocalMove(g, {-3, 0, 0}, 1.0f).SetEase(engine::Ease::Linear))
        .SetLoops(-1)
        .SetEase(engine::Ease::InOutSine);
  }
  RunFrames(state, world);
}
BENCHMARK(BM_PatrolSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
