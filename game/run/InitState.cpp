/*
 * Passes entry and each frame on to the controller and its character, doing nothing when either is
 * missing.
 */
#include "game/run/InitState.h"

#include "game/player/Character.h"
#include "game/run/Gameplay.h"

void InitState::Enter(const std::any& data) {
  GameStateBase::Enter(data);
  if (game) game->Init();
}

void InitState::Execute() {
  if (::Character* ch = game ? game->Character() : nullptr) ch->DoSwpie();
}

void InitState::Exit() {}
