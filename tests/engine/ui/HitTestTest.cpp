#include <gtest/gtest.h>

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
