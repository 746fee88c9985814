#include "game/track/CurvePath.h"

#include <cmath>

namespace RoadCreator {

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
