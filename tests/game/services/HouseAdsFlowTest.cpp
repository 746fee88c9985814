/*
 * Runs the ad controller and both event reporters on the desktop's own services, with a headless
 * backend that taps the real close button. The constructor installs the services, creates the
 * scene and controller, and runs two frames, so each test starts with a rewarded ad loaded.
 * Rewards here depend on how long the ad stays open, and events are read back from the file in the
 * test's data folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/DesktopServices.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/LoadingPanel.h"
#include "game/frame/SceneMaster.h"
#include "game/persistence/Profile.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/services/RemoteAnalytics.h"

namespace {

// The desktop's real services (house ads, JSON-lines analytics) under the ad controller.
class DesktopAdsTest : public ::testing::Test {
 protected:
  // Folder() assigns the member folder while world is being built. That works because folder is
  // declared first; moving it below world would make this write to an object not yet constructed.
  DesktopAdsTest() : world(engine::WorldConfig{.dataDir = Folder()}), backend(world) {
    engine::InstallDesktopServices(world);
    house = dynamic_cast<engine::HouseAdService*>(&world.services().ads());
    world.scenes().CreateScene("Gameplay");
    ads = Ads::Instance();
    ads->Init();
    backend.RunFrames(2);
  }
  ~DesktopAdsTest() override { std::filesystem::remove_all(folder); }

  std::string Folder() {
    // The process id and the test's name keep tests that run side by side in separate folders. A
    // leftover folder of that name is emptied first.
    folder = std::filesystem::temp_directory_path() / ("blobway-desktop-ads-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
  }
  void TapClose() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(house->closeButton());
    ASSERT_TRUE(backend.TapRect(*house->closeButton()->GetComponent<engine::RectTransform>()));
    backend.RunFrames(2);
  }

  std::filesystem::path folder;
  engine::World world;
  engine::HeadlessBackend backend;
  engine::HouseAdService* house = nullptr;
  Ads* ads = nullptr;
};

}  // namespace

TEST_F(DesktopAdsTest, ARewardedHouseAdGrantsOnceWhenWatchedToTheEnd) {
  ASSERT_NE(house, nullptr);
  ASSERT_TRUE(house->IsRewardedAdReady(ads->Setting().RewardedAdUnitId));
  std::vector<bool> answers;
  // Put up so that the last check can show that closing the ad takes it down.
  SceneMaster::Instance()->ShowLoading(1, true);
  ads->ShowRewardedAd([&](bool g) { answers.push_back(g); }, "");
  backend.RunSeconds(4);
  EXPECT_TRUE(answers.empty()) << "still counting down";
  // 5.2 s in all: the reward falls between 4 s and here, while the ad is still open. Closing it
  // afterwards must not add a second answer.
  backend.RunSeconds(1.2);
  EXPECT_EQ(answers, std::vector<bool>{true});
  TapClose();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(house->overlay(), nullptr);
  backend.RunFrames(2);
  EXPECT_TRUE(house->IsRewardedAdReady(ads->Setting().RewardedAdUnitId)) << "the next one was loaded on close";
  EXPECT_FALSE(LoadingPanel::Instance()->gameObject().activeSelf());
}

TEST_F(DesktopAdsTest, ARewardedHouseAdClosedEarlyGrantsNothing) {
  int answers = 0;
  ads->ShowRewardedAd([&](bool) { ++answers; }, "");
  backend.RunSeconds(2);
  TapClose();
  // Brings the total to 8 s, beyond the time at which a watched ad pays out. The callback isn't
  // called at all, not even with false.
  backend.RunSeconds(6);
  EXPECT_EQ(answers, 0);
}

TEST_F(DesktopAdsTest, WithTheNetworkNeverReadyARewardedRequestFailsAtOnce) {
  // Set after the constructor's load, so one ad is still ready and has to be used up before the
  // refusal can be seen.
  house->SetMode({.fill = engine::HouseAdMode::Fill::Never});
  // Use up the ready ad first, then nothing comes back.
  ads->ShowRewardedAd([](bool) {}, "");
  backend.RunFrame();
  TapClose();
  std::vector<bool> answers;
  ads->ShowRewardedAd([&](bool g) { answers.push_back(g); }, "");
  // Answered inside the call, before another frame runs, and no overlay is opened.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(house->overlay(), nullptr);
}

TEST_F(DesktopAdsTest, AnalyticsLinesCarryTheServiceTheNameAndThePlayersLevel) {
  Profile::Instance()->SetLevel(7);
  Analytics::Instance()->LogEvent("win_7");
  RemoteAnalytics::LogEventNoParam("Win_Level_7");
  // Read while the world is still running, so each event must be in the file by the time its call
  // returns.
  std::ifstream in(folder / engine::JsonLinesAnalytics::FILE_NAME);
  std::vector<nlohmann::json> lines;
  // Every line is a JSON document of its own, in the order of the calls; a broken line makes parse
  // throw and fails the test.
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at("service"), "engine");
  EXPECT_EQ(lines[0].at("name"), "win_7");
  EXPECT_EQ(lines[0].at("level"), 7);
  EXPECT_EQ(lines[1].at("service"), "remote");
  EXPECT_EQ(lines[1].at("name"), "Win_Level_7");
  EXPECT_EQ(lines[1].at("level"), 7);
  EXPECT_GT(lines[1].at("time").get<double>(), 0.0);
}
