// DesktopControls: the keyboard and gamepad outside steering, on the start-up screen's
// persistent object, once per frame. On a screen between runs (the topmost one with
// ScreenShortcuts) Esc and the gamepad's B back out, A, Start and Return confirm. In a run Esc
// and Start pause and resume (without the pause button's interstitial). F11's switch of the
// window (made by the window itself) is kept in the settings, and the start asks for the mode
// kept, so the next start opens the same way. Holds no state.
#pragma once

#include "engine/core/Component.h"

class ScreenShortcuts;

class DesktopControls : public engine::Component {
  ENGINE_COMPONENT(DesktopControls)
 public:
  // The shortcuts of the topmost loaded screen that has them (the last loaded), or nullptr.
  static ScreenShortcuts* TopScreen();

  // A full screen kept in the settings is asked of the window at start.
  void Awake() override;
  void Update() override;
};
