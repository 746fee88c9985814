/*
 * A click starts a countdown and makes the graphic ignore the pointer; Update ends both together.
 */
#include "game/frame/AntiDoubleClick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void AntiDoubleClick::Awake() {
  MaskableGraphic = GetComponent<engine::Graphic>();
  button_ = GetComponent<engine::Button>();
  if (engine::Button* b = button_.Get()) {
    // The listener holds a Ref, not a bare pointer, so a call after this component is gone does
    // nothing.
    engine::Ref<AntiDoubleClick> self(this);
    listenerId_ = b->onClick.AddListener([self] {
      if (AntiDoubleClick* a = self.Get()) a->OnTap();
    });
  }
}

void AntiDoubleClick::OnDestroy() {
  if (engine::Button* b = button_.Get()) b->onClick.RemoveListener(listenerId_);
  listenerId_ = 0;
}

void AntiDoubleClick::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "antiTime", antiTime);
}

void AntiDoubleClick::OnTap() {
  engine::Graphic* g = MaskableGraphic.Get();
  // Without a graphic there is nothing to block, so no countdown starts.
  if (!g) return;
  timeSinceAnti = antiTime;
  g->SetRaycastTarget(false);
}

void AntiDoubleClick::Update() {
  if (timeSinceAnti <= 0) return;
  timeSinceAnti -= engine::Time::deltaTime();
  // Reached once per block, since the check above returns from then on.
  if (timeSinceAnti <= 0) {
    if (engine::Graphic* g = MaskableGraphic.Get()) g->SetRaycastTarget(true);
  }
}
