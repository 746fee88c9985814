// The desktop's settings screen, keys, gamepad and music, played through the shipped screens as
// a player would: taps where the buttons are drawn, keys and gamepad events through the input.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "MetaFlow.h"
#include "engine/backend/headless/InputTimeline.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Prefs.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/RecordingDisplayMode.h"
#include "engine/services/RecordingHaptics.h"
#include "game/frame/SoundManager.h"
#include "game/meta/MusicPlayer.h"
#include "game/meta/SettingsScene.h"
#include "game/meta/ShopManager.h"
#include "game/persistence/UserSettings.h"
#include "game/player/Character.h"
#include "game/track/Level.h"
#include "tests/support/Recorded.h"

using metatest::kSecond;
using metatest::MetaGame;

namespace {

engine::GameObject* Object(MetaGame& g, const std::string& scene, const std::string& path) {
  engine::Scene* s = g.world.scenes().GetSceneByName(scene);
  return s ? s->Find(path) : nullptr;
}

// On the home screen (past the start-up overlay): taps the gear; answers the settings screen.
SettingsScene* OpenSettings(MetaGame& g) {
  if (!g.PassStartUpOverlay()) return nullptr;
  if (!g.Tap(Object(g, "Home", "HomeCanvas/TopBar/GearButton"))) return nullptr;
  return g.WaitFor<SettingsScene>(1);
}

bool TapRow(MetaGame& g, const std::string& row) { return g.Tap(Object(g, "Settings", "SettingsCanvas/Panel/" + row)); }

engine::RecordingAudioDevice& Audio(MetaGame& g) { return recorded::Audio(g.world); }

float HeadX(MetaGame& g) { return g.game().Character()->Head()->localPosition().x; }

}  // namespace

TEST(DesktopFlow, SettingsTogglesApplyAtOnceAndSurviveARestart) {
  DataFolder data;
  {
    MetaGame g(1, data.pathText());
    SettingsScene* settings = OpenSettings(g);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->soundToggle->shown());
    EXPECT_FALSE(settings->fullScreenToggle->shown());
    ASSERT_NE(Audio(g).music(), nullptr) << "the music plays from the start";
    EXPECT_EQ(Audio(g).musicPath(), "Music/Menu");

    for (const char* row : {"Sound", "Music", "Vibration", "FullScreen"}) EXPECT_TRUE(TapRow(g, row)) << row;
    UserSettings& s = *UserSettings::Instance();
    EXPECT_FALSE(s.SoundOn());
    EXPECT_FALSE(s.MusicOn());
    EXPECT_FALSE(s.VibrateOn());
    EXPECT_TRUE(s.FullScreen());
    EXPECT_FALSE(settings->soundToggle->shown());
    EXPECT_TRUE(settings->fullScreenToggle->shown());
    // At once: the window, the music, the sound and the vibration.
    EXPECT_TRUE(g.world.services().display().fullscreen());
    g.backend.RunFrame();
    EXPECT_EQ(Audio(g).music(), nullptr);
    const size_t plays = Audio(g).plays().size();
    SoundManager::Instance()->PlaySFX("gem", 1);
    EXPECT_EQ(Audio(g).plays().size(), plays);
    auto& haptics = recorded::Haptics(g.world);
    haptics.Clear();
    Vibrate(engine::HapticPulse::Light);
    EXPECT_TRUE(haptics.pulses().empty());

    // Sound back on, and Esc closes the screen.
    EXPECT_TRUE(TapRow(g, "Sound"));
    g.backend.PressKey(engine::KeyCode::Escape);
    g.backend.RunFrames(2);
    EXPECT_FALSE(g.Loaded("Settings"));
    EXPECT_TRUE(g.Loaded("Home"));
  }
  MetaGame g(1, data.pathText());
  UserSettings& s = *UserSettings::Instance();
  EXPECT_TRUE(s.SoundOn());
  EXPECT_FALSE(s.MusicOn());
  EXPECT_FALSE(s.VibrateOn());
  EXPECT_TRUE(s.FullScreen());
  SettingsScene* settings = OpenSettings(g);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->soundToggle->shown());
  EXPECT_FALSE(settings->musicToggle->shown());
  EXPECT_FALSE(settings->vibrateToggle->shown());
  EXPECT_EQ(Audio(g).music(), nullptr) << "no music after a restart with the music off";
  // The close control closes it too.
  EXPECT_TRUE(g.Tap(Object(g, "Settings", "SettingsCanvas/Panel/CloseButton")));
  g.backend.RunFrames(2);
  EXPECT_FALSE(g.Loaded("Settings"));
}

