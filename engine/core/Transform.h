// Transform: position, rotation and scale of a GameObject relative to its parent, with the world
// pose computed on demand and cached. Owned by its GameObject (not a component); the parent and
// child order live in the GameObject tree. Every change stamps the transform and its
// descendants so that physics can tell which colliders moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Componentwise v / s; an axis of zero scale gives 0.
inline Vec3 DivideByScale(const Vec3& v, const Vec3& s) {
  return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}

// A transform's world pose taken once, for code that maps many points through the same pose
// (the autoplay bot measures every element against the character each frame): the same
// arithmetic as Transform's own point mappings, without their cache check per point.
struct WorldPose {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};

  Vec3 TransformPoint(const Vec3& p) const { return position + rotation * (scale * p); }
  Vec3 InverseTransformPoint(const Vec3& p) const {
    return DivideByScale(glm::conjugate(rotation) * (p - position), scale);
  }
};

class alignas(64) Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local pose (relative to the parent).
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

  // World pose.
  Vec3 position() const {
    if (dirty_) UpdateWorld();
    return worldPosition_;
  }
  void SetPosition(const Vec3& p);
  Quat rotation() const {
    if (dirty_) UpdateWorld();
    return worldRotation_;
  }
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  // World scale ignoring rotation and skew.
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * VEC3_FORWARD; }
  Vec3 right() const { return rotation() * VEC3_RIGHT; }
  Vec3 up() const { return rotation() * VEC3_UP; }
  void SetUp(const Vec3& up);
  void SetForward(const Vec3& forward);
  // Rotates by Euler angles in local (self) or world axes.
  void Rotate(const Vec3& degrees, bool worldSpace = false);
  // Rotates about a world axis through a world point.
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = VEC3_UP);

  const Mat4& localToWorldMatrix() const;

  Vec3 TransformPoint(const Vec3& localPoint) const;
  Vec3 InverseTransformPoint(const Vec3& worldPoint) const;
  // Position, rotation and scale in world space as one value (what the two calls above use).
  WorldPose worldPose() const {
    if (dirty_) UpdateWorld();
    return {worldPosition_, worldRotation_, worldScale_};
  }
  // Rotation only.
  Vec3 TransformDirection(const Vec3& localDir) const { return rotation() * localDir; }

  // Hierarchy (forwarded to the GameObject tree).
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; otherwise the local pose is kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  // The same names and types as GameObject's tree: childCount() / child(i) / siblingIndex().
  size_t childCount() const;
  Transform& child(size_t i) const;
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A descendant by a "/"-separated path of names, or nullptr.
  Transform* Find(const std::string& path) const;
  Transform& root() const;
  bool IsChildOf(const Transform& other) const;

  // Marks a transform whose local position the interface's layout reads (RectTransform does):
  // every change of it marks the transform for the next layout walk (LayoutClock).
  void WatchLayout() { layoutWatched_ = true; }
  // Whether this transform or one above it is watched: whether a change of this object's shape
  // (switched on or off, a child or component added, removed or switched) can reach the layout
  // walk, which only enters the trees of canvases and every canvas's own object is watched.
  // The 3D world's objects answer false, so their changes leave the layout as it stands.
  bool inLayout() const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->layoutWatched_) return true;
    return false;
  }
  // What changed in the layout since the layout walk last passed here: this object's own place
  // (LAYOUT_SELF), its rectangle and so everything below it (LAYOUT_SUBTREE), or something marked
  // further down (LAYOUT_BELOW, set on every ancestor by MarkLayout).
  enum LayoutMark : uint8_t { LAYOUT_SELF = 1, LAYOUT_SUBTREE = 2, LAYOUT_BELOW = 4 };
  void MarkLayout(uint8_t marks);
  uint8_t layoutMarks() const { return layoutMarks_; }
  // The marks, cleared (the walk, as it passes).
  uint8_t TakeLayoutMarks() {
    const uint8_t m = layoutMarks_;
    layoutMarks_ = 0;
    return m;
  }

  // Stamp of the latest change of this transform's world pose (grows monotonically).
  uint64_t changeStamp() const { return changeStamp_; }
  // Marks this transform and its descendants as moved (world pose to be recomputed).
  void MarkChanged();

 private:
  void UpdateWorld() const;

  friend class GameObject;
  friend class Scene;

  // Laid out for the per-frame pose work: the first cache line holds what the change walk
  // touches (links, stamp, flags) and the local pose; the second the rest of the pose and the
  // cached world pose; the matrix, built only on demand, comes last.
  Transform* parent_ = nullptr;  // mirrors the GameObject tree, kept here for the pose walk
  // First child and next sibling, in the GameObject tree's child order, so that the change
  // walk runs over transforms alone. Kept by GameObject::AttachChild and DetachChild.
  Transform* firstChild_ = nullptr;
  Transform* nextSibling_ = nullptr;
  uint64_t changeStamp_ = 0;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  // World pose cache: position, rotation and scale composed down the tree (a scale under a
  // rotated, non-uniformly scaled parent keeps no skew), and the matrix built from them on
  // demand. Invariant: a dirty transform has only dirty descendants.
  mutable bool dirty_ = true;
  mutable bool matrixDirty_ = true;
  bool layoutWatched_ = false;
  uint8_t layoutMarks_ = 0;
  Vec3 localScale_{1.0f};
  mutable Vec3 worldPosition_{0.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1.0f};
  GameObject* owner_;
  mutable Mat4 world_{1.0f};
};

}  // namespace engine
