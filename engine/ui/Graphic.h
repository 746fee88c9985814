// Graphic: the base of what a canvas draws (Image, Text). It has a colour and decides whether
// it catches the pointer (raycastTarget); its rectangle is the RectTransform on the same object.
// Abstract: only its subclasses are components.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Whether the pointer can hit this graphic (hidden ones included: alpha does not matter).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  RectTransform* rectTransform() const;
  // The nearest canvas at or above this object, or nullptr.
  Canvas* canvas() const;

  void Reflect(Reflector& r) override;

 protected:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace engine
