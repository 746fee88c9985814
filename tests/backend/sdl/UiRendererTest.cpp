#include <gtest/gtest.h>

#include <algorithm>

#include "RenderHarness.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitive.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace sdltest;

namespace {

// A 270 x 480 window: the 1080 x 1920 reference canvas at a quarter, so 4 canvas units a pixel.
class UiRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(h.Open());
    Camera& cam = h.world.CreateObject("Camera").AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    canvas = &h.world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }

  // A rectangle centred at (x, y) canvas units from the canvas centre.
  RectTransform& Rect(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject& g = h.world.CreateObject(name, &parent.transform());
    auto& rt = g.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
  }
  Image& Panel(const std::string& name, Vec2 pos, Vec2 size, Color c, GameObject* parent = nullptr) {
    Image& img = Rect(parent ? *parent : *canvas, name, pos, size).gameObject().AddComponent<Image>();
    img.SetColor(c);
    return img;
  }
  // Screen pixel of a canvas point (canvas units from the centre).
  Rgb At(Vec2 canvasPoint) const {
    return h.At(static_cast<int>(135 + canvasPoint.x / 4), static_cast<int>(240 + canvasPoint.y / 4));
  }
  int CountPixels(Vec2 lo, Vec2 hi, auto pred) const {
    int n = 0;
    const int y0 = std::max(0, static_cast<int>(240 + lo.y / 4)),
              y1 = std::min(h.height(), static_cast<int>(240 + hi.y / 4));
    const int x0 = std::max(0, static_cast<int>(135 + lo.x / 4)),
              x1 = std::min(h.width(), static_cast<int>(135 + hi.x / 4));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pred(h.At(x, y))) ++n;
    return n;
  }

  RenderHarness h{270, 480};
  GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(UiRendererTest, PanelsCoverTheirRectanglesInTheirColourAndCanvasGroupsFadeThem) {
  Panel("Red", {-200, 400}, {400, 400}, {1, 0, 0});
  Image& faded = Panel("Green", {200, -400}, {400, 400}, {0, 1, 0});
  faded.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  h.Frame();
  EXPECT_TRUE(Near(At({-200, 400}), {255, 0, 0})) << At({-200, 400});
  EXPECT_TRUE(Near(At({-200 + 190, 400 + 190}), {255, 0, 0}));  // inside, near the corner
  EXPECT_TRUE(Near(At({-200 + 215, 400}), {0, 0, 0}));          // just outside
  EXPECT_TRUE(Near(At({200, -400}), {0, 128, 0}, 8)) << At({200, -400});
}

TEST_F(UiRendererTest, RoundedCornersLeaveTheCornerClearAndTheMiddleFilled) {
  Image& p = Panel("Card", {0, 0}, {600, 400}, {1, 1, 1});
  p.SetCornerRadius(100);
  h.Frame();
  EXPECT_TRUE(Near(At({0, 0}), {255, 255, 255}));
  EXPECT_TRUE(Near(At({-292, 192}), {0, 0, 0}, 30)) << At({-292, 192});  // inside the square corner, outside the arc
  EXPECT_TRUE(Near(At({-292, 0}), {255, 255, 255}));                     // along the straight edge
}

TEST_F(UiRendererTest, FilledImagesShowOnlyTheirFillAmount) {
  struct Case {
    const char* what;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vec2 filled, empty;  // canvas points (offsets from the image centre)
  };
  const Case cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.25f, {-150, 0}, {20, 0}},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, {150, 0}, {-20, 0}},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, {0, -100}, {0, 100}},
      {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, {0, 100}, {0, -100}},
      {"radial from the top, clockwise", FillMethod::Radial360, 0, true, 0.25f, {100, 100}, {-100, 100}},
      {"radial from the top, counter-clockwise", FillMethod::Radial360, 0, false, 0.25f, {-100, 100}, {100, 100}},
      {"radial from the bottom", FillMethod::Radial360, 2, true, 0.5f, {-100, 0}, {100, 0}},
  };
  Image& img = Panel("Fill", {0, 0}, {400, 400}, {1, 1, 1});
  img.SetType(ImageType::Filled);
  for (const Case& c : cases) {
    img.SetFillMethod(c.method);
    img.SetFillOrigin(c.origin);
    img.SetFillClockwise(c.clockwise);
    img.SetFillAmount(c.amount);
    h.Frame();
    EXPECT_TRUE(Near(At(c.filled), {255, 255, 255})) << c.what << ": filled side " << At(c.filled);
    EXPECT_TRUE(Near(At(c.empty), {0, 0, 0})) << c.what << ": empty side " << At(c.empty);
  }
  img.SetFillAmount(0);
  h.Frame();
  EXPECT_TRUE(Near(At({0, 0}), {0, 0, 0}));
}

