#include "game/GameTypes.h"

#include "game/elements/ElementsTypes.h"
#include "game/frame/FrameTypes.h"
#include "game/meta/MetaTypes.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/run/RunTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/tools/ToolsTypes.h"
#include "game/track/TrackTypes.h"

namespace game {

void RegisterGameTypes() {
  RegisterFrameTypes();
  RegisterPersistenceTypes();
  RegisterServicesTypes();
  RegisterMetaTypes();
  RegisterTrackTypes();
  RegisterPlayerTypes();
  RegisterRunTypes();
  RegisterElementsTypes();
  RegisterToolsTypes();
}

}  // namespace game
