#include "game/run/PlayState.h"

#include "game/player/Character.h"
#include "game/run/Gameplay.h"

void PlayState::Enter(const std::any& data) { GameStateBase::Enter(data); }

void PlayState::Execute() {
  if (!game) return;
  game->DoFrame();
  // Steering stops once the finish landing has begun.
  if (!game->Finished()) {
    if (::Character* ch = game->Character()) ch->DoSwpie();
  }
}

void PlayState::Exit() {}
