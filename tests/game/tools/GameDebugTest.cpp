#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/persistence/Profile.h"
#include "game/tools/GameDebug.h"

namespace {

struct GameDebugTest : ::testing::Test {
  void SetUp() override {
    world.scenes().CreateScene("Test");
    debug = &world.CreateObject("GameDebug").AddComponent<GameDebug>();
  }
  // One frame of 1/60 s with its GUI pass; the calls the pass made.
  const std::vector<engine::RecordingImmediateGui::Call>& Frame() {
    gui().Clear();
    world.RunFrame(1.0 / 60.0, [this] { world.RunGUI(); });
    return gui().calls();
  }
  engine::RecordingImmediateGui& gui() { return dynamic_cast<engine::RecordingImmediateGui&>(world.services().gui()); }

  engine::World world{engine::WorldConfig{.screen = {1080, 1920, 480}}};
  GameDebug* debug = nullptr;
};

}  // namespace

TEST_F(GameDebugTest, OffDrawsNothingAndOnAtSixtyFpsTheLabelConvergesTo16Point7MsAnd60Fps) {
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Frame().empty());
  debug->debug = true;
  for (int i = 0; i < 200; ++i) Frame();
  const auto& calls = Frame();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].text, "16.7 ms (60 fps)");
  EXPECT_FALSE(calls[0].button);
  // The label: the top-left band 2 % of the screen tall, its text as tall, dark blue.
  EXPECT_EQ(calls[0].rect, (engine::GuiRect{0, 0, 1080, 38}));
  EXPECT_EQ(calls[0].fontSize, 38);
  EXPECT_EQ(calls[0].color, (engine::Color{0, 0, 0.5f, 1}));
  // The buttons: Next bottom-right, Prev bottom-left, 150 x 70 with 50-pixel text.
  EXPECT_EQ(calls[1].text, "Next");
  EXPECT_EQ(calls[1].rect, (engine::GuiRect{930, 1850, 150, 70}));
  EXPECT_EQ(calls[2].text, "Prev");
  EXPECT_EQ(calls[2].rect, (engine::GuiRect{0, 1850, 150, 70}));
  EXPECT_EQ(calls[2].fontSize, 50);
}

TEST_F(GameDebugTest, F3TogglesTheOverlayForTheRestOfTheGame) {
  world.input().SetKey(engine::KeyCode::F3, true);
  EXPECT_EQ(Frame().size(), 3u);
  EXPECT_TRUE(GameDebug::OverlayOn());
  // A GameDebug of a later screen starts with the overlay on.
  GameDebug& later = world.CreateObject("Later").AddComponent<GameDebug>();
  EXPECT_TRUE(later.debug);
  world.input().SetKey(engine::KeyCode::F3, false);
  Frame();
  world.input().SetKey(engine::KeyCode::F3, true);
  Frame();
  EXPECT_FALSE(GameDebug::OverlayOn());
}

TEST_F(GameDebugTest, NextRaisesTheSavedLevelAndPrevLowersItButNotBelowOne) {
  Profile* profile = Profile::Instance();
  ASSERT_NE(profile, nullptr);
  profile->SetLevel(1);
  // Each click reloads the gameplay screen, whose own GameDebug then shows the buttons.
  GameDebug::SetOverlayOn(true);
  debug->debug = true;
  gui().Click("Prev");
  Frame();
  EXPECT_EQ(profile->Level(), 1);
  gui().Click("Next");
  Frame();
  gui().Click("Next");
  Frame();
  EXPECT_EQ(profile->Level(), 3);
  gui().Click("Prev");
  Frame();
  EXPECT_EQ(profile->Level(), 2);
}

TEST(GameDebugNames, TheScreenshotFileHasAtLeastThreeDigits) {
  EXPECT_EQ(GameDebug::ScreenshotPath(7), "Screenshots/level_007.png");
  EXPECT_EQ(GameDebug::ScreenshotPath(1234), "Screenshots/level_1234.png");
  EXPECT_EQ(GameDebug::FrameLabel(0.05f), "50.0 ms (20 fps)");
}
