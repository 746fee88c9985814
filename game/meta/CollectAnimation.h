// CollectAnimation: a burst of icons that fly into a target (the gem counter). It sits on a UI
// object whose first child is the icon template; when created it hides the template and makes
// `amount` hidden copies of it under itself, which it owns through its object. Collect() runs
// the burst and the flights as game-time tweens bound to the icons and the completion as a
// real-time delayed call bound to its object, so everything ends with the object. Nothing runs
// per frame.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/io/PersistentCalls.h"

class CollectAnimation : public engine::Component {
  ENGINE_COMPONENT(CollectAnimation)
 public:
  // Seconds of the burst before the icons start flying.
  static constexpr float EXPLODE_TIME = 0.6f;
  // Seconds between the flight starts of consecutive icons.
  static constexpr float FLIGHT_STAGGER = 0.08f;
  // Seconds added to the completion per icon.
  static constexpr float COMPLETE_PER_ICON = 0.05f;
  // Under a canvas, world units are screen pixels; flight distances are measured in canvas units
  // divided by this (the interface's units per world unit), so a speed means the same on every
  // screen size and a speed of 10 crosses a 1080-unit-wide screen in about a second.
  static constexpr float UI_UNITS_PER_WORLD_UNIT = 100.0f;

  // Where the icons fly to.
  engine::Ref<engine::GameObject> target;
  // Number of icons (at least 2).
  int amount = 10;
  // Radius of the burst, in this object's local units.
  float radius = 10;
  // Start by itself (Collect(none, none, moveSpeed)) whenever the object becomes visible.
  bool autoStart = false;
  engine::PersistentCalls completeEvent;
  // Invoked with the arriving icon's share p = i / (n - 1).
  engine::PersistentCalls stepEvent;
  // Flight speed of the automatic start (world units per second; see UI_UNITS_PER_WORLD_UNIT).
  float moveSpeed = 1000;
  // Real-time seconds before the automatic start.
  float delay = 0;
  // The icon copies, made when the object is created.
  std::vector<engine::Ref<engine::GameObject>> icons;

  // Bursts every icon out of this object's origin over EXPLODE_TIME, then flies icon i to the
  // target's position (taken now) over the same flight time d = distance / moveSpeed, starting
  // EXPLODE_TIME + FLIGHT_STAGGER * i from now; each arrival calls onStep(p) and stepEvent and
  // hides the icon. After d + EXPLODE_TIME + COMPLETE_PER_ICON * n seconds of real time,
  // onComplete and then completeEvent run (before the last icons have landed).
  void Collect(std::function<void()> onComplete, std::function<void(float)> onStep, float moveSpeed);

  // Flight time in seconds to the target at speed (0 without a target or a positive speed).
  float FlightTime(float speed) const;

  void Awake() override;
  void OnEnable() override;
  void Reflect(engine::Reflector& r) override;
};
