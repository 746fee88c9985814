// PersistentCalls: a callback list a component offers to authors (a button's onClick, an
// animation's completion event). Authored calls name a target object of the same tree, a
// component type on it and a registered method ("Type.Method"), with an optional argument; code
// adds runtime listeners. A copy (Instantiate) keeps the authored calls, re-pointed like every
// other reference, and drops the runtime listeners, whose captures belong to the original.
//
// Asset form:  "onClick": [ { "target": "Gameplay", "component": "Gameplay", "method": "Play",
//                             "arg": 3 } ]   ("arg" optional: true/false, a number or a text)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/io/Registry.h"

namespace engine {

struct PersistentCall {
  Ref<GameObject> target;
  std::string component;  // registered type name of a component on target
  std::string method;     // registered under component + "." + method
  CallArg arg;            // kind None: nothing authored
};

class PersistentCalls {
 public:
  PersistentCalls() = default;
  PersistentCalls(const PersistentCalls& other) : calls_(other.calls_) {}
  // Takes the authored calls; this list's own runtime listeners stay.
  PersistentCalls& operator=(const PersistentCalls& other) {
    calls_ = other.calls_;
    return *this;
  }

  const std::vector<PersistentCall>& calls() const { return calls_; }
  std::vector<PersistentCall>& mutableCalls() { return calls_; }
  void AddCall(GameObject& target, std::string component, std::string method, CallArg arg = {});

  // Runtime listeners; the id answered is for RemoveListener.
  int AddListener(std::function<void()> fn);
  int AddFloatListener(std::function<void(float)> fn);
  void RemoveListener(int id);
  void RemoveAllListeners();
  size_t listenerCount() const { return listeners_.size(); }

  // Runs the authored calls in order (a gone target is skipped; a target without the
  // component or an unregistered method logs a warning), then the plain runtime listeners.
  // Targets are called whether or not they are active.
  void Invoke();
  // As Invoke(); additionally a float method without an authored argument receives value,
  // and the float listeners run with value (after the plain ones).
  void Invoke(float value);

 private:
  struct Listener {
    int id;
    std::function<void()> plain;
    std::function<void(float)> withFloat;
  };
  void Run(const float* value);

  std::vector<PersistentCall> calls_;
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

// Implemented by reflectors that read or write the asset form above directly (JSON reader and
// writer). Other reflectors see each call as a record with a "target" reference and the
// "component" and "method" texts, which is what re-pointing after Instantiate needs.
class PersistentCallsVisitor {
 public:
  virtual ~PersistentCallsVisitor() = default;
  virtual void Calls(const char* name, PersistentCalls& calls) = 0;
};

// Reflect support: Field(r, "onClick", onClick).
void Field(Reflector& r, const char* name, PersistentCalls& calls);

}  // namespace engine
