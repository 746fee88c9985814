/*
 * Drives the home screen shown before a run. The first one created in a World plays a timed
 * start-up overlay, which Continue removes; a counter kept per World makes later ones skip it.
 * OnEnable fills in the gem and level texts and follows gem changes until OnDisable. Update
 * meanwhile waits for the first press outside the interface and logs it once.
 */
#include "game/meta/HomeScene.h"

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/frame/SceneMaster.h"
#include "game/meta/CoinText.h"
#include "game/meta/LiveEventBus.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/run/StartControl.h"
#include "game/services/Ads.h"
#include "game/services/RemoteAnalytics.h"

// Kept per World, not in the scene object, so the value outlives a reload of this scene.
int HomeScene::num() { return engine::World::Current().Statics<HomeSceneStatics>().num; }

void HomeScene::SetNum(int value) { engine::World::Current().Statics<HomeSceneStatics>().num = value; }

void HomeScene::Awake() {
  // Non-zero means the start-up sequence was already begun in this World, so the overlay is put
  // away at once.
  if (num() != 0) {
    if (engine::GameObject* overlay = LoadingScreenStart.Get()) overlay->SetActive(false);
    return;
  }
  if (engine::GameObject* overlay = LoadingScreenStart.Get()) overlay->SetActive(true);
  // Set when the sequence begins, not when it ends: a home screen created in the middle of it will
  // not start another.
  SetNum(1);
  SetLoadingText("LOADING RESOURCES");
  StartCoroutine(StartUpSequence());
}

// Status texts only: nothing is loaded or checked here. The two interstitial loads are made just
// before their steps' texts; the waits add up to 6.0 s of game time.
engine::Task HomeScene::StartUpSequence() {
  co_await engine::WaitForSeconds{0.6f};
  SetLoadingText("GETTING RESOURCES");
  co_await engine::WaitForSeconds{1.0f};
  SetLoadingText("CHECKING REQUIRED FILES");
  co_await engine::WaitForSeconds{0.7f};
  SetLoadingText("VERIFYING FILES");
  co_await engine::WaitForSeconds{0.3f};
  // Reached after 0.6 + 1.0 + 0.7 + 0.3 = 2.6 s.
  if (Ads* ads = Ads::Instance()) ads->LoadInterstitial();
  SetLoadingText("WINTER MODE UNLOCKING");
  co_await engine::WaitForSeconds{0.5f};
  SetLoadingText("MODE UNLOCKED");
  co_await engine::WaitForSeconds{0.4f};
  SetLoadingText("SKIN UNLOCKING");
  co_await engine::WaitForSeconds{1.5f};
  // Reached 2.4 s after the first load, at 5.0 s.
  if (Ads* ads = Ads::Instance()) ads->LoadInterstitial();
  SetLoadingText("SKIN UNLOCKED");
  co_await engine::WaitForSeconds{1.0f};
  SetLoadingText("TAP TO CONTINUE");
  // The last step: the sequence ends here, and the overlay stays up until Continue hides it.
  if (engine::GameObject* button = Continuebtn.Get()) button->SetActive(true);
}

void HomeScene::SetLoadingText(const char* text) {
  if (engine::Text* t = Loadingtxt.Get()) t->SetText(text);
}

void HomeScene::Continue() {
  // The overlay is hidden whether or not an ad is ready, so the player is not held up without one.
  if (Ads* ads = Ads::Instance()) ads->ShowInterstitialIfReady();
  if (engine::GameObject* overlay = LoadingScreenStart.Get()) overlay->SetActive(false);
}

void HomeScene::OnNoAds() {}

void HomeScene::OpenSettings() {
  if (SceneMaster* scenes = SceneMaster::Instance()) scenes->OpenScene(SceneID::Settings);
}

void HomeScene::OnEnable() {
  if (EventManager* bus = EventManager::Instance())
    bus->AddListener(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &HomeScene::OnCoinChange));
  // When CannotPlay() returns a text, it replaces both hints: the tap label is hidden and the drag
  // label carries the message.
  if (const Gameplay* game = Gameplay::Instance(); game && !game->CannotPlay().empty()) {
    if (engine::Text* t = tapLabel.Get()) t->gameObject().SetActive(false);
    if (engine::Text* t = dragLabel.Get()) {
      t->SetText(game->CannotPlay());
      // Alone in the hint's panel: in its middle.
      if (auto* rect = t->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(engine::Vec2(0, 0));
    }
  }
  // Without the profile the texts keep their authored values.
  const Profile* profile = Profile::Instance();
  if (!profile) return;
  // Read here as well as in OnCoinChange, since changes made while the screen was hidden were not
  // received.
  if (engine::Text* t = globalGemText.Get()) t->SetText(std::to_string(profile->Coins()));
  if (engine::Text* t = levelText.Get()) t->SetText("LEVEL " + std::to_string(profile->Level()));
}

void HomeScene::OnDisable() {
  if (EventManager* bus = LiveEventBus())
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &HomeScene::OnCoinChange));
}

void HomeScene::OnCoinChange(GameEvent, engine::Component*, const std::any&) { ShowCoins(globalGemText.Get()); }

namespace {

// The start control covers the open scene: a press on it is a press on the scene (it is the
// press that starts the run), not on the screen's buttons.
bool OverStartControlOnly(engine::EventSystem& ui, engine::Vec2 point) {
  const std::vector<engine::Graphic*> hits = ui.RaycastAll(point);
  // Only the first hit counts, so a button listed ahead of the start control makes this a press on
  // the interface. The parent search also accepts graphics nested under the control. The empty
  // check has to come first, as front() needs an element.
  return !hits.empty() && hits.front()->gameObject().GetComponentInParent<StartControl>() != nullptr;
}

}  // namespace

bool HomeScene::PressedOutsideInterface() {
  engine::EventSystem& ui = engine::EventSystem::current();
  // While a finger is down it alone decides, and the mouse is not consulted.
  if (engine::Input::touchCount() > 0) {
    const engine::Touch touch = engine::Input::GetTouch(0);
    // The finger's id is passed so that the interface is asked about this touch and not about the
    // mouse pointer. Further fingers are ignored.
    return !ui.IsPointerOverGameObject(touch.fingerId) || OverStartControlOnly(ui, touch.position);
  }
  // True for as long as the button is held, not just on the first frame; clicked_ in Update keeps
  // that from being logged repeatedly.
  if (!engine::Input::GetMouseButton(0)) return false;
  return !ui.IsPointerOverGameObject() || OverStartControlOnly(ui, engine::Input::mousePosition());
}

void HomeScene::Update() {
  // clicked_ is tested first, which also spares the interface raycasts once the press has been
  // seen.
  if (clicked_ || !PressedOutsideInterface()) return;
  // At level 7 the event is named TapClick_Level_7.
  if (const Profile* profile = Profile::Instance())
    RemoteAnalytics::LogEventNoParam("TapClick_Level_" + std::to_string(profile->Level()));
  // Set even without a profile, so a press that could not be logged is not logged later.
  clicked_ = true;
}

void HomeScene::Reflect(engine::Reflector& r) {
  Scene::Reflect(r);
  Field(r, "levelText", levelText);
  Field(r, "globalGemText", globalGemText);
  Field(r, "tapLabel", tapLabel);
  Field(r, "dragLabel", dragLabel);
  Field(r, "LoadingScreenStart", LoadingScreenStart);
  Field(r, "Loadingtxt", Loadingtxt);
  Field(r, "Continuebtn", Continuebtn);
}
