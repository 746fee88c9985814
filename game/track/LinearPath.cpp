/*
 * Samples a straight stretch between two control points. Create stores the input through the base
 * class, which then calls back into the sampler here; points and tangents are filled in step, one
 * tangent per point.
 */
#include "game/track/LinearPath.h"

#include <cmath>

namespace RoadCreator {

engine::Vec3 LinearPath::GetPointAtTime(float t) const {
  if (points.size() < 2) return engine::VEC3_ZERO;
  return points[0] + (points[1] - points[0]) * t;
}

void LinearPath::Create(const std::vector<engine::Vec3>& controlPoints, float spacingUnits, float samplingResolution) {
  Path::Create(controlPoints, spacingUnits, samplingResolution);
}

void LinearPath::CalculateEvenlySpacedPoints() {
  evenlySpacedPoints.clear();
  tangents.clear();
  if (points.size() < 2) return;
  const engine::Vec3 p0 = points[0];
  const engine::Vec3 p1 = points[1];
  const engine::Vec3 direction = engine::Normalize(p1 - p0);
  evenlySpacedPoints.push_back(p0);
  tangents.push_back(direction);
  // Written as a negation so that a NaN spacing stops here too.
  if (!(spacing > 0.0f)) return;  // no step size: the start alone rather than endless steps
  // Rounding up keeps steps within spacing: length 1 at 0.3 gives 4 steps of 0.25, so 5 samples.
  // Length 0 gives no steps, so the loop never divides by 0.
  const int divisions = static_cast<int>(std::ceil(glm::length(p1 - p0) / spacing));
  evenlySpacedPoints.reserve(static_cast<size_t>(divisions) + 1);
  tangents.reserve(static_cast<size_t>(divisions) + 1);
  for (int i = 1; i <= divisions; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(divisions);
    evenlySpacedPoints.push_back(engine::Lerp(p0, p1, u));
    tangents.push_back(direction);
  }
}

}  // namespace RoadCreator
