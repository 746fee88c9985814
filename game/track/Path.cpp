#include "game/track/Path.h"

namespace RoadCreator {

// The storing and building shared by every kind; the kinds only differ in their sampler.
void Path::Create(const std::vector<engine::Vec3>& controlPoints, float spacingUnits, float samplingResolution) {
  points = controlPoints;
  spacing = spacingUnits;
  resolution = samplingResolution;
  CalculateEvenlySpacedPoints();
}

}  // namespace RoadCreator
