// UserSettings: the four device settings, each read from and written straight to its own
// preference key (no state of its own; every write is flushed). Only SoundOn changes behaviour
// (the sound player); the others are stored and read back.
#pragma once

#include "game/frame/Singleton.h"

class UserSettings : public Singleton<UserSettings> {
  ENGINE_COMPONENT(UserSettings)
 public:
  // On when the stored integer is greater than 0; on when the key is absent.
  bool MusicOn() const;
  void SetMusicOn(bool on);
  bool SoundOn() const;
  void SetSoundOn(bool on);
  bool VibrateOn() const;
  void SetVibrateOn(bool on);
  // Scroll position of the level list; 1.0 when absent.
  float LevelListPosition() const;
  void SetLevelListPosition(float position);
};
