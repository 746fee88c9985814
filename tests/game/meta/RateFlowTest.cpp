/*
 * Plays the rating panel of the start-up screen, and a rating popup built by hand, then reads back
 * what they left: the stored answer, the toasts and the opened addresses. A RateGame starts a
 * whole game at a chosen level and gets past the start-up overlay, so the test body can tap stars
 * at once. Games made one after another on the same DataFolder share their saved records, which is
 * how a restart is played. The folder is declared before the game, so the world is gone before its
 * files are deleted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MetaFlow.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/ui/Image.h"
#include "game/meta/Rate.h"
#include "tests/support/Recorded.h"

namespace {

const std::string kRateStore = kMetaFixtures + "/RateStore";

// The game's start-up screen at a level, saving into dataDir; withStore puts a store page into
// the rating configuration (the game itself ships none).
struct RateGame {
  // Declared before the backend, which is built on it.
  engine::World world;
  engine::HeadlessBackend backend{world};
  // Stays null when no Rate turns up in time, so tests check it, or PanelShown(), before using the
  // other helpers.
  Rate* rate = nullptr;

  // The scene is loaded first because Profile::Instance() is dereferenced right after it. The
  // level is set before this constructor runs its first frame, so the panel meets the wanted level
  // from the start.
  RateGame(int level, const std::string& dataDir, bool withStore = false) : world(Config(dataDir, withStore)) {
    world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);
    Profile::Instance()->SetLevel(level);
    backend.RunUntil([&] { return (rate = world.FindObjectOfType<Rate>()) != nullptr; }, 120);
    // The start-up overlay of the World's first home screen lies over everything until continued.
    HomeScene* home = world.FindObjectOfType<HomeScene>();
    // Up to 8 seconds at 60 frames each; if the button never shows, the overlay is left up and
    // nothing is tapped.
    if (home && backend.RunUntil([&] { return home->Continuebtn->activeInHierarchy(); }, 8 * 60))
      Tap(*home->Continuebtn);
  }
  static engine::WorldConfig Config(const std::string& dataDir, bool withStore) {
    engine::WorldConfig cfg = metatest::RunConfig();
    cfg.dataDir = dataDir;
    // RunConfig has already put the test levels in front, so the order becomes RateStore, Run,
    // then the game's two asset folders.
    if (withStore) cfg.assetRoots.insert(cfg.assetRoots.begin(), kRateStore);
    return cfg;
  }
  // False as well when a parent of the content is hidden or no Rate was found.
  bool PanelShown() const { return rate && rate->content->activeInHierarchy(); }
  // Counts from 0, so Star(3) is the fourth star.
  engine::GameObject& Star(int index) const { return rate->starGroup->child(static_cast<size_t>(index)); }
  bool Tap(engine::GameObject& obj) { return backend.TapRect(*obj.GetComponent<engine::RectTransform>()); }
  bool TapRate() { return Tap(*rate->content->Find("Panel/RateButton")); }
  std::vector<std::string> Toasts() { return recorded::Toast(world).messages(); }
  std::vector<std::string> Opened() { return recorded::UrlOpener(world).urls(); }
  // -1 means no answer was ever stored, which keeps it apart from a stored 0.
  int StoredKey() { return world.prefs().GetInt(Rate::RATE_SHOWED_KEY, -1); }
};

}  // namespace

TEST(RateFlow, ThePanelShowsOnlyAtTheRequiredLevelUntilAnswered) {
  DataFolder data;
  // The levels on either side of 8. They use the same folder as the later blocks, so they must
  // leave no answer behind.
  for (const int level : {7, 9}) {
    RateGame g(level, data.pathText());
    ASSERT_NE(g.rate, nullptr);
    EXPECT_FALSE(g.PanelShown()) << "level " << level;
  }
  {
    RateGame g(8, data.pathText());
    ASSERT_NE(g.rate, nullptr);
    ASSERT_TRUE(g.PanelShown());
    EXPECT_EQ(g.StoredKey(), -1);
    ASSERT_TRUE(g.Tap(*g.rate->content->Find("Panel/LaterButton")));
    EXPECT_FALSE(g.PanelShown());
    EXPECT_EQ(g.StoredKey(), -1) << "put off, not answered";
  }
  {
    // Each block ends its game before the next one opens the folder, so only saved records carry
    // over.
    RateGame g(8, data.pathText());
    ASSERT_TRUE(g.PanelShown()) << "unanswered, it asks again";
    ASSERT_TRUE(g.Tap(g.Star(1)));
    ASSERT_TRUE(g.TapRate());
    EXPECT_FALSE(g.rate->gameObject().activeInHierarchy());
    EXPECT_EQ(g.StoredKey(), 1);
  }
  // Level and folder are as before; the stored 1 alone keeps the panel away.
  RateGame g(8, data.pathText());
  EXPECT_FALSE(g.PanelShown()) << "answered once, never again";
}

TEST(RateFlow, StarsLightUpToTheTappedOne) {
  DataFolder data;
  RateGame g(8, data.pathText());
  ASSERT_TRUE(g.PanelShown());
  ASSERT_EQ(g.rate->starGroup->childCount(), 5u);
  ASSERT_TRUE(g.Tap(g.Star(3)));
  EXPECT_EQ(g.rate->result, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.Star(i).child(0).activeSelf(), i <= 3) << "star " << i;
  // Going down from four stars to one also proves that stars 1 to 3 are put out again.
  ASSERT_TRUE(g.Tap(g.Star(0)));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.Star(i).child(0).activeSelf(), i == 0) << "star " << i;
}

// The border lies between index 2, three stars, which thanks, and index 3, four stars, which opens
// the page. Rating with no star tapped still counts as an answer.
TEST(RateFlow, FourOrFiveStarsOpenTheStorePageFewerOrNoneThank) {
  struct Case {
    std::optional<int> star;  // none: rated without tapping a star
    bool opensStore;
  };
  for (const Case c : {Case{std::nullopt, false}, Case{0, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
    SCOPED_TRACE(c.star ? "star " + std::to_string(*c.star) : std::string("no star"));
    // A fresh folder for each case: an answer kept from the case before would hide the panel.
    DataFolder data;
    RateGame g(8, data.pathText(), true);
    ASSERT_TRUE(g.PanelShown());
    if (c.star) {
      ASSERT_TRUE(g.Tap(g.Star(*c.star)));
    }
    ASSERT_TRUE(g.TapRate());
    EXPECT_EQ(g.StoredKey(), 1);
    if (c.opensStore) {
      EXPECT_EQ(g.Opened(), std::vector<std::string>{"https://store.example/details?id=io.blobway.test"});
      EXPECT_TRUE(g.Toasts().empty());
    } else {
      EXPECT_TRUE(g.Opened().empty());
      EXPECT_EQ(g.Toasts(), std::vector<std::string>{"Thank for rating!"});
    }
  }
}

TEST(RateFlow, WithoutAStorePageConfiguredTheTopRatingLogsOneLineAndOpensNothing) {
  DataFolder data;
  RateGame g(8, data.pathText());
  ASSERT_TRUE(g.PanelShown());
  engine::LogCapture log;
  ASSERT_TRUE(g.Tap(g.Star(4)));
  ASSERT_TRUE(g.TapRate());
  EXPECT_TRUE(g.Opened().empty());
  EXPECT_EQ(log.CountContaining("no store page address"), 1);
  EXPECT_EQ(g.StoredKey(), 1) << "the answer is kept all the same";
}

// Here the count starts at 1, unlike Rate's index: OnStarClicked(3) lights children 0 to 2 and
// thanks, while 4 opens the page. No scene is loaded; the popup is a plain object given five
// stars, each with an unlit child, and its handlers are called directly.
TEST(RatePopup, CountsStarsFromOneAndAnswersByTheCount) {
  DataFolder data;
  engine::World w(RateGame::Config(data.pathText(), true));
  engine::GameObject& row = w.CreateObject("Stars");
  RatePopup popup;
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& star = w.CreateObject("Star", &row.transform());
    w.CreateObject("Lit", &star.transform()).SetActive(false);
    popup.stars.emplace_back(&star.AddComponent<engine::Image>());
  }
  auto& toast = recorded::Toast(w);
  auto& opener = recorded::UrlOpener(w);

  // With no star chosen yet the popup only asks for one.
  popup.OnRateClicked();
  EXPECT_EQ(toast.messages(), std::vector<std::string>{"Click on the heart!"});
  popup.OnStarClicked(3);
  EXPECT_EQ(popup.starNumber, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row.child(static_cast<size_t>(i)).child(0).activeSelf(), i < 3) << i;
  popup.OnRateClicked();
  EXPECT_EQ(toast.messages().back(), "Thank you!");
  EXPECT_TRUE(opener.urls().empty());
  popup.OnStarClicked(4);
  popup.OnRateClicked();
  EXPECT_EQ(opener.urls(), std::vector<std::string>{"https://store.example/details?id=io.blobway.test"});
  EXPECT_EQ(w.prefs().GetInt(Rate::RATE_SHOWED_KEY, -1), -1) << "the popup stores nothing";
}
