// IPlayerCollider: marks a part of the player that can touch track elements. It has no
// operations; an element that needs more (the body part's type, whether it is alive, its blob)
// checks that the collider is a BlobMuscle. The implementing component owns nothing through it.
#pragma once

class IPlayerCollider {
 public:
  virtual ~IPlayerCollider() = default;

 protected:
  IPlayerCollider() = default;
  IPlayerCollider(const IPlayerCollider&) = default;
  IPlayerCollider& operator=(const IPlayerCollider&) = default;
};
