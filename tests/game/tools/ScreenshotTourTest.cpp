#include "game/tools/ScreenshotTour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/RecordingScreenCapture.h"
#include "game/run/Gameplay.h"
#include "tests/game/run/RunFixture.h"

namespace {

// A headless game started at level first, as the screenshot command starts it: the tour is made
// before the start-up screen loads, so it hears what the first level's loading logs.
struct TourWorld {
  engine::World world{runtest::RunWorld::Config()};
  engine::HeadlessBackend backend{world};

  engine::RecordingScreenCapture& capture() {
    return dynamic_cast<engine::RecordingScreenCapture&>(world.services().screenCapture());
  }
  // The levels first..last pictured by GameDebug's routine (the capture records the paths asked
  // for); the shots reported.
  std::vector<ScreenshotTour::Shot> Tour(int first, int last) {
    Profile::Instance()->SetLevel(first);
    ScreenshotTour tour(world, first, last, "/shots");
    world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);
    std::vector<ScreenshotTour::Shot> shots;
    for (int frame = 0; frame < 3000 && !tour.done(); ++frame) {
      backend.RunFrame();
      if (auto shot = tour.AfterFrame()) shots.push_back(*shot);
    }
    EXPECT_TRUE(tour.done());
    return shots;
  }
};

}  // namespace

TEST(ScreenshotTour, TheRoutinePicturesEachLevelHalfASecondIntoItsRunAndMovesOn) {
  TourWorld w;
  const std::vector<ScreenshotTour::Shot> shots = w.Tour(2, 3);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].level, 2);
  EXPECT_EQ(shots[0].file, "/shots/Screenshots/level_002.png");
  EXPECT_EQ(shots[1].file, "/shots/Screenshots/level_003.png");
  for (const auto& shot : shots) EXPECT_TRUE(shot.errors.empty()) << shot.errors.front();
  EXPECT_EQ(w.capture().paths(), (std::vector<std::string>{shots[0].file, shots[1].file}));
  // The routine raised the level past the last one and reloaded; that run waits on its start line.
  EXPECT_EQ(Profile::Instance()->Level(), 4);
  w.backend.RunFrames(5);
  ASSERT_NE(Gameplay::Instance(), nullptr);
  EXPECT_EQ(Gameplay::Instance()->CurrentState(), Gameplay::GameState::Init);
}

TEST(ScreenshotTour, ALevelThatLoggedAnErrorWhileLoadingIsNotPicturedAndTheTourGoesOn) {
  // Level 0 has no template: the run falls back to level 1 with an error, so a picture named
  // level_000 would show level 1.
  TourWorld w;
  const std::vector<ScreenshotTour::Shot> shots = w.Tour(0, 1);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].level, 0);
  EXPECT_TRUE(shots[0].file.empty());
  ASSERT_FALSE(shots[0].errors.empty());
  EXPECT_NE(shots[0].errors.front().find("Levels/Level0"), std::string::npos) << shots[0].errors.front();
  EXPECT_TRUE(shots[1].errors.empty());
  EXPECT_EQ(w.capture().paths(), (std::vector<std::string>{"/shots/Screenshots/level_001.png"}));
}
