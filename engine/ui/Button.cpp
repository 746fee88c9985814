/*
 * Clicks and tint both hang on IsInteractable(), worked out afresh on each call from the button's
 * own flag, its active state and the enclosing canvas groups.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::Combined(gameObject()).interactable;
}

Color Button::currentTint() const {
  // Tested before pressed_, so a held button that stops being interactable shows disabledColor.
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "interactable", interactable_);
  Field(r, "onClick", onClick);
  Field(r, "normalColor", normalColor);
  Field(r, "pressedColor", pressedColor);
  Field(r, "disabledColor", disabledColor);
}

}  // namespace engine
