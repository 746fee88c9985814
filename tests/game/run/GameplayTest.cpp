/*
 * Plays real runs in a headless world and checks how the run object reacts: its states, speed
 * changes, rewards, pausing, key display, contacts and choice of level. A test builds a RunWorld
 * for one level, which comes up in Init on the home screen; most then call Start(), a tap on the
 * start control, to reach Play. Game time advances only when a test asks the backend for frames or
 * seconds, so a check straight after a call sees its immediate effect and a later one sees what
 * needed time. Levels and key counts go through the shared Profile instance, so they are set
 * before the code that reads them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/RecordingAdService.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/elements/BonusCoinElement.h"
#include "game/elements/IBubbleMaterial.h"
#include "game/player/CameraController.h"
#include "game/services/Ads.h"
#include "game/track/FinishStage.h"
#include "game/track/LevelPart.h"
#include "tests/game/run/RunFixture.h"
#include "tests/support/Recorded.h"

using engine::Vec3;
using GameState = Gameplay::GameState;

namespace {

// The bar has no member of its own here: it is the object directly above the arrow, so moving the
// arrow to another parent in the scene would make these checks look at the wrong object.
engine::GameObject& ProgressBar(Gameplay& g) { return *g.progressArrow->gameObject().parent(); }

// Compares by distance, so eps limits the whole offset and not each axis by itself. The message
// prints only the first point, so pass the measured value there.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(engine::Distance(a, b), 0.0f, eps) << a.x << "," << a.y << "," << a.z;
}

TEST(GameplayInit, BuildsTheRunAndWaitsOnTheHomeScreenWithTheCharacterSixUnitsIn) {
  runtest::RunWorld r(7);
  Gameplay& g = r.game();
  EXPECT_EQ(g.CurrentState(), GameState::Init);
  EXPECT_FALSE(g.IsPlaying());
  ASSERT_NE(g.Level(), nullptr);
  EXPECT_EQ(g.Level()->transform().parent(), &g.transform());
  LevelPart* first = r.level().CurrentPart();
  // GetPointAtTime is given a distance divided by the part's length, so six units in is 6 /
  // Length(): on a part of 60 units that would be 0.1.
  ExpectNear(r.character().transform().position(), first->GetPointAtTime(6.0f / first->Length()));
  EXPECT_FLOAT_EQ(g.Speed(), first->Speed());
  EXPECT_EQ(g.EarnedGem(), 0);
  EXPECT_EQ(BonusCoinElement::XCount(), 1);
  EXPECT_EQ(g.levelProgressText->text(), "7");
  EXPECT_FALSE(ProgressBar(g).activeSelf());
  EXPECT_FALSE(g.FinishStage()->gameObject().activeSelf());
  EXPECT_TRUE(r.SceneLoaded("Home"));
  EXPECT_TRUE(g.cameraController->ChaseEnable());
  // The banner is asked for on the first frame.
  auto& ads = recorded::Ads(r.world);
  EXPECT_EQ(ads.Count("CreateBanner"), 1);
}

TEST(GameplayInit, OnTheStartLineDraggingMovesTheHeadWhileNothingAdvances) {
  runtest::RunWorld r(7);
  const float before = r.level().TravelDistance();
  // The finger stays down: lifting it over the home screen would be a tap on the start control.
  r.backend.PointerDown({540, 700});
  r.backend.RunFrame();
  for (int i = 1; i <= 20; ++i) {
    // Twenty steps of 13 take the finger from x 540 to 800 at a constant height, one move per
    // frame.
    r.backend.PointerMove({540.0f + 13.0f * static_cast<float>(i), 700});
    r.backend.RunFrame();
  }
  // The absolute value leaves the direction open; the test only asks that the head has clearly
  // moved.
  EXPECT_GT(std::abs(r.character().Head()->localPosition().x), 0.5f);
  // Compared exactly, since on the start line the distance must not change at all, not even by a
  // small step.
  EXPECT_EQ(r.level().TravelDistance(), before);
  EXPECT_EQ(r.game().CurrentState(), GameState::Init);
}

TEST(GameplayStart, TheTapOnTheStartControlClosesTheHomeAndPlays) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  EXPECT_EQ(r.game().CurrentState(), GameState::Play);
  EXPECT_TRUE(ProgressBar(r.game()).activeSelf());
  EXPECT_EQ(r.blob().Animator()->lastTrigger(), "run");
  // The home scene gets two frames to go away; the state, bar and animation above are already
  // right when the tap returns.
  r.backend.RunFrames(2);
  EXPECT_FALSE(r.SceneLoaded("Home"));
  const float d = r.level().TravelDistance();
  r.backend.RunFrames(10);
  EXPECT_GT(r.level().TravelDistance(), d);
  // Another call after the start changes nothing.
  r.game().Play();
  EXPECT_EQ(r.game().CurrentState(), GameState::Play);
}

// Each size gets a new world, because a finished run ignores further calls to Win().
TEST(GameplayWin, TheRewardIsTheSizeTimes100RoundedHalfToEven) {
  struct Case {
    float size;
    int gems;
  };
  // 0.125 and 0.375 are exact in binary, so they give true ties: 12.5 goes down to the even 12 and
  // 37.5 up to the even 38. Rounding halves up would give 13 for the first, which is the case that
  // tells the two rules apart.
  for (const Case c : {Case{1.0f, 100}, Case{0.125f, 12}, Case{0.375f, 38}, Case{1.3f, 130}}) {
    runtest::RunWorld r(7);
    ASSERT_TRUE(r.Start());
    // Four gems are already there to show that the reward is added and does not replace them: size
    // 0.125 ends at 4 + 12 = 16.
    r.game().SetEarnedGem(4);
    r.blob().currentSize = c.size;
    r.game().Win();
    EXPECT_EQ(r.game().EarnedGem(), 4 + c.gems) << c.size;
    EXPECT_EQ(r.game().CurrentState(), GameState::Win);
    EXPECT_FALSE(r.game().Finished()) << "a win without a landing leaves Finished false";
  }
}

TEST(GameplayWin, WinningLevel7ReportsItAndRaisesTheLevelBeforeTheResultOpens) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  r.game().Win();
  EXPECT_TRUE(r.analytics().Has("win_7"));
  // Win() raises the saved level before any frame runs, while the result scene appears only in the
  // frames after it. Whatever reads the profile from here on gets 8, although the level just won
  // was 7.
  EXPECT_EQ(Profile::Instance()->Level(), 8);
  EXPECT_FALSE(r.SceneLoaded("Result"));
  auto& haptics = recorded::Haptics(r.world);
  EXPECT_EQ(haptics.Count(engine::HapticPulse::Success), 1);
  r.backend.RunFrames(3);
  EXPECT_TRUE(r.SceneLoaded("Result"));
  // Final: a second end changes nothing.
  r.game().Win();
  r.game().Lose();
  EXPECT_EQ(Profile::Instance()->Level(), 8);
  EXPECT_EQ(r.analytics().Count("win_7"), 1);
  // The name to look for is lose_8, not lose_7: the saved level is 8 by now, so a late Lose() that
  // reported it would use that number.
  EXPECT_FALSE(r.analytics().Has("lose_8"));
}

TEST(GameplayLose, LosingLevel7ReportsItKeepsTheLevelAndOpensTheResult) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  // State, report, animation and haptic pulse are all checked before a frame has run, so Lose()
  // must do them itself; only the result scene may take a few frames.
  r.game().Lose();
  EXPECT_EQ(r.game().CurrentState(), GameState::Lose);
  EXPECT_TRUE(r.analytics().Has("lose_7"));
  EXPECT_EQ(Profile::Instance()->Level(), 7);
  EXPECT_EQ(r.blob().Animator()->lastTrigger(), "dead");
  auto& haptics = recorded::Haptics(r.world);
  EXPECT_EQ(haptics.Count(engine::HapticPulse::Failure), 1);
  r.backend.RunFrames(3);
  EXPECT_TRUE(r.SceneLoaded("Result"));
}

TEST(GameplayFrame, TheProgressArrowStaysWithin0And610AndReachesTheEnd) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  float last = 0;
  int frames = 0;
  // The limit of 3600 frames, one minute at 60 frames a second, keeps a run that never ends from
  // hanging the test. No input is given in the loop, so the run reaches its end without steering.
  while (r.game().IsPlaying() && frames++ < 60 * 60) {
    r.backend.RunFrame();
    const float x = r.game().progressArrow->anchoredPosition().x;
    ASSERT_GE(x, 0.0f);
    ASSERT_LE(x, 610.0f);
    // The arrow may not move back before the landing, apart from a rounding margin of 0.001. After
    // it only the bounds 0 and 610 are checked.
    if (!r.game().Finished()) {
      EXPECT_GE(x, last - 1e-3f);
    }
    last = x;
  }
  EXPECT_FLOAT_EQ(last, 610.0f);
}

TEST(GameplaySpeed, ASlowDownAtOrBelowEightTenthsOfThePartSpeedChangesNothing) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  // The first part's speed is 10, so 8 is exactly eight tenths of it: the boundary itself must
  // count as slow enough already.
  r.game().SetSpeed(8);
  r.game().SpeedDown();
  // This outlasts the one-second slow-down, so a period started by mistake would show up as a
  // speed put back to 10.
  r.backend.RunSeconds(1.2);
  EXPECT_FLOAT_EQ(r.game().Speed(), 8.0f);
}

TEST(GameplaySpeed, ASecondSlowDownRestartsTheOneSecondPeriod) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  r.game().SpeedDown();
  EXPECT_FLOAT_EQ(r.game().Speed(), 8.0f);
  r.backend.RunSeconds(0.6);
  // Without this the second call would find the speed at 8 and change nothing, so the period would
  // not start anew.
  r.game().SetSpeed(10);  // something raised it again
  r.game().SpeedDown();
  EXPECT_FLOAT_EQ(r.game().Speed(), 8.0f);
  // Now 1.2 s after the first slow-down and 0.6 s after the second. The first would have ended at
  // 1.0 s and put the speed back to 10; the second lasts until 1.6 s, which the next wait passes.
  r.backend.RunSeconds(0.6);
  EXPECT_FLOAT_EQ(r.game().Speed(), 8.0f) << "the first slow-down was stopped";
  r.backend.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(r.game().Speed(), 10.0f);
}

// On this level the boost is cut short: entering the second part sets that part's speed, so after
// 2.5 s the speed is 12, neither the boosted 17 nor the 10 from before. The full five seconds are
// measured on the long road of the next test.
TEST(GameplaySpeed, ABoostRunsAt1Point7TimesThePartSpeedForFiveSeconds) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  r.game().SpeedUp();
  EXPECT_FLOAT_EQ(r.game().Speed(), 17.0f);
  r.backend.RunSeconds(1.0);
  EXPECT_FLOAT_EQ(r.game().Speed(), 17.0f);
  r.backend.RunSeconds(1.5);  // the second part (speed 12) was entered: its speed ends the boost
  EXPECT_EQ(r.level().PartIndex(), 1);
  EXPECT_FLOAT_EQ(r.game().Speed(), 12.0f);
}

TEST(GameplaySpeed, ABoostOnALongPartEndsByItselfAfterFiveSeconds) {
  runtest::RunWorld r(15);  // one road of 200 units at speed 10: no part change for 11 s at 17
  ASSERT_TRUE(r.Start());
  r.game().SpeedUp();
  // 4.9 s and then 5.1 s enclose the end of the boost from both sides.
  r.backend.RunSeconds(4.9);
  EXPECT_FLOAT_EQ(r.game().Speed(), 17.0f);
  r.backend.RunSeconds(0.2);
  // Still on the first part: 5.1 s at 17 is at most 87 of its 200 units. The return to 10
  // therefore comes from the timer and not from a change of part.
  EXPECT_EQ(r.level().PartIndex(), 0);
  EXPECT_FLOAT_EQ(r.game().Speed(), 10.0f);
}

TEST(GameplayPause, PausingAsksForAnInterstitialAndFreezesGameTimeInPlay) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  Ads::Instance()->SetInterstitialTime(-1000);  // the interval has passed
  auto& ads = recorded::Ads(r.world);
  // Counted from here, because only the one request made by the pause matters and earlier ones
  // must not disturb the check.
  const int shown = ads.Count("ShowInterstitial");
  r.game().PausedClick();
  EXPECT_EQ(ads.Count("ShowInterstitial"), shown + 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(r.game().Paused());
  EXPECT_FALSE(r.game().Pausebtn->activeSelf());
  EXPECT_TRUE(r.game().ResumeBtn->activeSelf());
  const float d = r.level().TravelDistance();
  // Frames keep running during the pause; only the time scale of 0 holds the run still, which is
  // why the distance must stay exactly equal.
  r.backend.RunFrames(30);
  EXPECT_EQ(r.level().TravelDistance(), d);
  // Pausing is kept beside the state and is not a state of its own, so code that tests for Play
  // alone also passes while paused.
  EXPECT_EQ(r.game().CurrentState(), GameState::Play);
  // The same click handler works as a toggle: the second call resumes and swaps the two buttons
  // back.
  r.game().PausedClick();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(r.game().Pausebtn->activeSelf());
  EXPECT_FALSE(r.game().ResumeBtn->activeSelf());
  r.backend.RunFrames(10);
  EXPECT_GT(r.level().TravelDistance(), d);
}

TEST(GameplayKeys, TheKeyDisplayShowsTheCountAndPopsTheNewestSlot) {
  runtest::RunWorld r(7);
  engine::CanvasGroup& group = *r.game().keyGroup;
  engine::GameObject& keys = group.gameObject();
  // Slots are the group's children 1 to 3, so i starts at 1. A slot counts as filled when its own
  // first child is active.
  auto filled = [&](int i) { return keys.child(static_cast<size_t>(i)).child(0).activeSelf(); };
  auto scale = [&](int i) { return keys.child(static_cast<size_t>(i)).transform().localScale().x; };

  Profile::Instance()->SetKeyAmount(0);
  r.game().ShowKeyAmount();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FALSE(filled(i));
    EXPECT_EQ(scale(i), 1.0f) << "no slot pops with no key";
  }

  Profile::Instance()->SetKeyAmount(3);
  r.game().ShowKeyAmount();
  EXPECT_EQ(group.alpha(), 0.0f);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(filled(i));
  EXPECT_EQ(scale(1), 1.0f);
  // With three keys the third slot is the newest. It starts at scale 0 and grows, while the
  // earlier slots stand at full size from the start.
  EXPECT_EQ(scale(3), 0.0f);
  r.backend.RunSeconds(0.35);
  EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
  float peak = 0;
  // The overshoot lasts only a moment and settles at 1, so the largest scale is gathered frame by
  // frame; a single look at the end would miss it.
  for (int f = 0; f < 40; ++f) {
    r.backend.RunFrame();
    peak = std::max(peak, scale(3));
  }
  EXPECT_GT(peak, 1.0f) << "the pop overshoots";
  EXPECT_FLOAT_EQ(scale(3), 1.0f);
  r.backend.RunSeconds(3.5);
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
}

// An element that counts its contacts.
struct Probe : Element {
  ENGINE_COMPONENT(Probe)
 public:
  // Goes up with each contact that gets through, without any guard against repeats, so a contact
  // delivered twice would show.
  int hits = 0;
  void Init() override {}
  void OnHit(IPlayerCollider&) override { ++hits; }
};

TEST(GameplayContacts, OnlyALivePartOnAnElementLayerReachesTheElementAndOnlyInPlay) {
  runtest::RunWorld r(7);
  engine::GameObject& obj = r.world.CreateObject("Probe");
  Probe& probe = obj.AddComponent<Probe>();
  // The collider sits on a child while the Probe is on the object above it, so a contact has to
  // search upwards from the collider to find its element.
  engine::GameObject& child = r.world.CreateObject("Volume", &obj.transform());
  child.SetLayer(10);
  engine::Collider& volume = child.AddComponent<engine::SphereCollider>();
  engine::GameObject& other = r.world.CreateObject("Scenery");
  other.SetLayer(0);
  engine::Collider& scenery = other.AddComponent<engine::SphereCollider>();
  // The leg's OnTriggerEnter is called by hand below, so the conditions can be changed one at a
  // time without moving anything into contact.
  BlobMuscle& leg = *r.blob().Muscle(BlobType::LegLeft);

  leg.OnTriggerEnter(volume);
  EXPECT_EQ(probe.hits, 0) << "before the start";
  ASSERT_TRUE(r.Start());
  leg.OnTriggerEnter(volume);
  EXPECT_EQ(probe.hits, 1) << "the element above the collider";
  leg.OnTriggerEnter(scenery);
  EXPECT_EQ(probe.hits, 1) << "not on an element layer";
  leg.alive = false;
  leg.OnTriggerEnter(volume);
  EXPECT_EQ(probe.hits, 1) << "a part knocked off";
  // The leg is made live again so that the won state is the only thing left that can stop the next
  // contact.
  leg.alive = true;
  r.game().Win();
  leg.OnTriggerEnter(volume);
  EXPECT_EQ(probe.hits, 1) << "after the win";
}

// Elements drawn with the bubble material.
struct Skinned : Element, IBubbleMaterial {
  ENGINE_COMPONENT(Skinned)
 public:
  bool whileHidden = false;
  // Stays null until SetMaterial is called, which is how the test recognises an element that was
  // passed over.
  engine::Material* material = nullptr;
  void Init() override {}
  void OnHit(IPlayerCollider&) override {}
  void SetMaterial(engine::Material* m) override { material = m; }
  bool SkinWhenInactive() const override { return whileHidden; }
};

TEST(GameplayBubble, TheBubbleMaterialGoesToShownPickupsAndToHiddenGates) {
  runtest::RunWorld r(7);
  auto make = [&](const char* name, bool active, bool whileHidden) -> Skinned& {
    // The pieces hang under the run object, as the level itself does.
    engine::GameObject& g = r.world.CreateObject(name, &r.game().transform());
    Skinned& s = g.AddComponent<Skinned>();
    s.whileHidden = whileHidden;
    g.SetActive(active);
    return s;
  };
  Skinned& shown = make("Shown", true, false);
  // Two inactive pieces differ only in their answer to SkinWhenInactive(): false means the
  // material is withheld, true means it is given despite being hidden.
  Skinned& hiddenPiece = make("HiddenPiece", false, false);
  Skinned& hiddenGate = make("HiddenGate", false, true);
  engine::Material m;
  r.game().SetBubbleElementMaterial(&m);
  EXPECT_EQ(shown.material, &m);
  EXPECT_EQ(hiddenPiece.material, nullptr);
  EXPECT_EQ(hiddenGate.material, &m);
}

TEST(GameplayLevels, AMissingLevelTemplateIsReportedAndTheFirstLevelRuns) {
  // The capture has to exist before the RunWorld, whose constructor loads the level and so
  // produces the messages looked for here.
  engine::LogCapture log;
  // Level numbers wrap from 1 to 60; 0 names the missing "Levels/Level0".
  runtest::RunWorld r(0);
  ASSERT_NE(r.game().Level(), nullptr);
  EXPECT_GT(log.CountContaining("Levels/Level0"), 0);
  ASSERT_TRUE(r.Start());
  r.backend.RunFrames(10);
  EXPECT_TRUE(r.game().IsPlaying());
}

TEST(GameplayLevels, ALevelThatCannotBePlayedIsNamedAndTheFirstLevelRuns) {
  struct Case {
    int level;
    const char* why;  // what the error line says
  };
  // Fixtures: Level9 with speed 0, a control point at 1e30 and at 1e7, speed -3.
  for (const Case& c :
       {Case{11, "field 'speed' is 0: expected a number above 0"}, Case{12, "field 'points' entry 1 is 1e+30"},
        Case{13, "field 'points' makes a road of 270000 units: expected at most 100000"},
        Case{14, "field 'speed' is -3"}}) {
    SCOPED_TRACE(c.level);
    engine::LogCapture log;
    runtest::RunWorld r(c.level);
    ASSERT_NE(r.game().Level(), nullptr);
    // Each bad level must give exactly one error that names the file, the part, the field and the
    // value, followed by one line about the fallback. That the run then moves shows the fallback
    // level is really playable.
    EXPECT_EQ(log.CountContaining("'Levels/Level" + std::to_string(c.level) + "': part 'Road1' (GroupPath): " + c.why),
              1)
        << log.Text();
    EXPECT_EQ(log.CountContaining("the first level \"Levels/Level1\" is used instead"), 1) << log.Text();
    EXPECT_GT(r.level().Length(), 0.0f);
    ASSERT_TRUE(r.Start());
    r.backend.RunFrames(10);
    EXPECT_TRUE(r.game().IsPlaying());
  }
}

TEST(GameplayLevels, WhenTheFirstLevelCannotBeBuiltTheHomeScreenSaysSoAndTheStartControlDoesNothing) {
  struct Case {
    const char* fixture;  // a folder whose Levels/Level1.json overrides the shipped one
    const char* why;      // what the log says of it
  };
  // Two kinds of damage are tried: a file that cannot be read as a level, reported by its path,
  // and one that can be read but has a speed of 0.
  for (const Case& c : {Case{"unparsable", "Levels/Level1"}, Case{"unplayable", "field 'speed' is 0"}}) {
    SCOPED_TRACE(c.fixture);
    engine::LogCapture log;
    std::vector<std::string> roots = runtest::Roots();
    // The folder goes in front because the first root holding a file wins; everything it lacks
    // still comes from the usual roots.
    roots.insert(roots.begin(), std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/run/damaged-first-level/" + c.fixture);
    runtest::RunWorld r(1, roots);
    // With no level, RunWorld::level() must not be used in this test, since it dereferences this
    // pointer.
    EXPECT_EQ(r.game().Level(), nullptr);
    EXPECT_GT(log.CountContaining(c.why), 0) << log.Text();
    EXPECT_EQ(
        log.CountContaining("Gameplay: no level can be played (not even \"Levels/Level1\"): the game's files need "
                            "repairing; reinstall the game"),
        1)
        << log.Text();
    // The home screen: one line in place of the start hint; no finish stage, no progress bar.
    ASSERT_TRUE(r.SceneLoaded("Home"));
    HomeScene* home = r.world.FindObjectOfType<HomeScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->tapLabel->gameObject().activeSelf());
    EXPECT_EQ(home->dragLabel->text(), "\"Levels/Level1\" is damaged: reinstall the game");
    EXPECT_FALSE(r.game().FinishStage()->gameObject().activeSelf());
    EXPECT_FALSE(ProgressBar(r.game()).activeSelf());
    // The start control does nothing; the settings still open over the home screen.
    ASSERT_TRUE(r.Start());
    r.backend.RunFrames(10);
    EXPECT_EQ(r.game().CurrentState(), GameState::Init);
    EXPECT_TRUE(r.SceneLoaded("Home"));
    home->OpenSettings();
    r.backend.RunFrames(2);
    EXPECT_TRUE(r.SceneLoaded("Settings"));
  }
}

TEST(GameplayLevels, TheShippedHomeScreenShowsItsStartHint) {
  runtest::RunWorld r(1);
  HomeScene* home = r.world.FindObjectOfType<HomeScene>();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->tapLabel->gameObject().activeSelf());
  EXPECT_EQ(home->dragLabel->text(), "DRAG TO STEER THE BLOB");
  // An empty text means that the run can be played; this is the healthy counterpart of the damaged
  // cases above.
  EXPECT_EQ(r.game().CannotPlay(), "");
}

}  // namespace
