/*
 * Checks how balloons react when a body part hits them, and how their looks are changed. The tests
 * call OnHit directly, so the outcome depends on where a balloon is placed relative to the head
 * and not on a simulated collision. A hit near the centre bursts the balloon and raises a count
 * shared by all balloons, while a graze ends the run. The order of hits matters, because balloons
 * hit after the end change nothing.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/Services.h"
#include "game/elements/BonusCoinElement.h"
#include "game/frame/CoolPool.h"
#include "tests/game/elements/ElementsFixture.h"
#include "tests/support/Recorded.h"

using elementtest::RunWorld;
using engine::Vec3;

namespace {

// The point the graze rule measures from: 0.5 above the character's head.
Vec3 HeadPoint(RunWorld& r) { return r.character().Head()->TransformPoint({0, 0.5f, 0}); }

// A balloon whose centre sits offset from the head point.
BonusCoinElement& BalloonAt(RunWorld& r, const Vec3& offset) {
  return r.SpawnElement<BonusCoinElement>("Elements/Balloon", HeadPoint(r) + offset);
}

// Looks through inactive children too and reads only the enabled flag, so a collider on a hidden
// object still counts.
bool AnyColliderOn(const BonusCoinElement& b) {
  for (const engine::Collider* c : b.gameObject().GetComponentsInChildren<engine::Collider>(true))
    if (c->enabled()) return true;
  return false;
}

}  // namespace

TEST(Balloon, ThreeBalloonsNearTheirCentreThenAGrazeLeaveXCountFourAndThirtyGemsAndLand) {
  RunWorld r;
  Gameplay& g = r.game();
  // The count is static, so the test stops here unless it starts from 1; the 4 expected below is 1
  // + 3 bursts.
  ASSERT_EQ(BonusCoinElement::XCount(), 1);
  // All three count as near the centre: 0.2 to the side, about 0.72 diagonally (the root of 0.36 +
  // 0.16), and 1.2 in depth alone.
  const Vec3 offsets[] = {{0.2f, 0, 0}, {-0.6f, 0.4f, 0}, {0, 0, 1.2f}};
  for (const Vec3& o : offsets) {
    BonusCoinElement& b = BalloonAt(r, o);
    b.OnHit(r.Part(BlobType::Body));
    // With its colliders off, a burst balloon can't be hit again by another body part.
    EXPECT_FALSE(AnyColliderOn(b));
    EXPECT_FALSE(b.balloonRender->gameObject().activeSelf());
    EXPECT_EQ(b.model->transform().localPosition(), Vec3(0, 0.04f, 1.2f));
    ASSERT_TRUE(b.earnCoinFx);
    // The effect has moved from the balloon to the pool, so hiding or removing the balloon doesn't
    // cut it short.
    EXPECT_EQ(b.earnCoinFx->transform().parent(), &CoolPool::Instance()->transform());
    EXPECT_TRUE(b.earnCoinFx->gameObject().activeInHierarchy());
    EXPECT_FALSE(g.Finished());
  }
  const auto& audio = recorded::Audio(r.world);
  EXPECT_EQ(audio.Count("Sounds/DM-CGS-32"), 3);

  // 1.6 to the side is too far from the head point to burst, so this hit starts the landing.
  BonusCoinElement& grazed = BalloonAt(r, {1.6f, 0, 0});
  grazed.OnHit(r.Part(BlobType::ArmRight));
  EXPECT_TRUE(g.Finished());
  EXPECT_EQ(BonusCoinElement::XCount(), 4);
  // Three bursts at 10 gems each give 30; the graze adds none.
  EXPECT_EQ(g.EarnedGem(), 3 * BonusCoinElement::BONUS_GEM_VALUE);
  EXPECT_EQ(BonusCoinElement::BONUS_GEM_VALUE, 10);
  EXPECT_FALSE(AnyColliderOn(grazed));
  EXPECT_TRUE(grazed.balloonRender->gameObject().activeSelf());  // a graze pops nothing
  // Still three: the graze made no burst sound.
  EXPECT_EQ(audio.Count("Sounds/DM-CGS-32"), 3);

  // After the landing began, balloons are ignored.
  BonusCoinElement& late = BalloonAt(r, {0, 0, 0});
  // Dead centre would burst during the run. Now the count stays at 4 and the colliders stay on.
  late.OnHit(r.Part(BlobType::Body));
  EXPECT_EQ(BonusCoinElement::XCount(), 4);
  EXPECT_TRUE(AnyColliderOn(late));
}

TEST(Balloon, InitHidesTheBurstAndTheGem) {
  RunWorld r;
  BonusCoinElement& b = r.SpawnElement<BonusCoinElement>("Elements/Balloon");
  // Both stay hidden until a hit; the effect is switched on by the burst.
  EXPECT_FALSE(b.earnCoinFx->gameObject().activeSelf());
  EXPECT_FALSE(b.model->activeSelf());
}

TEST(Balloon, AlphaColourAndTextChangeOnlyThisBalloonsOwnMaterials) {
  RunWorld r;
  BonusCoinElement& a = r.SpawnElement<BonusCoinElement>("Elements/Balloon");
  BonusCoinElement& other = r.SpawnElement<BonusCoinElement>("Elements/Balloon");
  // Read before any change, as the reference for both balloons.
  const engine::Color shared = a.balloonRender->sharedMaterial()->color;

  a.SetAlpha(0.25f);
  const engine::Color balloon = a.balloonRender->sharedMaterial()->color;
  EXPECT_FLOAT_EQ(balloon.a, 0.25f);
  // Only the alpha changes; the colour channels keep their values.
  EXPECT_FLOAT_EQ(balloon.r, shared.r);
  EXPECT_FLOAT_EQ(balloon.g, shared.g);
  EXPECT_FLOAT_EQ(a.textRender->sharedMaterial()->color.a, 0.25f);
  // The second balloon comes from the same template, so a change written to a common material
  // would show up here.
  EXPECT_FLOAT_EQ(other.balloonRender->sharedMaterial()->color.a, shared.a);

  const engine::Color green{0.1f, 0.9f, 0.2f, 1};
  a.SetColor(green, engine::Color::Black());
  EXPECT_EQ(a.balloonRender->sharedMaterial()->color, green);
  // The burst takes the balloon's colour, so its particles match what popped.
  EXPECT_EQ(a.earnCoinFx->startColor, green);
  // The text turns opaque white, replacing the alpha of 0.25 set above.
  EXPECT_EQ(a.textRender->sharedMaterial()->color, engine::Color::White());
  a.SetText("x9");
  EXPECT_EQ(a.textMesh->text, "x9");
  // The other balloon keeps the text it was spawned with.
  EXPECT_EQ(other.textMesh->text, "x2");
}