TEST_F(UiRendererTest, SpritesShowTheirPixelsTintedByTheColourAndCanKeepTheirAspect) {
  auto tex = std::make_unique<Texture2D>(2, 1, Color(1, 0, 0));
  tex->SetPixel(1, 0, {0, 0, 1});
  tex->filterMode = FilterMode::Point;
  tex->Apply();
  Texture2D* sprite = h.world.resources().Adopt(std::move(tex));
  Image& img = Panel("Flag", {0, 0}, {400, 400}, {1, 1, 1});
  img.SetSprite(sprite);
  h.Frame();
  EXPECT_TRUE(Near(At({-100, 0}), {255, 0, 0})) << At({-100, 0});
  EXPECT_TRUE(Near(At({100, 0}), {0, 0, 255})) << At({100, 0});
  img.SetColor({0.5f, 0.5f, 0.5f});
  img.SetPreserveAspect(true);  // 2:1 in a square: a band across the middle
  h.Frame();
  EXPECT_TRUE(Near(At({-100, 0}), {128, 0, 0}, 8)) << At({-100, 0});
  EXPECT_TRUE(Near(At({-100, 150}), {0, 0, 0})) << At({-100, 150});
}

TEST_F(UiRendererTest, TextIsDrawnInsideItsRectangleWithItsAlignment) {
  RectTransform& box = Rect(*canvas, "Label", {0, 0}, {800, 200});
  Text& t = box.gameObject().AddComponent<Text>();
  t.SetText("Level 12");
  t.SetFontSize(120);
  t.SetColor({1, 1, 1});
  auto white = [](Rgb c) { return c.r > 150; };
  struct Case {
    TextAnchor anchor;
    float expectCentreX;  // canvas units
  };
  for (Case c : {Case{TextAnchor::MiddleLeft, -400 + 230}, Case{TextAnchor::MiddleCenter, 0},
                 Case{TextAnchor::MiddleRight, 400 - 230}}) {
    t.SetAlignment(c.anchor);
    h.Frame();
    int ink = 0;
    double sumX = 0;
    for (int y = 0; y < h.height(); ++y)
      for (int x = 0; x < h.width(); ++x)
        if (white(h.At(x, y))) {
          ++ink;
          sumX += (x + 0.5 - 135) * 4;
          EXPECT_LE(std::abs(y + 0.5 - 240) * 4, 110) << "ink above or below the rectangle";
        }
    ASSERT_GT(ink, 100);
    EXPECT_NEAR(sumX / ink, c.expectCentreX, 60) << static_cast<int>(c.anchor);
  }
  // Text wider than its rectangle wraps onto more lines instead of running out of it.
  t.SetText("one two three four five six");
  t.SetAlignment(TextAnchor::MiddleCenter);
  box.SetSizeDelta({500, 600});
  h.Frame();
  EXPECT_EQ(CountPixels({-1000, -1000}, {-262, 1000}, white) + CountPixels({262, -1000}, {1000, 1000}, white), 0);
  EXPECT_GT(CountPixels({-250, 150}, {250, 300}, white), 0);
  EXPECT_GT(CountPixels({-250, -300}, {250, -150}, white), 0);
}

TEST_F(UiRendererTest, ButtonsShowThePressedAndDisabledTints) {
  Image& img = Panel("Play", {0, 0}, {400, 200}, {1, 1, 1});
  Button& b = img.gameObject().AddComponent<Button>();
  b.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  b.disabledColor = {0.25f, 0.25f, 0.25f, 1};
  h.Frame();
  EXPECT_TRUE(Near(At({0, 0}), {255, 255, 255}));
  // The pointer goes down on it (screen pixels: the window's centre).
  h.world.input().SetPointer({135, 240}, true);
  h.Frame();
  EXPECT_TRUE(b.isPressed());
  EXPECT_TRUE(Near(At({0, 0}), {128, 128, 128}, 8)) << At({0, 0});
  // Pressed, the button shrinks a little: its very edge is clear.
  EXPECT_TRUE(Near(At({196, 0}), {0, 0, 0}, 30)) << At({196, 0});
  h.world.input().SetPointer({135, 240}, false);
  b.SetInteractable(false);
  h.Frame();
  EXPECT_TRUE(Near(At({0, 0}), {64, 64, 64}, 8)) << At({0, 0});
}

TEST_F(UiRendererTest, MasksClipTheirChildrenToTheirRectangle) {
  RectTransform& view = Rect(*canvas, "Viewport", {0, 0}, {400, 400});
  view.gameObject().AddComponent<RectMask2D>();
  Panel("Content", {300, 0}, {800, 200}, {0, 0, 1}, &view.gameObject());
  h.Frame();
  EXPECT_TRUE(Near(At({150, 0}), {0, 0, 255}));
  EXPECT_TRUE(Near(At({300, 0}), {0, 0, 0})) << "outside the viewport";
}

