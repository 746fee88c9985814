/*
 * Checks how EventManager keeps a list of handlers for each event and calls them on a post.
 * Screens bind their own methods as handlers and write their label into g_calls, so order and
 * number of calls can be compared as one list. A post walks the live list by position, so a
 * handler that adds, removes or throws affects the very post that is calling it. Removing the last
 * handler one by one leaves an empty list under its event, until RemoveRedundancies or a screen
 * load drops it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/frame/EventManager.h"

namespace {

// Shared by the screens and outlives each test's world, so it is cleared before a test starts
// posting.
std::vector<std::string> g_calls;

// A listener whose flags choose what its handler does during a post: throw, take itself off or
// register a second handler.
struct Screen : engine::Component {
  ENGINE_COMPONENT(Screen)
 public:
  std::string label = "s";
  bool removeSelf = false;
  bool addLate = false;
  bool fail = false;
  engine::Component* lastSender = nullptr;
  std::any lastParam;

  void OnCoin(GameEvent e, engine::Component* sender, const std::any& param) {
    // Recorded before any flag is looked at, so a call that ends in a throw still shows in the
    // list.
    g_calls.push_back(label);
    lastSender = sender;
    lastParam = param;
    if (fail) throw std::runtime_error(label + " failed");
    if (removeSelf) EventManager::Instance()->RemoveEvent(e, Handler());
    if (addLate) {
      // Cleared before registering, so just one late handler is added; otherwise each further post
      // would add another.
      addLate = false;
      EventManager::Instance()->AddListener(e, EventManager::OnEvent::Bind(this, &Screen::OnOther));
    }
  }
  void OnOther(GameEvent, engine::Component*, const std::any&) { g_calls.push_back(label + ".other"); }
  // Builds a new handler on each call. RemoveEvent still finds the registered one, because
  // handlers compare by target and method.
  EventManager::OnEvent Handler() { return EventManager::OnEvent::Bind(this, &Screen::OnCoin); }
};

class EventManagerTest : public ::testing::Test {
 protected:
  EventManagerTest() {
    g_calls.clear();
    world.scenes().CreateScene("Home");
    bus = EventManager::Instance();
  }
  Screen& MakeScreen(const std::string& label) {
    Screen& s = world.CreateObject(label).AddComponent<Screen>();
    s.label = label;
    return s;
  }
  // Posts without a sender or parameter, for cases where only the calls matter.
  void Post(GameEvent e = GameEvent::OnCoinChange) { bus->PostNotification(e, nullptr); }

  engine::World world;
  EventManager* bus = nullptr;
};

}  // namespace

TEST_F(EventManagerTest, APostWithoutSubscribersDoesNothingAndAddsNoEntry) {
  Post(GameEvent::OnLevelEnd);
  EXPECT_TRUE(g_calls.empty());
  // A post only looks the event up; it must not create an empty list for it.
  EXPECT_TRUE(bus->listeners().empty());
}

TEST_F(EventManagerTest, SenderAndParameterReachTheHandlerUnchanged) {
  Screen& a = MakeScreen("a");
  bus->AddListener(GameEvent::OnPreviewCoin, a.Handler());
  bus->PostNotification(GameEvent::OnPreviewCoin, &a, std::any(42));
  EXPECT_EQ(a.lastSender, &a);
  ASSERT_TRUE(a.lastParam.has_value());
  EXPECT_EQ(std::any_cast<int>(a.lastParam), 42);
}

TEST_F(EventManagerTest, HandlersAreEqualExactlyWhenTargetAndMethodMatch) {
  Screen& a = MakeScreen("a");
  Screen& b = MakeScreen("b");
  using H = EventManager::OnEvent;
  EXPECT_TRUE(H::Bind(&a, &Screen::OnCoin) == H::Bind(&a, &Screen::OnCoin));
  EXPECT_FALSE(H::Bind(&a, &Screen::OnCoin) == H::Bind(&b, &Screen::OnCoin));
  EXPECT_FALSE(H::Bind(&a, &Screen::OnCoin) == H::Bind(&a, &Screen::OnOther));
}

TEST_F(EventManagerTest, AHandlerRegisteredTwiceRunsTwiceAndOneRemoveDropsOneRegistration) {
  Screen& a = MakeScreen("a");
  Screen& b = MakeScreen("b");
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  bus->AddListener(GameEvent::OnCoinChange, b.Handler());
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  Post();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "a"}));

  g_calls.clear();
  bus->RemoveEvent(GameEvent::OnCoinChange, a.Handler());  // a handler built anew
  Post();
  // From a, b, a the first match goes. Dropping the last one would leave a, b instead.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(EventManagerTest, RemovingAnUnknownHandlerOrFromAnUnknownEventDoesNothing) {
  Screen& a = MakeScreen("a");
  Screen& b = MakeScreen("b");
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  bus->RemoveEvent(GameEvent::OnCoinChange, b.Handler());
  bus->RemoveEvent(GameEvent::OnLevelStart, a.Handler());
  Post();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
  // Removing from an event nobody listens to must not create an entry for it either.
  EXPECT_EQ(bus->listeners().count(GameEvent::OnLevelStart), 0u);
}

TEST_F(EventManagerTest, AHandlerThatRemovesItselfDuringAPostMakesTheNextOneSkippedInThatPost) {
  Screen& a = MakeScreen("a");
  Screen& b = MakeScreen("b");
  Screen& c = MakeScreen("c");
  a.removeSelf = true;
  for (Screen* s : {&a, &b, &c}) bus->AddListener(GameEvent::OnCoinChange, s->Handler());

  Post();
  // a stands at position 0 and removes itself, so b slides into 0 while the post moves on to
  // position 1, where c now is.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c"}));
  g_calls.clear();
  Post();
  // With a gone before the post starts, nothing shifts and b gets its turn again.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "c"}));
}

TEST_F(EventManagerTest, AFailingHandlerStopsThePostAndTheFailureReachesThePoster) {
  Screen& a = MakeScreen("a");
  Screen& b = MakeScreen("b");
  a.fail = true;
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  bus->AddListener(GameEvent::OnCoinChange, b.Handler());
  EXPECT_THROW(Post(), std::runtime_error);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
  // The throw ends the post but unregisters nobody, so the next post would call a again.
  EXPECT_EQ(bus->listeners().at(GameEvent::OnCoinChange)->size(), 2u);
}

TEST_F(EventManagerTest, AHandlerAddedDuringAPostIsCalledInTheSamePost) {
  Screen& a = MakeScreen("a");
  a.addLate = true;
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  Post();
  // The end of the list is checked anew as the post goes on, so the entry added behind a is still
  // reached.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "a.other"}));
}

TEST_F(EventManagerTest, TheOneArgumentRemoveDropsEveryHandlerAndANewRegistrationReceivesAgain) {
  Screen& a = MakeScreen("a");
  Screen& b = MakeScreen("b");
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  bus->AddListener(GameEvent::OnCoinChange, b.Handler());
  bus->RemoveEvent(GameEvent::OnCoinChange);
  Post();
  EXPECT_TRUE(g_calls.empty());
  // This form drops the event's entry altogether, unlike removing the last handler by name, which
  // leaves an empty list.
  EXPECT_EQ(bus->listeners().count(GameEvent::OnCoinChange), 0u);

  bus->AddListener(GameEvent::OnCoinChange, b.Handler());
  Post();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b"}));
}

TEST_F(EventManagerTest, RemoveRedundanciesDropsOnlyEventsWithEmptyLists) {
  Screen& a = MakeScreen("a");
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  bus->AddListener(GameEvent::OnLevelEnd, a.Handler());
  bus->RemoveEvent(GameEvent::OnLevelEnd, a.Handler());
  // Makes sure the empty list is really there first; without it, the count of 0 after the cleanup
  // would prove nothing.
  ASSERT_EQ(bus->listeners().count(GameEvent::OnLevelEnd), 1u);

  bus->RemoveRedundancies();
  EXPECT_EQ(bus->listeners().count(GameEvent::OnLevelEnd), 0u);
  ASSERT_EQ(bus->listeners().count(GameEvent::OnCoinChange), 1u);
  Post();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventManagerTest, AHandlerWhoseTargetWasDestroyedIsSkippedButStaysRegistered) {
  Screen& a = MakeScreen("a");
  Screen& b = MakeScreen("b");
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  bus->AddListener(GameEvent::OnCoinChange, b.Handler());
  engine::Destroy(a.gameObject());
  // Destroy takes effect as the frame runs, so one passes before the post.
  world.RunFrame(1.0 / 60);

  Post();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b"}));
  // The dead target's registration keeps its place in the list; the post merely passes over it.
  EXPECT_EQ(bus->listeners().at(GameEvent::OnCoinChange)->size(), 2u);
}

TEST(EventManagerSceneTest, AfterAScreenLoadEmptyEventsAreGoneAndOthersUntouched) {
  engine::WorldConfig cfg;
  // The scene named Empty is looked up under this folder of fixtures.
  cfg.assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/frame/fixtures"};
  engine::World world(cfg);
  world.scenes().CreateScene("Boot");
  g_calls.clear();
  EventManager* bus = EventManager::Instance();
  Screen& a = world.CreateObject("a").AddComponent<Screen>();
  a.label = "a";
  // A Single load takes the old scene's objects with it. The listener has to outlive the load, or
  // the last post would skip it.
  engine::MarkPersistent(a.gameObject());
  bus->AddListener(GameEvent::OnCoinChange, a.Handler());
  bus->AddListener(GameEvent::OnLevelWarmup, a.Handler());
  // Leaves OnLevelWarmup with an empty list, the kind of entry the load should clear away.
  bus->RemoveEvent(GameEvent::OnLevelWarmup, a.Handler());

  ASSERT_TRUE(world.scenes().LoadScene("Empty", engine::LoadSceneMode::Single));
  world.RunFrame(1.0 / 60);

  // The test never calls RemoveRedundancies itself, so the cleanup comes from the load. The bus
  // pointer taken before it is still in use here.
  EXPECT_EQ(bus->listeners().count(GameEvent::OnLevelWarmup), 0u);
  ASSERT_EQ(bus->listeners().count(GameEvent::OnCoinChange), 1u);
  bus->PostNotification(GameEvent::OnCoinChange, nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
}
