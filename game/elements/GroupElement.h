// GroupElement: moves several elements as one block. Every element whose direct scene parent
// carries a GroupElement measures its position from the group's Position(). The group references
// nothing but what Element does; its children belong to its object. Nothing runs per frame.
#pragma once

#include "game/elements/Element.h"

class GroupElement : public Element {
  ENGINE_COMPONENT(GroupElement)
 public:
  // UpdatePosition() on every active Element of this subtree, this group first, depth first.
  void Init() override;
  // A group has no contact of its own; its children react.
  void OnHit(IPlayerCollider& collider) override;
  // Position() of the last active Element in this subtree, depth first (this group's own when it
  // has no element children), world units. Used to know how far along the road a group reaches.
  float GetLength() const;
};
