/*
 * Start-up registration: the default asset folders are set first, then each game folder's own
 * register function adds its types.
 */
#include "game/GameTypes.h"

#include "engine/core/World.h"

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
  // Roots are searched in list order, so a source asset wins over a generated one of the same
  // name.
  engine::World::SetDefaultAssetRoots({BLOBWAY_ASSETS_DIR, BLOBWAY_GENERATED_ASSETS_DIR});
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
