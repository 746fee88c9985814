/*
 * Draws one skin's state and passes the player's choice to ShopManager, which holds the truth; the
 * view itself keeps only the id. Init must run first, since the other methods look that id up.
 * Neither Unlock nor OnClick redraws the slot: the looks change at the next Refresh, which also
 * lets the previously worn slot lose its mark.
 */
#include "game/meta/ShopItemView.h"

#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "game/meta/ShopManager.h"

namespace {

// Tolerates an unset reference, so a slot may be authored without one of its looks.
void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* g = obj.Get()) g->SetActive(on);
}

}  // namespace

void ShopItemView::Init(const std::string& id) {
  id_ = id;
  if (engine::Image* image = icon.Get()) {
    ShopManager* shop = ShopManager::Instance();
    if (engine::Texture2D* preview = shop ? shop->GetSkinPreview(id) : nullptr) image->SetSprite(preview);
  }
  Refresh();
}

// Without the skin records (the shop manager gone) the slot keeps the look it has.
void ShopItemView::Refresh() {
  ShopManager* shop = ShopManager::Instance();
  if (!shop) return;
  const bool owned = shop->Owned(id_);
  Show(ownedObject, owned);
  Show(lockedObject, !owned);
  Show(selectedObject, IsSelected());
}

bool ShopItemView::IsSelected() const {
  // A slot without an id must not match a record that has no worn skin, where both strings would
  // be empty.
  if (id_.empty()) return false;
  ShopManager* shop = ShopManager::Instance();
  return shop && shop->CurrentSkin() == id_;
}

void ShopItemView::Unlock() {
  ShopManager* shop = ShopManager::Instance();
  if (!shop) return;
  shop->Unlock(id_, true);
  shop->SetCurrentSkin(id_);
  if (OnSelect) OnSelect(id_);
}

void ShopItemView::OnClick() {
  ShopManager* shop = ShopManager::Instance();
  if (!shop || !shop->Owned(id_)) return;
  shop->SetCurrentSkin(id_);
  // Called after the skin is set, so a listener that refreshes the slots already reads the new
  // choice.
  if (OnSelect) OnSelect(id_);
}

void ShopItemView::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "ownedObject", ownedObject);
  Field(r, "lockedObject", lockedObject);
  Field(r, "selectedObject", selectedObject);
  Field(r, "icon", icon);
}
