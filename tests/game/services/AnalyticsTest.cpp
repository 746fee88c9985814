/*
 * Checks the game's two event reporters, each against its own recording sink: Analytics, which
 * sends to the engine's analytics, and RemoteAnalytics, which sends to the cloud service. Events
 * go out inside the call, so a test can read the sink straight afterwards. Frames are needed for
 * what happens over time: the start of a component, the answer to the cloud dependency check and
 * the end of the conversion task. Sending to the cloud depends neither on that answer nor on a
 * reporter being in the scene.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/Services.h"
#include "engine/task/TaskScheduler.h"
#include "game/persistence/Profile.h"
#include "game/services/Analytics.h"
#include "game/services/RemoteAnalytics.h"
#include "tests/support/Recorded.h"

using engine::LogLevel;

namespace {

class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() { world.scenes().CreateScene("Gameplay"); }
  engine::RecordingAnalytics& engineSink() { return recorded::Analytics(world); }
  engine::RecordingAnalytics& remoteSink() { return recorded::RemoteAnalytics(world); }
  // Declared before the world, so it is capturing before the world is built and still exists while
  // the world is torn down.
  engine::LogCapture log;
  engine::World world;
};

}  // namespace

TEST_F(AnalyticsTest, LevelEventsCarryTheProfilesLevelInTheirNames) {
  Profile::Instance()->SetLevel(12);
  Analytics* a = Analytics::Instance();
  a->LevelStart();
  a->LevelComplete();
  a->LevelFail();
  a->LevelRevive();
  a->LevelTimeout();
  EXPECT_EQ(engineSink().names(), (std::vector<std::string>{"level_12_start", "level_12_win", "level_12_lose",
                                                            "level_12_revive", "level_12_timeout"}));
  EXPECT_EQ(Analytics::FormatLevelEvent("win_{0}", 12), "win_12");
  // Every {0} is replaced, not just the first.
  EXPECT_EQ(Analytics::FormatLevelEvent("{0}_{0}", 7), "7_7");
}

TEST_F(AnalyticsTest, AdEventsAreNamedByTheActionAndTheKindWhateverTheOtherArguments) {
  Analytics* a = Analytics::Instance();
  // Only the action and the type form the name, joined by an underscore; "sdk" and "shop" must
  // leave no trace in it.
  a->AdEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, "sdk", "shop");
  a->AdEvent(GAAdAction::Show, GAAdType::Interstitial, "", "");
  a->AdEvent(GAAdAction::FailedShow, GAAdType::Banner, "x", "y");
  a->AdEvent(GAAdAction::Undefined, GAAdType::OfferWall, "", "");
  EXPECT_EQ(engineSink().names(), (std::vector<std::string>{"RewardReceived_RewardedVideo", "Show_Interstitial",
                                                            "FailedShow_Banner", "Undefined_OfferWall"}));
}

TEST_F(AnalyticsTest, AnEventMayCarryOneTextParameter) {
  Analytics::Instance()->LogEvent("shop_open", "placement", "home");
  ASSERT_EQ(engineSink().events().size(), 1u);
  const auto& e = engineSink().events()[0];
  EXPECT_EQ(e.name, "shop_open");
  EXPECT_TRUE(e.hasParam);
  EXPECT_EQ(e.param, "placement");
  EXPECT_EQ(e.value, "home");
}

TEST_F(AnalyticsTest, TheReporterWritesItsDiagnosticLineWhenItStartsAndTheConversionTaskEndsAfterAFrame) {
  Analytics* a = Analytics::Instance();
  a->RequestConversion();
  // The task counts as running as soon as the call returns. The start line is looked for after one
  // frame and the end of the task after two.
  EXPECT_EQ(world.tasks().RunningCount(), 1u);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(log.Count(LogLevel::Info, Analytics::START_LOG), 1);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.tasks().RunningCount(), 0u);
  EXPECT_TRUE(engineSink().events().empty()) << "the conversion request reports nothing";
}

// ---- Cloud analytics ----

TEST_F(AnalyticsTest, TheFirstReporterIsTheOneAndACopyFromALaterScreenDestroysItself) {
  RemoteAnalytics& first = world.CreateObject("Reporter").AddComponent<RemoteAnalytics>();
  // The instance is set while the component is being added, with no frame in between. The object
  // has also moved to the persistent scene, which is how it outlasts a change of screen.
  EXPECT_EQ(RemoteAnalytics::Instance(), &first);
  EXPECT_EQ(first.gameObject().scene(), &world.scenes().persistentScene());
  engine::GameObject& copy = world.CreateObject("Reporter");
  copy.AddComponent<RemoteAnalytics>();
  // Taken while the copy still exists. It turns false once the object is destroyed, when the plain
  // reference may no longer be used.
  engine::Ref<engine::GameObject> copyRef(copy);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(RemoteAnalytics::Instance(), &first);
  // The copy went away without asking for a check of its own.
  EXPECT_EQ(remoteSink().dependencyChecks(), 1);
}

TEST_F(AnalyticsTest, EventsGoOutBeforeTheDependencyCheckHasAnswered) {
  RemoteAnalytics& reporter = world.CreateObject("Reporter").AddComponent<RemoteAnalytics>();
  world.RunFrame(1.0 / 60);  // Start asks; the answer comes in a later frame
  EXPECT_FALSE(reporter.app());
  // The check has been asked but not answered, so app() is still false; the event must reach the
  // sink and the log all the same.
  RemoteAnalytics::LogEventNoParam("Win_Level_12");
  EXPECT_TRUE(remoteSink().Has("Win_Level_12"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Win_Level_12"));
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(reporter.app());
}

TEST_F(AnalyticsTest, AnUnavailableCloudServiceIsReportedOnceAndEventsStillGoThrough) {
  // Set before the first frame, in which the reporter asks for the check.
  remoteSink().dependencyResult = {engine::DependencyStatus::Unavailable, "no play services"};
  RemoteAnalytics& reporter = world.CreateObject("Reporter").AddComponent<RemoteAnalytics>();
  // One frame to ask, one for the answer, and one more to show that the error isn't logged again.
  world.RunFrames(3);
  EXPECT_FALSE(reporter.app());
  EXPECT_EQ(
      log.Count(LogLevel::Error,
                "RemoteAnalytics : Could not resolve all cloud analytics dependencies: Unavailable (no play services)"),
      1);
  RemoteAnalytics::LogEventNoParam("ShopButton");
  EXPECT_TRUE(remoteSink().Has("ShopButton"));
}

namespace {

// A cloud service whose every method throws, so that both the check at start-up and the sending of
// an event meet a failure.
struct FailingRemote final : engine::RemoteAnalyticsService {
  void LogEvent(const std::string&) override { throw std::runtime_error("offline"); }
  void LogEvent(const std::string&, const std::string&, const std::string&) override {
    throw std::runtime_error("offline");
  }
  // Throws instead of calling back, so the reporter never gets an answer and has to catch the
  // exception at the call.
  void CheckAndFixDependencies(CheckCallback) override { throw std::runtime_error("no service"); }
};

}  // namespace

TEST_F(AnalyticsTest, CloudFailuresAreSwallowed) {
  // Replaced before the reporter is created, so that its start already runs into the failing check
  // during the frames below.
  world.services().SetRemoteAnalytics(std::make_unique<FailingRemote>());
  world.CreateObject("Reporter").AddComponent<RemoteAnalytics>();
  EXPECT_NO_THROW(world.RunFrames(2));
  EXPECT_NO_THROW(RemoteAnalytics::LogEventNoParam("CloseResultPanel"));
  // The exception is caught, but the lost event still leaves one line with its name.
  EXPECT_EQ(log.CountContaining("could not send CloseResultPanel"), 1);
}

TEST(RemoteAnalyticsWithoutReporter, AScreenWithoutTheReporterCanStillSendEvents) {
  engine::World world;
  // LogEventNoParam is static and reaches the service of the current world without an instance, so
  // a null Instance() doesn't matter.
  EXPECT_EQ(RemoteAnalytics::Instance(), nullptr);
  RemoteAnalytics::LogEventNoParam("Shop_Get_Coin");
  EXPECT_TRUE(recorded::RemoteAnalytics(world).Has("Shop_Get_Coin"));
}
