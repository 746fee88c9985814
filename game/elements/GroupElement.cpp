#include "game/elements/GroupElement.h"

void GroupElement::Init() {
  // Collected first (this group comes first): placing an element never changes the tree.
  for (Element* element : GetComponentsInChildren<Element>()) element->UpdatePosition();
}

void GroupElement::OnHit(IPlayerCollider& collider) { (void)collider; }

float GroupElement::GetLength() const {
  const std::vector<Element*> subtree = GetComponentsInChildren<Element>();
  return subtree.empty() ? Position() : subtree.back()->Position();
}
