/*
 * Looks the controller up at each tap, so no reference to an earlier run is kept.
 */
#include "game/run/StartControl.h"

#include "engine/core/Log.h"
#include "game/run/Gameplay.h"

void StartControl::Play() {
  if (Gameplay* game = Gameplay::Instance())
    game->Play();
  else
    engine::Log::Warning("StartControl: no run controller to start");
}
