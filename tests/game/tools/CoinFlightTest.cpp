#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/elements/CoinElement.h"
#include "game/frame/EventManager.h"
#include "game/meta/GlobalCoin.h"
#include "game/tools/CoinMove.h"
#include "tests/game/elements/ElementsFixture.h"

using elementtest::RunWorld;
using engine::Vec3;

namespace {

CoinMove* FlyingIcon(Gameplay& g) {
  const auto icons = g.Canvasmain->GetComponentsInChildren<CoinMove>();
  return icons.empty() ? nullptr : icons.back();
}

}  // namespace

TEST(CoinFlight, EachGemPickupAddsOneGemToTheProfileAtOnceAndItsIconIsGoneAfterASecond) {
  RunWorld r;
  Gameplay& g = r.game();
  GlobalCoin* counter = GlobalCoin::instance();
  ASSERT_NE(counter, nullptr);
  Profile& profile = *Profile::Instance();
  const int coins = profile.Coins();

  r.character().Head()->SetLocalPosition({1.5f, 0, 0});
  r.SpawnElement<CoinElement>("Elements/Gem").OnHit(r.Part(BlobType::Body));
  CoinMove* icon = FlyingIcon(g);
  ASSERT_NE(icon, nullptr);
  engine::Ref<engine::GameObject> iconObject(&icon->gameObject());
  EXPECT_EQ(profile.Coins(), coins);  // the icon hands the gem over on its first frame

  r.backend.RunFrame();
  EXPECT_EQ(profile.Coins(), coins + 1);
  EXPECT_EQ(counter->coinText->text(), std::to_string(coins + 1));
  // It started below the screen under the lane, then took its first step to the counter.
  const Vec3 start{1.5f * CoinMove::LANE_TO_PIXELS, CoinMove::START_Y, 0};
  const Vec3 target = g.Cointarget->transform().position();
  const float t = engine::Time::deltaTime() * icon->Speed;
  const Vec3 expected{start.x + (target.x - start.x) * t, start.y + (target.y - start.y) * t, 0};
  EXPECT_NEAR(engine::Distance(icon->transform().position(), expected), 0.0f, 1e-2f);
  const float firstGap = engine::Distance(icon->transform().position(), target);

  r.backend.RunSeconds(0.5);
  ASSERT_TRUE(iconObject);
  EXPECT_LT(engine::Distance(iconObject->transform().position(), target), firstGap);
  r.backend.RunSeconds(0.55);
  ASSERT_TRUE(iconObject);  // kept, switched off, for the next pickup
  EXPECT_FALSE(iconObject->activeInHierarchy());
  EXPECT_EQ(profile.Coins(), coins + 1);
}

TEST(CoinFlight, APickupFliesAnIconThatHasLandedAgainAndCopiesOnlyWhileAllReservedOnesAreFlying) {
  RunWorld r;
  Gameplay& g = r.game();
  Profile& profile = *Profile::Instance();
  const int coins = profile.Coins();
  auto pickup = [&] { r.SpawnElement<CoinElement>("Elements/Gem").OnHit(r.Part(BlobType::Body)); };
  auto flying = [&] {
    int n = 0;
    for (CoinMove* m : g.Canvasmain->GetComponentsInChildren<CoinMove>(true)) n += m->gameObject().activeSelf();
    return n;
  };
  auto icons = [&] { return g.Canvasmain->GetComponentsInChildren<CoinMove>(true).size(); };
  r.SpawnElement<CoinElement>("Elements/Gem");  // the level's gems are set up: the icons are copied
  const size_t ready = icons();                 // the hidden template and the reserved icons
  EXPECT_EQ(ready, 1u + CoinElement::RESERVED_ICONS);
  EXPECT_EQ(flying(), 0);

  pickup();
  r.backend.RunFrame();
  pickup();  // the first is still flying: a second icon
  r.backend.RunFrame();
  EXPECT_EQ(flying(), 2);
  EXPECT_EQ(icons(), ready);
  EXPECT_EQ(profile.Coins(), coins + 2);

  r.backend.RunSeconds(1.1);
  EXPECT_EQ(flying(), 0);
  // Both have landed: the next pickups fly them again, from the start, each handing over its gem.
  r.character().Head()->SetLocalPosition({-1, 0, 0});
  pickup();
  pickup();
  r.backend.RunFrame();
  EXPECT_EQ(icons(), ready);
  EXPECT_EQ(flying(), 2);
  EXPECT_EQ(profile.Coins(), coins + 4);
  CoinMove* last = FlyingIcon(g);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->gameObject().activeSelf());     // the one taken last is drawn on top
  EXPECT_LT(last->transform().position().x, 0.0f);  // under the lane it was taken in
  r.backend.RunSeconds(1.1);
  EXPECT_EQ(flying(), 0);

  // More pickups within a second than icons: each flies its own, one copy is made for the one
  // beyond the reserve, and every gem reaches the profile once.
  for (int i = 0; i <= CoinElement::RESERVED_ICONS; ++i) pickup();
  r.backend.RunFrame();
  EXPECT_EQ(flying(), CoinElement::RESERVED_ICONS + 1);
  EXPECT_EQ(icons(), ready + 1);
  EXPECT_EQ(profile.Coins(), coins + 4 + CoinElement::RESERVED_ICONS + 1);
  r.backend.RunSeconds(1.1);
  EXPECT_EQ(flying(), 0);
}

TEST(GemCounter, APreviewValueShowsUntilTheNextChangeOfTheTotal) {
  RunWorld r;
  GlobalCoin& counter = *GlobalCoin::instance();
  EventManager& bus = *EventManager::Instance();
  bus.PostNotification(GameEvent::OnPreviewCoin, nullptr, std::any(250));
  EXPECT_EQ(counter.coinText->text(), "250");
  bus.PostNotification(GameEvent::OnLevelChange, nullptr);
  EXPECT_EQ(counter.coinText->text(), "250");
  Profile::Instance()->SetCoins(41);
  EXPECT_EQ(counter.coinText->text(), "41");
  counter.ShowCoin();
  EXPECT_EQ(Profile::Instance()->Coins(), 42);
  EXPECT_EQ(counter.coinText->text(), "42");
}

TEST(GemCounter, AHiddenCounterStopsFollowingAndTheLastCreatedIsTheInstance) {
  RunWorld r;
  GlobalCoin& first = *GlobalCoin::instance();
  first.gameObject().SetActive(false);
  Profile::Instance()->SetCoins(7);
  EventManager::Instance()->PostNotification(GameEvent::OnPreviewCoin, nullptr, std::any(std::string("99")));
  EXPECT_NE(first.coinText->text(), "7");
  EXPECT_NE(first.coinText->text(), "99");
  first.gameObject().SetActive(true);
  EXPECT_EQ(first.coinText->text(), "7");  // shows the total at once when shown again

  engine::GameObject& other = r.world.CreateObject("Counter");
  GlobalCoin& second = other.AddComponent<GlobalCoin>();
  EXPECT_EQ(GlobalCoin::instance(), &second);
}

TEST(GemCounter, PreviewParametersReadAsText) {
  EXPECT_EQ(GlobalCoin::ParamText(std::any(250)), "250");
  EXPECT_EQ(GlobalCoin::ParamText(std::any(2.5f)), "2.5");
  EXPECT_EQ(GlobalCoin::ParamText(std::any(std::string("1,000"))), "1,000");
  EXPECT_EQ(GlobalCoin::ParamText(std::any()), "");
}
