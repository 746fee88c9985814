// ShopItemView: one slot of the shop's grid. Init gives it a skin id and that skin's preview
// picture; Refresh shows the owned or the locked look and the equipped mark from the skin record
// (ShopManager). Its button calls OnClick, which equips an owned skin and tells the shop through
// OnSelect. Owns nothing; nothing runs per frame.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class ShopItemView : public engine::Component {
  ENGINE_COMPONENT(ShopItemView)
 public:
  engine::Ref<engine::GameObject> ownedObject;
  engine::Ref<engine::GameObject> lockedObject;
  engine::Ref<engine::GameObject> selectedObject;
  engine::Ref<engine::Image> icon;
  // Told the id after this view equipped its skin; none: nobody is told.
  std::function<void(const std::string&)> OnSelect;

  const std::string& Id() const { return id_; }

  // Takes the skin id, puts its preview on the icon (a missing preview keeps the authored
  // picture) and refreshes.
  void Init(const std::string& id);
  // Owned or locked look, and the equipped mark exactly when the skin is worn.
  void Refresh();
  bool IsSelected() const;
  // Owns and wears the skin, then tells OnSelect.
  void Unlock();
  // The view's button: an owned skin is worn and OnSelect told; a locked one does nothing.
  void OnClick();

  void Reflect(engine::Reflector& r) override;

 private:
  std::string id_;
};
