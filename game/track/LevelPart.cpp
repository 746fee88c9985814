/*
 * Holds what the kinds of part share: the road width, the speed check and the switching of
 * scenery, which walks the part's tree once and afterwards uses the remembered references.
 */
#include "game/track/LevelPart.h"

#include <cmath>
#include <cstdio>

#include "game/player/PlayerRun.h"
#include "game/track/EnvironmentPart.h"

float LevelPart::Width() const { return PlayerRun::ROAD_WIDTH; }

void LevelPart::SetActiveEnvironment(bool active) {
  // Collected first: switching an object off while walking its tree would change the walk.
  if (!scenery.collected) {
    for (EnvironmentPart* e : GetComponentsInChildren<EnvironmentPart>(true)) scenery.parts.emplace_back(e);
    // A separate flag, since an empty list is a valid result: a part without scenery is not
    // searched again.
    scenery.collected = true;
  }
  for (const engine::Ref<EnvironmentPart>& ref : scenery.parts)
    if (EnvironmentPart* e = ref.Get()) e->gameObject().SetActive(active);
}

void LevelPart::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "speed", speed);
}

// Non-finite values are spelled out here because printf's text for them varies by platform; %g
// keeps six significant digits, so 1234567 gives "1.23457e+06".
std::string NumberText(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string LevelPart::Problem() const {
  if (std::isfinite(speed) && speed > 0.0f) return "";
  return "field 'speed' is " + NumberText(speed) + ": expected a number above 0 (the run would never leave the part)";
}
