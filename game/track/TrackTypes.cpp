/*
 * Enters the track components in the engine's registry, each under a text name. LevelPart has no
 * entry: it is abstract, so only its concrete kinds can exist as objects.
 */
#include "game/track/TrackTypes.h"

#include "engine/io/Registry.h"
#include "game/track/AirLine.h"
#include "game/track/AssetManager.h"
#include "game/track/ElementAnalysis.h"
#include "game/track/EnvironmentPart.h"
#include "game/track/EnvironmentSettings.h"
#include "game/track/FinishLine.h"
#include "game/track/FinishLinePlus.h"
#include "game/track/FinishStage.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"
#include "game/track/WinTrigger.h"

void RegisterTrackTypes() {
  engine::Registry& r = engine::Registry::Instance();
  // The name leaves out the RoadCreator namespace, so it has to stay distinct from the other names
  // registered here.
  r.RegisterComponent<RoadCreator::GroupPath>("GroupPath");
  r.RegisterComponent<EnvironmentPart>("EnvironmentPart");
  r.RegisterComponent<FinishStage>("FinishStage");
  r.RegisterComponent<AssetManager>("AssetManager");
  r.RegisterComponent<EnvironmentSettings>("EnvironmentSettings");
  r.RegisterComponent<Level>("Level");
  r.RegisterComponent<FinishLine>("FinishLine");
  r.RegisterComponent<WinTrigger>("WinTrigger");
  r.RegisterComponent<AirLine>("AirLine");
  r.RegisterComponent<FinishLinePlus>("FinishLinePlus");
  r.RegisterComponent<ElementAnalysis>("ElementAnalysis");
  // This type and LevelGenerate have no header of their own in the list above; their declarations
  // arrive through one of the included headers.
  r.RegisterComponent<ElementInfo>("ElementInfo");
  r.RegisterComponent<LevelGenerate>("LevelGenerate");
}
