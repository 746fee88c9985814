// ChestRoom: the controller of the chest room, opened from the result screen with three keys.
// When created it wires every chest's button to OpenChest; when shown it resets the visit (three
// keys, no chest opened, a new best-prize turn) and draws the best prize, a skin (its two model
// copies belong to the room: one on the display stage, one that moves into the winning chest) or
// 500-1000 gems. Each key opens one chest; a rewarded ad gives three more; Close starts the next
// run behind the loading overlay. Nothing runs per frame.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/frame/GameEvent.h"
#include "game/frame/Scene.h"
#include "game/meta/ChestItemView.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class ChestRoom : public Scene {
  ENGINE_COMPONENT(ChestRoom)
 public:
  // Chests that can be opened in one visit; the button for more keys goes once they all are.
  static constexpr int CHEST_COUNT = 9;
  // Keys the room starts with, and keys one rewarded ad gives.
  static constexpr int KEYS_PER_VISIT = 3;
  // Openings needed before the room can be closed.
  static constexpr int OPENS_BEFORE_CLOSE = 3;
  // Seconds of the loading indicator when the room closes.
  static constexpr float CLOSE_LOADING_TIME = 3;

  // Authored references.
  engine::Ref<engine::GameObject> chestWraper;
  engine::Ref<engine::GameObject> bestPrizeWraper;
  engine::Ref<engine::GameObject> gemsModel;
  engine::Ref<engine::Button> get3KeyButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> gemText;
  engine::Ref<engine::Text> guideText;
  std::vector<engine::Ref<engine::Image>> keys;

  // Visit state.
  std::vector<engine::Ref<ChestItemView>> chests;
  std::string rewardSkin;
  engine::Ref<engine::GameObject> itemPreview;
  engine::Ref<engine::GameObject> itemPreviewMini;
  ChestItemView::ChestItemData bestPrize;
  int openCount = 0;
  // The openCount at which the best prize is found (drawn in [4, 10) each visit).
  int bestPrizeIndex = 7;

  // Opens chest with one key (a toast "Need more key" without keys) and claims its prize.
  void OpenChest(ChestItemView* chest);
  // A rewarded ad for three more keys.
  void Get3Key();
  // Loading overlay, next run, room closed, interstitial. Runs once per visit.
  void Close();
  // Shows the more-keys button, the close button and the guide text by the rules of the room.
  void RefreshButton();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void PaintKeys();
  void OnCoinChange(GameEvent event, engine::Component* sender, const std::any& param);

  bool closed_ = false;
};
