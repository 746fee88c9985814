// Animator: a small state machine of named animation states driven by named triggers. A
// trigger that names a state enters that state at once; a state that does not loop plays for
// its length and then returns to the looping state it interrupted. It owns its state list and
// a log of recent triggers (read by tests); time advances in Update with the game's frame time.
// Poses are made by whoever reads currentState() and normalizedTime() (game code, renderer).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds of one play at speed 1
  bool loop = true;

  void Reflect(Reflector& r);
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  static constexpr size_t TRIGGER_LOG_SIZE = 64;

  Animator() = default;
  explicit Animator(std::vector<AnimatorState> authoredStates) : states(std::move(authoredStates)) {}

  std::vector<AnimatorState> states;
  std::string defaultState;  // entered when enabled; empty: the first state
  float speed = 1.0f;        // multiplies the passing of state time

  // Enters the state named like the trigger. Triggering the looping state already playing
  // keeps it playing (no restart); a trigger without such a state is logged once and changes
  // nothing. Every trigger is recorded.
  void SetTrigger(const std::string& name);
  // Enters a state by name, restarting it (a warning if there is none).
  void Play(const std::string& stateName);

  // "" while no state has been entered (no states authored).
  const std::string& currentState() const { return current_; }
  // Seconds (times speed) since the current state was entered.
  float stateTime() const { return stateTime_; }
  // stateTime / length: 0..1 over one play, growing past 1 while a looping state repeats.
  float normalizedTime() const;
  const AnimatorState* FindState(const std::string& name) const;

  // Recent triggers, oldest first (at most TRIGGER_LOG_SIZE).
  const std::vector<std::string>& triggerLog() const { return triggerLog_; }
  // The latest trigger, or "".
  const std::string& lastTrigger() const;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void Update() override;

 private:
  void Enter(const AnimatorState& state);

  std::string current_;
  std::string returnTo_;  // looping state to go back to when a one-shot ends
  float stateTime_ = 0;
  std::vector<std::string> triggerLog_;
  std::vector<std::string> warned_;  // trigger names already reported as unknown
};

}  // namespace engine
