#include <gtest/gtest.h>

#include "game/meta/Rate.h"
#include "game/run/Gameplay.h"
#include "game/tools/GameStart.h"
#include "game/tools/ScreenPilot.h"
#include "tests/game/run/RunFixture.h"

// Level 8 opens the rating prompt over the start control on a fresh profile: its backdrop takes
// a tap on the start control, so the benchmark and the screenshots would never see the run.
TEST(ScriptedPlayer, PutsOffTheRatingPromptOverTheStartControlUnansweredAndStartsTheRun) {
  runtest::RunWorld w(8);
  ASSERT_NE(w.start, nullptr);
  ScriptedPlayer player(w.world, false);
  bool prompted = false;
  for (int i = 0; i < 120 && !player.started(); ++i) {
    prompted = prompted || ScreenPilot::RatePromptLaterButton(w.world) != nullptr;
    player.BeforeFrame();
    w.backend.RunFrame();
  }
  ASSERT_TRUE(prompted) << "level 8 shows the rating prompt";
  ASSERT_TRUE(player.started());
  w.backend.RunFrames(2);
  Gameplay* game = Gameplay::Instance();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->IsPlaying());
  EXPECT_EQ(ScreenPilot::RatePromptLaterButton(w.world), nullptr);
  EXPECT_FALSE(Rate::Answered()) << "put off, not answered";
}
