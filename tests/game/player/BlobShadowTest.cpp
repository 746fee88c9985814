/*
 * Checks where BlobShadow puts its spot, how large it makes it and when it hides it. Each test
 * changes the character, the head or the blob's scale, runs one frame so that the component
 * updates, then reads the shadow's transform and renderer.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/player/BlobShadow.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

struct BlobShadowTest : ::testing::Test {
  playertest::PlayerWorld p;
  BlobShadow* shadow = nullptr;
  engine::MeshRenderer* renderer = nullptr;

  BlobShadowTest() {
    // The shadow is a child of the character, so the local positions checked below are in the same
    // space as the head's when the head is its direct child.
    engine::GameObject& obj = p.world.CreateObject("Shadow", &p.character->transform());
    renderer = &obj.AddComponent<engine::MeshRenderer>();
    shadow = &obj.AddComponent<BlobShadow>();
    shadow->character = p.character;
  }
  void Frame() { p.world.RunFrame(1.0 / 60.0); }
  engine::Transform& spot() { return shadow->transform(); }
};

TEST_F(BlobShadowTest, FollowsTheHeadSidewaysOnTheRoadAndTheBlobsSize) {
  p.head().SetLocalPosition({1.2f, 0.0f, 0.3f});
  p.blob().transform().SetLocalScale(engine::Vec3(1.5f));
  Frame();
  EXPECT_TRUE(renderer->enabled());
  const engine::Vec3 at = spot().localPosition();
  EXPECT_FLOAT_EQ(at.x, 1.2f);
  EXPECT_FLOAT_EQ(at.y, shadow->height);
  EXPECT_FLOAT_EQ(at.z, 0.3f);
  // The expected scale is the spot's diameter times the blob's own scale, here 1.5.
  EXPECT_FLOAT_EQ(spot().localScale().x, 2.0f * shadow->radius * 1.5f);
  EXPECT_FLOAT_EQ(spot().localScale().y, 2.0f * shadow->radius * 1.5f);
}

TEST_F(BlobShadowTest, ShrinksWhileTheHeadIsUpAndStaysOnTheRoad) {
  // headY and the head's transform get the same height, so the two agree during the frame. At 2
  // units up the diameter is divided by 1 + 2 * jumpShrink.
  p.character->headY = 2.0f;
  p.head().SetLocalPosition({0.0f, 2.0f, 0.0f});
  Frame();
  EXPECT_FLOAT_EQ(spot().localPosition().y, shadow->height);
  EXPECT_FLOAT_EQ(spot().localScale().x, 2.0f * shadow->radius / (1.0f + shadow->jumpShrink * 2.0f));
  EXPECT_TRUE(renderer->enabled());
}

TEST_F(BlobShadowTest, HidesWhileFlyingWhenTooSmallOrWithoutACharacterAndComesBack) {
  p.character->inAirLine = true;
  Frame();
  EXPECT_FALSE(renderer->enabled()) << "air part";
  // The visible frame in between shows that the renderer is switched back on, and makes the next
  // hidden result come from the small scale.
  p.character->inAirLine = false;
  Frame();
  EXPECT_TRUE(renderer->enabled()) << "back on the road";

  p.blob().transform().SetLocalScale(engine::Vec3(0.1f));
  Frame();
  EXPECT_FALSE(renderer->enabled()) << "a spot below the smallest visible size";
  p.blob().transform().SetLocalScale(engine::Vec3(1.0f));

  shadow->character = nullptr;
  Frame();
  EXPECT_FALSE(renderer->enabled()) << "no character";
}

}  // namespace