TEST_F(UiRendererTest, WhatIsDrawnOnTopIsWhatThePointerHits) {
  Panel("Back", {0, 0}, {600, 600}, {1, 0, 0});
  Panel("Front", {150, 150}, {300, 300}, {0, 1, 0});
  GameObject& over = h.world.CreateObject("Overlay");
  over.AddComponent<Canvas>().sortingOrder = 5;
  Panel("Top", {-150, -150}, {300, 300}, {0, 0, 1}, &over);
  h.Frame();
  struct Probe {
    Vec2 at;
    const char* hit;
    Rgb colour;
  };
  for (Probe p : {Probe{{150, 150}, "Front", {0, 255, 0}}, Probe{{-150, -150}, "Top", {0, 0, 255}},
                  Probe{{-200, 200}, "Back", {255, 0, 0}}}) {
    Vec2 screen{135 + p.at.x / 4, 240 + p.at.y / 4};
    auto hits = h.world.ui().RaycastAll(screen);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front()->gameObject().name(), p.hit);
    EXPECT_TRUE(Near(At(p.at), p.colour)) << p.hit << " " << At(p.at);
  }
}

// The 3D view is left out only under rows a full-width, square-cornered, unfaded plain panel
// paints over; everywhere else (above such a banner, beside a narrower one, at a rounded corner,
// under a faded one) it still shows.
TEST_F(UiRendererTest, TheViewIsLeftOutOnlyWhereAnOpaqueBannerPaintsOverIt) {
  auto red = std::make_unique<Material>();
  red->color = {1, 0, 0};
  red->lit = false;
  GameObject& wall = h.world.CreateObject("Wall");
  wall.transform().SetPosition({0, 0, 10});
  auto& quad = wall.AddComponent<Primitive>();
  quad.shape = PrimitiveShape::Quad;
  quad.size = {100, 100, 1};
  quad.Rebuild();
  wall.GetComponent<MeshRenderer>()->SetSharedMaterial(h.world.resources().Adopt(std::move(red)));

  struct Case {
    const char* what;
    float top;    // canvas units from the centre: the banner's top edge (along the bottom) or bottom edge
    bool atTop;   // along the top of the screen instead
    float width;  // canvas units (1080 is the whole width)
    float alpha;
    float radius;
    Vec2 probe;  // a canvas point, what it shows and how closely
    Rgb expect;
    int tolerance;
  };
  const Rgb white{255, 255, 255}, scene{255, 0, 0}, half{255, 128, 128};
  const Case cases[] = {
      {"inside an opaque bottom banner", -640, false, 1080, 1, 0, {0, -800}, white, 8},
      {"just above it", -640, false, 1080, 1, 0, {0, -640 + 10}, scene, 8},
      {"just below an opaque top banner", 640, true, 1080, 1, 0, {0, 640 - 10}, scene, 8},
      {"inside it", 640, true, 1080, 1, 0, {0, 800}, white, 8},
      {"beside a narrower banner", -640, false, 1000, 1, 0, {-535, -800}, scene, 8},
      // The rounded panel's soft shadow darkens the corner a little.
      {"at a rounded banner's corner", -640, false, 1080, 1, 120, {-532, -648}, scene, 70},
      {"under a faded banner", -640, false, 1080, 0.5f, 0, {0, -800}, half, 8},
  };
  for (const Case& c : cases) {
    const float height = 960 - std::abs(c.top);
    const float centreY = c.atTop ? c.top + height / 2 : c.top - height / 2;
    Image& banner = Panel("Banner", {0, centreY}, {c.width, height}, {1, 1, 1, c.alpha});
    banner.SetCornerRadius(c.radius);
    h.Frame();
    EXPECT_TRUE(Near(At(c.probe), c.expect, c.tolerance)) << c.what << ": " << At(c.probe);
    h.world.Destroy(banner.gameObject());
    h.Frame();
  }
}

// Quads of a kind share draws across other kinds only where nothing drawn in between overlaps
// them: a panel laid over a label hides it, while the same panel and label elsewhere still show
// the label over the panel.
TEST_F(UiRendererTest, QuadsThatShareADrawStillCoverWhatCameBeforeThem) {
  auto label = [&](const std::string& name, Vec2 pos) {
    RectTransform& box = Rect(*canvas, name, pos, {800, 200});
    Text& t = box.gameObject().AddComponent<Text>();
    t.SetText("Level 12");
    t.SetFontSize(120);
    t.SetColor({1, 1, 1});
    t.SetAlignment(TextAnchor::MiddleCenter);
  };
  Panel("Card", {0, 300}, {800, 300}, {0, 0, 1});
  label("Label", {0, 300});
  Panel("Cover", {0, 300}, {800, 300}, {1, 0, 0});
  Panel("OtherCard", {0, -300}, {800, 300}, {0, 0, 1});
  label("OtherLabel", {0, -300});
  h.Frame();
  auto white = [](Rgb c) { return c.r > 150 && c.g > 150 && c.b > 150; };
  EXPECT_EQ(CountPixels({-400, 150}, {400, 450}, white), 0) << "the label shows through the panel over it";
  EXPECT_TRUE(Near(At({0, 300}), {255, 0, 0})) << At({0, 300});
  EXPECT_GT(CountPixels({-400, -450}, {400, -150}, white), 100) << "the other label is hidden by its panel";
}
