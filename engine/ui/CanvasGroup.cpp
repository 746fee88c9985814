/*
 * Folds the groups from an object upwards into one Effect, starting from full alpha with both
 * switches on.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::Combined(const GameObject& obj) {
  Effect e;
  for (const GameObject* g = &obj; g; g = g->parent()) {
    const CanvasGroup* cg = g->GetComponent<CanvasGroup>();
    // A disabled group is skipped whole, its ignoreParentGroups_ included.
    if (!cg || !cg->enabled()) continue;
    e.alpha *= cg->alpha_;
    e.interactable = e.interactable && cg->interactable_;
    e.blocksRaycasts = e.blocksRaycasts && cg->blocksRaycasts_;
    // Comes last, so the group that cuts off its parents still counts itself.
    if (cg->ignoreParentGroups_) break;
  }
  return e;
}

void CanvasGroup::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "alpha", alpha_);
  // Field fills the member directly, bypassing the clamp in SetAlpha.
  alpha_ = Clamp01(alpha_);
  Field(r, "interactable", interactable_);
  Field(r, "blocksRaycasts", blocksRaycasts_);
  Field(r, "ignoreParentGroups", ignoreParentGroups_);
}

}  // namespace engine
