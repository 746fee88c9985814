// AirLine: a jump across a gap, from the end of the part before to the start of the part after.
// The character flies straight between the two while the height curve lifts it; the elements
// under the part are spread along the middle of the arc at Init. It references its neighbours
// (set by the level) and its element children; nothing runs per frame.
#pragma once

#include "engine/render/AnimationCurve.h"
#include "game/track/LevelPart.h"

class AirLine : public LevelPart {
  ENGINE_COMPONENT(AirLine)
 public:
  // Share of the flight before the first element, and the share the elements spread over.
  static constexpr float ELEMENTS_FROM = 0.2f;
  static constexpr float ELEMENTS_TO = 0.8f;

  // Length of the part and horizontal reach of the jump, world units.
  float length = 100;
  // Height profile over t in [0, 1] (default the constant 1), times flyHeight.
  engine::AnimationCurve flyCurve;
  // Height scale of the curve, world units.
  float flyHeight = 3;
  // The last point GetPointAtTime computed, world space.
  engine::Vec3 flyingPosition{0.0f};

  // With both neighbours: faces along Backward's OutDirection, then puts element i of the n
  // active elements under it at the arc's point for t = Lerp(0.2, 0.8, i / n), keeping its own
  // sideways offset. Their Init is not called.
  void Init() override;
  // FlightPoint from the part's position to the flight end (Next's position).
  engine::Vec3 GetPointAtTime(float t) override;
  // Looking from the part's position towards the flight end, world up.
  engine::Quat GetDirectionAtTime(float t) override;
  float Length() const override { return length; }
  // Own position + OutDirection() × length.
  engine::Vec3 EndPoint() const override;
  // Backward's OutDirection (the own forward axis without a predecessor).
  engine::Vec3 OutDirection() const override;
  bool IsAirLine() const override { return true; }
  // Sound "DM-CGS-46".
  void Enter() override;

  // Where the flight lands: Next's position (EndPoint() without a successor).
  engine::Vec3 FlightEnd() const;

  void Reflect(engine::Reflector& r) override;
};
