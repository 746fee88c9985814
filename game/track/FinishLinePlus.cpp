/*
 * Runs a finish whose balloons fade in as the character's head approaches. Enter sets active,
 * shows the balloons and fades them once before the sound and the jump; Update then repeats the
 * fade until Exit clears active. FadeBalloons measures the distances and AlphaAt turns each one
 * into an opacity.
 */
#include "game/track/FinishLinePlus.h"

#include "engine/core/GameObject.h"
#include "game/elements/BonusCoinElement.h"
#include "game/frame/SoundClips.h"
#include "game/frame/SoundManager.h"
#include "game/player/Character.h"
#include "game/player/PlayerRun.h"

engine::Vec3 FinishLinePlus::GetPointAtTime(float t) { return FlyTowards(EndPoint(), t); }

engine::Quat FinishLinePlus::GetDirectionAtTime(float t) {
  (void)t;
  return engine::LookRotation(OutDirection(), engine::VEC3_UP);
}

engine::Vec3 FinishLinePlus::OutDirection() const { return engine::Normalize(transform().forward()); }

void FinishLinePlus::Enter() {
  active = true;
  for (const engine::Ref<BonusCoinElement>& ref : bonusElements)
    if (BonusCoinElement* balloon = ref.Get()) balloon->gameObject().SetActive(true);
  // Faded at once, so far balloons never show for a frame at their authored opacity.
  FadeBalloons();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SoundClips::TAKE_OFF, 1.0f);
  if (PlayerRun* run = PlayerRun::Current()) {
    if (::Character* character = run->Character()) character->Jump();
  }
}

float FinishLinePlus::AlphaAt(float distance) const {
  const float band = maxFogDistance - minFogDistance;
  // A band of zero width is a hard edge at minFogDistance.
  const float a = band != 0.0f ? (distance - minFogDistance) / band : (distance > minFogDistance ? 1.0f : 0.0f);
  // With the default band of 20 to 25, a distance of 22 gives a = 0.4 and alpha 0.6; the clamp
  // holds alpha at 1 below 20 and at 0 beyond 25.
  return 1.0f - engine::Clamp01(a);
}

void FinishLinePlus::Update() {
  if (active) FadeBalloons();
}

void FinishLinePlus::FadeBalloons() {
  PlayerRun* run = PlayerRun::Current();
  ::Character* character = run ? run->Character() : nullptr;
  const engine::Transform* head = character ? character->Head() : nullptr;
  // Without a run, character or head there is no distance to measure, and the balloons keep the
  // alpha they had.
  if (!head) return;
  const engine::Vec3 at = head->position();
  for (const engine::Ref<BonusCoinElement>& ref : bonusElements) {
    if (BonusCoinElement* balloon = ref.Get())
      balloon->SetAlpha(AlphaAt(engine::Distance(balloon->transform().position(), at)));
  }
}

void FinishLinePlus::Reflect(engine::Reflector& r) {
  LevelPart::Reflect(r);
  engine::Field(r, "flyCurve", flyCurve);
  engine::Field(r, "flyHeight", flyHeight);
  engine::Field(r, "length", length);
  engine::Field(r, "minFogDistance", minFogDistance);
  engine::Field(r, "maxFogDistance", maxFogDistance);
  // Init does not gather the balloons, so the list is taken from the authored data here.
  engine::Field(r, "bonusElements", bonusElements);
}
