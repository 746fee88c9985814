#include "game/GameTypes.h"

#include "game/frame/FrameTypes.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/track/TrackTypes.h"

namespace game {

void RegisterGameTypes() {
  RegisterFrameTypes();
  RegisterPersistenceTypes();
  RegisterTrackTypes();
}

}  // namespace game
