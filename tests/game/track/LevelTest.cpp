/*
 * Drives a Level frame by frame and checks how it carries the character along its parts, from
 * placing and linking them to switching, scenery, fog and the win at the end. LevelRun supplies
 * the world, a reduced run and the character. Levels come either from templates through Spawn or
 * from counting probe parts through Build, and both leave Init to the test. Init must come before
 * the first frame, because it gathers and joins the parts. Frame then sets time step and speed and
 * calls DoFrame, so the expected distances are sums of speed / 4.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/RenderSettings.h"
#include "game/frame/GameConstanst.h"
#include "game/frame/State.h"
#include "game/player/Character.h"
#include "game/run/Gameplay.h"
#include "game/track/EnvironmentPart.h"
#include "game/track/FinishLine.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"
#include "tests/support/ExpectNear.h"

using engine::Vec3;
using RoadCreator::GroupPath;

namespace {

const std::string FIXTURES = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/track/fixtures";

using testsupport::ExpectNear;

// A straight part of a given length that counts how often it is entered and left.
struct ProbePart : LevelPart {
  ENGINE_COMPONENT(ProbePart)
 public:
  // Build sets this after adding the component. It has to be in place before Level::Init, which
  // joins the parts by their end points.
  float length = 10;
  int enters = 0;
  int exits = 0;
  int inits = 0;
  void Init() override { ++inits; }
  // Linear in t and not clamped: with length 20, t = 0.5 lies 10 units ahead. It starts from the
  // current transform, so the answers follow the part when the level places it.
  Vec3 GetPointAtTime(float t) override { return transform().position() + OutDirection() * (length * t); }
  engine::Quat GetDirectionAtTime(float) override { return transform().rotation(); }
  float Length() const override { return length; }
  Vec3 EndPoint() const override { return transform().position() + OutDirection() * length; }
  Vec3 OutDirection() const override { return transform().TransformDirection(engine::VEC3_FORWARD); }
  bool IsAirLine() const override { return false; }
  void Enter() override { ++enters; }
  void Exit() override { ++exits; }
};

// A state that counts its entries.
struct CountingState : State {
  int* entered;
  explicit CountingState(int* counter) : entered(counter) {}
  void Enter(const std::any&) override { ++*entered; }
  void Exit() override {}
  void Execute() override {}
};

// A run controller reduced to what the level uses: it is playing, has a speed and a character,
// and counts the wins. Its object stays inactive, so nothing of the screen's run starts.
struct LevelRun : ::testing::Test {
  engine::World world;
  Gameplay* run = nullptr;
  Character* character = nullptr;
  int wins = 0;

  // The roots are a parameter so that a derived fixture can put another folder first. The world
  // takes them at construction, hence the initializer list.
  explicit LevelRun(std::vector<std::string> roots = {FIXTURES}) : world({.assetRoots = std::move(roots)}) {
    world.scenes().CreateScene("Test");
    engine::GameObject& controller = world.CreateObject("Gameplay");
    controller.SetActive(false);
    run = &controller.AddComponent<Gameplay>();
    engine::GameObject& figure = world.CreateObject("Character");
    figure.SetActive(false);
    character = &figure.AddComponent<Character>();
    run->character = character;
    int* counter = &wins;
    // Entries into Play go to a throwaway counter, so wins counts entries into Win alone. Both
    // states are registered before ChangeState enters Play.
    run->stateManagerRef().AddState(Gameplay::GameState::Play, std::make_unique<CountingState>(&unused));
    run->stateManagerRef().AddState(Gameplay::GameState::Win, std::make_unique<CountingState>(counter));
    run->ChangeState(Gameplay::GameState::Play);
    // No test hands the run to a level, so it is published here as this world's instance.
    world.Statics<GameplayStatics>().instance = run;
  }

  // Expects the Level on the template's root object and returns the one on a fresh instance.
  Level& Spawn(const std::string& path) {
    engine::GameObject* tree = world.resources().LoadTemplate(path);
    EXPECT_NE(tree, nullptr) << path;
    Level* level = engine::Instantiate(*tree).GetComponent<Level>();
    EXPECT_NE(level, nullptr) << path;
    return *level;
  }
  // One level frame at the given run speed (frame time 0.25 s): travels speed / 4.
  void Frame(Level& level, float speed) {
    world.time().smoothDeltaTime = 0.25f;
    // The speed is set again on every call because switching parts replaces it with the new part's
    // own. A speed of 16 moves 16 * 0.25 = 4 units.
    run->SetSpeed(speed);
    level.DoFrame();
  }

  // A level built in code from probe parts of the given lengths.
  Level& Build(const std::vector<float>& lengths) {
    engine::GameObject& root = world.CreateObject("Level");
    Level& level = root.AddComponent<Level>();
    for (size_t i = 0; i < lengths.size(); ++i) {
      // The parts become children in list order, which is the order of travel. Since Init is not
      // called here, a test can still add another child, as the finish test does.
      engine::GameObject& g = world.CreateObject("Part" + std::to_string(i), &root.transform());
      g.AddComponent<ProbePart>().length = lengths[i];
    }
    return level;
  }
  // The index counts the level's children, and the child at that place must carry a ProbePart.
  ProbePart& Probe(Level& level, int i) { return *level.transform().child(i).gameObject().GetComponent<ProbePart>(); }

 private:
  int unused = 0;
};

TEST_F(LevelRun, TheFirstFrameStandsTheCharacterSixUnitsIntoTheFirstPart) {
  // Capturing starts before the level is spawned, so messages from loading and from Init are both
  // caught.
  engine::LogCapture log;
  Level& level = Spawn("Levels/Run");
  level.Init();
  EXPECT_TRUE(
      log.Has(engine::LogLevel::Warning,
              "Level 'Run': no \"FinishLine\" template in the assets; the level runs without the shared finish part"));
  EXPECT_FLOAT_EQ(level.TravelDistance(), GameConstanst::StartPosition);
  GroupPath* first = dynamic_cast<GroupPath*>(level.CurrentPart());
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->Length(), 10.0f);

  Frame(level, 0);
  EXPECT_EQ(level.PartIndex(), 0);
  ExpectNear(character->transform().position(), first->GetPointAtTime(0.6f));
  ExpectNear(character->transform().position(), {0, 0, 5.7f});  // t = 0.6 of a 9.5-unit centre line
  EXPECT_FLOAT_EQ(level.TravelTime(), 0.6f);
}

TEST_F(LevelRun, PassingTheEndOfAPartSwitchesAndDropsTheOvershoot) {
  Level& level = Spawn("Levels/Run");
  level.Init();
  Frame(level, 15.6f);  // 6 -> 9.9
  // 15.6 * 0.25 = 3.9 has no exact float form, hence the tolerance. After a switch the distance is
  // set to 0 instead of being summed, so it can be compared more strictly.
  EXPECT_NEAR(level.TravelDistance(), 9.9f, 1e-5f);
  const Vec3 before = character->transform().position();

  Frame(level, 1.6f);  // 9.9 -> 10.3 on a part of length 10
  EXPECT_EQ(level.PartIndex(), 1);
  EXPECT_FLOAT_EQ(level.TravelDistance(), 0.0f);
  EXPECT_FLOAT_EQ(level.GlobalTravelDistance(), 10.0f);   // the 0.3 is lost
  EXPECT_FLOAT_EQ(run->Speed(), 12.0f);                   // the new part's speed
  ExpectNear(character->transform().position(), before);  // not moved in a switching frame
  EXPECT_EQ(wins, 0);
}

TEST_F(LevelRun, ReachingExactlyTheEndOfAPartDoesNotSwitch) {
  Level& level = Spawn("Levels/Run");
  level.Init();
  // 6 + 16 * 0.25 = 10 is exact in float, so this hits the boundary itself: switching needs a
  // distance greater than the length. The later frame adds 0.0025 and crosses it.
  Frame(level, 16);  // 6 -> exactly 10
  EXPECT_EQ(level.PartIndex(), 0);
  EXPECT_FLOAT_EQ(level.TravelDistance(), 10.0f);
  ExpectNear(character->transform().position(), level.CurrentPart()->GetPointAtTime(1));
  Frame(level, 0.01f);
  EXPECT_EQ(level.PartIndex(), 1);
}

TEST_F(LevelRun, PartsArePlacedEndToEndAndLinked) {
  Level& level = Spawn("Levels/Run");
  level.Init();
  const auto& parts = level.LevelParts();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0]->Backward.Get(), nullptr);
  EXPECT_EQ(parts[2]->Next.Get(), nullptr);
  for (size_t i = 1; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i]->Backward.Get(), parts[i - 1].Get());
    EXPECT_EQ(parts[i - 1]->Next.Get(), parts[i].Get());
    ExpectNear(parts[i]->transform().position(), parts[i - 1]->EndPoint());
    ExpectNear(parts[i]->transform().rotation() * engine::VEC3_FORWARD, parts[i - 1]->OutDirection());
    // The start of a part coincides with the end of the one before, so the character does not jump
    // at the seam.
    ExpectNear(parts[i]->GetPointAtTime(0), parts[i - 1]->GetPointAtTime(1));
  }
  // The corner of the second part turns the third to 45 degrees; its climb does not tilt it up.
  ExpectNear(parts[2]->transform().position(), {10, 0, 29.5f});
  ExpectNear(parts[2]->transform().rotation() * engine::VEC3_UP, {0, 1, 0});
}

TEST_F(LevelRun, OnlyTheCurrentAndTheNextPartShowTheirSceneryInTheLevelsTheme) {
  Level& level = Spawn("Levels/Run");
  level.Init();
  auto shown = [&](int part) {
    // The true lets the search reach inactive objects, which is what hidden scenery is.
    return level.LevelParts()[part]->GetComponentInChildren<EnvironmentPart>(true)->gameObject().activeSelf();
  };
  EXPECT_TRUE(shown(0));
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(2));
  // The theme is applied to all three scenery parts, the hidden one included, so the third already
  // has the right variant when it is switched on later.
  ASSERT_EQ(level.EnvironmentParts().size(), 3u);
  for (const auto& scenery : level.EnvironmentParts()) {
    for (int theme = 0; theme < 5; ++theme)
      EXPECT_EQ(scenery->themes[theme]->activeSelf(), theme == static_cast<int>(EnvironmentTheme::Abstract));
  }

  // 6 + 40 / 4 = 16 passes the first part's 10, so the visible pair moves from parts 0 and 1 to
  // parts 1 and 2.
  Frame(level, 40);  // into the second part
  EXPECT_FALSE(shown(0));
  EXPECT_TRUE(shown(1));
  EXPECT_TRUE(shown(2));
}

TEST_F(LevelRun, ThrowBackMovesTheCharacterBackWithinTheCurrentPart) {
  Level& level = Spawn("Levels/Run");
  level.Init();
  Frame(level, 8);  // 6 -> 8
  // No frame runs after this call, so ThrowBack has to move the character itself: 8 - 5 = 3, which
  // is t = 3 / 10 on a part of length 10.
  level.ThrowBack(5);
  EXPECT_FLOAT_EQ(level.TravelDistance(), 3.0f);
  ExpectNear(character->transform().position(), level.CurrentPart()->GetPointAtTime(0.3f));
}

TEST_F(LevelRun, TheSecondToLastPartFadesTheFogInAndPassingTheLastPartWins) {
  Level& level = Build({20, 20, 20});
  level.Init();
  engine::RenderSettings& fog = engine::RenderSettings::Current();
  // The fog start begins below its target and the fog end above its own, so the fade must raise
  // one and lower the other.
  fog.fogStartDistance = 10;
  fog.fogEndDistance = 400;

  // 6 + 80 / 4 = 26 exceeds 20, so this frame switches. The switch begins the fade, and the
  // world's own frames carry it on.
  Frame(level, 80);  // into part 1 = count - 2
  ASSERT_EQ(level.PartIndex(), 1);
  world.RunFrames(1);  // each step eases the current value further toward the near distances
  EXPECT_GT(fog.fogStartDistance, 10.0f);
  EXPECT_LT(fog.fogStartDistance, 20.0f);
  EXPECT_LT(fog.fogEndDistance, 400.0f);
  // Long enough for the easing to finish, so the values must equal the targets and not just come
  // close.
  world.RunSeconds(4.1);
  EXPECT_FLOAT_EQ(fog.fogStartDistance, GameConstanst::FogStartDistanceNear);
  EXPECT_FLOAT_EQ(fog.fogEndDistance, GameConstanst::FogEndDistanceNear);

  ProbePart& last = Probe(level, 2);
  Frame(level, 90);  // into the last part
  EXPECT_EQ(last.enters, 1);
  EXPECT_EQ(wins, 0);
  // A marker value: a fade started again, or one still running, would pull it away from 33 during
  // the second that follows.
  fog.fogStartDistance = 33;
  // 90 / 4 = 22.5 passes the length of 20 once more. PartIndex then becomes 3, the number of
  // parts, while CurrentPart stays clamped to the last one.
  Frame(level, 90);  // past it
  EXPECT_EQ(last.exits, 1);
  EXPECT_EQ(last.enters, 2);  // the clamped index enters the last part once more
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(level.PartIndex(), 3);
  EXPECT_EQ(level.CurrentPart(), &last);
  world.RunSeconds(1);
  EXPECT_FLOAT_EQ(fog.fogStartDistance, 33.0f);  // no second fade
  // The first part is never entered.
  EXPECT_EQ(Probe(level, 0).enters, 0);
  // Leaving the first part calls Exit although Init did not call Enter, so the two counts need not
  // balance for a part.
  EXPECT_EQ(Probe(level, 0).exits, 1);
}

TEST_F(LevelRun, GlobalTravelDistanceAddsTheLengthsOfThePartsLeft) {
  Level& level = Build({100, 50});
  level.Init();
  Frame(level, 400);  // 6 -> 106: switch
  Frame(level, 16);   // 0 -> 4
  EXPECT_EQ(level.PartIndex(), 1);
  // The 100 of the part left plus 4 on the current one; the 6 units beyond 100 were dropped at the
  // switch. TravelTime covers the current part alone, 4 / 50 = 0.08.
  EXPECT_FLOAT_EQ(level.GlobalTravelDistance(), 104.0f);
  EXPECT_FLOAT_EQ(level.TravelTime(), 4.0f / 50.0f);
  EXPECT_FLOAT_EQ(level.Width(), 3.0f);
}

TEST_F(LevelRun, LengthLeavesOutOnlyPartsOfExactlyTheSharedFinishKind) {
  // [road 100, flight 30, finish 10]: the FinishLine is left out.
  Level& withFinish = Build({100, 30});
  // The finish is added as a child before Init collects the parts. Its 10 is missing from Length,
  // 100 + 30 = 130, yet it still counts as one of the three parts.
  engine::GameObject& finish = world.CreateObject("Finish", &withFinish.transform());
  finish.AddComponent<FinishLine>().length = 10;
  withFinish.Init();
  EXPECT_FLOAT_EQ(withFinish.Length(), 130.0f);
  EXPECT_EQ(withFinish.LevelParts().size(), 3u);

  // Any other kind of finish in its place counts.
  Level& otherFinish = Build({100, 30, 10});
  otherFinish.Init();
  // 100 + 30 + 10 = 140: standing last is not enough to be left out, the component's type decides.
  EXPECT_FLOAT_EQ(otherFinish.Length(), 140.0f);
  EXPECT_EQ(Probe(otherFinish, 2).inits, 1);
}

TEST_F(LevelRun, AnEmptyLevelDoesNothing) {
  Level& level = Build({});
  level.Init();
  EXPECT_EQ(level.CurrentPart(), nullptr);
  // Called directly, since speed and frame time do not matter here. Without a current part there
  // is no length to divide by, so TravelTime answers 0, and having no parts left must not count as
  // a win.
  level.DoFrame();
  EXPECT_FLOAT_EQ(level.Length(), 0.0f);
  EXPECT_FLOAT_EQ(level.TravelTime(), 0.0f);
  EXPECT_EQ(wins, 0);
}

// Lists the folder with the FinishLine template ahead of the plain fixtures, so Levels/Run still
// loads but Init now finds a finish to append.
struct LevelWithSharedFinish : LevelRun {
  LevelWithSharedFinish() : LevelRun({FIXTURES + "/WithFinish", FIXTURES}) {}
};

TEST_F(LevelWithSharedFinish, InitAppendsTheFinishLineTemplateAsTheLastPart) {
  engine::LogCapture log;
  Level& level = Spawn("Levels/Run");
  level.Init();
  EXPECT_EQ(log.CountContaining("FinishLine"), 0);
  const auto& parts = level.LevelParts();
  ASSERT_EQ(parts.size(), 4u);
  auto* finish = dynamic_cast<FinishLine*>(parts[3].Get());
  ASSERT_NE(finish, nullptr);
  // The finish is also the level's last child, so the hierarchy and LevelParts agree on the order.
  EXPECT_EQ(&finish->gameObject(), &level.transform().child(level.transform().childCount() - 1).gameObject());
  EXPECT_EQ(parts[2]->Next.Get(), finish);
  ExpectNear(finish->transform().position(), parts[2]->EndPoint());
  // Roads of 10, 10.5 + the corner, and 5; the finish's 12 is left out.
  float roads = 0;
  for (int i = 0; i < 3; ++i) roads += parts[i]->Length();
  EXPECT_FLOAT_EQ(level.Length(), roads);
  // Without gates the trigger stays where it was authored.
  ExpectNear(finish->winTrigger->transform().localPosition(), {0, 2, 11});
}

TEST(LevelTheme, RandomThemeDrawsEachOfTheFirstFourThemesAndNeverWater) {
  // The fixed seed makes the 400 draws repeatable. The test needs neither a run nor templates, so
  // it makes its own world instead of using LevelRun.
  engine::World world({.seed = 7});
  world.scenes().CreateScene("Test");
  Level& level = world.CreateObject("Level").AddComponent<Level>();
  std::set<EnvironmentTheme> drawn;
  for (int i = 0; i < 400; ++i) {
    level.RandomTheme();
    drawn.insert(level.theme);
  }
  // Comparing whole sets checks both directions: a missing theme fails, and so does Water turning
  // up.
  EXPECT_EQ(drawn, (std::set<EnvironmentTheme>{EnvironmentTheme::BlueCity, EnvironmentTheme::PurpleCity,
                                               EnvironmentTheme::Abstract, EnvironmentTheme::ConeAbstract}));
}

}  // namespace
