/*
 * Combines a straight ground line with a curve-driven height.
 */
#include "game/track/FlightPath.h"

engine::Vec3 FlightPoint(const engine::Vec3& start, const engine::Vec3& end, float t,
                         const engine::AnimationCurve& curve, float height) {
  const engine::Vec3 ground = engine::Lerp(start, end, t);
  // With start.y 4, end.y 0, t 0.5, curve value 1 and height 3, y is 3 + 4 - 2 = 5.
  const float y = curve.Evaluate(t) * height + start.y - (start.y - end.y) * t;
  return {ground.x, y, ground.z};
}
