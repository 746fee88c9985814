/*
 * Checks the state machine by registering states that write their calls into a shared log. A
 * change of state looks up the key, lets the old state exit while its key is still current, makes
 * the new key current, enters the new state with the configured owner, and logs a warning last.
 * The tests compare the whole log, so a missing, extra or misplaced call shows up. The final test
 * covers GameStateBase, which keeps the owner it is entered with if that has the expected type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/frame/GameStateBase.h"
#include "game/frame/StateManager.h"

namespace {

// Pause is deliberately left unregistered by the fixture, as the key for the failure test.
enum class RunKey { Init, Play, Pause, Win };
enum class OtherKey { First };

}  // namespace

// The names follow the order of the enumerators; they reach the key's name(), the error text and
// the warning, so a new enumerator needs its name in the same place.
ENGINE_ENUM_NAMES(RunKey, "Init", "Play", "Pause", "Win")
ENGINE_ENUM_NAMES(OtherKey, "First")

namespace {

// Empty because the tests compare its address and nothing else.
struct Owner {};

// Notes in each call which key is current, besides logging the call, so the tests can see at what
// point of a change the key switches.
struct Recording : State {
  Recording(std::string n, std::vector<std::string>& log, StateManager& m) : name(std::move(n)), log(log), machine(m) {}
  void Enter(const std::any& data) override {
    // The pointer form of any_cast gives null for another type instead of throwing. The any holds
    // an Owner*, so the result is an Owner** and takes one more dereference.
    auto* o = std::any_cast<Owner*>(&data);
    enteredWith = o ? *o : nullptr;
    keyInEnter = machine.CurrentStateKey() ? machine.CurrentStateKey()->name() : "none";
    // Asks during Enter whether the warning is out already. Without a capture the answer stays
    // false, so a test has to set one for this to mean something.
    warnedBeforeEnterEnded = capture && capture->Has(engine::LogLevel::Warning, "Change state to: " + name);
    log.push_back(name + ".Enter");
  }
  void Exit() override {
    keyInExit = machine.CurrentStateKey() ? machine.CurrentStateKey()->name() : "none";
    log.push_back(name + ".Exit");
  }
  void Execute() override { log.push_back(name + ".Execute"); }

  std::string name;
  // A reference, so the log has to outlive the state.
  std::vector<std::string>& log;
  StateManager& machine;
  Owner* enteredWith = nullptr;
  std::string keyInEnter;
  std::string keyInExit;
  engine::LogCapture* capture = nullptr;
  bool warnedBeforeEnterEnded = false;
};

class StateManagerTest : public ::testing::Test {
 protected:
  StateManagerTest() {
    machine.Configure(&owner);
    for (auto [key, name] : {std::pair{RunKey::Init, "Init"}, {RunKey::Play, "Play"}, {RunKey::Win, "Win"}})
      states.push_back(
          static_cast<Recording*>(&machine.AddState(key, std::make_unique<Recording>(name, log, machine))));
  }
  // Follows the order of registration: Init 0, Play 1, Win 2. Any other key falls through to 2, so
  // asking for Pause would answer the Win state.
  Recording& StateOf(RunKey k) { return *states[k == RunKey::Init ? 0 : k == RunKey::Play ? 1 : 2]; }

  engine::World world;
  Owner owner;
  // Declared before the machine, so it is destroyed after the machine and the states it owns,
  // which refer to this log.
  std::vector<std::string> log;
  StateManager machine;
  // Plain pointers into the machine, which owns the states; the downcast that fills them holds
  // because each state was just made as a Recording.
  std::vector<Recording*> states;
};

}  // namespace

TEST_F(StateManagerTest, BeforeTheFirstChangeThereIsNoStateAndUpdateDoesNothing) {
  EXPECT_FALSE(machine.CurrentStateKey().has_value());
  EXPECT_EQ(machine.CurrentState(), nullptr);
  machine.UpdateExecute();
  EXPECT_TRUE(log.empty());
}

TEST_F(StateManagerTest, TheFirstChangeExitsNothingAndEntersWithTheOwner) {
  machine.ChangeState(RunKey::Init);
  EXPECT_EQ(log, (std::vector<std::string>{"Init.Enter"}));
  EXPECT_EQ(StateOf(RunKey::Init).enteredWith, &owner);
  EXPECT_EQ(machine.CurrentState(), &StateOf(RunKey::Init));
  EXPECT_TRUE(machine.CurrentStateKey() == RunKey::Init);

  machine.UpdateExecute();
  EXPECT_EQ(log.back(), "Init.Execute");
}

TEST_F(StateManagerTest, ChangingToTheCurrentKeyLeavesAndEntersTheSameState) {
  machine.ChangeState(RunKey::Play);
  machine.ChangeState(RunKey::Play);
  // The same key is not a shortcut: the state is left and entered again, which restarts it.
  EXPECT_EQ(log, (std::vector<std::string>{"Play.Enter", "Play.Exit", "Play.Enter"}));
}

TEST_F(StateManagerTest, AnUnregisteredKeyFailsWithItsNameAndChangesNothing) {
  machine.ChangeState(RunKey::Play);
  try {
    machine.ChangeState(RunKey::Pause);
    FAIL() << "expected StateError";
  } catch (const StateError& e) {
    // Compared character for character, so the text has to change here together with the one in
    // StateManager.
    EXPECT_STREQ(e.what(), "State Pause selectionMode exist in state stack");
  }
  EXPECT_TRUE(machine.CurrentStateKey() == RunKey::Play);
  EXPECT_EQ(machine.CurrentState(), &StateOf(RunKey::Play));
  // No "Play.Exit" in the log: the key is looked up before the current state is left, so a failed
  // change does not strand the machine between states.
  EXPECT_EQ(log, (std::vector<std::string>{"Play.Enter"}));
}

TEST_F(StateManagerTest, ExitSeesTheOldKeyEnterTheNewOneAndTheWarningIsLoggedAfterEnter) {
  engine::LogCapture cap;
  StateOf(RunKey::Win).capture = &cap;
  machine.ChangeState(RunKey::Play);
  machine.ChangeState(RunKey::Win);
  EXPECT_EQ(StateOf(RunKey::Play).keyInExit, "Play");
  EXPECT_EQ(StateOf(RunKey::Win).keyInEnter, "Win");
  // False during Enter and counted once afterwards, which together place the warning after Enter.
  EXPECT_FALSE(StateOf(RunKey::Win).warnedBeforeEnterEnded);
  EXPECT_EQ(cap.Count(engine::LogLevel::Warning, "Change state to: Win"), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Play.Enter", "Play.Exit", "Win.Enter"}));
}

TEST_F(StateManagerTest, KeysOfDifferentEnumerationsWithTheSameValueAreDifferentKeys) {
  // OtherKey::First and RunKey::Init are both 0.
  EXPECT_THROW(machine.ChangeState(OtherKey::First), StateError);
  machine.AddState(OtherKey::First, std::make_unique<Recording>("First", log, machine));
  machine.ChangeState(OtherKey::First);
  EXPECT_EQ(log, (std::vector<std::string>{"First.Enter"}));
  // Compares the type of the enumeration as well as the value, since by value alone 0 would equal
  // 0.
  EXPECT_FALSE(machine.CurrentStateKey() == RunKey::Init);
}

TEST_F(StateManagerTest, RegisteringAKeyTwiceIsRefused) {
  EXPECT_THROW(machine.AddState(RunKey::Play, std::make_unique<Recording>("Again", log, machine)), StateError);
  // Logs "Play.Enter" and not "Again.Enter", so the refused registration has not replaced the
  // first state.
  machine.ChangeState(RunKey::Play);
  EXPECT_EQ(log, (std::vector<std::string>{"Play.Enter"}));
}

TEST(GameStateBaseTest, EnterKeepsARunControllerOwnerAndForgetsAnyOther) {
  // Overrides Exit and Execute but leaves Enter alone, since the inherited Enter is what is
  // tested.
  struct Probe : GameStateBase {
    void Exit() override {}
    void Execute() override {}
  } state;
  int storage = 0;
  auto* controller = reinterpret_cast<Gameplay*>(&storage);  // only compared, never used
  state.Enter(std::any(controller));
  EXPECT_EQ(state.game, controller);
  // The same address as before, but held as an int*: the stored type decides, not the pointer's
  // value, and the earlier owner is cleared.
  state.Enter(std::any(&storage));
  EXPECT_EQ(state.game, nullptr);
}
