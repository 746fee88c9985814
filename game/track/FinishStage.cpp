/*
 * Gives access to the stage's camera and multiplier text; both getters resolve their reference on
 * each call, so callers must expect null when nothing is linked.
 */
#include "game/track/FinishStage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"

engine::Camera* FinishStage::FinishCamera() const { return finishCamera.Get(); }

engine::TextMesh* FinishStage::XText() const { return xText.Get(); }

void FinishStage::SetXText(const std::string& text) {
  if (engine::TextMesh* t = xText.Get()) t->text = text;
}

void FinishStage::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "finishCamera", finishCamera);
  engine::Field(r, "xText", xText);
}
