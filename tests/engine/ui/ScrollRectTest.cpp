/*
 * Drives a ScrollRect with scripted pointer input through a headless backend and checks where its
 * content ends up. Each test gets a fresh world with one masked viewport and three pages side by
 * side, so the content can travel 3000 - 1000 = 2000 units. Pointer calls queue the input and the
 * frames run after them let the ScrollRect react, so most checks come after a frame has run.
 * Content moving left has a negative x and a rising normalised position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using namespace uitest;

namespace {

// A horizontal pager: a 1000-unit viewport over content three times as wide.
class ScrollRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.scenes().CreateScene("Test");
    GameObject& canvas = MakeCanvas(world).gameObject();
    RectTransform& view = *MakeImage(world, canvas, "Scroll", {.size = {1000, 400}}).rectTransform();
    view.gameObject().AddComponent<RectMask2D>();
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    // Anchored to the left edge with its pivot there, the content rests at x 0 and shows page 0.
    // Its anchors span the full height, so a size of 0 in y means as tall as the viewport, 400.
    content = &MakeRect(world, view.gameObject(), "Content",
                        {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0.5f}, .size = {3000, 0}});
    for (int i = 0; i < 3; ++i)
      MakeImage(world, content->gameObject(), "Page" + std::to_string(i),
                {.anchorMin = {0, 0.5f},
                 .anchorMax = {0, 0.5f},
                 .pivot = {0, 0.5f},
                 .position = {1000.0f * static_cast<float>(i), 0},
                 .size = {1000, 400}});
    // Content has to be assigned before any scrolling, because both the position and the bounds
    // are measured on it.
    scroll->content = content;
    scroll->vertical = false;
    // Works out the rectangles at once, since the first test reads the normalised position before
    // any frame has run.
    world.ui().UpdateLayout();
  }
  World world;  // 1080 x 1920: units are pixels; the viewport spans x 40..1040
  // Declared after the world it is bound to, so it is built later and destroyed earlier.
  HeadlessBackend backend{world};
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  // Mid-height of the 1920-pixel screen, which is also the middle of the 400-high viewport, so
  // pointers at this height land on the pages.
  const float y = 960;
};

}  // namespace

TEST_F(ScrollRectTest, TheNormalisedPositionSaysWhichPartOfTheContentShows) {
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4f);
  scroll->SetHorizontalNormalizedPosition(0.5f);
  // Half of the 2000 units of travel, to the left.
  EXPECT_NEAR(content->anchoredPosition().x, -1000, 1e-3f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
  scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition().x, -2000, 1e-3f);
  // Setting the position is no movement: nothing coasts afterwards.
  backend.RunFrames(3);
  EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);
}

TEST_F(ScrollRectTest, ADragMovesTheContentWithThePointerAndReleasedItCoastsToAStop) {
  // The pointer goes down in a frame of its own, so the moves that follow are measured from x 900.
  backend.PointerDown({900, y});
  backend.RunFrame();
  for (int i = 1; i <= 10; ++i) {
    // Ten steps of 50 take the pointer from 900 to 400, which stays inside the viewport.
    backend.PointerMove({900 - 50.0f * static_cast<float>(i), y});
    backend.RunFrame();
  }
  EXPECT_TRUE(scroll->dragging());
  // The content follows one to one: 500 units left, and 500 / 2000 gives the 0.25 below.
  EXPECT_NEAR(content->anchoredPosition().x, -500, 1e-3f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4f);
  // The pointer moves at 50 * 60 = 3000 units a second; the bound of 1000 leaves room for
  // smoothing of the measured velocity.
  EXPECT_LT(scroll->velocity().x, -1000) << "50 units a frame at 60 frames a second, leftwards";
  backend.PointerUp();
  backend.RunFrame();
  EXPECT_FALSE(scroll->dragging());
  // Taken one frame after the release, as the baseline for the coasting checks.
  float released = scroll->horizontalNormalizedPosition();
  float speed = std::abs(scroll->velocity().x);
  backend.RunFrames(30);
  EXPECT_GT(scroll->horizontalNormalizedPosition(), released) << "it coasts on";
  EXPECT_LT(std::abs(scroll->velocity().x), speed) << "and slows down";
  backend.RunSeconds(10);
  // The comparison is exact: the slowing must end in a true zero, not in an ever smaller drift.
  EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
  EXPECT_LE(scroll->horizontalNormalizedPosition(), 1.0f + 1e-4f) << "within its bounds";
}

TEST_F(ScrollRectTest, PastTheEndElasticContentSpringsBackAndClampedContentStops) {
  // Without inertia no coasting mixes in, so any movement after the release is the spring alone.
  scroll->inertia = false;
  backend.Drag({300, y}, {800, y}, 10);  // pulls the first page 500 units right
  backend.RunSeconds(2);
  EXPECT_NEAR(content->anchoredPosition().x, 0, 0.05f);

  scroll->movementType = MovementType::Clamped;
  backend.PointerDown({300, y});
  backend.RunFrame();
  backend.PointerMove({800, y});
  backend.RunFrame();
  // Checked while the pointer is still down: clamped content doesn't leave its edge even during
  // the drag.
  EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3f);
  backend.PointerUp();
  backend.RunFrame();

  scroll->movementType = MovementType::Elastic;
  backend.PointerDown({300, y});
  backend.RunFrame();
  backend.PointerMove({800, y});
  backend.RunFrame();
  // Read before the release, while the content is still held out; undamped it would be at 500.
  float stretched = content->anchoredPosition().x;
  EXPECT_GT(stretched, 0);
  EXPECT_LT(stretched, 500) << "the overshoot is damped";
  // Ends the drag, so the elastic part below starts from a new press.
  backend.PointerUp();
  backend.RunFrame();
}

TEST_F(ScrollRectTest, ADragThatStartsOnAButtonScrollsInsteadOfClicking) {
  auto* page = content->gameObject().child(0).GetComponent<RectTransform>();
  int clicks = 0;
  // The page already carries an Image, which makes it a raycast target, so the press lands on the
  // button first.
  page->gameObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  backend.Drag({600, y}, {300, y}, 6);
  EXPECT_EQ(clicks, 0);
  // The pointer travels 300 units left; the bound leaves 50 units of slack.
  EXPECT_LT(content->anchoredPosition().x, -250);
  // A tap that moves less than the drag threshold is still a click.
  scroll->StopMovement();
  // Page 0 goes back to x 40..1040, so the tap at x 600 hits the button however far the drag had
  // scrolled.
  scroll->SetHorizontalNormalizedPosition(0);
  backend.Drag({600, y}, {605, y}, 2);
  EXPECT_EQ(clicks, 1);
}
