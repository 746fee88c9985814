// RoadCreator::CurvePath: a rounded corner, the quadratic Bezier curve from points[0] over the
// control point points[1] to points[2], resampled so that consecutive samples lie spacing apart
// along the curve. Owned by the GroupPath that builds it.
#pragma once

#include "game/track/Path.h"

namespace RoadCreator {

class CurvePath : public Path {
 public:
  // B(t) = (1 - t)^2 P0 + 2 (1 - t) t P1 + t^2 P2 (local space); zero without three points.
  engine::Vec3 GetPointAtTime(float t) const override;
  void Create(const std::vector<engine::Vec3>& controlPoints, float spacingUnits, float samplingResolution) override;
  engine::Vec3 GetPointOnCurve(float t) const;

 protected:
  // Walks the curve in small steps and drops a sample each time the distance walked reaches
  // spacing. The first sample is P0; P2 itself is not added. Needs three control points (with
  // fewer it produces nothing).
  // The same corner (the same control points, spacing and resolution) built again in this
  // process takes the samples the walk made the first time.
  void CalculateEvenlySpacedPoints() override;

 private:
  // The walk itself, from the three control points.
  void Walk(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2);
  // B'(t) = 2 (1 - t) (P1 - P0) + 2 t (P2 - P1).
  engine::Vec3 EvaluateCurveDerivative(float t) const;

  engine::Vec3 previousPoints{0.0f};
  float distanceSinceLastEvenPoint = 0;
};

}  // namespace RoadCreator
