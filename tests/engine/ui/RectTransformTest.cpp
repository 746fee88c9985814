#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Canvas.h"

using namespace engine;
using namespace uitest;

TEST(RectTransform, TheRootCanvasIsTheReferenceSizeScaledToTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // 0 matches the width, 1 the height, 0.5 the geometric mean of the two ratios.
  for (Case c : {Case{540, 960, 0.5f, 0.5f}, Case{1080, 1080, 0.0f, 1.0f}, Case{1080, 1080, 1.0f, 0.5625f},
                 Case{1080, 1080, 0.5f, 0.75f}, Case{2160, 3840, 0.0f, 2.0f}}) {
    World w(Screen(c.w, c.h));
    w.scenes().CreateScene("Test");
    Canvas& canvas = MakeCanvas(w);
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    w.ui().UpdateLayout();
    auto* rt = canvas.GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr) << "a canvas brings its own rectangle";
    // The canvas rectangle covers the screen exactly, in pixels.
    ExpectRect(rt->screenRect(), {0, 0}, {static_cast<float>(c.w), static_cast<float>(c.h)}, 1e-2f);
  }
}

// The canvas keeps its last scale with the settings it came from: every change of a setting or
// of the screen must give the new scale, and the rectangle must cover the new screen.
TEST(RectTransform, TheCanvasScaleFollowsEachChangeOfItsSettingsAndTheScreen) {
  World w(Screen(540, 960));
  w.scenes().CreateScene("Test");
  Canvas& canvas = MakeCanvas(w);
  auto* rt = canvas.GetComponent<RectTransform>();
  ASSERT_NE(rt, nullptr);
  const std::function<void()> changes[] = {
      [] {},
      [&] {
        canvas.referenceResolution = {540, 960};
      },
      [&] { canvas.referenceResolution.y = 480; },
      [&] { canvas.matchWidthOrHeight = 1; },
      [&] { canvas.matchWidthOrHeight = 0.25f; },
      [&] { w.screen().width = 1080; },
      [&] { w.screen().height = 720; },
      [&] { canvas.referenceResolution.x = 0; },  // an empty reference: scale 1
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE("change " + std::to_string(i));
    changes[i]();
    const ScreenInfo& screen = w.screen();
    EXPECT_EQ(canvas.scaleFactor(), Canvas::ScaleFactorFor(screen.width, screen.height, canvas.referenceResolution,
                                                           canvas.matchWidthOrHeight));
    w.ui().UpdateLayout();
    ExpectRect(rt->screenRect(), {0, 0}, {static_cast<float>(screen.width), static_cast<float>(screen.height)}, 1e-2f);
  }
}

TEST(RectTransform, AnchorsPivotAndSizeDeltaPlaceTheRectangleInItsParent) {
  World w(Screen(540, 960));  // half the reference size: one canvas unit is half a pixel
  w.scenes().CreateScene("Test");
  GameObject& canvas = MakeCanvas(w).gameObject();
  struct Case {
    const char* name;
    Layout layout;
    Vec2 screenMin, screenSize;
  };
  for (const Case& c : {
           // Bottom-left corner, pivot at its own bottom-left.
           Case{"corner", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 100}}, {50, 100}, {150, 50}},
           // Centred: the pivot sits on the canvas centre.
           Case{"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}}, {220, 430}, {100, 100}},
           // Top edge, pivot on its top: 50 units below the top of the screen.
           Case{"top", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {400, 100}}, {170, 885}, {200, 50}},
           // Stretched over the canvas with a 100-unit margin left and right, 200 at top and bottom.
           Case{"stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -400}}, {50, 100}, {440, 760}},
           // Stretched horizontally only, 300 high at the bottom.
           Case{"bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 300}}, {0, 0}, {540, 150}},
       }) {
    RectTransform& rt = MakeRect(w, canvas, c.name, c.layout);
    w.ui().UpdateLayout();
    ExpectRect(rt.screenRect(), c.screenMin, c.screenSize);
  }
}

