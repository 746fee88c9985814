#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutClock.h"
#include "engine/core/World.h"
#include "engine/task/TaskScheduler.h"

namespace engine {

Component::~Component() {
  // OnDisable normally takes a running component off the World's list before it goes; one freed
  // without it (a tree torn down behind the World's back) must not leave a dangling entry.
  if (updateSlot_ >= 0)
    if (World* w = World::CurrentOrNull()) w->ForgetRunning(*this);
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // A nested canvas switched off hides its subtree from the layout walk.
  if (owner_ && owner_->transform().inLayout()) LayoutClock::Tick();
  enabled_ = on;
  if (!owner_ || !owner_->activeInHierarchy()) return;
  World& w = World::Current();
  if (on)
    w.OnComponentEnabled(*this);
  else
    w.OnComponentDisabled(*this);
}

TaskHandle Component::StartCoroutine(Task task) { return World::Current().tasks().Start(*this, std::move(task)); }
void Component::StopCoroutine(const TaskHandle& handle) { World::Current().tasks().Stop(handle); }
void Component::StopAllCoroutines() { World::Current().tasks().StopOwnedBy(*this); }

}  // namespace engine