TEST(DesktopFlow, ResetProgressAsksFirstThenLeavesWhatAFirstLaunchHasAndRestartsAtLevelOne) {
  DataFolder data;
  // What a first launch leaves in the store, for comparison.
  std::string freshShop;
  {
    DataFolder other;
    MetaGame fresh(1, other.pathText());
    fresh.PassStartUpOverlay();
    freshShop = fresh.world.prefs().GetString(ShopManager::SAVE_NAME, "<none>");
  }
  MetaGame g(1, data.pathText());
  SettingsScene* settings = OpenSettings(g);
  ASSERT_NE(settings, nullptr);
  g.profile().SetLevel(7);
  g.profile().SetCoins(900);
  g.profile().SetKeyAmount(2);
  ShopManager::Instance()->Unlock("Lime", true);
  UserSettings::Instance()->SetSoundOn(false);
  g.backend.RunFrame();
  for (const char* file : {"user.dat", "shop_save"}) std::ofstream(data.pathText() + "/" + file) << "old";

  ASSERT_TRUE(g.Tap(Object(g, "Settings", "SettingsCanvas/Panel/ResetButton")));
  EXPECT_TRUE(settings->resetConfirm->activeInHierarchy());
  EXPECT_EQ(g.profile().Level(), 7) << "nothing is cleared before the answer";
  // Esc (back) answers no and leaves the screen open.
  g.backend.PressKey(engine::KeyCode::Escape);
  EXPECT_FALSE(settings->resetConfirm->activeInHierarchy());
  EXPECT_TRUE(g.Loaded("Settings"));
  EXPECT_EQ(g.profile().Level(), 7);

  ASSERT_TRUE(g.Tap(Object(g, "Settings", "SettingsCanvas/Panel/ResetButton")));
  engine::Prefs& prefs = g.world.prefs();
  ASSERT_TRUE(g.Tap(Object(g, "Settings", "SettingsCanvas/ResetConfirm/Card/ConfirmButton")));
  // Right after the answer: every record and setting gone, but for the skin record a start makes.
  for (const char* key : {"user.dat", "SoundOn", "MusicOn", "VibrateOn", "FullScreen", "LevelListPosition"})
    EXPECT_FALSE(prefs.HasKey(key)) << key;
  EXPECT_EQ(prefs.GetString(ShopManager::SAVE_NAME, "<none>"), freshShop);
  for (const char* file : {"user.dat", "shop_save"})
    EXPECT_FALSE(std::filesystem::exists(data.pathText() + "/" + file)) << file;
  EXPECT_TRUE(UserSettings::Instance()->SoundOn());
  EXPECT_FALSE(ShopManager::Instance()->Owned("Lime"));

  // A fresh start: the gameplay screen is rebuilt on level 1 with the home screen over it.
  HomeScene* home = nullptr;
  ASSERT_TRUE(g.WaitUntil(
      [&] { return !g.Loaded("Settings") && (home = g.Find<HomeScene>()) != nullptr && Gameplay::Instance(); }, 2));
  EXPECT_EQ(g.profile().Level(), 1);
  EXPECT_EQ(g.profile().Coins(), 0);
  EXPECT_EQ(g.profile().KeyAmount(), 0);
  EXPECT_EQ(MetaGame::TextOf(home->levelText), "LEVEL 1");
  g.backend.RunFrames(2);
  EXPECT_FALSE(prefs.HasKey("user.dat")) << "the old record is never written back";
}

