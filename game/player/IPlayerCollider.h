// IPlayerCollider: marks a part of the player that can touch track elements. It has no
// operations; an element that needs more (the body part's type, whether it is alive, its blob)
// checks that the collider is a BlobMuscle. The implementing component owns nothing through it.
// IPlayerContact: the other side of such a touch, a component on or above the touched collider
// that wants to hear of it (the track's elements implement it).
#pragma once

class IPlayerCollider {
 public:
  virtual ~IPlayerCollider() = default;

 protected:
  IPlayerCollider() = default;
  IPlayerCollider(const IPlayerCollider&) = default;
  IPlayerCollider& operator=(const IPlayerCollider&) = default;
};

class IPlayerContact {
 public:
  // A body part touched this (once per touching part that is alive, while playing).
  virtual void OnHit(IPlayerCollider& collider) = 0;

 protected:
  ~IPlayerContact() = default;
};
