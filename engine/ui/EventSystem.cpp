#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutClock.h"
#include "engine/core/TypeMemo.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  Vec2 lo = glm::max(a.min, b.min);
  Vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
  return Rect::FromMinMax(lo, hi);
}

}  // namespace

// Walks one canvas's tree in draw order, laying out each rectangle before its children need it.
class DrawCollector {
 public:
  // layoutOnly: lays the canvases out as the full walk does, without listing the graphics.
  DrawCollector(EventSystem& es, bool layoutOnly) : es_(es), layoutOnly_(layoutOnly) {}

  // A new layer for this frame (its storage reused from earlier frames); answers its index.
  size_t AddLayer(int order) {
    if (es_.layerCount_ == es_.layers_.size()) es_.layers_.emplace_back();
    EventSystem::DrawLayer& l = es_.layers_[es_.layerCount_];
    l.order = order;
    l.items.clear();
    return es_.layerCount_++;
  }

  // parentRect: what g's RectTransform would find as its parent's rectangle (the walk works it
  // out once per object for all of its children); nullptr for the root canvas's object.
  // onlyMarked (the tree's shape unchanged since the last walk): lays out only what the
  // Transforms' layout marks name; what is left out is laid out as it stands. A layout-only walk
  // then enters only the children marked themselves or below; a collecting one still enters
  // every child to list its graphics.
  void Walk(GameObject& g, size_t layer, CanvasGroup::Effect effect, bool clipped, Rect clip, bool isRoot,
            const Rect* parentRect, bool onlyMarked = false) {
    if (!g.activeInHierarchy()) return;
    const uint8_t marks = g.transform().TakeLayoutMarks();
    if (marks & Transform::LAYOUT_SUBTREE) onlyMarked = false;
    const Pieces pieces = PiecesOf(g);
    Canvas* canvas = pieces.canvas;
    RectTransform* rt = pieces.rt;
    const size_t graphics = pieces.graphics;
    if (!isRoot && canvas) {
      if (!canvas->enabled()) return;  // a disabled canvas draws nothing of its subtree
      if (canvas->overrideSorting) layer = AddLayer(canvas->sortingOrder);
    }
    // An object without a Canvas lays out in the rectangle handed down; a canvas finds its own.
    const bool ownParent = canvas || !parentRect;
    if (rt && (!onlyMarked || (marks & Transform::LAYOUT_SELF))) {
      if (ownParent)
        rt->ApplyLayout();
      else
        rt->ApplyLayoutIn(*parentRect);
    }
    Narrow(pieces, effect, clipped, clip);
    if (rt && graphics > 0 && !layoutOnly_) {
      for (size_t i = 0; i < g.componentCount(); ++i) {
        if (Graphic* gr = DrawnGraphic(g.component(i)))
          es_.layers_[layer].items.push_back(ItemOf(*gr, *rt, es_.layers_[layer].order, effect, clipped, clip));
      }
    }
    const size_t children = g.childCount();
    if (children == 0) return;
    // The children's parent rectangle, as RectTransform::ParentRect answers it.
    Rect inner{};
    if (rt)
      inner = ownParent ? rt->rect() : rt->RectIn(*parentRect);
    else if (canvas && canvas->isRootCanvas())
      inner = {-0.5f * canvas->canvasSize(), canvas->canvasSize()};
    for (size_t i = 0; i < children; ++i) {
      GameObject& child = g.child(i);
      if (onlyMarked && layoutOnly_ && child.transform().layoutMarks() == 0) continue;
      Walk(child, layer, effect, clipped, clip, false, &inner, onlyMarked);
    }
  }

  // The topmost graphic of g's subtree, as laid out, that takes a raycast at point, or nullptr:
  // the subtree is walked from what is drawn last back, and the walk stops at the first hit.
  // Only for a tree drawn in one layer: a nested canvas with its own sorting order ends the walk
  // with nestedOrder() set (its graphics would be drawn in another layer).
  Graphic* HitFromTop(GameObject& g, CanvasGroup::Effect effect, bool clipped, Rect clip, bool isRoot, Vec2 point) {
    if (!g.activeInHierarchy()) return nullptr;
    const Pieces pieces = PiecesOf(g);
    if (!isRoot && pieces.canvas) {
      if (!pieces.canvas->enabled()) return nullptr;
      if (pieces.canvas->overrideSorting) {
        nestedOrder_ = true;
        return nullptr;
      }
    }
    Narrow(pieces, effect, clipped, clip);
    for (size_t i = g.childCount(); i-- > 0;) {
      if (Graphic* hit = HitFromTop(g.child(i), effect, clipped, clip, false, point)) return hit;
      if (nestedOrder_) return nullptr;
    }
    if (!pieces.rt || pieces.graphics == 0) return nullptr;
    for (size_t i = g.componentCount(); i-- > 0;) {
      Graphic* gr = DrawnGraphic(g.component(i));
      if (gr && EventSystem::Hits(ItemOf(*gr, *pieces.rt, 0, effect, clipped, clip), point)) return gr;
    }
    return nullptr;
  }
  bool nestedOrder() const { return nestedOrder_; }

 private:
  // An object's components as the interface sees them: the first of each layout piece and how
  // many graphics it has.
  struct Pieces {
    Canvas* canvas = nullptr;
    RectTransform* rt = nullptr;
    const CanvasGroup* cg = nullptr;
    const RectMask2D* mask = nullptr;
    size_t graphics = 0;
  };
  // One pass over the object's components, each sorted by what its type is to the interface
  // (exact types for the layout pieces, any kind of Graphic), remembered per type.
  static Pieces PiecesOf(GameObject& g) {
    Pieces p;
    for (size_t i = 0; i < g.componentCount(); ++i) {
      Component& c = g.component(i);
      switch (PartOf(c)) {
        case Part::Rect:
          if (!p.rt) p.rt = static_cast<RectTransform*>(&c);
          break;
        case Part::Canvas:
          if (!p.canvas) p.canvas = static_cast<Canvas*>(&c);
          break;
        case Part::Group:
          if (!p.cg) p.cg = static_cast<const CanvasGroup*>(&c);
          break;
        case Part::Mask:
          if (!p.mask) p.mask = static_cast<const RectMask2D*>(&c);
          break;
        case Part::Graphic:
          ++p.graphics;
          break;
        case Part::None:
          break;
      }
    }
    return p;
  }
  // The component as a graphic that is drawn (enabled), or nullptr.
  static Graphic* DrawnGraphic(Component& c) {
    if (PartOf(c) != Part::Graphic) return nullptr;
    auto* gr = CachedCast<Graphic>(&c);
    return gr->enabled() ? gr : nullptr;
  }
  static UiDrawItem ItemOf(Graphic& gr, RectTransform& rt, int order, const CanvasGroup::Effect& effect, bool clipped,
                           const Rect& clip) {
    UiDrawItem item;
    item.graphic = &gr;
    item.rect = &rt;
    item.sortingOrder = order;
    item.alpha = effect.alpha;
    item.interactable = effect.interactable;
    item.blocksRaycasts = effect.blocksRaycasts;
    item.clipped = clipped;
    item.clipRect = clip;
    return item;
  }
  // What the object's canvas group and mask make of the effect and clip handed down to it (its
  // own graphics and its children take them).
  static void Narrow(const Pieces& p, CanvasGroup::Effect& effect, bool& clipped, Rect& clip) {
    if (p.cg && p.cg->enabled()) {
      if (p.cg->ignoreParentGroups()) effect = {};
      effect.alpha *= p.cg->alpha();
      effect.interactable = effect.interactable && p.cg->interactable();
      effect.blocksRaycasts = effect.blocksRaycasts && p.cg->blocksRaycasts();
    }
    if (p.mask && p.mask->enabled() && p.rt) {
      Rect r = p.rt->screenRect();
      clip = clipped ? Intersect(clip, r) : r;
      clipped = true;
    }
  }

  enum class Part : uint8_t { None, Rect, Canvas, Group, Mask, Graphic };
  static Part PartOf(const Component& c) {
    static thread_local TypeMemo<Part> parts;
    return parts.Get(typeid(c), [&c] {
      const std::type_info& t = typeid(c);
      if (t == typeid(RectTransform)) return Part::Rect;
      if (t == typeid(Canvas)) return Part::Canvas;
      if (t == typeid(CanvasGroup)) return Part::Group;
      if (t == typeid(RectMask2D)) return Part::Mask;
      return dynamic_cast<const Graphic*>(&c) ? Part::Graphic : Part::None;
    });
  }

  EventSystem& es_;
  bool layoutOnly_;
  bool nestedOrder_ = false;
};

EventSystem& EventSystem::current() { return World::Current().ui(); }

void EventSystem::RegisterCanvas(Canvas& canvas) {
  LayoutClock::Tick();
  // The walk starts here: changes of the shape below this object tick the clock from now on.
  canvas.transform().WatchLayout();
  for (auto& r : canvases_)
    if (r.Get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void EventSystem::UnregisterCanvas(Canvas& canvas) {
  LayoutClock::Tick();
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [&](const Ref<Canvas>& r) { return !r || r.Get() == &canvas; }),
                  canvases_.end());
}

const std::vector<Canvas*>& EventSystem::RootCanvases() {
  std::vector<Canvas*>& roots = roots_;
  roots.clear();
  size_t w = 0;
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i].Get();
    if (!c) continue;  // destroyed without being disabled first
    canvases_[w++] = canvases_[i];
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  canvases_.resize(w);
  // Insertion sort: stable, in place (a handful of canvases), no temporary buffer.
  for (size_t i = 1; i < roots.size(); ++i) {
    Canvas* c = roots[i];
    size_t j = i;
    for (; j > 0 && roots[j - 1]->sortingOrder > c->sortingOrder; --j) roots[j] = roots[j - 1];
    roots[j] = c;
  }
  return roots;
}

void EventSystem::UpdateLayout() { Walk(nullptr); }

void EventSystem::CollectGraphics(std::vector<UiDrawItem>& out) { Walk(&out); }

void EventSystem::Walk(std::vector<UiDrawItem>* out) {
  if (out) out->clear();
  layerCount_ = 0;
  const std::vector<Canvas*>& roots = RootCanvases();
  // When the tree's shape is as the last walk left it, only what the layout marks name is laid
  // out (after the root took the screen, which marks what it moves or resizes): a layout over
  // what did not change would write nothing. So the drawing's walk, after the frame's layout in
  // the input phase, lays out only what the frame's updates moved.
  DrawCollector collector(*this, out == nullptr);
  for (Canvas* root : roots) {
    root->ApplyScreen();
    const bool onlyMarked = laidOut_ && LayoutClock::Now() == laidOutAt_;
    const size_t layer = collector.AddLayer(root->sortingOrder);
    GameObject& obj = root->gameObject();
    CanvasGroup::Effect above = obj.parent() ? CanvasGroup::Combined(*obj.parent()) : CanvasGroup::Effect{};
    // After ApplyScreen, which sizes the root: below it only Transforms move.
    const RectTransform::LayoutPass pass;
    if (onlyMarked && !out && obj.transform().layoutMarks() == 0) continue;
    const LayoutClock::Walking walking;
    collector.Walk(obj, layer, above, false, {}, true, nullptr, onlyMarked);
  }
  laidOut_ = true;
  laidOutAt_ = LayoutClock::Now();
  if (!out) return;
  // Nested canvases with their own order were appended as layers; order them with the roots
  // (a stable insertion sort of their indices).
  layerOrder_.clear();
  for (size_t i = 0; i < layerCount_; ++i) {
    size_t j = layerOrder_.size();
    layerOrder_.push_back(i);
    for (; j > 0 && layers_[layerOrder_[j - 1]].order > layers_[i].order; --j) layerOrder_[j] = layerOrder_[j - 1];
    layerOrder_[j] = i;
  }
  for (size_t i : layerOrder_) out->insert(out->end(), layers_[i].items.begin(), layers_[i].items.end());
}

bool EventSystem::Hits(const UiDrawItem& item, Vec2 screenPoint) {
  if (!item.graphic->raycastTarget() || !item.blocksRaycasts) return false;
  if (item.clipped && !item.clipRect.Contains(screenPoint)) return false;
  return item.rect->ContainsScreenPoint(screenPoint);
}

const UiDrawItem* EventSystem::TopHit(const std::vector<UiDrawItem>& items, Vec2 screenPoint) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (Hits(*it, screenPoint)) return &*it;
  return nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screenPoint) {
  CollectGraphics(probe_);
  std::vector<Graphic*> hits;
  for (auto it = probe_.rbegin(); it != probe_.rend(); ++it)
    if (Hits(*it, screenPoint)) hits.push_back(it->graphic);
  probe_.clear();
  return hits;
}

Graphic* EventSystem::TopGraphicAt(Vec2 screenPoint, const RectTransform* centreOf) {
  UpdateLayout();
  if (centreOf) screenPoint = centreOf->screenCenter();
  // Without nested canvases of their own sorting order the draw list is the root canvases' trees
  // one after the other, each in its own order: the topmost hit is found from the last drawn back.
  bool nestedOrder = false;
  for (const Ref<Canvas>& r : canvases_) {
    const Canvas* c = r.Get();
    nestedOrder = nestedOrder || (c && c->overrideSorting && !c->isRootCanvas());
  }
  if (!nestedOrder) {
    DrawCollector collector(*this, true);
    const std::vector<Canvas*>& roots = RootCanvases();
    for (size_t i = roots.size(); i-- > 0;) {
      GameObject& obj = roots[i]->gameObject();
      const CanvasGroup::Effect above = obj.parent() ? CanvasGroup::Combined(*obj.parent()) : CanvasGroup::Effect{};
      if (Graphic* hit = collector.HitFromTop(obj, above, false, {}, true, screenPoint)) return hit;
      if (collector.nestedOrder()) break;
    }
    if (!collector.nestedOrder()) return nullptr;
  }
  // Layers of their own: the whole draw list.
  CollectGraphics(probe_);
  const UiDrawItem* top = TopHit(probe_, screenPoint);
  Graphic* graphic = top ? top->graphic : nullptr;
  probe_.clear();
  return graphic;
}

