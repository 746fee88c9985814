/*
 * Counts a key into the profile, then gives the feedback for it; a missing profile or run skips
 * only its own step.
 */
#include "game/elements/KeyElement.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/elements/ElementActions.h"
#include "game/elements/ElementsRun.h"
#include "game/frame/SoundClips.h"
#include "game/persistence/Profile.h"
#include "game/persistence/UserSettings.h"

void KeyElement::Init() {
  if (engine::GameObject* g = fx.Get()) g->SetActive(false);
}

void KeyElement::OnHit(IPlayerCollider& collider) {
  (void)collider;
  // Saturating, so a count already at the type's maximum stays there and does not wrap around.
  if (Profile* profile = Profile::Instance()) profile->SetKeyAmount(engine::SaturatingAdd(profile->KeyAmount(), 1));
  // Called after the count was raised, so the display shows the new key too.
  if (ElementsRun* run = ElementsRun::Current()) run->ShowKeyAmount();
  // Must come before the element is hidden, or the effect would be hidden with it.
  ElementActions::DetachEffect(fx.Get());
  gameObject().SetActive(false);
  ElementActions::PlaySound(SoundClips::KEY, 0.5f);
  Vibrate(engine::HapticPulse::Selection);
}

void KeyElement::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "fx", fx);
}
