/*
 * Fits a root canvas to the screen and answers how many pixels one canvas unit covers. ApplyScreen
 * centres the object, scales it by the factor from ScaleOn and sizes its rectangle to match;
 * nested canvases climb to their root for the same factor. The screen comes from the current
 * World, or from a default ScreenInfo when there is none. Enabling and disabling a canvas enters
 * it in and takes it off the EventSystem's list.
 */
#include "engine/ui/Canvas.h"

#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutClock.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The screen measured in canvas units of scale factor s.
Vec2 SizeIn(const ScreenInfo& screen, float s) {
  return {static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s};
}

// The search begins at the parent, so a canvas never finds itself; enabled() is not asked, so a
// disabled Canvas still counts as an ancestor.
const Canvas* ParentCanvas(const Canvas& c) {
  for (GameObject* g = c.gameObject().parent(); g; g = g->parent()) {
    if (const Canvas* p = g->GetComponent<Canvas>()) return p;
  }
  return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(*this) == nullptr; }

const Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (const Canvas* p = ParentCanvas(*c)) c = p;
  return c;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root != this) return root->scaleFactor();
  const World* w = World::CurrentOrNull();
  ScreenInfo screen = w ? w->config().screen : ScreenInfo{};
  return ScaleOn(screen.width, screen.height);
}

float Canvas::ScaleOn(int width, int height) const {
  const ScaleInputs in{width, height, std::bit_cast<uint32_t>(referenceResolution.x),
                       std::bit_cast<uint32_t>(referenceResolution.y), std::bit_cast<uint32_t>(matchWidthOrHeight)};
  // The flag forces the first calculation, when an empty screen and zero settings would equal the
  // default inputs.
  if (!scaleKept_ || in != scaleInputs_) {
    scale_ = ScaleFactorFor(width, height, referenceResolution, matchWidthOrHeight);
    scaleInputs_ = in;
    scaleKept_ = true;
  }
  return scale_;
}

float Canvas::ScaleFactorFor(int width, int height, Vec2 referenceResolution, float matchWidthOrHeight) {
  // Keeps zero and negative sizes out of the divisions and logarithms below.
  if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  float logW = std::log2(static_cast<float>(width) / referenceResolution.x);
  float logH = std::log2(static_cast<float>(height) / referenceResolution.y);
  // Blending logarithms lets opposite ratios cancel: half the reference width and twice its height
  // give -1 and 1, so a match of 0.5 yields a factor of 1, where averaging the ratios would yield
  // 1.25.
  return std::exp2(Lerp(logW, logH, matchWidthOrHeight));
}

Vec2 Canvas::canvasSize() const {
  const World* w = World::CurrentOrNull();
  ScreenInfo screen = w ? w->config().screen : ScreenInfo{};
  return SizeIn(screen, scaleFactor());
}

void Canvas::ApplyScreen() {
  if (!isRootCanvas()) return;
  const World* w = World::CurrentOrNull();
  ScreenInfo screen = w ? w->config().screen : ScreenInfo{};
  // A root canvas: its own scale factor, worked out once for the size below as well.
  const float s = ScaleOn(screen.width, screen.height);
  Transform& t = transform();
  Vec3 centre(static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f, 0.0f);
  // Each value is written only when it differs, so a canvas already in place leaves its Transform
  // alone.
  if (t.position() != centre) t.SetPosition(centre);
  if (t.rotation() != QuatIdentity()) t.SetRotation(QuatIdentity());
  Vec3 scale(s, s, s);
  if (t.localScale() != scale) t.SetLocalScale(scale);
  if (auto* rt = GetComponent<RectTransform>()) {
    // The canvas owns its rectangle: centred pivot, no anchors, the screen's size.
    rt->FillScreen(SizeIn(screen, s));  // canvasSize()
  } else {
    // Without a rectangle to hold the canvas size, the layout walk reads the screen directly.
    LayoutClock::Tick();
  }
}

void Canvas::ForceUpdateCanvases() {
  if (World* w = World::CurrentOrNull()) w->ui().UpdateLayout();
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { World::Current().ui().RegisterCanvas(*this); }

void Canvas::OnDisable() {
  // Without a current World there is no list to leave, so this does nothing.
  if (World* w = World::CurrentOrNull()) w->ui().UnregisterCanvas(*this);
}

void Canvas::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "referenceResolution", referenceResolution);
  Field(r, "matchWidthOrHeight", matchWidthOrHeight);
  Field(r, "sortingOrder", sortingOrder);
  Field(r, "overrideSorting", overrideSorting);
}

}  // namespace engine
