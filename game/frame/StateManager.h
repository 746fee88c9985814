// StateManager: a keyed state machine owned by its user (a plain object, not a component). It
// owns the registered states; one of them is current. The owner calls UpdateExecute once per
// frame, which runs the current state's Execute.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "game/frame/State.h"
#include "game/frame/StateKey.h"

// Raised by ChangeState for a key that has no state, and by AddState for a key registered twice.
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StateManager {
 public:
  // Key of the current state; none before the first change.
  const std::optional<StateKey>& CurrentStateKey() const { return _stateKey; }
  // The current state; nullptr before the first change.
  State* CurrentState() const { return currentState; }

  // Sets what every Enter receives.
  void Configure(std::any go);
  // Registers state under key; a key registered twice raises StateError. Answers the state.
  State& AddState(const StateKey& key, std::unique_ptr<State> state);
  // Leaves the current state (if any) and enters the state of key, also when it is the current
  // one. An unregistered key raises StateError and changes nothing.
  void ChangeState(const StateKey& key);
  void UpdateExecute();

 private:
  std::optional<StateKey> _stateKey;
  std::map<StateKey, std::unique_ptr<State>> states;
  State* currentState = nullptr;
  State* lastState = nullptr;  // the state left by the latest change
  std::any owner;
};
