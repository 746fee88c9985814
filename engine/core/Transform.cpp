#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutClock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
uint64_t g_changeClock = 0;

Mat4 Compose(const Vec3& p, const Quat& q, const Vec3& s) {
  Mat4 m = glm::mat4_cast(q);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}
}  // namespace

void Transform::MarkChanged() {
  // Every transform the walk reaches takes the next stamp, in depth-first order, parent before
  // children. An already dirty subtree needs no walk: its descendants are dirty too, and a reader
  // that compares stamps still sees the newer stamp on the dirty transform itself.
  uint64_t clock = g_changeClock;
  changeStamp_ = ++clock;
  if (!dirty_) {
    dirty_ = true;
    matrixDirty_ = true;
    Transform* t = firstChild_;
    while (t) {
      t->changeStamp_ = ++clock;
      if (!t->dirty_) {
        t->dirty_ = true;
        t->matrixDirty_ = true;
        if (t->firstChild_) {
          t = t->firstChild_;
          continue;
        }
      }
      while (t != this && !t->nextSibling_) t = t->parent_;
      t = t == this ? nullptr : t->nextSibling_;
    }
  }
  g_changeClock = clock;
}

void Transform::MarkLayout(uint8_t marks) {
  if (LayoutClock::internal::walking) return;
  layoutMarks_ |= marks;
  // Up to the first ancestor marked already: its own ancestors are marked too. A walk clears the
  // marks of every object it can reach, so a mark it left (below an object switched off, a
  // canvas switched off, outside every canvas) lies where no walk goes until a change of the
  // tree's shape ticks the clock, and the next walk after that is a full one. Within a walk's
  // reach, then, every mark since the last walk was climbed from below, all the way up.
  for (Transform* t = parent_; t && !(t->layoutMarks_ & LAYOUT_BELOW); t = t->parent_) t->layoutMarks_ |= LAYOUT_BELOW;
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // By the invariant the dirty transforms above this one form an unbroken chain up to the first
  // clean ancestor (or the root): collect it, then compose downwards from there.
  constexpr int kPathMax = 32;
  const Transform* path[kPathMax];
  int n = 0;
  for (const Transform* t = this; t && t->dirty_; t = t->parent_) {
    if (n == kPathMax) {
      t->UpdateWorld();  // a chain deeper than the path: the part above it first
      break;
    }
    path[n++] = t;
  }
  // The parent's pose is carried in locals from one level to the next rather than read back
  // from the fields just written, which would make every level wait on its own stores.
  const Transform& top = *path[n - 1];
  Vec3 position = top.localPosition_;
  Quat rotation = top.localRotation_;
  Vec3 scale = top.localScale_;
  if (const Transform* p = top.parent_) {
    rotation = p->worldRotation_ * top.localRotation_;  // unit times unit stays unit
    scale = p->worldScale_ * top.localScale_;
    position = p->worldPosition_ + p->worldRotation_ * (p->worldScale_ * top.localPosition_);
  }
  for (int i = n - 1;; --i) {
    const Transform& t = *path[i];
    t.worldPosition_ = position;
    t.worldRotation_ = rotation;
    t.worldScale_ = scale;
    t.dirty_ = false;
    if (i == 0) break;
    const Transform& c = *path[i - 1];
    position = position + rotation * (scale * c.localPosition_);
    rotation = rotation * c.localRotation_;
    scale = scale * c.localScale_;
  }
}

void Transform::SetLocalPosition(const Vec3& p) {
  if (layoutWatched_) MarkLayout(LAYOUT_SELF);
  localPosition_ = p;
  MarkChanged();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkChanged();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkChanged();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  if (layoutWatched_) MarkLayout(LAYOUT_SELF);
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkChanged();
}
Vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  if (matrixDirty_) {
    world_ = Compose(worldPosition_, worldRotation_, worldScale_);
    matrixDirty_ = false;
  }
  return world_;
}

