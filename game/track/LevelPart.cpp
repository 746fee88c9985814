#include "game/track/LevelPart.h"

#include "game/run/Gameplay.h"
#include "game/track/EnvironmentPart.h"

float LevelPart::Width() const { return Gameplay::ROAD_WIDTH; }

void LevelPart::SetActiveEnvironment(bool active) {
  // Collected first: switching an object off while walking its tree would change the walk.
  if (!scenery.collected) {
    for (EnvironmentPart* e : GetComponentsInChildren<EnvironmentPart>(true)) scenery.parts.emplace_back(e);
    scenery.collected = true;
  }
  for (const engine::Ref<EnvironmentPart>& ref : scenery.parts)
    if (EnvironmentPart* e = ref.Get()) e->gameObject().SetActive(active);
}

void LevelPart::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "speed", speed);
}
