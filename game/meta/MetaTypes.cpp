/*
 * Enters the menu side of the game into the engine's registry: component types, two settings
 * assets, and the handlers that can be called by name. One function does it all in a single pass,
 * and the one thing it sets up besides registry entries is the provider through which the blob
 * reaches the shop as its skin source. Where a type has handlers, they follow directly after the
 * type's own entry under the same type name. The types do their work elsewhere; nothing here
 * creates a screen or runs per frame.
 */
#include "game/meta/MetaTypes.h"

#include "engine/io/Registry.h"
#include "game/meta/ChestItemView.h"
#include "game/meta/ChestRoom.h"
#include "game/meta/CollectAnimation.h"
#include "game/meta/DesktopControls.h"
#include "game/meta/GlobalCoin.h"
#include "game/meta/HomeScene.h"
#include "game/meta/MusicPlayer.h"
#include "game/meta/ProfileUI.h"
#include "game/meta/Rate.h"
#include "game/meta/RateSetting.h"
#include "game/meta/ResultScene.h"
#include "game/meta/RewardSkin.h"
#include "game/meta/ScreenModelCamera.h"
#include "game/meta/ScreenShortcuts.h"
#include "game/meta/SettingsScene.h"
#include "game/meta/ShopButton.h"
#include "game/meta/ShopData.h"
#include "game/meta/ShopItemView.h"
#include "game/meta/ShopManager.h"
#include "game/meta/ShopScene.h"

