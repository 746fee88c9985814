/*
 * Turns a key press into a button press by asking the interface what a tap would hit. PressFirst
 * walks a list in its authored order, so that order is the priority, and Reachable decides for
 * each candidate until one qualifies.
 */
#include "game/meta/ScreenShortcuts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

bool ScreenShortcuts::Reachable(const engine::Button& button) {
  if (!button.IsInteractable()) return false;
  const auto* rect = button.GetComponent<engine::RectTransform>();
  if (!rect) return false;
  engine::EventSystem& ui = engine::World::Current().ui();
  // The layout has to be current before the centre is read and the ray is cast, or a button that
  // has just moved or appeared would be tested at its old place.
  ui.UpdateLayout();
  const std::vector<engine::Graphic*> hits = ui.RaycastAll(rect->screenCenter());
  if (hits.empty()) return false;
  const engine::Transform& top = hits.front()->transform();
  // The topmost hit may be the button's own graphic or something inside it, such as its label; a
  // hit on anything else means the button is covered.
  return &top == &button.transform() || top.IsChildOf(button.transform());
}

bool ScreenShortcuts::PressFirst(const std::vector<engine::Ref<engine::Button>>& buttons) {
  for (const engine::Ref<engine::Button>& ref : buttons) {
    engine::Button* button = ref.Get();
    if (button && Reachable(*button)) {
      button->Press();
      // Returns straight after the press, as its handler may close the screen that owns this list.
      return true;
    }
  }
  return false;
}

void ScreenShortcuts::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  Field(r, "confirm", confirm);
  Field(r, "back", back);
}
