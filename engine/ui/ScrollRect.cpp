/*
 * Moves a content rectangle against a view by writing its anchored position. Both rectangles are
 * first measured in the space of the content's parent, so their edges can be compared and the
 * difference added to that position directly. A drag runs from OnBeginDrag through OnDrag to
 * OnEndDrag and places the content relative to where it began. LateUpdate turns the movement it
 * sees during the drag into velocity and, after release, spends it on coasting, springing back or
 * clamping.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Overshoot past a bound, damped so that dragging further gives less and less (at most
// about one view size).
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float s = std::abs(overStretching);
  // The sign is kept: in a view of 100, an overshoot of 100 gives about 35.5, and -100 gives
  // -35.5.
  return (1.0f - 1.0f / (s * 0.55f / viewSize + 1.0f)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Axis-aligned box around rt's corners in the given space; a null space means world space, as for
// content without a parent.
Rect BoundsIn(const Transform* space, const RectTransform& rt) {
  auto corners = rt.GetWorldCorners();
  Vec2 lo(0.0f), hi(0.0f);
  for (size_t i = 0; i < corners.size(); ++i) {
    Vec3 p = space ? space->InverseTransformPoint(corners[i]) : corners[i];
    Vec2 q(p.x, p.y);
    lo = i == 0 ? q : glm::min(lo, q);
    hi = i == 0 ? q : glm::max(hi, q);
  }
  return Rect::FromMinMax(lo, hi);
}
}  // namespace

bool ScrollRect::GetBounds(Bounds& out) const {
  RectTransform* c = content.Get();
  if (!c) return false;
  const RectTransform* v = viewport.Get();
  if (!v) v = GetComponent<RectTransform>();
  if (!v) return false;
  const Transform* space = c->transform().parent();
  out.view = BoundsIn(space, *v);
  out.content = BoundsIn(space, *c);
  return true;
}

// With a view from 0 to 100 and content 300 long, a start at 10 gives -10, while a start at -250
// ends at 50 and gives +50. Axes that are switched off stay 0.
Vec2 ScrollRect::OffsetToBounds(const Bounds& b, Vec2 delta) const {
  Vec2 offset(0.0f);
  if (movementType == MovementType::Unrestricted) return offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (!AxisOn(axis)) continue;
    float cMin = b.content.min[axis] + delta[axis];
    float cMax = cMin + b.content.size[axis];
    float vMin = b.view.min[axis];
    float vMax = b.view.max()[axis];
    if (b.content.size[axis] <= b.view.size[axis]) {
      // Smaller than the view: it rests where its pivot side says (left/bottom for pivot 0).
      const RectTransform* c = content.Get();
      float pivot = c ? c->pivot()[axis] : 0.0f;
      float rest = vMin + (b.view.size[axis] - b.content.size[axis]) * pivot;
      offset[axis] = rest - cMin;
    } else if (cMin > vMin) {
      offset[axis] = vMin - cMin;
    } else if (cMax < vMax) {
      offset[axis] = vMax - cMax;
    }
  }
  return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Bounds b;
  if (!GetBounds(b)) return 0;
  float hidden = b.content.size[axis] - b.view.size[axis];
  // Content that fits has nothing to scroll, and dividing by its hidden length would fail or flip
  // the sign.
  if (hidden <= 1e-4f) return 0;
  // Content 300 long starting at -50 in a view from 0 to 100 hides 200, so the position is 50 /
  // 200 = 0.25.
  return (b.view.min[axis] - b.content.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vec2 v) {
  SetNormalizedPosition(0, v.x);
  SetNormalizedPosition(1, v.y);
}

void ScrollRect::SetNormalizedPosition(int axis, float v) {
  Bounds b;
  if (!GetBounds(b)) return;
  float hidden = b.content.size[axis] - b.view.size[axis];
  if (hidden <= 1e-4f) return;
  float wantMin = b.view.min[axis] - v * hidden;
  float delta = wantMin - b.content.min[axis];
  if (delta == 0) return;
  RectTransform* c = content.Get();
  Vec2 ap = c->anchoredPosition();
  ap[axis] += delta;
  MoveContentTo(ap);
  // Not a movement the velocity should see.
  prevPosition_ = c->anchoredPosition();
}

Vec2 ScrollRect::ToContentParent(Vec2 screenPoint) const {
  const RectTransform* c = content.Get();
  const Transform* space = c ? c->transform().parent() : nullptr;
  Vec3 p = space ? space->InverseTransformPoint(Vec3(screenPoint, 0.0f)) : Vec3(screenPoint, 0.0f);
  return {p.x, p.y};
}

// The setter also writes the Transform at once, so a later GetBounds already measures the new
// place.
void ScrollRect::MoveContentTo(Vec2 anchoredPosition) {
  if (RectTransform* c = content.Get()) c->SetAnchoredPosition(anchoredPosition);
}

void ScrollRect::OnBeginDrag(Vec2 screenPoint) {
  RectTransform* c = content.Get();
  if (!c || !isActiveAndEnabled()) return;
  dragging_ = true;
  pointerStart_ = ToContentParent(screenPoint);
  contentStart_ = c->anchoredPosition();
}

void ScrollRect::OnDrag(Vec2 screenPoint) {
  RectTransform* c = content.Get();
  if (!dragging_ || !c) return;
  Vec2 delta = ToContentParent(screenPoint) - pointerStart_;
  Vec2 current = c->anchoredPosition();
  // Taken from the start of the drag, not the last event, so damping and clamping don't
  // accumulate.
  Vec2 target = contentStart_ + delta;
  if (!horizontal) target.x = current.x;
  if (!vertical) target.y = current.y;
  Bounds b;
  if (GetBounds(b)) {
    Vec2 move = target - current;
    Vec2 offset = OffsetToBounds(b, move);
    if (movementType == MovementType::Clamped) {
      target += offset;
    } else if (movementType == MovementType::Elastic) {
      for (int axis = 0; axis < 2; ++axis) {
        // Past a bound the content follows the pointer less and less.
        if (offset[axis] != 0) target[axis] += offset[axis] - RubberDelta(offset[axis], b.view.size[axis]);
      }
    }
  }
  MoveContentTo(target);
}

void ScrollRect::OnEndDrag() { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vec2(0.0f);
  havePrev_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  // The steps below divide by dt.
  if (dt <= 0) return;
  Vec2 pos = c->anchoredPosition();
  Bounds b;
  bool haveBounds = GetBounds(b);
  if (!dragging_ && haveBounds) {
    Vec2 offset = OffsetToBounds(b, Vec2(0.0f));
    if (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f)) {
      Vec2 next = pos;
      for (int axis = 0; axis < 2; ++axis) {
        if (!AxisOn(axis)) {
          velocity_[axis] = 0;
          continue;
        }
        if (movementType == MovementType::Elastic && offset[axis] != 0) {
          // Spring back: most of the overshoot goes within `elasticity` seconds.
          float k = 1.0f - std::exp(-3.0f * dt / std::max(elasticity, 0.001f));
          // The exponential never quite arrives, so the last hundredth of a unit is taken whole
          // and the spring ends.
          float step = std::abs(offset[axis]) < 0.01f ? offset[axis] : offset[axis] * k;
          next[axis] += step;
          velocity_[axis] = step / dt;
        } else if (inertia) {
          // Raising the rate to dt makes the decay independent of frame rate: at 0.135, two
          // half-second frames leave the same 13.5% as one full second.
          velocity_[axis] *= std::pow(decelerationRate, dt);
          // Cutting the tail to zero lets the check above skip content at rest.
          if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0;
          next[axis] += velocity_[axis] * dt;
        } else {
          velocity_[axis] = 0;
        }
      }
      if (movementType == MovementType::Clamped) {
        // b was measured before this frame's move, so the pending move is passed as the delta.
        Vec2 clampOffset = OffsetToBounds(b, next - pos);
        next += clampOffset;
        for (int axis = 0; axis < 2; ++axis)
          if (clampOffset[axis] != 0) velocity_[axis] = 0;
      }
      if (next != pos) MoveContentTo(next);
    }
  }
  Vec2 now = c->anchoredPosition();
  // Without a previous position, as after OnDisable, there is nothing to measure a speed from.
  if (dragging_ && inertia && havePrev_) {
    Vec2 measured = (now - prevPosition_) / dt;
    // Blending smooths jitter: a frame of 0.02 s takes a fifth of the new reading.
    velocity_ = Lerp(velocity_, measured, dt * 10.0f);
  }
  // Recorded on frames without a drag too, so a drag's first measurement spans one frame only.
  prevPosition_ = now;
  havePrev_ = true;
}

void ScrollRect::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "content", content);
  Field(r, "viewport", viewport);
  Field(r, "horizontal", horizontal);
  Field(r, "vertical", vertical);
  Field(r, "movementType", movementType);
  Field(r, "elasticity", elasticity);
  Field(r, "inertia", inertia);
  Field(r, "decelerationRate", decelerationRate);
}

}  // namespace engine
