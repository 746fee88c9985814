// ResultScene: the controller of the result screen, opened over the gameplay screen when a run
// ends. When shown it reads the live run's earnings and outcome, advances the skin progress and
// animates it; its handlers bank the gems (plain, or five times as many after a rewarded ad),
// replay, skip the level, and leave by the closing step (reward skin, next run or chest room).
// Lives on the screen's canvas root and dies with the screen; its tweens and delayed calls are
// bound to its object. Nothing runs per frame.
#pragma once

#include <any>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/frame/GameEvent.h"
#include "game/frame/Scene.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class CollectAnimation;

class ResultScene : public Scene {
  ENGINE_COMPONENT(ResultScene)
 public:
  // Multiplier of the reward for watching a rewarded ad.
  static constexpr int X_GEM = 5;
  // Flight speed of the gem icons of the multiplied reward.
  static constexpr float X_GEM_MOVE_SPEED = 10;
  // The skin progress one result adds (single precision).
  static constexpr float PROGRESS_STEP = 1.0f / 6.0f;

  engine::Ref<engine::Text> Levvltxt;
  engine::Ref<engine::Text> gemText;
  engine::Ref<engine::Text> globalGemText;
  engine::Ref<engine::Text> xGemText;
  engine::Ref<engine::GameObject> winGroup;
  engine::Ref<engine::GameObject> loseGroup;
  // The two buttons that pop in 2 s after opening.
  engine::Ref<engine::Button> gemButton;
  engine::Ref<engine::Button> gemButton2;
  engine::Ref<engine::Button> xGemButton;
  engine::Ref<engine::Text> percentText;
  engine::Ref<engine::GameObject> gemFX;
  engine::Ref<CollectAnimation> collectAnimation;
  // Filled by the progress; its parent's image shows the same preview behind it.
  engine::Ref<engine::Image> fillSkin;

  // The profile's level when the screen opened.
  int currentLevel() const { return currentLevel_; }
  // A handler has committed to leaving (banking, replay or skip); later presses do nothing.
  bool leaving() const { return leaving_; }

  // Takes the plain gems with the burst effect, then leaves 0.5 s (real time) later.
  void OnCloseClicked();
  // Takes the plain gems without the effect, then leaves 0.5 s (real time) later.
  void OnClicked2();
  // Watches a rewarded ad; once granted, EarnedGem x X_GEM gems fly in and are banked instead of
  // the plain amount, then the screen leaves.
  void OnXGemClicked();
  // After a loss: banks the run's gems and starts the next run on the same level.
  void OnReplayClicked();
  // After a loss: watches a rewarded ad; once granted, the level is skipped (no gems banked).
  void OnSkipLevelClicked();

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void TakePlainGems(bool withEffect, const std::string& eventName);
  // Shows a rewarded ad; once it is granted, calls onReward on this screen if it still exists.
  void ShowRewardedAd(void (ResultScene::*onReward)());
  void OnXGemRewarded();
  void OnSkipRewarded();
  // The closing step: reward skin, next run or chest room; then this screen closes.
  void Close();
  void OnProgressStep(float value);
  void OnProgressDone();
  void OnCoinChange(GameEvent event, engine::Component* sender, const std::any& param);
  void ShowGemTotal(int coins);
  static int EarnedGem();

  int currentLevel_ = 0;
  bool leaving_ = false;
};
