// RewardSkin: the controller of the reward skin screen, opened from the result screen when the
// skin progress is full. When shown it puts a copy of the skin in progress on its stage (the copy
// belongs to the stage and dies with the screen); the claim button unlocks it for a rewarded ad,
// the skip button shows an interstitial; either way the screen leaves by Close, which starts the
// next run and moves the progress on to the next skin. Nothing runs per frame.
#pragma once

#include <any>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/frame/GameEvent.h"
#include "game/frame/Scene.h"

namespace engine {
class Text;
}

class RewardSkin : public Scene {
  ENGINE_COMPONENT(RewardSkin)
 public:
  engine::Ref<engine::Text> globalGemText;
  // The stage that receives the skin model (it carries the model's size and facing).
  engine::Ref<engine::GameObject> skinWraper;

  // The skin offered, fixed when the screen became visible.
  const std::string& skinInProgress() const { return skinInProgress_; }
  // The copy of its model on the stage, or none.
  engine::GameObject* skinModel() const { return model_.Get(); }

  // Claim button: a rewarded ad; once granted the skin is unlocked and worn, and the screen leaves.
  void OnClaimClick();
  // Skip button: an interstitial, and the screen leaves; the skin stays unowned.
  void OnSkipClick();
  // Next run, this screen closed, progress reset for the next skin. Runs once per showing.
  void Close();

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void OnCoinChange(GameEvent event, engine::Component* sender, const std::any& param);

  std::string skinInProgress_;
  engine::Ref<engine::GameObject> model_;
  bool closed_ = false;
};
