// RectTransform: the rectangle of a user-interface object, laid out in its parent's rectangle
// by anchors (fractions of the parent), a pivot (fraction of its own rectangle), the pivot's
// offset from the anchors and a size added to the anchors' span. All in canvas units; the root
// canvas's rectangle is the screen in those units (Canvas). The object's Transform carries the
// result: its local position is the pivot's place in the parent, so world positions under a
// canvas are screen pixels, and moving the Transform (a tween, SetPosition) moves the
// rectangle — the anchored position follows it. A component; layout is applied by setters and
// by EventSystem::UpdateLayout (every frame, and on demand), nothing else runs per frame.
#pragma once

#include <cstdint>

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v);
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v);
  Vec2 pivot() const { return pivot_; }
  // Changing the pivot keeps the anchored position, so the rectangle moves around the pivot.
  void SetPivot(Vec2 v);
  // The pivot's offset from the anchor reference point (the point of the anchors' rectangle
  // at the pivot's fractions), in the parent's units.
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);
  // The size minus the anchors' span of the parent (the size itself when both anchors meet).
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v);
  // Sets the size along one axis keeping the anchors (sizeDelta changes accordingly).
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // The rectangle in this object's local space (origin at the pivot), canvas units.
  Rect rect() const;
  // The rectangle's corners in world space: bottom-left, top-left, top-right, bottom-right.
  // Under a canvas, world space is screen pixels. Layout should be current (UpdateLayout).
  std::array<Vec3, 4> GetWorldCorners() const;
  // The axis-aligned screen rectangle covering the world corners, pixels.
  Rect screenRect() const;
  // The world point of the rectangle's centre (screen pixels under a canvas).
  Vec2 screenCenter() const;
  // A screen point in this rectangle's local space (through the object's inverse transform).
  Vec2 ScreenToLocalPoint(Vec2 screenPoint) const;
  bool ContainsScreenPoint(Vec2 screenPoint) const;

  // Setters mark the Transform for the layout walk when they change a value (LayoutClock).
  // Writes the layout into the Transform's local position (x, y), after adopting any move of
  // the Transform made since the last write. The root canvas's own rectangle is placed by its
  // Canvas instead.
  void ApplyLayout();
  // ApplyLayout for a rectangle on an object without a Canvas whose parent's rectangle
  // (ParentRect) the caller already knows: the layout walk hands it down.
  void ApplyLayoutIn(const Rect& parent);
  // rect() for such a rectangle, given its parent's.
  Rect RectIn(const Rect& parent) const;
  // The rectangle of a root canvas on this object (Canvas::ApplyScreen): centred pivot, no
  // anchors, size canvas units. The same as SetPivot (when the pivot differs), SetAnchorMin,
  // SetAnchorMax and SetSizeDelta, without their layout, which writes nothing on such an object.
  void FillScreen(Vec2 size);

  // A new or newly instantiated rectangle takes its place at once, before any layout pass.
  void Awake() override;
  void Reflect(Reflector& r) override;

 private:
  // The parent's rectangle in the parent's local space (zero without a parent rectangle).
  Rect ParentRect() const;
  // Where the pivot goes in the parent's local space for the current anchoredPosition.
  Vec2 LayoutPosition() const { return LayoutPositionIn(ParentRect()); }
  Vec2 LayoutPositionIn(const Rect& parent) const;
  // The root canvas on this same object, or nullptr.
  const Canvas* OwnRootCanvas() const;
  // A change of the anchors, the pivot or the size moves the children's rectangles too.
  static constexpr uint8_t SIZE = Transform::LAYOUT_SELF | Transform::LAYOUT_SUBTREE;
  // Sets one of the fields, marking the Transform with marks when the value changes.
  void SetField(Vec2& field, Vec2 v, uint8_t marks);
  // Folds a move of the Transform since the last write into anchoredPosition_.
  void Adopt() const;
  void AdoptIn(const Rect& parent) const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  mutable Vec2 anchoredPosition_{0.0f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  // The local (x, y) this component last wrote into the Transform; valid once synced_.
  mutable Vec2 written_{0.0f};
  mutable bool synced_ = false;
  // rect() as worked out in the layout pass numbered pass (see LayoutPass); a copy starts
  // without one.
  struct RectMemo {
    uint64_t pass = 0;
    Rect rect;
    RectMemo() = default;
    RectMemo(const RectMemo&) {}
    RectMemo& operator=(const RectMemo&) { return *this; }
  };
  mutable RectMemo memo_;

 public:
  // While one lives, rectangles are worked out once each: the layout walk of the interface,
  // which moves Transforms only and so changes no rectangle, would otherwise climb to the canvas
  // from every rectangle to find its parent's. Not nested; one thread's passes only.
  class LayoutPass {
   public:
    LayoutPass();
    ~LayoutPass();
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;
  };
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::RectAxis, "Horizontal", "Vertical")
