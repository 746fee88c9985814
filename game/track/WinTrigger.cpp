#include "game/track/WinTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/elements/ElementsRun.h"

void WinTrigger::OnTriggerEnter(engine::Collider& other) {
  // A contact from any other layer leaves the trigger armed.
  if (other.gameObject().layer() != playerLayer) return;
  // Contacts found in the same physics step still arrive after the first one switched it off.
  if (!gameObject().activeInHierarchy()) return;
  gameObject().SetActive(false);
  if (ElementsRun* run = ElementsRun::Current()) run->Land();
}

void WinTrigger::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "playerLayer", playerLayer);
}