// The strings are separate from the C++ identifiers: renaming a class or method changes the member
// pointer but leaves its string as it was, so a rename has to consider both. The type name is also
// repeated in each method entry and must match the one given to RegisterComponent.
void RegisterMetaTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterAsset<ShopData>("ShopData");
  // The provider below hands out ShopManager::Instance() as a SkinSource*, which compiles only
  // while ShopManager converts to that type. Its lambda captures nothing and asks for the instance
  // when called, so it holds no pointer taken at registration time.
  r.RegisterComponent<ShopManager>("ShopManager");
  // The blob (game/player) takes the equipped skin from the shop.
  Provider<SkinSource>::Install([]() -> SkinSource* { return ShopManager::Instance(); });
  r.RegisterComponent<GlobalCoin>("GlobalCoin");

  // The screens between runs and their pieces.
  r.RegisterComponent<HomeScene>("HomeScene");
  r.RegisterMethod<HomeScene>("HomeScene", "Continue", &HomeScene::Continue);
  r.RegisterMethod<HomeScene>("HomeScene", "OnNoAds", &HomeScene::OnNoAds);
  r.RegisterMethod<HomeScene>("HomeScene", "OpenSettings", &HomeScene::OpenSettings);
  r.RegisterComponent<ProfileUI>("ProfileUI");
  // OnEnable merely subscribes the panel, so calling this handler is the way to fill it at once
  // instead of at the next coin change.
  r.RegisterMethod<ProfileUI>("ProfileUI", "OnShow", &ProfileUI::OnShow);
  r.RegisterComponent<ResultScene>("ResultScene");
  // Of ResultScene's handlers, the five that answer a button are entered here. OnXGemRewarded and
  // OnSkipRewarded are not, since the rewarded-ad callback reaches them through a member pointer,
  // not by name.
  r.RegisterMethod<ResultScene>("ResultScene", "OnXGemClicked", &ResultScene::OnXGemClicked);
  r.RegisterMethod<ResultScene>("ResultScene", "OnCloseClicked", &ResultScene::OnCloseClicked);
  r.RegisterMethod<ResultScene>("ResultScene", "OnClicked2", &ResultScene::OnClicked2);
  r.RegisterMethod<ResultScene>("ResultScene", "OnReplayClicked", &ResultScene::OnReplayClicked);
  r.RegisterMethod<ResultScene>("ResultScene", "OnSkipLevelClicked", &ResultScene::OnSkipLevelClicked);
  // No method is entered for this one: ResultScene holds a reference to it and calls Collect
  // directly.
  r.RegisterComponent<CollectAnimation>("CollectAnimation");
  r.RegisterComponent<RewardSkin>("RewardSkin");
  r.RegisterMethod<RewardSkin>("RewardSkin", "OnClaimClick", &RewardSkin::OnClaimClick);
  r.RegisterMethod<RewardSkin>("RewardSkin", "OnSkipClick", &RewardSkin::OnSkipClick);
  r.RegisterComponent<ChestItemView>("ChestItemView");
  r.RegisterComponent<ChestRoom>("ChestRoom");
  r.RegisterMethod<ChestRoom>("ChestRoom", "Get3Key", &ChestRoom::Get3Key);
  r.RegisterMethod<ChestRoom>("ChestRoom", "Close", &ChestRoom::Close);
  r.RegisterComponent<ScreenModelCamera>("ScreenModelCamera");
  r.RegisterComponent<ShopScene>("ShopScene");
  r.RegisterMethod<ShopScene>("ShopScene", "UnlockRandom", &ShopScene::UnlockRandom);
  r.RegisterMethod<ShopScene>("ShopScene", "GetCoin", &ShopScene::GetCoin);
  r.RegisterMethod<ShopScene>("ShopScene", "Close", &ShopScene::Close);
  r.RegisterMethod<ShopScene>("ShopScene", "PreviousPage", &ShopScene::PreviousPage);
  r.RegisterMethod<ShopScene>("ShopScene", "NextPage", &ShopScene::NextPage);
  r.RegisterComponent<ShopItemView>("ShopItemView");
  r.RegisterMethod<ShopItemView>("ShopItemView", "OnClick", &ShopItemView::OnClick);
  r.RegisterComponent<ShopButton>("ShopButton");
  r.RegisterMethod<ShopButton>("ShopButton", "OpenShop", &ShopButton::OpenShop);
  // This string names the type. RateSetting::OpenStorePage loads an asset spelled the same way,
  // but through its own literal, so changing one does not change the other.
  r.RegisterAsset<RateSetting>("RateSetting");
  r.RegisterComponent<Rate>("Rate");
  // Unlike Rate's other two handlers this one takes an int, the 0-based star index, so whatever
  // calls it by name has to supply that number.
  r.RegisterMethod<Rate>("Rate", "OnStarClick", &Rate::OnStarClick);
  r.RegisterMethod<Rate>("Rate", "OnRateClick", &Rate::OnRateClick);
  r.RegisterMethod<Rate>("Rate", "OnLaterClick", &Rate::OnLaterClick);

  // The desktop's settings screen, keys and gamepad, and music.
  r.RegisterComponent<SettingToggle>("SettingToggle");
  r.RegisterComponent<SettingsScene>("SettingsScene");
  r.RegisterMethod<SettingsScene>("SettingsScene", "ToggleSound", &SettingsScene::ToggleSound);
  r.RegisterMethod<SettingsScene>("SettingsScene", "ToggleMusic", &SettingsScene::ToggleMusic);
  r.RegisterMethod<SettingsScene>("SettingsScene", "ToggleVibrate", &SettingsScene::ToggleVibrate);
  r.RegisterMethod<SettingsScene>("SettingsScene", "ToggleFullScreen", &SettingsScene::ToggleFullScreen);
  r.RegisterMethod<SettingsScene>("SettingsScene", "AskReset", &SettingsScene::AskReset);
  r.RegisterMethod<SettingsScene>("SettingsScene", "CancelReset", &SettingsScene::CancelReset);
  r.RegisterMethod<SettingsScene>("SettingsScene", "ConfirmReset", &SettingsScene::ConfirmReset);
  r.RegisterMethod<SettingsScene>("SettingsScene", "Close", &SettingsScene::Close);
  r.RegisterComponent<ScreenShortcuts>("ScreenShortcuts");
  r.RegisterComponent<DesktopControls>("DesktopControls");
  // The player needs no handler: its Update compares the settings and the run with what is playing
  // on every frame.
  r.RegisterComponent<MusicPlayer>("MusicPlayer");
}
