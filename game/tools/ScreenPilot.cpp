#include "game/tools/ScreenPilot.h"

#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/ChestRoom.h"
#include "game/meta/HomeScene.h"
#include "game/meta/Rate.h"
#include "game/meta/ResultScene.h"
#include "game/meta/RewardSkin.h"
#include "game/meta/ShopButton.h"
#include "game/meta/ShopManager.h"
#include "game/meta/ShopScene.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/run/StartControl.h"

namespace {

// Frames a rewarded ad may take to pay out (the service answers in a later frame) before the
// pilot takes the way without it.
constexpr int AD_ANSWER_FRAMES = 90;

// The shown button under root whose authored click calls component.method, or nullptr: screens
// are found by what their buttons do, not by how they are laid out.
engine::Button* ButtonCalling(engine::GameObject& root, const char* component, const char* method) {
  for (engine::Button* b : root.GetComponentsInChildren<engine::Button>(false)) {
    for (const engine::PersistentCall& call : b->onClick.calls())
      if (call.component == component && call.method == method) return b;
  }
  return nullptr;
}

bool Shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }

// The active T of the World, kept from one frame to the next: the whole tree is searched again
// only once the kept one is gone or inactive (a search per frame would cost more than the frame).
template <class T>
class Kept {
 public:
  T* Get(engine::World& world) {
    T* t = kept_.Get();
    if (!t || !t->isActiveAndEnabled()) {
      t = world.FindObjectOfType<T>();
      kept_ = t;
    }
    return t;
  }

 private:
  engine::Ref<T> kept_;
};

engine::RectTransform* ContinueButtonOf(const HomeScene* home) {
  if (!home || !Shown(home->LoadingScreenStart.Get()) || !Shown(home->Continuebtn.Get())) return nullptr;
  return home->Continuebtn->GetComponent<engine::RectTransform>();
}

// The rating prompt's "later" button when the prompt shows and the button can be tapped.
engine::RectTransform* LaterButtonOf(engine::World& world, const Rate* rate) {
  if (!rate || !Shown(rate->content.Get())) return nullptr;
  engine::Button* later = ButtonCalling(rate->gameObject(), "Rate", "OnLaterClick");
  if (!later) return nullptr;
  auto* rect = later->GetComponent<engine::RectTransform>();
  return rect && ScreenPilot::Reachable(world, *rect) ? rect : nullptr;
}

engine::RectTransform* RectOf(const StartControl* control) {
  return control ? control->GetComponent<engine::RectTransform>() : nullptr;
}

// The profile the screens between runs read, or nullptr with the error said: the pilot stops.
const Profile* LiveProfile(std::string& error) {
  const Profile* profile = Profile::Instance();
  if (!profile) error = "the player's profile is gone";
  return profile;
}

}  // namespace

ScreenPilot::ScreenPilot(engine::HeadlessBackend& backend, Options options) : backend_(backend), options_(options) {}

engine::World& ScreenPilot::world() { return backend_.world(); }

engine::RectTransform* ScreenPilot::StartUpContinueButton(engine::World& world) {
  return ContinueButtonOf(world.FindObjectOfType<HomeScene>());
}

engine::RectTransform* ScreenPilot::RatePromptLaterButton(engine::World& world) {
  return LaterButtonOf(world, world.FindObjectOfType<Rate>());
}

engine::RectTransform* ScreenPilot::StartControlRect(engine::World& world) {
  return RectOf(world.FindObjectOfType<StartControl>());
}

bool ScreenPilot::Reachable(engine::World& world, const engine::RectTransform& rect) {
  if (!rect.gameObject().activeInHierarchy()) return false;
  const engine::Graphic* top = world.ui().TopGraphicAtCenter(rect);
  if (!top) return false;
  for (const engine::GameObject* g = &top->gameObject(); g; g = g->parent())
    if (g == &rect.gameObject()) return true;
  return false;
}

bool ScreenPilot::PassStartUpOverlay(engine::HeadlessBackend& backend, int maxFrames) {
  engine::World& w = backend.world();
  Kept<HomeScene> home;
  Kept<Rate> rate;
  Kept<StartControl> control;
  engine::RectTransform* start = nullptr;
  const bool ready = backend.RunUntil(
      [&] {
        if (engine::RectTransform* button = ContinueButtonOf(home.Get(w))) backend.TapRect(*button);
        // A rating prompt over the start is put off, unanswered (the screen bot answers it
        // between runs).
        if (engine::RectTransform* later = LaterButtonOf(w, rate.Get(w))) backend.TapRect(*later);
        start = RectOf(control.Get(w));
        return start && Reachable(w, *start);
      },
      maxFrames);
  return ready;
}

