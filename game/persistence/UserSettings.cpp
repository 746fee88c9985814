/*
 * Reads and writes the player's switches and the level list position directly in the World's
 * preference store, so a write is seen by the next read. The switches share two helpers that map a
 * bool to an integer and back. Vibrate consults the stored switch on each call.
 */
#include "game/persistence/UserSettings.h"

#include "engine/io/Prefs.h"
#include "engine/services/Services.h"

namespace {

// The default of 1 leaves a switch on until it is turned off; FullScreen passes 0 to start off.
bool GetFlag(const char* key, int absent = 1) { return engine::World::Current().prefs().GetInt(key, absent) > 0; }

void SetFlag(const char* key, bool on) {
  engine::Prefs& prefs = engine::World::Current().prefs();
  prefs.SetInt(key, on ? 1 : 0);
  prefs.Save();
}

}  // namespace

bool UserSettings::MusicOn() const { return GetFlag("MusicOn"); }
void UserSettings::SetMusicOn(bool on) { SetFlag("MusicOn", on); }
bool UserSettings::SoundOn() const { return GetFlag("SoundOn"); }
void UserSettings::SetSoundOn(bool on) { SetFlag("SoundOn", on); }
bool UserSettings::VibrateOn() const { return GetFlag("VibrateOn"); }
void UserSettings::SetVibrateOn(bool on) { SetFlag("VibrateOn", on); }
bool UserSettings::FullScreen() const { return GetFlag("FullScreen", 0); }
void UserSettings::SetFullScreen(bool on) { SetFlag("FullScreen", on); }

float UserSettings::LevelListPosition() const {
  return engine::World::Current().prefs().GetFloat("LevelListPosition", 1.0f);
}

void UserSettings::SetLevelListPosition(float position) {
  engine::Prefs& prefs = engine::World::Current().prefs();
  prefs.SetFloat("LevelListPosition", position);
  prefs.Save();
}

// Without a settings instance the pulse is dropped, not played.
void Vibrate(engine::HapticPulse pulse) {
  UserSettings* settings = UserSettings::Instance();
  if (settings && settings->VibrateOn()) engine::World::Current().services().haptics().Play(pulse);
}
