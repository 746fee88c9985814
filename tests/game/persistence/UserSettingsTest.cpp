/*
 * Checks that UserSettings keeps its values in the world's Prefs under fixed keys, by writing
 * through one side and reading through the other. Each test builds its own World first and only
 * then asks for UserSettings::Instance(), so the keys start out absent. The last test follows a
 * setting on to its effect on the haptics.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/Services.h"
#include "game/persistence/UserSettings.h"
#include "tests/support/Recorded.h"

namespace {

struct Flag {
  const char* key;
  bool (UserSettings::*get)() const;
  void (UserSettings::*set)(bool);
};

// FullScreen stays out of this table because it reads as off when absent, while these three read
// as on.
const Flag kFlags[] = {
    {"MusicOn", &UserSettings::MusicOn, &UserSettings::SetMusicOn},
    {"SoundOn", &UserSettings::SoundOn, &UserSettings::SetSoundOn},
    {"VibrateOn", &UserSettings::VibrateOn, &UserSettings::SetVibrateOn},
};

}  // namespace

TEST(UserSettingsTest, AbsentKeysReadAsOnAndTheListPositionAsOne) {
  engine::World world;
  UserSettings* s = UserSettings::Instance();
  for (const Flag& f : kFlags) EXPECT_TRUE((s->*f.get)()) << f.key;
  EXPECT_EQ(s->LevelListPosition(), 1.0f);
}

TEST(UserSettingsTest, FlagsAreStoredAsOneOrZeroAndReadAsOnAboveZero) {
  engine::World world;
  engine::Prefs& prefs = world.prefs();
  UserSettings* s = UserSettings::Instance();
  for (const Flag& f : kFlags) {
    (s->*f.set)(false);
    // The fallback -7 is neither 0 nor 1, so a key that was never written cannot pass for a stored
    // flag.
    EXPECT_EQ(prefs.GetInt(f.key, -7), 0) << f.key;
    EXPECT_FALSE((s->*f.get)()) << f.key;
    (s->*f.set)(true);
    EXPECT_EQ(prefs.GetInt(f.key, -7), 1) << f.key;
    prefs.SetInt(f.key, 5);
    EXPECT_TRUE((s->*f.get)()) << f.key;
    // A negative value must read as off, which a plain non-zero test would get wrong.
    prefs.SetInt(f.key, -1);
    EXPECT_FALSE((s->*f.get)()) << f.key;
  }
}

TEST(UserSettingsTest, TheListPositionIsStoredAsAFloat) {
  engine::World world;
  UserSettings::Instance()->SetLevelListPosition(0.25f);
  EXPECT_EQ(world.prefs().GetFloat("LevelListPosition", -1), 0.25f);
  EXPECT_EQ(UserSettings::Instance()->LevelListPosition(), 0.25f);
}

TEST(UserSettingsTest, FullScreenIsOffWhenAbsentAndVibrateGatesTheHaptics) {
  engine::World world;
  UserSettings* s = UserSettings::Instance();
  EXPECT_FALSE(s->FullScreen());
  s->SetFullScreen(true);
  EXPECT_EQ(world.prefs().GetInt("FullScreen", -7), 1);
  auto& haptics = recorded::Haptics(world);
  Vibrate(engine::HapticPulse::Success);
  s->SetVibrateOn(false);
  Vibrate(engine::HapticPulse::Failure);
  EXPECT_EQ(haptics.pulses(), std::vector<engine::HapticPulse>{engine::HapticPulse::Success});
}
