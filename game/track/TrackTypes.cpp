#include "game/track/TrackTypes.h"

#include "engine/io/Registry.h"
#include "game/track/EnvironmentPart.h"
#include "game/track/GroupPath.h"

void RegisterTrackTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<RoadCreator::GroupPath>("GroupPath");
  r.RegisterComponent<EnvironmentPart>("EnvironmentPart");
}
