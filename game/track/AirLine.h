// AirLine: a jump across a gap, from the end of the part before to the start of the part after.
// The character flies straight between the two while the height curve lifts it; the elements
// under the part are spread along the middle of the arc at Init. It references its neighbours
// (set by the level) and its element children; nothing runs per frame.
#pragma once

#include "game/track/FlightPart.h"

class AirLine : public FlightPart {
  ENGINE_COMPONENT(AirLine)
 public:
  // Share of the flight before the first element, and the share the elements spread over.
  static constexpr float ELEMENTS_FROM = 0.2f;
  static constexpr float ELEMENTS_TO = 0.8f;

  // A jump reaches 100 world units unless authored otherwise.
  AirLine() { length = 100; }

  // With both neighbours: faces along Backward's OutDirection, then puts element i of the n
  // active elements under it at the arc's point for t = Lerp(0.2, 0.8, i / n), keeping its own
  // sideways offset. Their Init is not called.
  void Init() override;
  // FlightPoint from the part's position to the flight end (Next's position).
  engine::Vec3 GetPointAtTime(float t) override;
  // Looking from the part's position towards the flight end, world up.
  engine::Quat GetDirectionAtTime(float t) override;
  // Backward's OutDirection (the own forward axis without a predecessor).
  engine::Vec3 OutDirection() const override;
  bool IsAirLine() const override { return true; }
  // Sound TAKE_OFF.
  void Enter() override;

  // Where the flight lands: Next's position (EndPoint() without a successor).
  engine::Vec3 FlightEnd() const;

  void Reflect(engine::Reflector& r) override;
};
