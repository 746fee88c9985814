/*
 * Derives the flight's end from OutDirection() and length, and remembers each computed point in
 * flyingPosition.
 */
#include "game/track/FlightPart.h"

#include "game/track/FlightPath.h"

engine::Vec3 FlightPart::EndPoint() const { return transform().position() + OutDirection() * length; }

engine::Vec3 FlightPart::FlyTowards(const engine::Vec3& end, float t) {
  flyingPosition = FlightPoint(transform().position(), end, t, flyCurve, flyHeight);
  return flyingPosition;
}
