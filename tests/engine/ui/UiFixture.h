// Builders for user-interface tests: a World with a screen of a chosen size, canvases and
// rectangles placed by their layout fields.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// Only the screen size is set; the rest of the configuration keeps its defaults.
inline engine::WorldConfig Screen(int width, int height) {
  engine::WorldConfig c;
  c.screen.width = width;
  c.screen.height = height;
  return c;
}

// Placement values for MakeRect. Untouched, they give a 100 x 100 rectangle centred on its parent.
// Designated initialisers must name the fields in the order declared here. Where the anchors are
// apart, size is added to the span between them: anchors 0 and 1 with size 0 fill the parent on
// that axis.
struct Layout {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 position{0.0f};
  engine::Vec2 size{100.0f, 100.0f};
};

// The canvas object is created without a parent; pass its gameObject() as the parent of the
// rectangles below it.
inline engine::Canvas& MakeCanvas(engine::World& w, const std::string& name = "Canvas", int sortingOrder = 0) {
  engine::GameObject& g = w.CreateObject(name);
  auto& c = g.AddComponent<engine::Canvas>();
  c.sortingOrder = sortingOrder;
  return c;
}

// Creates the object under its parent and then copies every Layout field onto a new RectTransform.
// No layout pass runs here, so a test that needs final rectangles right away calls UpdateLayout
// itself.
inline engine::RectTransform& MakeRect(engine::World& w, engine::GameObject& parent, const std::string& name,
                                       const Layout& l) {
  engine::GameObject& g = w.CreateObject(name, &parent.transform());
  auto& rt = g.AddComponent<engine::RectTransform>();
  rt.SetAnchorMin(l.anchorMin);
  rt.SetAnchorMax(l.anchorMax);
  rt.SetPivot(l.pivot);
  rt.SetSizeDelta(l.size);
  rt.SetAnchoredPosition(l.position);
  return rt;
}

// A rectangle with an Image (a raycast target).
inline engine::Image& MakeImage(engine::World& w, engine::GameObject& parent, const std::string& name,
                                const Layout& l) {
  return MakeRect(w, parent, name, l).gameObject().AddComponent<engine::Image>();
}

// Compares the minimum corner and the size, each coordinate on its own, so one failure doesn't
// hide the others.
inline void ExpectRect(const engine::Rect& r, engine::Vec2 min, engine::Vec2 size, float eps = 1e-3f) {
  EXPECT_NEAR(r.min.x, min.x, eps);
  EXPECT_NEAR(r.min.y, min.y, eps);
  EXPECT_NEAR(r.size.x, size.x, eps);
  EXPECT_NEAR(r.size.y, size.y, eps);
}

// Names of the graphics hit at p, in the order RaycastAll returns them; objects that share a name
// appear once each, and no hit gives an empty list.
inline std::vector<std::string> HitNames(engine::World& w, engine::Vec2 p) {
  std::vector<std::string> names;
  for (engine::Graphic* g : w.ui().RaycastAll(p)) names.push_back(g->gameObject().name());
  return names;
}

}  // namespace uitest
