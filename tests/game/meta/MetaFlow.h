// The meta tests' game: headless, plain test levels (fixtures/Run, a straight road with nothing
// on it) in front of the game's own assets and screens; the start-up screen loaded. Helpers act
// as a player does, through the input: they tap the screens' buttons where they are drawn.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "MetaTestWorld.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/RecordingAdService.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingToast.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/ChestRoom.h"
#include "game/meta/HomeScene.h"
#include "game/meta/ResultScene.h"
#include "game/meta/RewardSkin.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/run/StartControl.h"
#include "game/services/Ads.h"
#include "tests/support/Recorded.h"

namespace metatest {

inline const std::string kRunLevels = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/meta/fixtures/Run";

inline engine::WorldConfig RunConfig(uint64_t seed = 1, const std::string& dataDir = "") {
  engine::WorldConfig cfg = GameAssets(dataDir);
  cfg.seed = seed;
  cfg.assetRoots.insert(cfg.assetRoots.begin(), kRunLevels);
  return cfg;
}

constexpr int kSecond = 60;  // frames

struct MetaGame {
  engine::World world;
  engine::HeadlessBackend backend{world};

  // dataDir: where the records are saved (a restart on the same folder finds them); empty: a
  // temporary profile.
  explicit MetaGame(uint64_t seed = 1, const std::string& dataDir = "") : world(RunConfig(seed, dataDir)) {
    world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);
  }

  Profile& profile() { return *Profile::Instance(); }
  engine::RecordingAdService& ads() { return recorded::Ads(world); }
  engine::RecordingAnalytics& remote() { return recorded::RemoteAnalytics(world); }
  engine::RecordingToast& toast() { return recorded::Toast(world); }
  const std::string& RewardedUnit() { return Ads::Instance()->Setting().RewardedAdUnitId; }
  // No rewarded ad can be had: none is ready and loads fail.
  void NoRewardedAds() {
    ads().behaviour.loadsSucceed = false;
    ads().SetReady(engine::AdKind::Rewarded, RewardedUnit(), false);
  }

  bool Loaded(const std::string& screen) { return world.scenes().GetSceneByName(screen) != nullptr; }
  template <class T>
  T* Find() {
    return world.FindObjectOfType<T>();
  }
  // Runs frames until T is live (up to seconds); answers it or nullptr.
  template <class T>
  T* WaitFor(double seconds = 5) {
    T* found = nullptr;
    backend.RunUntil([&] { return (found = Find<T>()) != nullptr; }, static_cast<int>(seconds * kSecond));
    return found;
  }
  bool WaitUntil(const std::function<bool()>& done, double seconds) {
    return backend.RunUntil(done, static_cast<int>(seconds * kSecond));
  }

  // A player's tap on the object of c (or on obj); true when the tap reached it.
  bool Tap(const engine::GameObject* obj) {
    if (!obj || !obj->activeInHierarchy()) return false;
    const auto* rect = obj->GetComponent<engine::RectTransform>();
    return rect && backend.TapRect(*rect);
  }
  bool Tap(const engine::Component* c) { return c && Tap(&c->gameObject()); }

  // On the first home screen of the World: waits for the start-up overlay's continue button and
  // taps it. Nothing when the overlay is not up.
  bool PassStartUpOverlay() {
    HomeScene* home = WaitFor<HomeScene>();
    if (!home) return false;
    engine::GameObject* overlay = home->LoadingScreenStart.Get();
    if (!overlay || !overlay->activeInHierarchy()) return true;
    if (!WaitUntil([&] { return home->Continuebtn && home->Continuebtn->activeInHierarchy(); }, 7)) return false;
    return Tap(home->Continuebtn.Get()) && !overlay->activeInHierarchy();
  }

  // Waits for the home screen, passes the overlay and taps the start control: the run plays.
  bool StartRun() {
    if (!PassStartUpOverlay()) return false;
    StartControl* start = WaitFor<StartControl>();
    return start && Tap(start) && Gameplay::Instance() && Gameplay::Instance()->IsPlaying();
  }

  Gameplay& game() { return *Gameplay::Instance(); }

  // Ends the running run as lost with `earned` gems; answers the result screen once it shows.
  ResultScene* LoseRun(int earned) {
    game().SetEarnedGem(earned);
    game().Lose();
    return WaitFor<ResultScene>();
  }
  // Ends the running run as won through the finish landing; the run's earnings are then set to
  // `earned` (the landing adds the size reward first). Answers the result screen once it shows.
  ResultScene* WinRun(int earned) {
    game().Land();
    ResultScene* result = WaitFor<ResultScene>(10);
    if (result) game().SetEarnedGem(earned);
    return result;
  }
  // The result screen's late buttons have popped in.
  void WaitForPopIns() { backend.RunSeconds(2.3); }

  // Plays a run to a win and leaves its result screen with the plain gems (NO THANKS); answers
  // whether the result screen went.
  bool WinAndLeaveResult(int earned = 0) {
    if (!StartRun()) return false;
    ResultScene* result = WinRun(earned);
    if (!result) return false;
    WaitForPopIns();
    return Tap(result->gemButton.Get()) && WaitUntil([&] { return !Loaded("Result"); }, 2);
  }
  // With the skin progress one result short of full: the reward skin screen, once it shows.
  RewardSkin* ReachRewardSkin() {
    profile().SetSkinProgress(5.0f / 6.0f);
    return WinAndLeaveResult() ? WaitFor<RewardSkin>(2) : nullptr;
  }
  // With `keys` keys (3 or more): the chest room, once it shows.
  ChestRoom* ReachChestRoom(int keys = 3) {
    profile().SetKeyAmount(keys);
    return WinAndLeaveResult() ? WaitFor<ChestRoom>(2) : nullptr;
  }

  // Destroys T's manager as the app's quitting does; from the next frame T::Instance() answers
  // none. True when it did.
  template <class T>
  bool ShutDown() {
    T* manager = T::Instance();
    if (!manager) return false;
    engine::Destroy(manager->gameObject());
    backend.RunFrame();
    return T::Instance() == nullptr;
  }

  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
};

}  // namespace metatest
