// SkinModel: the root component of a skin template (assets/Skins/<id>.json) and of the blob's
// built-in look. It names the skin's main colour and its bubble model (a child "Bubble" of the
// skin, shown when the blob is reduced to a ball). Data only; the blob body decides what to show.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class SkinModel : public engine::Component {
  ENGINE_COMPONENT(SkinModel)
 public:
  engine::Color mainColor = engine::Color::White();
  // The skin's bubble model, a child of the skin's root.
  engine::Ref<engine::GameObject> bubble;

  void Reflect(engine::Reflector& r) override;
};
