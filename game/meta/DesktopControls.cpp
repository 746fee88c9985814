/*
 * Turns key and gamepad presses into back, confirm and pause actions. Each frame Update sends a
 * press to the topmost screen with shortcuts; only when there is none does it reach the run. The
 * window mode is kept in the user settings, written on F11 and applied in Awake.
 */
#include "game/meta/DesktopControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/meta/ScreenShortcuts.h"
#include "game/persistence/UserSettings.h"
#include "game/run/Gameplay.h"

ScreenShortcuts* DesktopControls::TopScreen() {
  engine::SceneManager& scenes = engine::World::Current().scenes();
  // Walks from the last loaded scene down, so a screen opened over another is asked first.
  for (int i = scenes.sceneCount() - 1; i >= 0; --i) {
    engine::Scene& scene = scenes.GetSceneAt(i);
    for (size_t r = 0; r < scene.rootCount(); ++r) {
      engine::GameObject& root = scene.root(r);
      if (!root.activeInHierarchy()) continue;
      // Looks at root objects alone; shortcuts placed on a child would not be found.
      auto* shortcuts = root.GetComponent<ScreenShortcuts>();
      if (shortcuts && shortcuts->isActiveAndEnabled()) return shortcuts;
    }
  }
  return nullptr;
}

void DesktopControls::Awake() {
  UserSettings* settings = UserSettings::Instance();
  if (settings && settings->FullScreen()) engine::World::Current().services().display().SetFullscreen(true);
}

void DesktopControls::Update() {
  using engine::GamepadButton;
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::F11))
    if (UserSettings* settings = UserSettings::Instance())
      settings->SetFullScreen(engine::World::Current().services().display().fullscreen());

  const bool escape = Input::GetKeyDown(KeyCode::Escape);
  const bool start = Input::GetGamepadButtonDown(GamepadButton::Start);
  const bool back = escape || Input::GetGamepadButtonDown(GamepadButton::B);
  const bool confirm = start || Input::GetGamepadButtonDown(GamepadButton::A) || Input::GetKeyDown(KeyCode::Return);
  if (!back && !confirm) return;

  if (ScreenShortcuts* screen = TopScreen()) {
    // If both arrive in the same frame, back wins.
    if (back)
      screen->PressBack();
    else
      screen->PressConfirm();
    // The screen consumes the press, so a run underneath is not paused or resumed by it.
    return;
  }
  Gameplay* run = Gameplay::Instance();
  if (!run || !run->IsPlaying()) return;
  // During a run B, A and Return have no effect here; only Esc and Start pass.
  if (!escape && !start) return;
  if (run->Paused())
    run->Resume();
  else
    run->Pause(false);
}