void Transform::SetPosition(const Vec3& p) {
  if (Transform* par = parent())
    SetLocalPosition(par->InverseTransformPoint(p));
  else
    SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q) {
  if (Transform* par = parent())
    SetLocalRotation(glm::inverse(par->rotation()) * q);
  else
    SetLocalRotation(q);
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  if (Transform* par = parent())
    SetLocalPositionAndRotation(par->InverseTransformPoint(p), glm::inverse(par->rotation()) * q);
  else
    SetLocalPositionAndRotation(p, q);
}
Vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetUp(const Vec3& up) {
  // The shortest rotation that turns the current up onto the new one.
  Vec3 from = this->up();
  Vec3 to = Normalize(up);
  if (to == Vec3(0.0f)) return;
  Quat delta = FromToRotation(from, to);
  SetRotation(delta * rotation());
}
void Transform::SetForward(const Vec3& f) { SetRotation(LookRotation(f, VEC3_UP)); }

void Transform::Rotate(const Vec3& degrees, bool worldSpace) {
  Quat q = Euler(degrees);
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  Vec3 p = position();
  SetPositionAndRotation(point + q * (p - point), q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  if (glm::length(dir) <= NORMALIZE_EPSILON) return;
  SetRotation(LookRotation(dir, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return worldPose().TransformPoint(p); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return worldPose().InverseTransformPoint(p); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = *owner_;
  if (newParent == parent()) {
    return;
  }
  for (Transform* t = newParent; t; t = t->parent()) {
    if (t == this) {
      Log::Error("Transform.SetParent: '" + self.name() + "' cannot become a child of its own descendant");
      return;
    }
  }
  // The new local pose is worked out and set before the move, so that the Awake, OnEnable
  // or OnDisable hooks the move runs see the final pose and what they change is kept.
  Vec3 lp = localPosition_;
  Quat lr = localRotation_;
  Vec3 ls = localScale_;
  if (worldPositionStays) {
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (newParent) {
      lp = newParent->InverseTransformPoint(wp);
      lr = glm::normalize(glm::inverse(newParent->rotation()) * wr);
      ls = DivideByScale(ws, newParent->lossyScale());
    } else {
      lp = wp;
      lr = wr;
      ls = ws;
    }
  }

  Scene* oldScene = self.scene();
  if (!newParent && !oldScene) {
    Log::Error("Transform.SetParent: '" + self.name() + "' has no scene to become a root of");
    return;
  }
  std::unique_ptr<GameObject> owned;
  if (GameObject* p = self.parent())
    owned = p->DetachChild(self);
  else if (oldScene)
    owned = oldScene->DetachRoot(self);
  if (!owned) {
    Log::Error("Transform.SetParent: '" + self.name() + "' has no owner to move it from");
    return;
  }
  if (layoutWatched_) MarkLayout(LAYOUT_SELF);
  localPosition_ = lp;
  localRotation_ = lr;
  localScale_ = ls;
  dirty_ = false;  // force the walk below
  MarkChanged();
  if (newParent)
    newParent->gameObject().AttachChild(std::move(owned), -1);
  else
    oldScene->AddRoot(std::move(owned));
}

size_t Transform::childCount() const { return owner_->childCount(); }
Transform& Transform::child(size_t i) const { return owner_->child(i).transform(); }
int Transform::siblingIndex() const { return owner_->siblingIndex(); }

void Transform::SetSiblingIndex(int index) {
  GameObject& self = *owner_;
  if (GameObject* p = self.parent()) {
    auto owned = p->DetachChild(self);
    p->AttachChild(std::move(owned), index);
  } else if (Scene* s = self.scene()) {
    auto owned = s->DetachRoot(self);
    s->AddRoot(std::move(owned), index);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(-1); }

Transform* Transform::Find(const std::string& path) const {
  GameObject* g = owner_->Find(path);
  return g ? &g->transform() : nullptr;
}

Transform& Transform::root() const { return owner_->root().transform(); }

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

}  // namespace engine
