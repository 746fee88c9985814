/*
 * Unpacks the type-erased owner; pointer-form any_cast gives null on a type mismatch instead of
 * throwing.
 */
#include "game/frame/GameStateBase.h"

void GameStateBase::Enter(const std::any& data) {
  auto* owner = std::any_cast<Gameplay*>(&data);
  game = owner ? *owner : nullptr;
}
