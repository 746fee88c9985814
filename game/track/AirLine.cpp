/*
 * Turns the gap between two parts into a flight: Init aims the part and lays its elements on the
 * arc, and the point and direction queries share FlightEnd as their target. The neighbours are
 * looked up again in each query, while the rotation and the element places stay as Init left them.
 */
#include "game/track/AirLine.h"

#include "engine/core/GameObject.h"
#include "game/elements/Element.h"
#include "game/frame/SoundClips.h"
#include "game/frame/SoundManager.h"

void AirLine::Init() {
  LevelPart* before = Backward.Get();
  if (!before || !Next) return;
  // The turn comes before the loop because the elements are placed in their parent's frame;
  // turning the part afterwards would swing them off the arc.
  transform().SetRotation(engine::LookRotation(before->OutDirection(), engine::VEC3_UP));
  const std::vector<Element*> elements = GetComponentsInChildren<Element>();
  const float n = static_cast<float>(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    engine::Transform& element = elements[i]->transform();
    // Dividing by n rather than n - 1 leaves the upper bound unreached: three elements get t =
    // 0.2, 0.4 and 0.6.
    const float t = engine::Lerp(ELEMENTS_FROM, ELEMENTS_TO, static_cast<float>(i) / n);
    const engine::Vec3 world = GetPointAtTime(t);
    // The element's local position is set in its parent's frame (the part itself for the
    // usual direct children).
    const engine::Transform* parent = element.parent();
    const engine::Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
    element.SetLocalPosition({element.localPosition().x, local.y, local.z});
  }
}

engine::Vec3 AirLine::FlightEnd() const {
  if (const LevelPart* next = Next.Get()) return next->transform().position();
  return EndPoint();
}

engine::Vec3 AirLine::GetPointAtTime(float t) { return FlyTowards(FlightEnd(), t); }

engine::Quat AirLine::GetDirectionAtTime(float t) {
  (void)t;
  return engine::LookRotation(engine::Normalize(FlightEnd() - transform().position()), engine::VEC3_UP);
}

engine::Vec3 AirLine::OutDirection() const {
  if (const LevelPart* before = Backward.Get()) return before->OutDirection();
  return engine::Normalize(transform().forward());
}

void AirLine::Enter() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SoundClips::TAKE_OFF, 1.0f);
}

void AirLine::Reflect(engine::Reflector& r) {
  LevelPart::Reflect(r);
  engine::Field(r, "length", length);
  engine::Field(r, "flyCurve", flyCurve);
  engine::Field(r, "flyHeight", flyHeight);
}
