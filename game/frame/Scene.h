// Scene: the common base of the screen controllers (home, result, reward skin, shop, ...). It
// adds no behaviour; it lets code find "the controller of a screen" whatever its kind. Each
// controller lives on its screen's Canvas root and dies with the screen.
#pragma once

#include "engine/core/Component.h"

class Scene : public engine::Component {
 public:
  Scene() = default;
  Scene(const Scene&) = default;
};
