// UserSettings: the device settings, each read from and written straight to its own preference
// key (no state of its own; every write is flushed). SoundOn gates the sound effects, MusicOn the
// background music, VibrateOn the haptic pulses (Vibrate), FullScreen the window's mode at start.
#pragma once

#include "engine/services/Haptics.h"
#include "game/frame/Singleton.h"
#include "game/frame/SoundSwitch.h"

class UserSettings : public Singleton<UserSettings>, public SoundSwitch {
  ENGINE_COMPONENT(UserSettings)
 public:
  // On when the stored integer is greater than 0; on when the key is absent.
  bool MusicOn() const;
  void SetMusicOn(bool on);
  bool SoundOn() const override;
  void SetSoundOn(bool on);
  bool VibrateOn() const;
  void SetVibrateOn(bool on);
  // Full screen ("FullScreen"): off when the key is absent. Stored only: the window follows it
  // through the display-mode service (the settings screen, F11) and at start.
  bool FullScreen() const;
  void SetFullScreen(bool on);
  // Scroll position of the level list; 1.0 when absent.
  float LevelListPosition() const;
  void SetLevelListPosition(float position);
};

// Plays pulse on the World's haptics service when vibration is on.
void Vibrate(engine::HapticPulse pulse);
