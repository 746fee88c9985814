/*
 * Taps a button and checks for how long AntiDoubleClick keeps it from taking another click. The
 * fixture puts a counted button in the middle of the screen, and every tap lands on that point.
 * The block works through the raycast target of the graphic on the component's own object, and it
 * runs out in game time.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AntiDoubleClick.h"

namespace {

// A 100 x 100 button in the middle of a 1080 x 1920 screen, its click counted.
class AntiDoubleClickTest : public ::testing::Test {
 protected:
  AntiDoubleClickTest() {
    world.scenes().CreateScene("Home");
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject& b = world.CreateObject("Play", &canvas->transform());
    b.AddComponent<engine::RectTransform>();
    image = &b.AddComponent<engine::Image>();
    button = &b.AddComponent<engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
    world.RunFrame(1.0 / 60);
  }
  // A click needs the pointer down in one frame and up in a later one, so each tap takes two
  // frames, 1/30 s.
  void Tap() {
    world.input().SetPointer(centre, true);
    world.RunFrame(1.0 / 60);
    world.input().SetPointer(centre, false);
    world.RunFrame(1.0 / 60);
  }

  engine::World world;
  engine::GameObject* canvas = nullptr;
  engine::Image* image = nullptr;
  engine::Button* button = nullptr;
  int clicks = 0;
  const engine::Vec2 centre{540, 960};
};

}  // namespace

TEST_F(AntiDoubleClickTest, ASecondTapHalfASecondLaterIsIgnoredAndOneAfterOnePointTwoSecondsIsAccepted) {
  button->gameObject().AddComponent<AntiDoubleClick>();
  // Taken before the first tap; the waits below subtract the time already spent, so the later taps
  // start 0.5 s and 1.2 s after this moment.
  double first = engine::Time::realtimeSinceStartup();
  Tap();
  EXPECT_EQ(clicks, 1);  // the blocking tap itself goes through
  EXPECT_FALSE(image->raycastTarget());

  world.RunSeconds(0.5 - (engine::Time::realtimeSinceStartup() - first));
  Tap();
  EXPECT_EQ(clicks, 1);

  world.RunSeconds(1.2 - (engine::Time::realtimeSinceStartup() - first));
  Tap();
  EXPECT_EQ(clicks, 2);
}

TEST_F(AntiDoubleClickTest, WithoutTheComponentTwoQuickTapsBothCount) {
  Tap();
  Tap();
  EXPECT_EQ(clicks, 2);
}

TEST_F(AntiDoubleClickTest, WhileTheGameIsPausedABlockedButtonStaysBlocked) {
  button->gameObject().AddComponent<AntiDoubleClick>();
  Tap();
  engine::Time::SetTimeScale(0);
  // At time scale 0 these three seconds use up none of the block; the 1.1 s after the scale
  // returns to 1 do.
  world.RunSeconds(3);
  Tap();
  EXPECT_EQ(clicks, 1);
  engine::Time::SetTimeScale(1);
  world.RunSeconds(1.1);
  Tap();
  EXPECT_EQ(clicks, 2);
}

TEST_F(AntiDoubleClickTest, AButtonWithoutAGraphicOfItsOwnIsNeverBlocked) {
  // Drawn over the first button: the tap lands on the child's image and clicks the button
  // above it, whose own object has no graphic.
  engine::GameObject& bare = world.CreateObject("Bare", &canvas->transform());
  bare.AddComponent<engine::RectTransform>();
  engine::Button& bareButton = bare.AddComponent<engine::Button>();
  engine::GameObject& face = world.CreateObject("Face", &bare.transform());
  face.AddComponent<engine::RectTransform>();
  face.AddComponent<engine::Image>();
  // The component does not reach for the child's image, so Face stays a raycast target and both
  // taps get through.
  bare.AddComponent<AntiDoubleClick>();
  int bareClicks = 0;
  bareButton.onClick.AddListener([&] { ++bareClicks; });
  world.RunFrame(1.0 / 60);

  Tap();
  Tap();
  EXPECT_EQ(bareClicks, 2);
}