TEST(RectTransform, ChildrenAreLaidOutInTheirParentsRectangleAndFollowItsSize) {
  World w;  // 1080 x 1920: canvas units are pixels
  w.scenes().CreateScene("Test");
  GameObject& canvas = MakeCanvas(w).gameObject();
  RectTransform& panel = MakeRect(w, canvas, "Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}});
  RectTransform& badge = MakeRect(w, panel.gameObject(), "Badge", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {40, 40}});
  RectTransform& fill = MakeRect(w, panel.gameObject(), "Fill", {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}});
  w.ui().UpdateLayout();
  ExpectRect(badge.screenRect(), {480, 280}, {40, 40});   // centred on the panel's top-right corner
  ExpectRect(fill.screenRect(), {100, 100}, {200, 200});  // the left half
  // The parent grows: anchored children follow at the next layout.
  panel.SetSizeDelta({600, 300});
  Canvas::ForceUpdateCanvases();
  ExpectRect(badge.screenRect(), {680, 380}, {40, 40});
  ExpectRect(fill.screenRect(), {100, 100}, {300, 300});
  // A pivot change keeps the anchored position, so the rectangle moves around it.
  panel.SetPivot({1, 1});
  Canvas::ForceUpdateCanvases();
  ExpectRect(panel.screenRect(), {-500, -200}, {600, 300});
}

TEST(RectTransform, MovingTheTransformMovesTheAnchoredPositionWithIt) {
  World w(Screen(540, 960));
  w.scenes().CreateScene("Test");
  GameObject& canvas = MakeCanvas(w).gameObject();
  RectTransform& icon = MakeRect(w, canvas, "Icon", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50}});
  w.ui().UpdateLayout();
  // World positions under a canvas are screen pixels.
  EXPECT_NEAR(icon.transform().position().x, 50, 1e-3f);
  EXPECT_NEAR(icon.transform().position().y, 50, 1e-3f);
  icon.transform().SetPosition({270, 480, 0});  // screen centre, as a tween or a fly-to would
  EXPECT_NEAR(icon.anchoredPosition().x, 540, 1e-3f);
  EXPECT_NEAR(icon.anchoredPosition().y, 960, 1e-3f);
  w.ui().UpdateLayout();
  EXPECT_NEAR(icon.screenCenter().x, 270, 1e-3f);

  // Re-parenting under another rectangle, keeping the world place, keeps it on screen.
  RectTransform& box = MakeRect(w, canvas, "Box", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 200}});
  w.ui().UpdateLayout();
  icon.transform().SetParent(&box.transform(), true);
  w.ui().UpdateLayout();
  EXPECT_NEAR(icon.screenCenter().x, 270, 1e-3f);
  EXPECT_NEAR(icon.screenCenter().y, 480, 1e-3f);
}

TEST(RectTransform, AScreenResizeKeepsAnchoredElementsAtTheirAnchors) {
  World w(Screen(540, 960));
  w.scenes().CreateScene("Test");
  Canvas& canvas = MakeCanvas(w);
  canvas.matchWidthOrHeight = 0;
  RectTransform& corner =
      MakeRect(w, canvas.gameObject(), "TopRight", {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100}});
  w.ui().UpdateLayout();
  ExpectRect(corner.screenRect(), {540 - 60, 960 - 60}, {50, 50});
  w.screen().width = 1080;
  w.screen().height = 1080;  // wider and shorter: scale 1
  w.RunFrame(1.0 / 60);
  ExpectRect(corner.screenRect(), {1080 - 120, 1080 - 120}, {100, 100});
}

