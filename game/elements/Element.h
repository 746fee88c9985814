// Element: something on the road the blob can touch (blob pieces, gates, gems, obstacles, ...).
// It sits at a distance `position` along its road segment (or along its group); the segment
// places it once when it is built and calls Init(), then it waits for body-part contacts, which
// the body part delivers through OnHit(). It only references its segment and group; nothing runs
// per frame here. Elements are destroyed with their level.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/ElementRoad.h"
#include "game/player/IPlayerCollider.h"

class GroupElement;

class Element : public engine::Component, public IPlayerContact {
 public:
  // Distance from the start of the road segment to the element, world units (recursively through
  // the enclosing groups; the group parent is known once UpdatePosition() has run).
  float Position() const;
  // The authored distance itself: from the segment start, or from the group's Position().
  float LocalPosition() const { return position; }
  // Sets the authored distance; the element moves at the next placement.
  void SetPosition(float p) { position = p; }

  // Finds the group directly above (the scene parent's GroupElement) and the road segment, then,
  // once the segment is built and `position` changed since the last placement, puts the element
  // at the segment's point and facing for Position() / Length (negative clamped to 0, no upper
  // clamp).
  void UpdatePosition();

  // Sets the element up for a run; called once after its segment has been built.
  virtual void Init() = 0;
  // A body part touched the element (once per touching part that is alive, while playing).
  void OnHit(IPlayerCollider& collider) override = 0;
  // Authoring aid: lets a level designer see the variant Init() would choose. Not called in play.
  virtual void ManualValidate() {}

  // The segment and the group the last UpdatePosition() found (none before it ran).
  ElementRoad* GetGroupPath() const;
  GroupElement* GetGroupElement() const;

  void Reflect(engine::Reflector& r) override;

 protected:
  // Authored distance along the road, world units.
  float position = 0;
  // The segment as a component (for the handle that reads as none once it is destroyed).
  engine::Ref<engine::Component> groupPath;
  engine::Ref<GroupElement> groupElement;
  // `position` at the last placement; differs from the default position so the first one runs.
  float lastPosition = 0.001f;
};
