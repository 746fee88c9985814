// FinishStage: the stage the character lands on at the end of a run, authored once in the
// gameplay screen with its own camera (disabled until the landing) and a 3D text showing the
// bonus multiplier. The run controller places it, shows it and switches to its camera; it only
// references children of its own object and does nothing per frame.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class TextMesh;
}  // namespace engine

class FinishStage : public engine::Component {
  ENGINE_COMPONENT(FinishStage)
 public:
  engine::Ref<engine::Camera> finishCamera;
  engine::Ref<engine::TextMesh> xText;

  engine::Camera* FinishCamera() const;
  engine::TextMesh* XText() const;
  // Sets the text of xText (nothing without one).
  void SetXText(const std::string& text);

  void Reflect(engine::Reflector& r) override;
};
