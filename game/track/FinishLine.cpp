/*
 * Sets up and runs a straight finishing flight through a random number of gates. Init has to come
 * before Enter: it collects the gates, picks amount, hides them and moves the win trigger to the
 * last chosen one, and Enter then shows that same selection. Points along the way come from
 * FlyTowards, while the facing stays fixed on OutDirection() whatever t is.
 */
#include "game/track/FinishLine.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/elements/GateElement.h"
#include "game/frame/SoundClips.h"
#include "game/frame/SoundManager.h"
#include "game/player/Blob.h"
#include "game/player/Character.h"
#include "game/player/PlayerRun.h"

void FinishLine::Init() {
  elements.clear();
  for (GateElement* gate : GetComponentsInChildren<GateElement>(true)) elements.emplace_back(gate);
  const int count = static_cast<int>(elements.size());
  // The upper bound is exclusive: with 8 gates the pick is 5, 6 or 7.
  amount = engine::Random::Range(MIN_GATES, count);
  for (int i = 0; i < count; ++i) {
    GateElement* gate = elements[static_cast<size_t>(i)].Get();
    if (i < amount) gate->Init();
    gate->gameObject().SetActive(false);
  }

  engine::GameObject* trigger = winTrigger.Get();
  if (!trigger) return;
  // An amount beyond the list would make elements[amount - 1] read past its end, so the trigger is
  // left alone.
  if (amount > count) {
    // Without any gate the finish is a plain flight; a few gates short of five is an authoring
    // error worth telling.
    if (count == 0) return;
    engine::Log::Warning("FinishLine on '" + gameObject().name() + "': " + std::to_string(count) + " gates, at least " +
                         std::to_string(MIN_GATES) +
                         " are needed to place the win trigger; it stays where it was authored");
    return;
  }
  const GateElement* last = elements[static_cast<size_t>(amount - 1)].Get();
  trigger->transform().SetPosition(last->transform().position());
  trigger->transform().SetRotation(engine::LookRotation(OutDirection(), engine::VEC3_UP));
}

engine::Vec3 FinishLine::GetPointAtTime(float t) { return FlyTowards(EndPoint(), t); }

engine::Quat FinishLine::GetDirectionAtTime(float t) {
  (void)t;
  return engine::LookRotation(OutDirection(), engine::VEC3_UP);
}

engine::Vec3 FinishLine::OutDirection() const {
  return engine::Normalize(transform().TransformDirection(engine::VEC3_FORWARD));
}

void FinishLine::Enter() {
  for (size_t i = 0; i < elements.size(); ++i) {
    // Gates are taken from the front of the list: amount 6 shows indices 0 to 5, and the trigger
    // sits at index 5.
    if (GateElement* gate = elements[i].Get()) gate->gameObject().SetActive(static_cast<int>(i) < amount);
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SoundClips::TAKE_OFF, 1);
  PlayerRun* run = PlayerRun::Current();
  ::Character* character = run ? run->Character() : nullptr;
  if (::Blob* blob = character ? character->Blob() : nullptr) blob->BubbleMode();
}

void FinishLine::Reflect(engine::Reflector& r) {
  // The base call goes to LevelPart, so the flight fields declared in FlightPart are registered
  // here.
  LevelPart::Reflect(r);
  engine::Field(r, "flyCurve", flyCurve);
  engine::Field(r, "flyHeight", flyHeight);
  engine::Field(r, "length", length);
  engine::Field(r, "winTrigger", winTrigger);
}
