// Building one road segment as a level start does: the centre line of a 300-unit segment with
// eight corners (ten control points, nine stretches of 33.3 units turning 40 degrees left and
// right in turn), its tangents and up vectors, and the road mesh put into the MeshFilter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "game/track/GroupPath.h"

namespace {

std::vector<engine::Vec3> WindingPoints() {
  constexpr int kStretches = 9;
  constexpr float kTotal = 300.0f;
  std::vector<engine::Vec3> points{engine::Vec3(0.0f)};
  float heading = 0.0f;  // degrees from +Z towards +X
  for (int i = 0; i < kStretches; ++i) {
    const float rad = heading * 3.14159265f / 180.0f;
    points.push_back(points.back() + engine::Vec3(std::sin(rad), 0.0f, std::cos(rad)) * (kTotal / kStretches));
    heading = i % 2 == 0 ? 40.0f : -40.0f;
  }
  return points;
}

void BM_BuildRoadOf300UnitsWithEightCorners(benchmark::State& state) {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  engine::World world;
  world.scenes().CreateScene("Bench");
  engine::GameObject& g = world.CreateObject("Road");
  g.AddComponent<engine::MeshFilter>();
  auto& road = g.AddComponent<RoadCreator::GroupPath>();
  road.points = WindingPoints();
  size_t samples = 0;
  for (auto _ : state) {
    road.CreateRoad();
    samples = road.EvenlyPoints().size();
    benchmark::DoNotOptimize(road.RoadMesh());
  }
  state.counters["samples"] = static_cast<double>(samples);
  state.counters["vertices"] = static_cast<double>(road.RoadMesh()->vertices.size());
}
BENCHMARK(BM_BuildRoadOf300UnitsWithEightCorners)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
