// ScrollRect: a scroll view. Its content rectangle moves inside the viewport (another
// rectangle, or the scroll view's own) when the pointer drags it; released, it coasts with its
// velocity (inertia, decaying by decelerationRate per second) and is kept within bounds
// (elastic: springs back, clamped: never leaves). Normalised positions say where the content
// is: 0 shows its left / bottom end, 1 its right / top end. The EventSystem drives the drag;
// LateUpdate measures the velocity and runs the coasting in real time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component {
  ENGINE_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring most of the way back
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the velocity left after one second

  // Content units (of the content's parent) per second.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vec2(0.0f); }
  bool dragging() const { return dragging_; }

  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vec2 v);
  // 0 when the content is not wider than the viewport.
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(0, v); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(1, v); }

  // Pointer drag, in screen pixels (called by the EventSystem).
  void OnBeginDrag(Vec2 screenPoint);
  void OnDrag(Vec2 screenPoint);
  void OnEndDrag();

  void OnDisable() override;
  void LateUpdate() override;
  void Reflect(Reflector& r) override;

 private:
  struct Bounds {
    Rect view;     // in the content's parent space
    Rect content;  // in the content's parent space
  };
  bool GetBounds(Bounds& out) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float v);
  // How far the content must move (parent space) to be within bounds after moving by delta.
  Vec2 OffsetToBounds(const Bounds& b, Vec2 delta) const;
  Vec2 ToContentParent(Vec2 screenPoint) const;
  void MoveContentTo(Vec2 anchoredPosition);
  bool AxisOn(int axis) const { return axis == 0 ? horizontal : vertical; }

  Vec2 velocity_{0.0f};
  bool dragging_ = false;
  Vec2 pointerStart_{0.0f};
  Vec2 contentStart_{0.0f};
  Vec2 prevPosition_{0.0f};
  bool havePrev_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::MovementType, "Unrestricted", "Elastic", "Clamped")
