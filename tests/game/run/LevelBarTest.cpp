/*
 * Checks the row of dots that shows a chapter of five levels, first in the real game and then on a
 * bar built in code. Looks() turns the active children of every dot into plain values, so a whole
 * bar can be compared with a table. The fixture must therefore create a dot's children in the same
 * order that Looks() reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/run/LevelBar.h"
#include "tests/game/meta/MetaFlow.h"

namespace {

// What one dot shows: its number, status (0 to come, 1 passed, 2 current; -1 when not exactly
// one of them shows) and whether it is the special one.
struct DotLook {
  std::string number;
  int status;
  bool special;
  bool operator==(const DotLook&) const = default;
};

std::ostream& operator<<(std::ostream& os, const DotLook& d) {
  return os << "{" << d.number << ", " << d.status << ", " << (d.special ? "special" : "plain") << "}";
}

// Children 0 to 2 of a dot are the three status looks, 3 the number and 4 the special look. The
// number's text is read even from a hidden child, which is why a special dot still has one.
std::vector<DotLook> Looks(const LevelBar& bar) {
  std::vector<DotLook> looks;
  engine::GameObject& dots = *bar.dotGroup;
  for (size_t i = 0; i < dots.childCount(); ++i) {
    engine::GameObject& dot = dots.child(i);
    // Keeps the index of the last look found and counts them; with none or several active the
    // count is not 1 and the status becomes -1.
    int status = -1, shown = 0;
    for (int s = 0; s < 3; ++s)
      if (dot.child(static_cast<size_t>(s)).activeSelf()) status = s, ++shown;
    const bool special = dot.child(4).activeSelf();
    EXPECT_NE(special, dot.child(3).activeSelf()) << "the number and the special look take turns";
    looks.push_back(
        {dot.child(3).GetComponentInChildren<engine::Text>(true)->text(), shown == 1 ? status : -1, special});
  }
  return looks;
}

}  // namespace

TEST(LevelBar, TheRunInterfaceShowsTheChapterOfFiveLevelsAroundTheSavedLevel) {
  struct Case {
    int level;
    std::vector<DotLook> dots;
    float fill;
  };
  const std::vector<Case> cases = {
      {1, {{"1", 2, false}, {"2", 0, false}, {"3", 0, false}, {"4", 0, false}, {"5", 0, true}}, 0.0f},
      {3, {{"1", 1, false}, {"2", 1, false}, {"3", 2, false}, {"4", 0, false}, {"5", 0, true}}, 0.5f},
      {5, {{"1", 1, false}, {"2", 1, false}, {"3", 1, false}, {"4", 1, false}, {"5", 2, true}}, 1.0f},
      {6, {{"6", 2, false}, {"7", 0, false}, {"8", 0, false}, {"9", 0, false}, {"10", 0, true}}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    metatest::MetaGame g;
    g.profile().SetLevel(c.level);
    LevelBar* bar = g.WaitFor<LevelBar>();
    ASSERT_NE(bar, nullptr);
    g.backend.RunFrames(2);
    EXPECT_TRUE(bar->gameObject().activeInHierarchy());
    EXPECT_EQ(bar->dotAmount, 5);
    // Integer division puts levels 1 to 5 in chapter 0 and level 6 in chapter 1. The fill is the
    // position within the chapter over four steps: level 3 gives 2 / 4 = 0.5.
    EXPECT_EQ(bar->chapterIndex, (c.level - 1) / 5);
    EXPECT_EQ(Looks(*bar), c.dots);
    EXPECT_FLOAT_EQ(bar->fill->fillAmount(), c.fill);
  }
}

// A bar built in code: five dots of the authored layout, each with a number text.
struct BarFixture {
  engine::World world;
  engine::GameObject& root = world.CreateObject("LevelBar");
  LevelBar& bar = root.AddComponent<LevelBar>();

  BarFixture() {
    engine::GameObject& dots = world.CreateObject("Dots", &root.transform());
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& dot = world.CreateObject("Dot", &dots.transform());
      for (const char* look : {"ToCome", "Passed", "Current", "Number", "Special"})
        world.CreateObject(look, &dot.transform());
      dot.child(3).AddComponent<engine::Text>();
    }
    bar.dotGroup = &dots;
  }
};

TEST(LevelBar, BeforeItsFirstLevelTheBarIsHiddenButStillBuilt) {
  for (const int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    BarFixture f;
    f.bar.startAppearLevel = 3;
    f.bar.Init(level);
    EXPECT_EQ(f.root.activeSelf(), level >= 3);
    // Level 1 is hidden with a first level of 3, yet its dot is already marked current, so the bar
    // is built before or despite being hidden.
    EXPECT_EQ(Looks(f.bar)[static_cast<size_t>(level - 1)].status, 2);
  }
}

TEST(LevelBar, WithoutDotsItLogsTheErrorOnceAndLeavesTheRestAlone) {
  BarFixture f;
  engine::Image& fill = f.root.AddComponent<engine::Image>();
  fill.SetFillAmount(0.7f);
  f.bar.fill = &fill;
  f.bar.dotGroup = nullptr;
  engine::LogCapture log;
  f.bar.Init(4);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error: dotGroup is null!"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.7f);
  // Still 1 and not 5, and the fill keeps its 0.7: Init gives up before it changes either.
  EXPECT_EQ(f.bar.dotAmount, 1);
  EXPECT_TRUE(f.root.activeSelf());
}

TEST(LevelBar, ItStepsAsideWhileAScreenOtherThanHomeLiesOverTheRun) {
  metatest::MetaGame g;
  LevelBar* bar = g.WaitFor<LevelBar>();
  ASSERT_NE(bar, nullptr);
  g.backend.RunFrames(2);
  EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 1.0f) << "beside the home screen it shows";
  // Loaded additively, so the run and its bar stay in place underneath. The bar gives way through
  // its alpha and comes back once the scene is unloaded.
  g.world.scenes().LoadScene("ChestRoom", engine::LoadSceneMode::Additive);
  g.backend.RunFrames(2);
  EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 0.0f);
  g.world.scenes().UnloadScene("ChestRoom");
  g.backend.RunFrames(2);
  EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 1.0f);
}
