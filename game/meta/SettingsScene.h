// SettingsScene: the controller of the settings screen, opened over the home screen by its gear
// button. Four switches (sound, music, vibration, full screen) show and change UserSettings at
// once; full screen also switches the window through the display-mode service. "Reset progress"
// asks first: confirming clears every saved record and setting (Profile::ClearUserData), starts
// the profile and the skin record afresh as on a first launch and reloads the gameplay screen
// (level 1). Lives on the screen's canvas root and dies with the screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/frame/Scene.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

// SettingToggle: the look of one on/off switch: the track's colour, the knob at the left (off)
// or right (on) end, and the state text.
class SettingToggle : public engine::Component {
  ENGINE_COMPONENT(SettingToggle)
 public:
  engine::Ref<engine::Image> track;
  engine::Ref<engine::RectTransform> knob;
  engine::Ref<engine::Text> stateText;
  engine::Color onColor{0.30f, 0.78f, 0.40f, 1.0f};
  engine::Color offColor{0.55f, 0.57f, 0.66f, 1.0f};
  float knobTravel = 44;  // the knob's distance from the centre, canvas units

  void Show(bool on);
  bool shown() const { return shown_; }

  void Reflect(engine::Reflector& r) override;

 private:
  bool shown_ = false;
};

class SettingsScene : public Scene {
  ENGINE_COMPONENT(SettingsScene)
 public:
  engine::Ref<SettingToggle> soundToggle;
  engine::Ref<SettingToggle> musicToggle;
  engine::Ref<SettingToggle> vibrateToggle;
  engine::Ref<SettingToggle> fullScreenToggle;
  engine::Ref<engine::GameObject> resetConfirm;  // the "are you sure" panel, hidden at first
  engine::Ref<engine::Text> versionText;

  // The switches' buttons: flip the setting and show it.
  void ToggleSound();
  void ToggleMusic();
  void ToggleVibrate();
  void ToggleFullScreen();
  // Reset progress: shows the question; its answers.
  void AskReset();
  void CancelReset();
  void ConfirmReset();
  // The close control: closes the screen.
  void Close();

  void OnEnable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void Refresh();
};
