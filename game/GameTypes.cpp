#include "game/GameTypes.h"

#include "game/track/TrackTypes.h"

namespace game {

void RegisterGameTypes() {
  RegisterTrackTypes();
}

}  // namespace game
