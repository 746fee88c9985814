#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uitest;

namespace {

// Two overlapping full-screen-centre panels on one canvas, a third canvas created first but
// sorted on top.
class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.scenes().CreateScene("Test");
    canvas = &MakeCanvas(world).gameObject();
  }
  World world;  // 1080 x 1920, canvas units are pixels
  GameObject* canvas = nullptr;
  const Vec2 centre{540, 960};
};

}  // namespace

TEST_F(HitTest, RaycastAllListsHitsTopmostFirstByDrawOrder) {
  Canvas& overlay = MakeCanvas(world, "Overlay", 5);
  MakeImage(world, overlay.gameObject(), "Popup", {.size = {100, 100}});
  Image& back = MakeImage(world, *canvas, "Back", {.size = {600, 600}});
  MakeImage(world, back.gameObject(), "BackChild", {.size = {200, 200}});
  MakeImage(world, *canvas, "Front", {.size = {400, 400}});
  // The overlay canvas was made first but sorts higher; later siblings and children are on top.
  EXPECT_EQ(HitNames(world, centre), (std::vector<std::string>{"Popup", "Front", "BackChild", "Back"}));
  EXPECT_EQ(HitNames(world, centre + Vec2(150, 0)), (std::vector<std::string>{"Front", "Back"}));
  EXPECT_EQ(HitNames(world, centre + Vec2(250, 0)), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(HitNames(world, {10, 10}).empty());
  // Lowering the overlay's order puts it under the other canvas.
  overlay.sortingOrder = -1;
  EXPECT_EQ(HitNames(world, centre).back(), "Popup");
}

TEST_F(HitTest, CanvasGroupsBlockWhenTransparentAndPassThroughWhenTheyDoNotBlock) {
  MakeImage(world, *canvas, "Below", {.size = {600, 600}});
  RectTransform& shield = MakeRect(world, *canvas, "Shield", {.size = {600, 600}});
  auto& group = shield.gameObject().AddComponent<CanvasGroup>();
  MakeImage(world, shield.gameObject(), "ShieldImage", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});

  group.SetAlpha(0);  // invisible, still catching the pointer
  EXPECT_EQ(HitNames(world, centre), (std::vector<std::string>{"ShieldImage", "Below"}));
  group.SetBlocksRaycasts(false);
  EXPECT_EQ(HitNames(world, centre), (std::vector<std::string>{"Below"}));
  // A nested group cannot turn blocking back on below a group that stops it...
  auto& inner = world.CreateObject("Inner", &shield.transform());
  inner.AddComponent<RectTransform>().SetSizeDelta({600, 600});
  inner.AddComponent<CanvasGroup>();
  MakeImage(world, inner, "InnerImage", {.size = {50, 50}});
  EXPECT_EQ(HitNames(world, centre), (std::vector<std::string>{"Below"}));
  // ...unless it ignores its parents.
  inner.GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
  EXPECT_EQ(HitNames(world, centre), (std::vector<std::string>{"InnerImage", "Below"}));
}

TEST_F(HitTest, OnlyActiveEnabledRaycastTargetsInsideTheirMasksAreHit) {
  Image& img = MakeImage(world, *canvas, "Img", {.size = {200, 200}});
  Text& label = MakeRect(world, *canvas, "Label", {.size = {200, 200}}).gameObject().AddComponent<Text>();
  EXPECT_EQ(HitNames(world, centre), (std::vector<std::string>{"Label", "Img"}));
  label.SetRaycastTarget(false);
  EXPECT_EQ(HitNames(world, centre), (std::vector<std::string>{"Img"}));
  img.SetEnabled(false);
  EXPECT_TRUE(HitNames(world, centre).empty());
  img.SetEnabled(true);
  img.gameObject().SetActive(false);
  EXPECT_TRUE(HitNames(world, centre).empty());
  img.gameObject().SetActive(true);
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_TRUE(HitNames(world, centre).empty()) << "a disabled canvas neither draws nor catches";
  canvas->GetComponent<Canvas>()->SetEnabled(true);

  // A mask clips its children to its rectangle.
  RectTransform& viewport = MakeRect(world, *canvas, "Viewport", {.position = {0, -500}, .size = {200, 200}});
  viewport.gameObject().AddComponent<RectMask2D>();
  MakeImage(world, viewport.gameObject(), "Wide", {.size = {1000, 100}});
  EXPECT_EQ(HitNames(world, centre + Vec2(0, -500)), (std::vector<std::string>{"Wide"}));
  EXPECT_TRUE(HitNames(world, centre + Vec2(300, -500)).empty());
}

TEST_F(HitTest, ScaledAndMovedElementsAreHitWhereTheyAreDrawn) {
  Image& img = MakeImage(world, *canvas, "Img", {.size = {100, 100}});
  EXPECT_TRUE(HitNames(world, centre + Vec2(90, 0)).empty());
  img.transform().SetLocalScale({2, 2, 1});  // a pulse tween at its peak
  EXPECT_EQ(HitNames(world, centre + Vec2(90, 0)), (std::vector<std::string>{"Img"}));
  img.transform().SetPosition({100, 100, 0});
  EXPECT_EQ(HitNames(world, {100, 100}), (std::vector<std::string>{"Img"}));
  EXPECT_TRUE(HitNames(world, centre).empty());
}

