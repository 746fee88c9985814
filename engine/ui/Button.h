// Button: a tappable control. The EventSystem presses it when the pointer goes down on a
// raycast target at or below it and clicks it (onClick) when the pointer comes up over it
// again, if it is still interactable then (its own flag and every enclosing canvas group's). A
// drag that turns into a scroll cancels the click. onClick holds authored calls (assets) and
// runtime listeners (code). The tints tell a renderer how to show the pressed and disabled looks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/io/PersistentCalls.h"

namespace engine {

class Graphic;

class Button : public Component {
  ENGINE_COMPONENT(Button)
 public:
  PersistentCalls onClick;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Active and enabled, interactable, and every enclosing canvas group interactable.
  bool IsInteractable() const;
  // Held down by the pointer, which is over it, this frame.
  bool isPressed() const { return pressed_; }
  // The tint a renderer applies to the button's graphic now.
  Color currentTint() const;
  // Clicks the button as a tap would: runs onClick when IsInteractable().
  void Press();

  void OnDisable() override { pressed_ = false; }
  void Reflect(Reflector& r) override;

 private:
  friend class EventSystem;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine
