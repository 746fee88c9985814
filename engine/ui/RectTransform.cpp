#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutClock.h"
#include "engine/ui/Canvas.h"

namespace engine {

const Canvas* RectTransform::OwnRootCanvas() const {
  const Canvas* c = gameObject().GetComponent<Canvas>();
  return (c && c->isRootCanvas()) ? c : nullptr;
}

Rect RectTransform::ParentRect() const {
  GameObject* p = gameObject().parent();
  if (!p) return {};
  if (const auto* rt = p->GetComponent<RectTransform>()) return rt->rect();
  if (const auto* c = p->GetComponent<Canvas>(); c && c->isRootCanvas()) {
    Vec2 size = c->canvasSize();
    return {-0.5f * size, size};
  }
  return {};
}

namespace {

// The number of the layout pass under way on this thread, 0 outside one.
thread_local uint64_t g_layoutPass = 0;
thread_local uint64_t g_lastLayoutPass = 0;

// Keeps r as the rectangle of the layout pass under way, if one is.
template <class Memo>
Rect Remember(Memo& memo, const Rect& r) {
  if (g_layoutPass != 0) {
    memo.pass = g_layoutPass;
    memo.rect = r;
  }
  return r;
}

}  // namespace

RectTransform::LayoutPass::LayoutPass() { g_layoutPass = ++g_lastLayoutPass; }
RectTransform::LayoutPass::~LayoutPass() { g_layoutPass = 0; }

Rect RectTransform::rect() const {
  if (g_layoutPass != 0 && memo_.pass == g_layoutPass) return memo_.rect;
  const Canvas* c = OwnRootCanvas();
  if (!c) return RectIn(ParentRect());
  Vec2 size = c->canvasSize();
  return Remember(memo_, {-pivot_ * size, size});
}

Rect RectTransform::RectIn(const Rect& parent) const {
  if (g_layoutPass != 0 && memo_.pass == g_layoutPass) return memo_.rect;
  Vec2 size = (anchorMax_ - anchorMin_) * parent.size + sizeDelta_;
  return Remember(memo_, {-pivot_ * size, size});
}

Vec2 RectTransform::LayoutPositionIn(const Rect& parent) const {
  Vec2 aMin = parent.min + parent.size * anchorMin_;
  Vec2 aMax = parent.min + parent.size * anchorMax_;
  return aMin + (aMax - aMin) * pivot_ + anchoredPosition_;
}

void RectTransform::Adopt() const {
  if (!synced_) return;
  const Vec3& lp = transform().localPosition();
  if (Vec2(lp.x, lp.y) != written_) AdoptIn(ParentRect());
}

void RectTransform::AdoptIn(const Rect& parent) const {
  if (!synced_) return;
  const Vec3& lp = transform().localPosition();
  Vec2 local(lp.x, lp.y);
  if (local == written_) return;
  // The Transform was moved (a tween, SetPosition, a re-parent keeping the world place): the
  // rectangle stays where the Transform put it, relative to the current anchors.
  anchoredPosition_ = local - (LayoutPositionIn(parent) - anchoredPosition_);
  written_ = local;
}

Vec2 RectTransform::anchoredPosition() const {
  Adopt();
  return anchoredPosition_;
}

void RectTransform::ApplyLayout() {
  if (OwnRootCanvas()) return;
  ApplyLayoutIn(ParentRect());
}

void RectTransform::ApplyLayoutIn(const Rect& parent) {
  AdoptIn(parent);
  Vec2 want = LayoutPositionIn(parent);
  const Vec3 lp = transform().localPosition();
  if (!synced_ || lp.x != want.x || lp.y != want.y) transform().SetLocalPosition({want.x, want.y, lp.z});
  written_ = want;
  synced_ = true;
}

void RectTransform::Awake() {
  // From now on a move of the Transform can give the layout walk work.
  transform().WatchLayout();
  LayoutClock::Tick();
  ApplyLayout();
}

void RectTransform::SetField(Vec2& field, Vec2 v, uint8_t marks) {
  // A rectangle not on an object yet is laid out when it is added (which ticks the clock).
  if (field != v && attached()) transform().MarkLayout(marks);
  field = v;
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Adopt();
  SetField(anchorMin_, v, SIZE);
  ApplyLayout();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Adopt();
  SetField(anchorMax_, v, SIZE);
  ApplyLayout();
}

void RectTransform::SetPivot(Vec2 v) {
  Adopt();
  SetField(pivot_, v, SIZE);
  ApplyLayout();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Adopt();
  SetField(anchoredPosition_, v, Transform::LAYOUT_SELF);
  ApplyLayout();
}

void RectTransform::SetSizeDelta(Vec2 v) { SetField(sizeDelta_, v, SIZE); }

void RectTransform::FillScreen(Vec2 size) {
  if (pivot_ != Vec2(0.5f)) SetPivot(Vec2(0.5f));
  // Once: the first adoption takes a move of the Transform, after which a second finds none.
  Adopt();
  SetField(anchorMin_, Vec2(0.0f), SIZE);
  SetField(anchorMax_, Vec2(0.0f), SIZE);
  SetField(sizeDelta_, size, SIZE);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  Rect parent = ParentRect();
  int i = axis == RectAxis::Horizontal ? 0 : 1;
  Vec2 v = sizeDelta_;
  v[i] = size - (anchorMax_[i] - anchorMin_[i]) * parent.size[i];
  SetField(sizeDelta_, v, SIZE);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  Vec2 lo = r.min, hi = r.max();
  const Transform& t = transform();
  return {t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({lo.x, hi.y, 0}), t.TransformPoint({hi.x, hi.y, 0}),
          t.TransformPoint({hi.x, lo.y, 0})};
}

Rect RectTransform::screenRect() const {
  auto c = GetWorldCorners();
  Vec2 lo(c[0].x, c[0].y), hi = lo;
  for (const Vec3& p : c) {
    lo = glm::min(lo, Vec2(p.x, p.y));
    hi = glm::max(hi, Vec2(p.x, p.y));
  }
  return Rect::FromMinMax(lo, hi);
}

Vec2 RectTransform::screenCenter() const {
  Vec3 p = transform().TransformPoint(Vec3(rect().center(), 0.0f));
  return {p.x, p.y};
}

Vec2 RectTransform::ScreenToLocalPoint(Vec2 screenPoint) const {
  Vec3 p = transform().InverseTransformPoint(Vec3(screenPoint, 0.0f));
  return {p.x, p.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  // A rectangle squashed flat (a zero scale, as at the start of a pop-in) covers no point; its
  // inverse transform would be meaningless.
  const Vec3 s = transform().lossyScale();
  if (std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f) return false;
  return rect().Contains(ScreenToLocalPoint(screenPoint));
}

void RectTransform::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "anchorMin", anchorMin_);
  Field(r, "anchorMax", anchorMax_);
  Field(r, "pivot", pivot_);
  // The stored value: Reflect may run on a component not yet attached to an object.
  Field(r, "anchoredPosition", anchoredPosition_);
  Field(r, "sizeDelta", sizeDelta_);
  LayoutClock::Tick();  // fields may have been written directly
}

}  // namespace engine
