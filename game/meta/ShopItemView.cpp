#include "game/meta/ShopItemView.h"

#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "game/meta/ShopManager.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* g = obj.Get()) g->SetActive(on);
}

}  // namespace

void ShopItemView::Init(const std::string& id) {
  id_ = id;
  if (engine::Image* image = icon.Get()) {
    if (engine::Texture2D* preview = ShopManager::Instance()->GetSkinPreview(id)) image->SetSprite(preview);
  }
  Refresh();
}

void ShopItemView::Refresh() {
  ShopManager* shop = ShopManager::Instance();
  const bool owned = shop->Owned(id_);
  Show(ownedObject, owned);
  Show(lockedObject, !owned);
  Show(selectedObject, IsSelected());
}

bool ShopItemView::IsSelected() const { return !id_.empty() && ShopManager::Instance()->CurrentSkin() == id_; }

void ShopItemView::Unlock() {
  ShopManager* shop = ShopManager::Instance();
  shop->Unlock(id_, true);
  shop->SetCurrentSkin(id_);
  if (OnSelect) OnSelect(id_);
}

void ShopItemView::OnClick() {
  ShopManager* shop = ShopManager::Instance();
  if (!shop->Owned(id_)) return;
  shop->SetCurrentSkin(id_);
  if (OnSelect) OnSelect(id_);
}

void ShopItemView::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "ownedObject", ownedObject);
  Field(r, "lockedObject", lockedObject);
  Field(r, "selectedObject", selectedObject);
  Field(r, "icon", icon);
}
