// ShopScene: the controller of the shop, opened over the run's start by the shop button. When
// shown it puts a copy of every catalogue skin's model under the preview stage (the copies belong
// to the stage and die with the screen), gives item view i the skin of the stage's child i, shows
// the equipped skin on the stage and jumps the paged grid to the equipped skin's half. Its
// buttons unlock a random unowned skin for UNLOCK_RANDOM_PRICE gems, grant rewardCoinAmount gems
// for a rewarded ad ("coin_in_shop") and close the shop, reloading the gameplay screen so the
// next run wears the equipped skin. Every frame, unless the pointer holds the grid or it coasts
// fast, it eases the grid toward the nearest page and lights that page's dot and the arrows.
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/frame/GameEvent.h"
#include "game/frame/Scene.h"
#include "game/meta/ShopItemView.h"

namespace engine {
class Button;
class ScrollRect;
class Text;
}  // namespace engine

class ShopScene : public Scene {
  ENGINE_COMPONENT(ShopScene)
 public:
  // Collected when the screen becomes visible, in hierarchy order.
  std::vector<engine::Ref<ShopItemView>> itemViews;
  int rewardCoinAmount = 500;
  engine::Ref<engine::Button> unlockButton;
  engine::Ref<engine::Text> priceText;
  // The gem total, refreshed with the unlock button.
  engine::Ref<engine::Text> globalGemText;
  engine::Ref<engine::GameObject> previewTransform;
  // The catalogue ids in catalogue order, and each id's model copy under previewTransform.
  std::vector<std::string> playerSkins;
  std::map<std::string, engine::Ref<engine::GameObject>> previewModels;
  // The paged grid: its content holds one child per page.
  engine::Ref<engine::ScrollRect> scroll;
  // One page indicator per page; [0] the arrow to the previous page, [1] to the next.
  std::vector<engine::Ref<engine::GameObject>> dots;
  std::vector<engine::Ref<engine::GameObject>> navs;
  // Normalised distance between two pages, 1 / (pageCount - 1).
  float interval = 0;
  int pageCount = 1;
  // Scroll speed (content units per second) at or below which snapping starts.
  float snapVelocity = 50;
  // Fraction of the distance to the page covered per second (at most all of it in one frame).
  float snapForce = 50;

  // Unlock button: takes the price and owns, wears and shows one unowned skin drawn at random.
  void UnlockRandom();
  // Rewarded-gems button: rewardCoinAmount gems once a rewarded ad is watched.
  void GetCoin();
  // Close control: the next run's gameplay screen, then this screen closed.
  void Close();
  // The arrows: the grid turns to the page before or after the one it shows.
  void PreviousPage() { ShowPage(CurrentPage() - 1); }
  void NextPage() { ShowPage(CurrentPage() + 1); }
  // Shows page (clamped to the pages there are) at once and stops the grid's coasting.
  void ShowPage(int page);

  // The gem total, the unlock button's state and the grid's jump to the equipped skin's half of
  // the content.
  void RefreshUI();
  // pageCount and interval from the scroll content.
  void InitScroll();
  // Refreshes every view and shows the equipped skin on the stage.
  void OnItemSelected(const std::string& id);
  // Shows id's model on the stage and hides the others.
  void ShowPreview(const std::string& id);
  // The page the grid shows now (its normalised position to the nearest page).
  int CurrentPage() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void OnCoinChange(GameEvent event, engine::Component* sender, const std::any& param);
  void Snap();
};
