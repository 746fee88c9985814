/*
 * Keeps the overlay reachable through one slot in the World's statics: Awake fills it and hides
 * the object, and OnDestroy empties it.
 */
#include "game/frame/LoadingPanel.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace {

LoadingPanelStatics& Shared() { return engine::World::Current().Statics<LoadingPanelStatics>(); }

}  // namespace

LoadingPanel* LoadingPanel::Instance() { return Shared().instance.Get(); }

void LoadingPanel::Awake() {
  Shared().instance = this;
  // A single-mode load, as in SceneMaster::ReloadScene, replaces every screen but spares
  // persistent objects.
  engine::MarkPersistent(gameObject());
  // The overlay waits hidden until SceneMaster::ShowLoading.
  gameObject().SetActive(false);
}

void LoadingPanel::OnDestroy() {
  LoadingPanelStatics& s = Shared();
  // If another panel has taken the slot since, its entry must survive this one's destruction.
  if (s.instance.Get() == this) s.instance.Reset();
}

void LoadingPanel::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "CanvasGroup", CanvasGroup);
  engine::Field(r, "loadingObject", loadingObject);
  engine::Field(r, "shieldObject", shieldObject);
  engine::Field(r, "bannerShield", bannerShield);
}
