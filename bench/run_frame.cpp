// One simulated frame of a running level, as the headless game runs it: the start-up screen with
// the run's content, starter level 4 started through its start control, the finger held down and
// swept left and right so the steering works every frame. A run that ends is replaced by a new
// one outside the timing. elements:0 switches the level's elements off (the running itself),
// elements:1 keeps them (pickups, hits, flying gems and profile writes happen in some frames).
// The global allocator is replaced here to count heap allocations in frames that switch no part
// of the level.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/elements/Element.h"
#include "game/meta/HomeScene.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/tools/ScreenPilot.h"
#include "game/track/Level.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int LEVEL = 4;

// A world with a run of LEVEL being played.
struct Run {
  engine::World world;
  engine::HeadlessBackend backend{world};
  int frame = 0;

  // withElements false: every element of the level is switched off once the run is under way,
  // so the frames measure the running itself (no pickups, hits or their effects).
  explicit Run(bool withElements) {
    Profile::Instance()->SetLevel(LEVEL);
    // The measured runs start past the home screen's once-per-game start-up overlay.
    HomeScene::SetNum(1);
    world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);
    engine::RectTransform* start = nullptr;
    backend.RunUntil(
        [&] {
          start = ScreenPilot::StartControlRect(world);
          return start != nullptr;
        },
        600);
    if (start) backend.TapRect(*start);
    if (!withElements) {
      if (Gameplay* g = Gameplay::Instance(); g && g->Level())
        for (Element* e : g->Level()->GetComponentsInChildren<Element>(true)) e->gameObject().SetActive(false);
    }
    backend.RunFrames(30);  // past the first frames' one-off work (banner, loads, first saves)
    backend.PointerDown({540, 800});
    backend.RunFrame();
  }
  bool Playing() {
    Gameplay* g = Gameplay::Instance();
    return g && g->IsPlaying() && !g->Finished();
  }
  int PartIndex() { return Gameplay::Instance()->Level()->PartIndex(); }
  // The finger sweeps slowly across the screen.
  void Steer() {
    ++frame;
    const float x = 540.0f + 200.0f * std::sin(static_cast<float>(frame) * 0.03f);
    world.input().SetPointerPosition({x, 800});
  }
};

void BM_RunFrame(benchmark::State& state) {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  game::RegisterGameTypes();
  const bool withElements = state.range(0) != 0;
  auto run = std::make_unique<Run>(withElements);
  if (!run->Playing()) {
    state.SkipWithError("the run did not start");
    return;
  }
  long long plainFrames = 0, plainAllocations = 0, worstPlain = 0, switchFrames = 0, allocatingPlain = 0;
  for (auto _ : state) {
    if (!run->Playing()) {
      state.PauseTiming();
      run.reset();
      run = std::make_unique<Run>(withElements);
      state.ResumeTiming();
      if (!run->Playing()) {
        state.SkipWithError("the run did not start");
        break;
      }
    }
    run->Steer();
    const int part = run->PartIndex();
    const long long before = g_allocations.load(std::memory_order_relaxed);
    run->backend.RunFrame();
    const long long allocations = g_allocations.load(std::memory_order_relaxed) - before;
    if (run->Playing() && run->PartIndex() == part) {
      ++plainFrames;
      plainAllocations += allocations;
      if (allocations > worstPlain) worstPlain = allocations;
      if (allocations > 0) ++allocatingPlain;
    } else {
      ++switchFrames;
    }
  }
  state.counters["plainFrames"] = static_cast<double>(plainFrames);
  state.counters["switchFrames"] = static_cast<double>(switchFrames);
  state.counters["allocsPerPlainFrame"] =
      plainFrames > 0 ? static_cast<double>(plainAllocations) / static_cast<double>(plainFrames) : 0.0;
  state.counters["worstPlainFrameAllocs"] = static_cast<double>(worstPlain);
  // How many of the plain frames allocated at all (events: pickups, the finish, first growth of
  // a buffer), per thousand.
  state.counters["allocatingPlainPerMille"] =
      plainFrames > 0 ? 1000.0 * static_cast<double>(allocatingPlain) / static_cast<double>(plainFrames) : 0.0;
}
BENCHMARK(BM_RunFrame)->ArgName("elements")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
