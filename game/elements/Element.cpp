#include "game/elements/Element.h"

#include "game/elements/GroupElement.h"

float Element::Position() const {
  const GroupElement* group = groupElement.Get();
  return group ? position + group->Position() : position;
}

void Element::UpdatePosition() {
  engine::GameObject* parent = gameObject().parent();
  groupElement = parent ? parent->GetComponent<GroupElement>() : nullptr;
  // Inside a group the segment is looked up from the group's object: the element's own object
  // is never a segment then.
  const engine::GameObject& from = groupElement ? *parent : gameObject();
  ElementRoad* road = from.GetComponentInParent<ElementRoad>(true);
  groupPath = dynamic_cast<engine::Component*>(road);

  if (!road || !road->Initialized() || lastPosition == position) return;
  // A built segment of length 0 has nowhere to put anything (and t would divide by zero).
  if (road->Length() <= 0.0f) return;
  float t = Position() / road->Length();
  if (t < 0.0f) t = 0.0f;
  transform().SetPosition(road->GetPointAtTime(t));
  transform().SetRotation(road->GetDirectionAtTime(t));
  lastPosition = position;
}

ElementRoad* Element::GetGroupPath() const {
  engine::Component* road = groupPath.Get();
  return road ? dynamic_cast<ElementRoad*>(road) : nullptr;
}

GroupElement* Element::GetGroupElement() const { return groupElement.Get(); }

void Element::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "position", position);
}
