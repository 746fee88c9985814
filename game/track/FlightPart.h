// FlightPart: what the parts crossed along a flight line have in common (the jump across a gap
// and both finishes): the part's length, the height curve that lifts the character above the
// straight line, and the last point computed. No ownership; nothing runs per frame.
#pragma once

#include "engine/render/AnimationCurve.h"
#include "game/track/LevelPart.h"

class FlightPart : public LevelPart {
 public:
  // Length of the part, world units.
  float length = 10;
  // Height profile over t in [0, 1] (default the constant 1), times flyHeight.
  engine::AnimationCurve flyCurve;
  // Height scale of the curve, world units.
  float flyHeight = 3;
  // The last point GetPointAtTime computed, world space.
  engine::Vec3 flyingPosition{0.0f};

  float Length() const override { return length; }
  // Own position + OutDirection() × length.
  engine::Vec3 EndPoint() const override;

 protected:
  // FlightPoint from the part's position to end (world space) at t, kept in flyingPosition.
  engine::Vec3 FlyTowards(const engine::Vec3& end, float t);
};
