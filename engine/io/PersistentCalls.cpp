/*
 * Keeps two kinds of callbacks and runs them together: saved calls, which name a target, a
 * component type and a registered method, and listeners added from code. Both Invoke forms go
 * through Run, saved calls first. Field passes only the saved calls to a Reflector.
 */
#include "engine/io/PersistentCalls.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void PersistentCalls::AddCall(GameObject& target, std::string component, std::string method, CallArg arg) {
  calls_.push_back({Ref<GameObject>(&target), std::move(component), std::move(method), std::move(arg)});
}

int PersistentCalls::AddListener(std::function<void()> fn) {
  // Both Add functions draw from one counter, so an id identifies a listener of either kind.
  int id = nextId_++;
  listeners_.push_back({id, std::move(fn), {}});
  return id;
}

int PersistentCalls::AddFloatListener(std::function<void(float)> fn) {
  int id = nextId_++;
  listeners_.push_back({id, {}, std::move(fn)});
  return id;
}

void PersistentCalls::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void PersistentCalls::RemoveAllListeners() { listeners_.clear(); }

void PersistentCalls::Invoke() { Run(nullptr); }
// Passing a pointer keeps a value of 0 distinct from no value.
void PersistentCalls::Invoke(float value) { Run(&value); }

void PersistentCalls::Run(const float* value) {
  // Copies: a call may add or remove listeners, or destroy the owner of this list.
  const std::vector<PersistentCall> calls = calls_;
  const std::vector<Listener> listeners = listeners_;
  const Registry& registry = Registry::Instance();
  for (const PersistentCall& call : calls) {
    GameObject* target = call.target.Get();
    if (!target) continue;
    const Registry::MethodInvoker* invoke = registry.FindMethod(call.component, call.method);
    if (!invoke) {
      Log::Warning("PersistentCalls: no method " + call.component + "." + call.method + " is registered");
      continue;
    }
    Component* component = target->GetComponentByTypeName(call.component);
    if (!component) {
      Log::Warning("PersistentCalls: '" + target->name() + "' has no " + call.component + " for " + call.method);
      continue;
    }
    // Works on a copy so the saved argument stays unset. Invoke(0.5f) hands 0.5 to a Float method
    // saved without an argument; a saved argument takes precedence.
    CallArg arg = call.arg;
    if (value && arg.kind == CallArg::None && registry.MethodArgKind(call.component, call.method) == CallArg::Float) {
      arg.kind = CallArg::Float;
      arg.f = *value;
    }
    (*invoke)(*component, arg);
  }
  for (const Listener& l : listeners)
    if (l.plain) l.plain();
  // Float listeners run after all plain ones, whatever the order of adding, and are skipped by
  // Invoke().
  if (value)
    for (const Listener& l : listeners)
      if (l.withFloat) l.withFloat(*value);
}

void Field(Reflector& r, const char* name, PersistentCalls& calls) {
  if (auto* visitor = dynamic_cast<PersistentCallsVisitor*>(&r)) {
    visitor->Calls(name, calls);
    return;
  }
  std::vector<PersistentCall>& list = calls.mutableCalls();
  size_t n = r.BeginArray(name, list.size());
  // A reading Reflector may return another length, so the list is resized before its records are
  // visited.
  list.resize(n);
  for (PersistentCall& call : list) {
    r.BeginRecord(nullptr);
    Field(r, "target", call.target);
    Field(r, "component", call.component);
    Field(r, "method", call.method);
    r.EndRecord();
  }
  r.EndArray();
}

}  // namespace engine
