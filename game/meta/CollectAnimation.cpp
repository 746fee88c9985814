/*
 * Plays a burst of icons that then fly to a target and report their arrival. Awake has to build
 * the copies before Collect can animate them; OnEnable may call Collect itself, at once or after a
 * delay. The whole schedule is laid out in one Collect call as delayed tweens, with FlightTime
 * giving the flight length shared by the icons.
 */
#include "game/meta/CollectAnimation.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

void CollectAnimation::Awake() {
  if (gameObject().childCount() == 0) {
    engine::Log::Error("CollectAnimation on '" + gameObject().name() + "': no icon template (child 0)");
    return;
  }
  if (amount < 2) {
    engine::Log::Warning("CollectAnimation on '" + gameObject().name() + "': amount " + std::to_string(amount) +
                         " is below 2; using 2");
    amount = 2;
  }
  engine::GameObject& icon = gameObject().child(0);
  // Hidden before copying; the template itself is never animated, Collect works on the copies
  // alone.
  icon.SetActive(false);
  icons.clear();
  for (int i = 0; i < amount; ++i) {
    engine::GameObject& copy = engine::Instantiate(icon, &transform());
    copy.SetActive(false);
    icons.emplace_back(&copy);
  }
}

void CollectAnimation::OnEnable() {
  if (!autoStart) return;
  if (delay <= 0) {
    Collect(nullptr, nullptr, moveSpeed);
    return;
  }
  engine::Ref<CollectAnimation> self(this);
  engine::Tween::DelayedCall(
      gameObject(), delay,
      [self] {
        // moveSpeed is read when the delay ends, so a change made during the wait still counts.
        if (CollectAnimation* c = self.Get()) c->Collect(nullptr, nullptr, c->moveSpeed);
      },
      true);
}

float CollectAnimation::FlightTime(float speed) const {
  const engine::GameObject* to = target.Get();
  // Written as a negation so that a NaN speed is refused along with zero and negative ones.
  if (!to || !(speed > 0)) return 0;
  float distance = glm::distance(transform().position(), to->transform().position());
  if (const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>(true)) {
    // For example, 2000 world units at a canvas scale of 2 become 2000 / 200 = 10, which a speed
    // of 10 covers in one second.
    distance /= canvas->scaleFactor() * UI_UNITS_PER_WORLD_UNIT;
  }
  return distance / speed;
}

void CollectAnimation::Collect(std::function<void()> onComplete, std::function<void(float)> onStep, float speed) {
  const float d = FlightTime(speed);
  // Without a target the icons return to this object's own position, with a flight time of 0.
  const engine::Vec3 destination = target ? target->transform().position() : transform().position();
  const int n = static_cast<int>(icons.size());
  for (int i = 0; i < n; ++i) {
    engine::GameObject* icon = icons[i].Get();
    if (!icon) continue;
    // Ends tweens left from an earlier Collect, which would otherwise go on moving the icon
    // against the new ones.
    engine::Tween::Kill(*icon);
    icon->SetActive(true);
    icon->transform().SetLocalPosition(engine::Vec3(0.0f));
    engine::Tween::LocalMove(*icon, engine::Random::InsideUnitSphere() * radius, EXPLODE_TIME);
    // Runs from 0 for the first icon to 1 for the last: of 10 icons, number 3 gets 3 / 9. The test
    // on n avoids dividing by zero.
    const float p = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
    engine::Ref<engine::GameObject> iconRef(icon);
    engine::Ref<CollectAnimation> self(this);
    engine::Tween::Move(*icon, destination, d)
        .SetDelay(EXPLODE_TIME + FLIGHT_STAGGER * static_cast<float>(i))
        .OnComplete([self, iconRef, onStep, p] {
          if (onStep) onStep(p);
          if (CollectAnimation* c = self.Get()) c->stepEvent.Invoke(p);
          if (engine::GameObject* g = iconRef.Get()) g->SetActive(false);
        });
  }
  engine::Ref<CollectAnimation> self(this);
  // With 10 icons and d = 1 this is 1 + 0.6 + 0.5 = 2.1 s, while the last icon lands at 0.6 + 0.72
  // + 1 = 2.32 s.
  const float completeAfter = d + EXPLODE_TIME + COMPLETE_PER_ICON * static_cast<float>(n);
  engine::Tween::DelayedCall(
      gameObject(), completeAfter,
      [self, onComplete] {
        if (onComplete) onComplete();
        if (CollectAnimation* c = self.Get()) c->completeEvent.Invoke();
      },
      true);
}

void CollectAnimation::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "target", target);
  Field(r, "amount", amount);
  Field(r, "radius", radius);
  Field(r, "autoStart", autoStart);
  Field(r, "completeEvent", completeEvent);
  Field(r, "stepEvent", stepEvent);
  Field(r, "moveSpeed", moveSpeed);
  Field(r, "delay", delay);
  Field(r, "icons", icons);
}
