// EventSystem: the World's user-interface input. It knows the enabled canvases, lays them out,
// lists what they draw in draw order (the list a renderer draws and the pointer hits, so the
// two always agree), answers what lies under a screen point, and turns the primary pointer into
// button clicks and scroll-view drags. Owned by the World; ProcessPointer runs once per frame in
// the input phase, before Start and Update, and first delivers the platform services' pending
// notifications (Services::Pump).
//
// Draw order: root canvases by sortingOrder (then in the order they were enabled); inside a
// canvas depth first, a parent before its children, siblings in order; what is drawn later is
// on top and is hit first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {

class World;
class Canvas;
class Graphic;
class RectTransform;
class Button;
class ScrollRect;
class GameObject;

// One graphic as the canvases draw it this frame.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;
  int sortingOrder = 0;
  float alpha = 1;             // combined canvas-group alpha (multiply the colour's alpha by it)
  bool interactable = true;    // combined canvas-group interactable
  bool blocksRaycasts = true;  // combined canvas-group blocksRaycasts
  bool clipped = false;        // under a RectMask2D: draw and hit only inside clipRect
  Rect clipRect;               // screen pixels
};

class EventSystem {
 public:
  explicit EventSystem(World& world) : world_(world) {}
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The current World's event system.
  static EventSystem& current();

  // Per frame (World::RunFrame): services' notifications, layout, then the pointer's press,
  // drag and release.
  void ProcessPointer();
  // Brings every enabled canvas's layout up to date (screen size, anchors). Walks the canvases
  // only when the LayoutClock moved since the last walk: otherwise the layout is current.
  void UpdateLayout();
  // Lays out, then fills out with every drawn graphic in draw order (first drawn first).
  void CollectGraphics(std::vector<UiDrawItem>& out);

  // The raycast-target graphics under screenPoint (pixels) whose canvas groups block raycasts,
  // topmost first.
  std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
  // Lays out, then answers the topmost of those graphics at rect's centre as just laid out (the
  // front of RaycastAll there), or nullptr. It walks from the top of the draw order down and stops
  // at the first hit, without listing what is drawn (a nested canvas with an order of its own
  // makes it list them all, as the drawing does).
  Graphic* TopGraphicAtCenter(const RectTransform& rect);
  // Whether the primary pointer is over such a graphic.
  bool IsPointerOverGameObject();
  // Whether the touch of fingerId is over such a graphic (false when there is no such touch).
  bool IsPointerOverGameObject(int fingerId);
  bool IsPointOverGameObject(Vec2 screenPoint);

  // How far (pixels) the pointer must move after a press before a scroll view drags.
  float pixelDragThreshold = 10.0f;

  // The button the pointer went down on and still holds, or nullptr.
  Button* pressedButton() const;

  // Canvas bookkeeping (Canvas::OnEnable / OnDisable).
  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);

 private:
  struct Press {
    bool active = false;
    Vec2 position{0.0f};
    Ref<Button> button;
    Ref<ScrollRect> scroll;
    bool dragging = false;
  };
  // Whether item takes a raycast at screenPoint.
  static bool Hits(const UiDrawItem& item, Vec2 screenPoint);
  // The topmost hit of items at screenPoint, or nullptr.
  static const UiDrawItem* TopHit(const std::vector<UiDrawItem>& items, Vec2 screenPoint);
  static Button* ButtonOf(const UiDrawItem* hit);
  // Lays out (UpdateLayout), then answers the topmost graphic that takes a raycast at screenPoint,
  // or at the centre of centreOf as laid out when it is given.
  Graphic* TopGraphicAt(Vec2 screenPoint, const RectTransform* centreOf);
  void OnPress(Vec2 screenPoint, const std::vector<UiDrawItem>& items);
  void OnMove(Vec2 screenPoint, const std::vector<UiDrawItem>& items);
  // True when a button was clicked (its handlers ran).
  bool OnRelease(Vec2 screenPoint, const std::vector<UiDrawItem>& items);
  void ClearPress();
  // The enabled root canvases by sortingOrder (stable), in roots_.
  const std::vector<Canvas*>& RootCanvases();
  // Lays out every enabled canvas and, when out is given, fills it as CollectGraphics does.
  void Walk(std::vector<UiDrawItem>* out);

  // One sorting layer of the draw list (a root canvas, or a nested canvas with its own order).
  struct DrawLayer {
    int order = 0;
    std::vector<UiDrawItem> items;
  };

  World& world_;
  std::vector<Ref<Canvas>> canvases_;  // enabled canvases, in the order they were enabled
  Press press_;
  std::vector<UiDrawItem> scratch_;  // the pointer's draw list, within ProcessPointer
  std::vector<UiDrawItem> probe_;    // the draw list of layout and raycast calls, which run no handlers
  // Reused every frame so a frame whose interface does not grow allocates nothing: the first
  // layerCount_ entries of layers_ are this frame's layers.
  std::vector<Canvas*> roots_;
  std::vector<DrawLayer> layers_;
  size_t layerCount_ = 0;
  std::vector<size_t> layerOrder_;
  // The LayoutClock as the last walk left it (laidOut_: there was one).
  bool laidOut_ = false;
  uint64_t laidOutAt_ = 0;

  friend class DrawCollector;
};

}  // namespace engine