// The layout walk skips what did not change since the last walk; every kind of change must still
// come out as a layout from scratch gives it. Each case's change is made once to a tree that has
// been laid out twice (so the next walk only lays out what is marked) and once to a fresh tree
// before its first layout; both must end with the same rectangles. The settled tree is walked
// by the layout alone (the input phase) or by the drawing's collecting walk, which lays out as
// it collects. Changes of objects outside every canvas (the 3D world) do not tick the layout
// clock, and marks stop at an ancestor marked already: the cases move such objects in and out
// and switch what lies between them and the canvas.
TEST(RectTransform, AWalkAfterAnyChangeLaysOutAsAWalkFromScratch) {
  struct Tree {
    World w{Screen(540, 960)};
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;  // top-right corner of the screen
    RectTransform* row = nullptr;    // stretched inside the panel with a margin
    RectTransform* badge = nullptr;  // on the row's top-right corner
    RectTransform* side = nullptr;   // another child of the canvas
    GameObject* prop = nullptr;      // a 3D object outside the canvas, without a rectangle
    RectTransform* tag = nullptr;    // the prop's child: a rectangle with no canvas above it
    RectTransform* leaf = nullptr;   // on the tag's top-right corner
    Canvas* overlay = nullptr;       // a second root canvas
    RectTransform* hint = nullptr;   // the overlay's child, centred
    bool fresh = false;              // laid out only once, at the end
    bool drawWalk = false;           // the settled tree's walks collect the draw list
    Tree(bool freshTree, bool drawing) : fresh(freshTree), drawWalk(drawing) {
      w.scenes().CreateScene("Test");
      canvas = &MakeCanvas(w);
      panel = &MakeRect(w, canvas->gameObject(), "Panel", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {400, 200}});
      row = &MakeRect(w, panel->gameObject(), "Row", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}});
      badge = MakeImage(w, row->gameObject(), "Badge", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {30, 30}})
                  .GetComponent<RectTransform>();
      side = &MakeRect(w, canvas->gameObject(), "Side", {{0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 100}});
      prop = &w.CreateObject("Prop");
      prop->transform().SetLocalPosition({3, 4, 5});
      tag = &MakeRect(w, *prop, "Tag", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 12}, {80, 40}});
      leaf = &MakeRect(w, tag->gameObject(), "Leaf", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 10}});
      overlay = &MakeCanvas(w, "Overlay", 1);
      hint = &MakeRect(w, overlay->gameObject(), "Hint", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {200, 60}});
    }
    void Walk() {
      if (drawWalk) {
        std::vector<UiDrawItem> items;
        w.ui().CollectGraphics(items);
      } else {
        w.ui().UpdateLayout();
      }
    }
    // A layout in the middle of a change (the fresh tree has none before its first).
    void LayOut() {
      if (!fresh) Walk();
    }
    std::vector<Rect> Rects() const {
      return {panel->screenRect(), row->screenRect(),  badge->screenRect(), side->screenRect(),
              tag->screenRect(),   leaf->screenRect(), hint->screenRect()};
    }
  };
  struct Case {
    const char* name;
    std::function<void(Tree&)> before;  // on both trees, before they are laid out
    std::function<void(Tree&)> change;
  };
  const auto none = [](Tree&) {};
  const Case cases[] = {
      {"the grandparent grows", none,
       [](Tree& t) {
         t.panel->SetSizeDelta({600, 300});
       }},
      {"the grandparent's width set", none,
       [](Tree& t) { t.panel->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 700); }},
      {"the parent's pivot", none,
       [](Tree& t) {
         t.row->SetPivot({0, 0});
       }},
      {"the parent's anchors", none,
       [](Tree& t) {
         t.row->SetAnchorMax({0.5f, 1});
       }},
      {"the parent's anchored position", none,
       [](Tree& t) {
         t.row->SetAnchoredPosition({-30, 5});
       }},
      {"the canvas's reference resolution", none,
       [](Tree& t) {
         t.canvas->referenceResolution = {540, 960};
       }},
      {"the screen's size", none,
       [](Tree& t) {
         t.w.screen().width = 1080;
         t.w.screen().height = 1080;
       }},
      {"switched on after its parent grew", [](Tree& t) { t.badge->gameObject().SetActive(false); },
       [](Tree& t) {
         t.panel->SetSizeDelta({600, 300});
         t.LayOut();
         t.badge->gameObject().SetActive(true);
       }},
      {"under a nested canvas switched off while its parent grew",
       [](Tree& t) { t.row->gameObject().AddComponent<Canvas>(); },
       [](Tree& t) {
         t.row->GetComponent<Canvas>()->SetEnabled(false);
         t.panel->SetSizeDelta({600, 300});
         t.LayOut();
         t.row->GetComponent<Canvas>()->SetEnabled(true);
       }},
      {"moved under another parent", none,
       [](Tree& t) { t.badge->transform().SetParent(&t.side->transform(), false); }},
      // A mark left under an object switched off stops the next mark's climb there.
      {"moved under a switched-off parent, switched on, moved again", none,
       [](Tree& t) {
         t.row->gameObject().SetActive(false);
         t.badge->SetAnchoredPosition({-5, -6});
         t.LayOut();
         t.row->gameObject().SetActive(true);
         t.panel->SetAnchoredPosition({-40, -20});
         t.badge->SetAnchoredPosition({7, 8});
       }},
      {"the root canvas switched off while its children moved and grew", none,
       [](Tree& t) {
         t.canvas->SetEnabled(false);
         t.panel->SetSizeDelta({500, 250});
         t.badge->SetAnchoredPosition({4, 4});
         t.LayOut();
         t.canvas->SetEnabled(true);
         t.LayOut();
         t.badge->SetAnchoredPosition({9, -3});
       }},
      // Outside every canvas nothing is laid out: the tag grows, its leaf stays where it was put.
      {"the 3D object's rectangle grown outside, then moved under the panel", none,
       [](Tree& t) {
         t.tag->SetSizeDelta({120, 60});
         t.LayOut();
         t.prop->transform().SetParent(&t.panel->transform(), false);
       }},
      {"the 3D object moved under the panel, back out, grown, and under the row", none,
       [](Tree& t) {
         t.prop->transform().SetParent(&t.panel->transform(), false);
         t.LayOut();
         t.prop->transform().SetParent(nullptr, false);
         t.tag->SetSizeDelta({150, 70});  // marked while outside every canvas
         t.prop->SetActive(false);
         t.prop->SetActive(true);
         t.LayOut();
         t.prop->transform().SetParent(&t.row->transform(), false);
       }},
      {"the 3D object switched off under the panel, grown, switched on", none,
       [](Tree& t) {
         t.prop->transform().SetParent(&t.panel->transform(), false);
         t.LayOut();
         t.prop->SetActive(false);
         t.tag->SetSizeDelta({30, 90});
         t.LayOut();
         t.prop->SetActive(true);
       }},
      {"a rectangle added to the 3D object under the panel", none,
       [](Tree& t) {
         t.prop->transform().SetParent(&t.panel->transform(), false);
         t.LayOut();
         t.panel->SetSizeDelta({420, 240});
         t.prop->AddComponent<RectTransform>();
       }},
      {"the second root canvas moved under the panel", none,
       [](Tree& t) {
         t.overlay->transform().SetParent(&t.panel->transform(), false);
         t.overlay->transform().SetLocalScale({1, 1, 1});  // a root canvas's scale stays with it
         RectTransform* own = t.overlay->GetComponent<RectTransform>();
         own->SetAnchorMin({0, 0});
         own->SetAnchorMax({1, 1});
         own->SetSizeDelta({0, 0});
         own->SetAnchoredPosition({0, 0});
       }},
      {"a nested canvas moved out to be a root", [](Tree& t) { t.row->gameObject().AddComponent<Canvas>(); },
       [](Tree& t) {
         t.LayOut();
         t.row->transform().SetParent(nullptr, false);
       }},
  };
  for (bool drawing : {false, true}) {
    for (const Case& c : cases) {
      std::vector<Rect> settled;
      {
        Tree t(false, drawing);
        c.before(t);
        t.Walk();
        t.Walk();
        c.change(t);
        t.Walk();
        settled = t.Rects();
      }
      Tree fresh(true, false);
      c.before(fresh);
      c.change(fresh);
      fresh.w.ui().UpdateLayout();
      const std::vector<Rect> want = fresh.Rects();
      ASSERT_EQ(settled.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(std::string(c.name) + (drawing ? " (drawing's walk)" : "") + ", rectangle " + std::to_string(i));
        ExpectRect(settled[i], want[i].min, want[i].size);
      }
    }
  }
}
