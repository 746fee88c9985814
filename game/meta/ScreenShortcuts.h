// ScreenShortcuts: the keys and gamepad buttons of a screen between runs, on the screen's root.
// confirm lists the buttons the gamepad's A (or Start, or Return) presses, back the ones Esc and
// the gamepad's B press. Of each list the first button that a tap at its centre would reach
// (active, interactable, topmost there) is pressed, as that tap would press it, so a panel lying
// over a button keeps its keys from it too. DesktopControls calls them for the topmost screen.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

class ScreenShortcuts : public engine::Component {
  ENGINE_COMPONENT(ScreenShortcuts)
 public:
  std::vector<engine::Ref<engine::Button>> confirm;
  std::vector<engine::Ref<engine::Button>> back;

  // Press the first reachable button of the list; false when none is.
  bool PressConfirm() { return PressFirst(confirm); }
  bool PressBack() { return PressFirst(back); }
  // Whether a tap at the centre of button's rectangle would reach it now.
  static bool Reachable(const engine::Button& button);

  void Reflect(engine::Reflector& r) override;

 private:
  static bool PressFirst(const std::vector<engine::Ref<engine::Button>>& buttons);
};
