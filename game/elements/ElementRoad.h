// ElementRoad: the road segment an element stands on, as the element sees it: whether it has been
// built, its length and the world point and facing at parameter t in [0, 1]. The track's road
// segments (RoadCreator::GroupPath) implement it; an element finds the nearest one above it.
#pragma once

#include "engine/core/Math.h"

class ElementRoad {
 public:
  virtual bool Initialized() const = 0;
  virtual float Length() const = 0;
  virtual engine::Vec3 GetPointAtTime(float t) = 0;
  virtual engine::Quat GetDirectionAtTime(float t) = 0;

 protected:
  ~ElementRoad() = default;
};
