// State: one state of a StateManager. The machine owns its states; Enter receives the machine's
// owner, Execute runs once per frame while the state is current, Exit when it is left.
#pragma once

#include <any>

class State {
 public:
  virtual ~State() = default;
  virtual void Enter(const std::any& data) = 0;
  virtual void Exit() = 0;
  virtual void Execute() = 0;
};
