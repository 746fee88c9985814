/*
 * Finds a graphic's rectangle and nearest canvas by looking up components on each call, caching
 * nothing, so re-parenting leaves no stale pointer, and reflects its two fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  for (GameObject* g = &gameObject(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Graphic::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "color", color_);
  Field(r, "raycastTarget", raycastTarget_);
}

}  // namespace engine
