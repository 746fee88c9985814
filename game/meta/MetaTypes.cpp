#include "game/meta/MetaTypes.h"

#include "engine/io/Registry.h"
#include "game/meta/ChestItemView.h"
#include "game/meta/ChestRoom.h"
#include "game/meta/CollectAnimation.h"
#include "game/meta/GlobalCoin.h"
#include "game/meta/HomeScene.h"
#include "game/meta/ProfileUI.h"
#include "game/meta/ResultScene.h"
#include "game/meta/RewardSkin.h"
#include "game/meta/ScreenModelCamera.h"
#include "game/meta/ShopData.h"
#include "game/meta/ShopManager.h"

void RegisterMetaTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterAsset<ShopData>("ShopData");
  r.RegisterComponent<ShopManager>("ShopManager");
  r.RegisterComponent<GlobalCoin>("GlobalCoin");

  // The screens between runs and their pieces.
  r.RegisterComponent<HomeScene>("HomeScene");
  r.RegisterMethod<HomeScene>("HomeScene", "Continue", &HomeScene::Continue);
  r.RegisterMethod<HomeScene>("HomeScene", "OnNoAds", &HomeScene::OnNoAds);
  r.RegisterComponent<ProfileUI>("ProfileUI");
  r.RegisterMethod<ProfileUI>("ProfileUI", "OnShow", &ProfileUI::OnShow);
  r.RegisterComponent<ResultScene>("ResultScene");
  r.RegisterMethod<ResultScene>("ResultScene", "OnXGemClicked", &ResultScene::OnXGemClicked);
  r.RegisterMethod<ResultScene>("ResultScene", "OnCloseClicked", &ResultScene::OnCloseClicked);
  r.RegisterMethod<ResultScene>("ResultScene", "OnClicked2", &ResultScene::OnClicked2);
  r.RegisterMethod<ResultScene>("ResultScene", "OnReplayClicked", &ResultScene::OnReplayClicked);
  r.RegisterMethod<ResultScene>("ResultScene", "OnSkipLevelClicked", &ResultScene::OnSkipLevelClicked);
  r.RegisterComponent<CollectAnimation>("CollectAnimation");
  r.RegisterComponent<RewardSkin>("RewardSkin");
  r.RegisterMethod<RewardSkin>("RewardSkin", "OnClaimClick", &RewardSkin::OnClaimClick);
  r.RegisterMethod<RewardSkin>("RewardSkin", "OnSkipClick", &RewardSkin::OnSkipClick);
  r.RegisterComponent<ChestItemView>("ChestItemView");
  r.RegisterComponent<ChestRoom>("ChestRoom");
  r.RegisterMethod<ChestRoom>("ChestRoom", "Get3Key", &ChestRoom::Get3Key);
  r.RegisterMethod<ChestRoom>("ChestRoom", "Close", &ChestRoom::Close);
  r.RegisterComponent<ScreenModelCamera>("ScreenModelCamera");
}