bool ScreenPilot::Wait(const std::function<bool()>& done) { return Wait(done, options_.maxFramesPerScreen); }

bool ScreenPilot::Wait(const std::function<bool()>& done, int frames) { return backend_.RunUntil(done, frames); }

bool ScreenPilot::TapWhenReady(engine::Button* button, const char* what, std::string& error) {
  engine::Ref<engine::Button> b(button);
  auto ready = [&] {
    engine::Button* now = b.Get();
    if (!now || !now->IsInteractable()) return false;
    const auto* rect = now->GetComponent<engine::RectTransform>();
    return rect && Reachable(world(), *rect);
  };
  if (!b || !Wait(ready)) {
    error = std::string("the ") + what + " could not be tapped";
    return false;
  }
  backend_.TapRect(*b->GetComponent<engine::RectTransform>());
  return true;
}

bool ScreenPilot::PlayBetweenRuns(std::string& error) {
  visited_.clear();
  // The finger that steered the run leaves the screen first, or the first tap would be a drag.
  if (world().input().mouseButton(0)) {
    backend_.PointerUp();
    backend_.RunFrame();
  }
  if (!Wait([&] { return world().FindObjectOfType<ResultScene>() != nullptr; })) {
    error = "the result screen did not open";
    return false;
  }
  visited_.push_back("Result");
  if (!PlayResult(error)) return false;

  // At most a reward skin screen or a chest room follows, then the next run's home screen.
  for (int screen = 0; screen < 3; ++screen) {
    bool next = Wait([&] {
      if (world().FindObjectOfType<RewardSkin>() != nullptr || world().FindObjectOfType<ChestRoom>() != nullptr)
        return true;
      const Gameplay* run = StartControlRect(world()) ? Gameplay::Instance() : nullptr;
      return run && run->CurrentState() == Gameplay::GameState::Init;
    });
    if (!next) {
      error = "no screen followed the " + visited_.back() + " screen";
      return false;
    }
    if (world().FindObjectOfType<RewardSkin>()) {
      visited_.push_back("RewardSkin");
      if (!PlayRewardSkin(error)) return false;
    } else if (world().FindObjectOfType<ChestRoom>()) {
      visited_.push_back("ChestRoom");
      if (!PlayChestRoom(error)) return false;
    } else {
      return PlayHome(error);
    }
  }
  error = "too many screens after the " + visited_.front() + " screen";
  return false;
}

bool ScreenPilot::WaitForStartControl(std::string& error) {
  if (Wait([&] {
        engine::RectTransform* start = StartControlRect(world());
        return start && Reachable(world(), *start);
      }))
    return true;
  error = "the next run's start control could not be reached";
  return false;
}

bool ScreenPilot::PlayHome(std::string& error) {
  // The rating prompt lies over the home screen's buttons: it is answered first.
  if (Rate* rate = world().FindObjectOfType<Rate>(); rate && Shown(rate->content.Get())) {
    engine::Ref<Rate> prompt(rate);
    engine::GameObject* stars = rate->starGroup.Get();
    if (!stars || stars->childCount() == 0) {
      error = "the rating prompt has no stars";
      return false;
    }
    engine::Button* last = stars->child(stars->childCount() - 1).GetComponent<engine::Button>();
    if (!TapWhenReady(last, "rating prompt's last star", error) ||
        !TapWhenReady(ButtonCalling(rate->gameObject(), "Rate", "OnRateClick"), "rating prompt's rate button", error))
      return false;
    if (prompt && prompt->gameObject().activeInHierarchy()) {
      error = "the rating prompt did not go after rating";
      return false;
    }
  }
  if (!WaitForStartControl(error)) return false;

  // With the price of a skin and a skin left to buy, a visit to the shop.
  // Without the skin records there is nothing to buy.
  ShopManager* shop = ShopManager::Instance();
  ShopButton* button = world().FindObjectOfType<ShopButton>();
  if (!button) return true;
  const Profile* profile = LiveProfile(error);
  if (!profile) return false;
  if (!shop || profile->Coins() < ShopManager::UNLOCK_RANDOM_PRICE || shop->IsFullSkin()) return true;
  if (!TapWhenReady(button->GetComponent<engine::Button>(), "home screen's shop button", error)) return false;
  if (!Wait([&] { return world().FindObjectOfType<ShopScene>() != nullptr; })) {
    error = "the shop did not open";
    return false;
  }
  visited_.push_back("Shop");
  engine::Ref<ShopScene> s(world().FindObjectOfType<ShopScene>());
  const int coins = profile->Coins();
  if (!TapWhenReady(s->unlockButton.Get(), "shop's unlock button", error)) return false;
  profile = LiveProfile(error);
  if (!profile) return false;
  if (profile->Coins() != coins - ShopManager::UNLOCK_RANDOM_PRICE) {
    error = "a tap on the shop's unlock button bought nothing";
    return false;
  }
  if (!TapWhenReady(ButtonCalling(s->gameObject(), "ShopScene", "Close"), "shop's close control", error)) return false;
  if (!Wait([&] { return !s.Get(); })) {
    error = "the shop did not close";
    return false;
  }
  return WaitForStartControl(error);
}

