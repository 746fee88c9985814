#include "game/track/LevelPart.h"

#include "game/run/Gameplay.h"
#include "game/track/EnvironmentPart.h"

float LevelPart::Width() const { return Gameplay::ROAD_WIDTH; }

void LevelPart::SetActiveEnvironment(bool active) {
  // Collected first: switching an object off while walking its tree would change the walk.
  for (EnvironmentPart* scenery : GetComponentsInChildren<EnvironmentPart>(true))
    scenery->gameObject().SetActive(active);
}

void LevelPart::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "speed", speed);
}