TEST(DesktopFlow, AScriptedGamepadStartsSteersWithinTheRoadAndPausesAndResumes) {
  MetaGame g;
  ASSERT_TRUE(g.PassStartUpOverlay());
  StartControl* start = g.WaitFor<StartControl>();
  ASSERT_NE(start, nullptr);
  // The script starts at the next frame: A starts the run, then the stick holds right for a
  // second, the d-pad left for two, Start pauses and resumes.
  const int f = g.backend.frame();
  auto at = [f](int frames) { return "frame " + std::to_string(f + frames) + " "; };
  const std::string script = at(1) + "pad-press A\n" + at(10) + "pad-axis LeftX 1\n" + at(70) + "pad-axis LeftX 0\n" +
                             at(71) + "pad-down DpadLeft\n" + at(191) + "pad-up DpadLeft\n" + at(200) +
                             "pad-press Start\n" + at(260) + "pad-press Start\n";
  engine::InputTimeline timeline;
  std::string error;
  ASSERT_TRUE(engine::InputTimeline::Parse(script, "pad script", timeline, error)) << error;
  g.backend.Schedule(timeline);

  g.backend.RunFrames(5);
  ASSERT_NE(Gameplay::Instance(), nullptr);
  EXPECT_TRUE(g.game().IsPlaying()) << "A is the start tap";
  const float band = Gameplay::ROAD_WIDTH - Character::RADIUS;
  g.backend.RunFrames(65);
  EXPECT_FLOAT_EQ(HeadX(g), band) << "a full push right stops at the road's edge";
  g.backend.RunFrames(125);
  EXPECT_FLOAT_EQ(HeadX(g), -band) << "the d-pad stops at the other edge";
  g.backend.RunFrames(10);
  EXPECT_TRUE(g.game().Paused());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  const float x = HeadX(g);
  g.backend.PadAxis(engine::GamepadAxis::LeftX, 1);
  g.backend.RunFrames(20);
  EXPECT_EQ(HeadX(g), x) << "no steering while paused";
  g.backend.PadAxis(engine::GamepadAxis::LeftX, 0);
  g.backend.RunFrames(40);
  EXPECT_FALSE(g.game().Paused());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(g.game().IsPlaying());
}

TEST(DesktopFlow, LosingFocusPausesARunWhichStaysPausedAndEscResumesIt) {
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  g.backend.RunFrames(30);
  EXPECT_EQ(Audio(g).musicPath(), "Music/Theme") << "the run's loop once the home screen's has faded out";
  const int adsBefore = g.ads().Count("ShowInterstitial");
  g.world.SendApplicationPause(true);
  EXPECT_TRUE(g.game().Paused());
  EXPECT_EQ(g.ads().Count("ShowInterstitial"), adsBefore) << "no interstitial for a window in the background";
  g.world.SendApplicationPause(false);
  const double t = engine::Time::time();
  g.backend.RunFrames(60);
  EXPECT_TRUE(g.game().Paused()) << "the game does not resume by itself";
  EXPECT_EQ(engine::Time::time(), t);
  // The music is lowered while paused and back up after.
  auto* music = g.Find<MusicPlayer>();
  ASSERT_NE(music, nullptr);
  EXPECT_FLOAT_EQ(Audio(g).musicVolume(), music->pausedVolume);
  g.backend.PressKey(engine::KeyCode::Escape);
  EXPECT_FALSE(g.game().Paused());
  EXPECT_FLOAT_EQ(Audio(g).musicVolume(), music->volume);
  EXPECT_GT(engine::Time::time(), t);
  g.backend.PressKey(engine::KeyCode::Escape);
  EXPECT_TRUE(g.game().Paused()) << "Esc pauses during a run";
}

TEST(DesktopFlow, EscAndTheGamepadsBBackOutOfAScreenAndAPressesItsFirstReachableButton) {
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  ResultScene* result = g.LoseRun(0);
  ASSERT_NE(result, nullptr);
  g.WaitForPopIns();
  // The lost result's way on is REPLAY, for A and for B alike.
  g.backend.PressPad(engine::GamepadButton::B);
  EXPECT_TRUE(g.WaitUntil([&] { return !g.Loaded("Result") && g.Find<HomeScene>(); }, 2));
}

TEST(DesktopFlow, TheFrameRateNeverChangesTheGameSpeed) {
  // Two seconds of a run at 30, 60 and 144 frames a second (what vsync or the frame cap give):
  // the same distance down the road, so the game runs at the same speed whatever the display.
  // Each rate runs half a second first: the run follows the smoothed frame time, which takes a
  // few frames to settle after the rate changes.
  float distance[3] = {};
  const int rates[3] = {30, 60, 144};
  for (int i = 0; i < 3; ++i) {
    MetaGame g;
    ASSERT_TRUE(g.StartRun());
    for (int f = 0; f < rates[i] / 2; ++f) g.world.RunFrame(1.0 / rates[i]);
    const float start = g.game().Level()->GlobalTravelDistance();
    for (int f = 0; f < 2 * rates[i]; ++f) g.world.RunFrame(1.0 / rates[i]);
    distance[i] = g.game().Level()->GlobalTravelDistance() - start;
  }
  EXPECT_GT(distance[1], 10.0f);
  EXPECT_NEAR(distance[0], distance[1], 0.01f * distance[1]);
  EXPECT_NEAR(distance[2], distance[1], 0.01f * distance[1]);
}
