#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void AnimatorState::Reflect(Reflector& r) {
  Field(r, "name", name);
  Field(r, "length", length);
  Field(r, "loop", loop);
}

const AnimatorState* Animator::FindState(const std::string& name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

float Animator::normalizedTime() const {
  const AnimatorState* s = FindState(current_);
  if (!s || s->length <= 0) return 0.0f;
  return stateTime_ / s->length;
}

const std::string& Animator::lastTrigger() const {
  static const std::string none;
  return triggerLog_.empty() ? none : triggerLog_.back();
}

void Animator::Enter(const AnimatorState& state) {
  if (!state.loop) {
    const AnimatorState* from = FindState(current_);
    // A one-shot interrupting another one-shot still returns to the loop before both.
    if (from && from->loop) returnTo_ = from->name;
  } else {
    returnTo_.clear();
  }
  current_ = state.name;
  stateTime_ = 0;
}

void Animator::SetTrigger(const std::string& name) {
  triggerLog_.push_back(name);
  if (triggerLog_.size() > TRIGGER_LOG_SIZE) triggerLog_.erase(triggerLog_.begin());
  const AnimatorState* target = FindState(name);
  if (!target) {
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
      warned_.push_back(name);
      Log::Warning("Animator on '" + gameObject().name() + "': no state named '" + name + "' for the trigger");
    }
    return;
  }
  if (current_ == name && target->loop) return;
  Enter(*target);
}

void Animator::Play(const std::string& stateName) {
  const AnimatorState* target = FindState(stateName);
  if (!target) {
    Log::Warning("Animator on '" + gameObject().name() + "': no state named '" + stateName + "'");
    return;
  }
  Enter(*target);
}

void Animator::OnEnable() {
  // The log's room for its whole length, so that a trigger during play allocates nothing.
  triggerLog_.reserve(TRIGGER_LOG_SIZE + 1);
  const AnimatorState* start =
      defaultState.empty() ? (states.empty() ? nullptr : &states.front()) : FindState(defaultState);
  if (!start && !defaultState.empty())
    Log::Warning("Animator on '" + gameObject().name() + "': defaultState '" + defaultState + "' is not a state");
  returnTo_.clear();
  if (start) {
    current_ = start->name;
    stateTime_ = 0;
  } else {
    current_.clear();
  }
}

void Animator::Update() {
  if (current_.empty()) {
    // States given after the component was enabled: start in the default one now.
    if (!states.empty()) OnEnable();
    return;
  }
  stateTime_ += Time::deltaTime() * speed;
  const AnimatorState* s = FindState(current_);
  if (!s || s->loop || stateTime_ < s->length) return;
  // A one-shot is over: back to the loop it interrupted, else to the default state.
  float over = stateTime_ - s->length;
  const AnimatorState* back = returnTo_.empty() ? nullptr : FindState(returnTo_);
  if (!back) back = defaultState.empty() ? (states.empty() ? nullptr : &states.front()) : FindState(defaultState);
  if (!back || back == s) {
    stateTime_ = s->length;  // nothing to return to: hold the last pose
    return;
  }
  Enter(*back);
  stateTime_ = over;
}

void Animator::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "states", states);
  Field(r, "defaultState", defaultState);
  Field(r, "speed", speed);
}

}  // namespace engine
