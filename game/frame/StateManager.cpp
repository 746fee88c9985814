#include "game/frame/StateManager.h"

#include "engine/core/Log.h"

void StateManager::Configure(std::any go) { owner = std::move(go); }

State& StateManager::AddState(const StateKey& key, std::unique_ptr<State> state) {
  if (!state) throw StateError("State " + key.name() + " registered without a state object");
  // On a duplicate key try_emplace keeps the registered state; the rejected one is destroyed with
  // the parameter.
  auto [it, inserted] = states.try_emplace(key, std::move(state));
  if (!inserted) throw StateError("State " + key.name() + " is already registered");
  return *it->second;
}

void StateManager::ChangeState(const StateKey& key) {
  // Looked up before Exit, so an unknown key throws while the current state is still entered.
  auto it = states.find(key);
  if (it == states.end()) throw StateError("State " + key.name() + " selectionMode exist in state stack");
  if (currentState) {
    lastState = currentState;
    currentState->Exit();
  }
  _stateKey = key;
  // Key and pointer are set before Enter, so code run by Enter already sees the new state as
  // current.
  currentState = it->second.get();
  currentState->Enter(owner);
  engine::Log::Warning("Change state to: " + key.name());
}

void StateManager::UpdateExecute() {
  if (currentState) currentState->Execute();
}