TEST_F(HitTest, IsPointerOverGameObjectFollowsThePointerAndTouches) {
  MakeImage(world, *canvas, "Button", {.size = {200, 200}});
  Input& in = world.input();
  in.SetPointerPosition(centre);
  EXPECT_TRUE(world.ui().IsPointerOverGameObject());
  in.SetPointerPosition({50, 50});
  EXPECT_FALSE(world.ui().IsPointerOverGameObject());
  in.SetSimulateMouseWithTouches(false);
  in.BeginTouch(4, centre);
  in.BeginTouch(5, {50, 50});
  EXPECT_TRUE(world.ui().IsPointerOverGameObject(4));
  EXPECT_FALSE(world.ui().IsPointerOverGameObject(5));
  EXPECT_FALSE(world.ui().IsPointerOverGameObject(6)) << "no such finger";
}

TEST_F(HitTest, TheDrawListCarriesGroupAlphaAndClipping) {
  RectTransform& panel = MakeRect(world, *canvas, "Panel", {.size = {400, 400}});
  panel.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  panel.gameObject().AddComponent<RectMask2D>();
  RectTransform& inner = MakeRect(world, panel.gameObject(), "Inner", {.size = {100, 100}});
  inner.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  inner.gameObject().AddComponent<Image>();
  std::vector<UiDrawItem> items;
  world.ui().CollectGraphics(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FLOAT_EQ(items[0].alpha, 0.25f);
  EXPECT_TRUE(items[0].clipped);
  ExpectRect(items[0].clipRect, {340, 760}, {400, 400});
}

// The topmost hit that TopGraphicAtCenter and IsPointOverGameObject find by walking down from the
// top of the draw order is the front of the whole draw list's hits (RaycastAll), on random trees:
// root canvases of tied and differing orders, nested canvases (switched off, or with an order of
// their own, which puts their graphics in another layer), canvas groups that block or not and
// ignore their parents, masks, switched-off objects and graphics, graphics that catch no pointer,
// turned, scaled and squashed rectangles.
TEST(HitTestFromTheTop, FindsTheFrontOfTheDrawListsHitsOnRandomTrees) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    World world;
    world.scenes().CreateScene("Test");
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Every third tree has nested canvases with their own order.
    const bool ownOrders = seed % 3 == 0;
    std::vector<GameObject*> parents;
    for (uint32_t r = 0; r < 1 + seed % 3; ++r) {
      Canvas& root = MakeCanvas(world, "Root" + std::to_string(r), static_cast<int>(rng() % 3));
      root.overrideSorting = chance(0.3);  // no meaning on a root canvas
      parents.push_back(&root.gameObject());
    }
    std::vector<RectTransform*> rects;
    for (int i = 0; i < 40; ++i) {
      GameObject& parent = *parents[rng() % parents.size()];
      const Vec2 lo{uniform(0, 0.6f), uniform(0, 0.6f)};
      Layout l;
      if (chance(0.5)) {
        l.anchorMin = lo;
        l.anchorMax = lo + Vec2(uniform(0, 0.4f), uniform(0, 0.4f));
      }
      l.pivot = {uniform(0, 1), uniform(0, 1)};
      l.position = {uniform(-300, 300), uniform(-300, 300)};
      l.size = {uniform(20, 700), uniform(20, 700)};
      RectTransform& rt = MakeRect(world, parent, "R" + std::to_string(i), l);
      GameObject& g = rt.gameObject();
      for (int k = chance(0.6) + chance(0.1); k > 0; --k) {
        auto& image = g.AddComponent<Image>();
        image.SetRaycastTarget(!chance(0.15));
        if (chance(0.1)) image.SetEnabled(false);
      }
      if (chance(0.15)) {
        auto& group = g.AddComponent<CanvasGroup>();
        group.SetBlocksRaycasts(!chance(0.4));
        group.SetIgnoreParentGroups(chance(0.3));
        if (chance(0.2)) group.SetEnabled(false);
      }
      if (chance(0.1)) g.AddComponent<RectMask2D>();
      if (chance(0.1)) {
        auto& nested = g.AddComponent<Canvas>();
        nested.overrideSorting = ownOrders && chance(0.6);
        nested.sortingOrder = static_cast<int>(rng() % 5) - 2;
        if (chance(0.2)) nested.SetEnabled(false);
      }
      if (chance(0.15)) g.transform().SetLocalEulerAngles({0, 0, uniform(-40, 40)});
      if (chance(0.1)) g.transform().SetLocalScale({chance(0.3) ? 0.0f : uniform(0.5f, 2), uniform(0.5f, 2), 1});
      if (chance(0.08)) g.SetActive(false);
      rects.push_back(&rt);
      parents.push_back(&g);
    }
    world.ui().UpdateLayout();
    for (RectTransform* rt : rects) {
      const std::vector<Graphic*> hits = world.ui().RaycastAll(rt->screenCenter());
      EXPECT_EQ(world.ui().TopGraphicAtCenter(*rt), hits.empty() ? nullptr : hits.front())
          << "seed " << seed << ", centre of " << rt->gameObject().name();
    }
    for (int k = 0; k < 40; ++k) {
      const Vec2 p{uniform(0, 1080), uniform(0, 1920)};
      EXPECT_EQ(world.ui().IsPointOverGameObject(p), !world.ui().RaycastAll(p).empty())
          << "seed " << seed << " at " << p.x << ", " << p.y;
    }
  }
}
