// CanvasGroup: opacity and input switches for an object and everything under it. Groups nest:
// the alphas of the enclosing groups multiply, interactable and blocksRaycasts are AND-ed, up
// to a group that ignores its parents. An alpha of 0 hides a subtree but does not stop it from
// catching the pointer; blocksRaycasts false lets the pointer through to what lies below.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = Clamp01(a); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // The combined state of the enabled groups on obj and above it.
  struct Effect {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect Combined(const GameObject& obj);

  void Reflect(Reflector& r) override;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
