#include "game/track/CurvePath.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace RoadCreator {
namespace {

// The samples of corners worked out in this process, by the exact bits of what they were worked
// out from. Sampling a corner walks it in many small steps (the step count grows with the corner's
// distance from the origin), and every run of a level rebuilds the same corners: the simulator
// and the level checker build the level once per run. Kept results are the very floats the walk
// made, so a kept corner cannot differ from a fresh one.
class CornerSamples {
 public:
  struct Samples {
    std::vector<engine::Vec3> points;
    std::vector<engine::Vec3> tangents;
  };
  static std::string Key(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2, float spacing,
                         float resolution) {
    const float in[] = {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, spacing, resolution};
    std::string key(sizeof in, '\0');
    std::memcpy(key.data(), in, sizeof in);
    return key;
  }
  std::shared_ptr<const Samples> Find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(key);
    return it == kept_.end() ? nullptr : it->second;
  }
  void Keep(std::string key, std::shared_ptr<const Samples> samples) {
    std::lock_guard lock(mutex_);
    // A bound for a process that builds corners without end (a level generator's search).
    if (kept_.size() >= MAX_CORNERS) kept_.clear();
    kept_.emplace(std::move(key), std::move(samples));
  }

 private:
  static constexpr size_t MAX_CORNERS = 4096;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Samples>> kept_;
};

CornerSamples& KeptCorners() {
  static CornerSamples kept;
  return kept;
}

}  // namespace

engine::Vec3 CurvePath::GetPointAtTime(float t) const { return GetPointOnCurve(t); }

void CurvePath::Create(const std::vector<engine::Vec3>& controlPoints, float spacingUnits, float samplingResolution) {
  Path::Create(controlPoints, spacingUnits, samplingResolution);
}

engine::Vec3 CurvePath::GetPointOnCurve(float t) const {
  if (points.size() < 3) return engine::VEC3_ZERO;
  const float u = 1.0f - t;
  return (u * u) * points[0] + (2.0f * u * t) * points[1] + (t * t) * points[2];
}

engine::Vec3 CurvePath::EvaluateCurveDerivative(float t) const {
  return (2.0f * (1.0f - t)) * (points[1] - points[0]) + (2.0f * t) * (points[2] - points[1]);
}

void CurvePath::CalculateEvenlySpacedPoints() {
  evenlySpacedPoints.clear();
  tangents.clear();
  if (points.size() < 3) return;
  const engine::Vec3 p0 = points[0];
  const engine::Vec3 p1 = points[1];
  const engine::Vec3 p2 = points[2];
  std::string key = CornerSamples::Key(p0, p1, p2, spacing, resolution);
  if (std::shared_ptr<const CornerSamples::Samples> kept = KeptCorners().Find(key)) {
    evenlySpacedPoints = kept->points;
    tangents = kept->tangents;
    return;
  }
  Walk(p0, p1, p2);
  KeptCorners().Keep(std::move(key),
                     std::make_shared<CornerSamples::Samples>(CornerSamples::Samples{evenlySpacedPoints, tangents}));
}

void CurvePath::Walk(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2) {
  evenlySpacedPoints.push_back(p0);
  tangents.push_back(EvaluateCurveDerivative(0.0f));  // left unnormalised on purpose
  previousPoints = p0;
  distanceSinceLastEvenPoint = 0;
  if (!(spacing > 0.0f)) return;  // no step size: the start alone rather than an endless loop

  // The step count grows with the distances of the ends from the plain sum of the three points
  // (not their mean), so it also grows with how far the corner lies from the segment's origin.
  const engine::Vec3 sum = p0 + p1 + p2;
  const float estimate = glm::length(p0 - sum) + glm::length(p2 - sum);
  const int divisions = static_cast<int>(std::ceil(estimate * resolution * 10.0f));
  for (int i = 1; i <= divisions; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(divisions);
    const engine::Vec3 p = GetPointOnCurve(t);
    distanceSinceLastEvenPoint += glm::length(previousPoints - p);
    while (distanceSinceLastEvenPoint >= spacing) {
      const float over = distanceSinceLastEvenPoint - spacing;
      const engine::Vec3 q = p + engine::Normalize(previousPoints - p) * over;
      evenlySpacedPoints.push_back(q);
      tangents.push_back(engine::Normalize(EvaluateCurveDerivative(t + over / spacing)));
      distanceSinceLastEvenPoint = over;
      previousPoints = q;
    }
    previousPoints = p;
  }
}

}  // namespace RoadCreator