Graphic* EventSystem::TopGraphicAtCenter(const RectTransform& rect) { return TopGraphicAt({}, &rect); }

bool EventSystem::IsPointOverGameObject(Vec2 screenPoint) { return TopGraphicAt(screenPoint, nullptr) != nullptr; }

bool EventSystem::IsPointerOverGameObject() { return IsPointOverGameObject(world_.input().pointerPosition()); }

bool EventSystem::IsPointerOverGameObject(int fingerId) {
  const Touch* t = world_.input().FindTouch(fingerId);
  return t && IsPointOverGameObject(t->position);
}

Button* EventSystem::ButtonOf(const UiDrawItem* hit) {
  if (!hit) return nullptr;
  for (GameObject* g = &hit->graphic->gameObject(); g; g = g->parent()) {
    if (Button* b = g->GetComponent<Button>(); b && b->enabled()) return b;
  }
  return nullptr;
}

Button* EventSystem::pressedButton() const { return press_.active ? press_.button.Get() : nullptr; }

void EventSystem::ClearPress() {
  if (Button* b = press_.button.Get()) b->pressed_ = false;
  press_ = Press{};
}

void EventSystem::OnPress(Vec2 screenPoint, const std::vector<UiDrawItem>& items) {
  ClearPress();
  press_.active = true;
  press_.position = screenPoint;
  const UiDrawItem* hit = TopHit(items, screenPoint);
  if (!hit) return;
  // The nearest button takes the press; one that is not interactable swallows it.
  if (Button* b = ButtonOf(hit); b && b->IsInteractable()) {
    press_.button = b;
    b->pressed_ = true;
  }
  for (GameObject* g = &hit->graphic->gameObject(); g; g = g->parent()) {
    if (ScrollRect* s = g->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
      press_.scroll = s;
      break;
    }
  }
}

void EventSystem::OnMove(Vec2 screenPoint, const std::vector<UiDrawItem>& items) {
  ScrollRect* scroll = press_.scroll.Get();
  if (!press_.dragging && scroll && glm::length(screenPoint - press_.position) >= pixelDragThreshold) {
    press_.dragging = true;
    scroll->OnBeginDrag(press_.position);
    // A press that became a drag is no tap.
    if (Button* b = press_.button.Get()) b->pressed_ = false;
    press_.button = nullptr;
  }
  if (press_.dragging && scroll) scroll->OnDrag(screenPoint);
  if (Button* b = press_.button.Get()) b->pressed_ = ButtonOf(TopHit(items, screenPoint)) == b;
}

bool EventSystem::OnRelease(Vec2 screenPoint, const std::vector<UiDrawItem>& items) {
  if (!press_.active) return false;
  if (press_.dragging) {
    if (ScrollRect* s = press_.scroll.Get()) s->OnEndDrag();
    ClearPress();
    return false;
  }
  Ref<Button> pressed = press_.button;
  ClearPress();
  Button* b = pressed.Get();
  if (!b || ButtonOf(TopHit(items, screenPoint)) != b || !b->IsInteractable()) return false;
  b->onClick.Invoke();
  return true;
}

void EventSystem::ProcessPointer() {
  Input& in = world_.input();
  const bool down = in.mouseButtonDown(0);
  const bool up = in.mouseButtonUp(0);
  const bool held = in.mouseButton(0);
  // Only a new press and a pressed button look at what lies under the pointer; a finger that
  // moves or rests without one (steering a run) needs the layout alone.
  if (down || press_.button.Get())
    CollectGraphics(scratch_);
  else
    UpdateLayout();
  if (down && up && held) {
    // Released and pressed again since the last frame: finish the old press first.
    OnMove(in.pointerUpPosition(), scratch_);
    // The click handlers may have changed the interface: look again before the new press.
    if (OnRelease(in.pointerUpPosition(), scratch_)) CollectGraphics(scratch_);
    OnPress(in.pointerDownPosition(), scratch_);
    if (in.pointerPosition() != in.pointerDownPosition()) OnMove(in.pointerPosition(), scratch_);
  } else {
    if (down) OnPress(in.pointerDownPosition(), scratch_);
    if (press_.active && (held || up)) OnMove(up ? in.pointerUpPosition() : in.pointerPosition(), scratch_);
    if (up) OnRelease(in.pointerUpPosition(), scratch_);
  }
  scratch_.clear();  // raw pointers: not kept past this call
}

}  // namespace engine