bool ScreenPilot::PlayResult(std::string& error) {
  engine::Ref<ResultScene> r(world().FindObjectOfType<ResultScene>());
  auto gone = [&] { return !r.Get(); };
  const bool won = Shown(r->winGroup.Get());
  if (options_.watchAds) {
    engine::Button* ad =
        won ? r->xGemButton.Get() : ButtonCalling(r->gameObject(), "ResultScene", "OnSkipLevelClicked");
    if (ad && TapWhenReady(ad, "result screen's ad button", error)) {
      // Once the reward is granted the screen leaves by itself (after the gem flight when won).
      Wait([&] { return !r.Get() || r->leaving(); }, AD_ANSWER_FRAMES);
      if (!r.Get() || r->leaving()) {
        if (Wait(gone)) return true;
        error = "the result screen did not leave after its rewarded ad";
        return false;
      }
    }
    error.clear();
  }
  engine::Button* plain = won ? r->gemButton.Get() : ButtonCalling(r->gameObject(), "ResultScene", "OnReplayClicked");
  if (!TapWhenReady(plain, won ? "result screen's plain-gems button" : "result screen's replay button", error))
    return false;
  if (!Wait(gone)) {
    error = "the result screen did not leave";
    return false;
  }
  return true;
}

bool ScreenPilot::PlayRewardSkin(std::string& error) {
  engine::Ref<RewardSkin> s(world().FindObjectOfType<RewardSkin>());
  auto gone = [&] { return !s.Get(); };
  if (options_.watchAds) {
    if (TapWhenReady(ButtonCalling(s->gameObject(), "RewardSkin", "OnClaimClick"), "claim button", error) &&
        Wait(gone, AD_ANSWER_FRAMES))
      return true;
    error.clear();
  }
  if (!TapWhenReady(ButtonCalling(s->gameObject(), "RewardSkin", "OnSkipClick"), "reward skin screen's skip button",
                    error))
    return false;
  if (!Wait(gone)) {
    error = "the reward skin screen did not leave";
    return false;
  }
  return true;
}

bool ScreenPilot::PlayChestRoom(std::string& error) {
  engine::Ref<ChestRoom> room(world().FindObjectOfType<ChestRoom>());
  // One closed chest per key, in the order they lie.
  for (size_t i = 0; room && i < room->chests.size(); ++i) {
    const Profile* profile = LiveProfile(error);
    if (!profile) return false;
    if (profile->KeyAmount() <= 0) break;
    ChestItemView* chest = room->chests[i].Get();
    engine::GameObject* closed = chest ? chest->chest() : nullptr;
    if (!Shown(closed)) continue;
    const int keys = profile->KeyAmount();
    backend_.TapRect(*closed->GetComponent<engine::RectTransform>());
    profile = LiveProfile(error);
    if (!profile) return false;
    if (profile->KeyAmount() != keys - 1) {
      error = "a tap on a closed chest did not open it";
      return false;
    }
  }
  if (!room || !TapWhenReady(room->closeButton.Get(), "chest room's close button", error)) return false;
  if (!Wait([&] { return !room.Get(); })) {
    error = "the chest room did not close";
    return false;
  }
  return true;
}
