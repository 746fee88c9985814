/*
 * Checks how a blob of six parts loses and regains limbs, changes size and gait, turns into a
 * bubble, and spawns its effects. Tests drive it through Decrease, Increase and the two mode
 * calls, or take parts off directly, then read the alive flags, the animator's last trigger and
 * the size. Those change at once, whereas scales and the hiding of lost parts follow through
 * tweens, so tests that check the latter call Settle first. The last test builds the same
 * character with an equipped skin.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/Services.h"
#include "game/frame/CoolPool.h"
#include "game/player/BlobRenderer.h"
#include "game/player/SkinModel.h"
#include "tests/game/player/PlayerFixture.h"
#include "tests/support/Recorded.h"

using engine::LogLevel;

namespace {

struct BlobBody : ::testing::Test {
  playertest::PlayerWorld p;

  Blob& blob() { return p.blob(); }
  bool Alive(BlobType t) { return p.part(t).alive; }
  bool BubbleShown() { return blob().bubbleModel->activeSelf(); }
  std::string Gait() { return blob().Animator()->lastTrigger(); }
  // Picks the Decrease overload that takes the part that was hit; the one that takes a number only
  // changes the size by that amount.
  void Hit(BlobType t) { blob().Decrease(p.part(t)); }
  // At 1/60 s a frame this runs 0.5 s, which leaves some room after the tweens.
  void Settle() { p.world.RunFrames(30); }  // the 0.35 s scale tweens end
};

TEST_F(BlobBody, InitTablesEveryPartWithItsRendererAndOwnerInHierarchyOrder) {
  ASSERT_EQ(blob().blobMuscles.size(), 6u);
  ASSERT_EQ(blob().muscles.size(), 6u);
  for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
    BlobMuscle& m = *blob().blobMuscles[static_cast<size_t>(i)];
    // The table's order has to match the BlobType values, since a type cast to an index must lead
    // to its own part.
    EXPECT_EQ(m.type, static_cast<BlobType>(i));
    ASSERT_NE(m.blobRenderer.Get(), nullptr);
    EXPECT_EQ(m.blobRenderer->type, m.type);
    EXPECT_EQ(m.Blob(), &blob());
  }
  EXPECT_FALSE(BubbleShown());
  EXPECT_EQ(blob().SkinModel()->gameObject().name(), "Look");
}

TEST_F(BlobBody, InitSkinsTheEffectsAndFillsFourPoolsOfTwo) {
  // The skin's colour tints the burst and the splat; the bubble's material goes to the burst's child.
  EXPECT_EQ(blob().explodeFX->GetComponent<engine::ParticleSystem>()->startColor, engine::Color(1, 0, 0, 1));
  engine::Renderer* splat = blob().splatFX->GetComponentInChildren<engine::Renderer>(true);
  EXPECT_EQ(splat->material()->color, engine::Color(1, 0, 0, 1));
  engine::Renderer* bubble = blob().bubbleModel->GetComponent<engine::Renderer>();
  EXPECT_EQ(blob().explodeFX->child(0).GetComponent<engine::Renderer>()->sharedMaterial(), bubble->sharedMaterial());
  CoolPool& pool = *CoolPool::Instance();
  for (const char* tag :
       {Blob::EXPLODE_FX_TAG, Blob::SPLAT_FX_TAG, Blob::INCREASE_ANIMATION_TAG, Blob::DECREASE_ANIMATION_TAG}) {
    engine::GameObject* a = pool.Spawn<engine::GameObject>(tag);
    // The first object is still out when the second is asked for, so both calls succeed with
    // different objects only if the tag has at least two to give.
    engine::GameObject* b = pool.Spawn<engine::GameObject>(tag);
    ASSERT_TRUE(a && b) << tag;
    EXPECT_NE(a, b) << tag;
  }
}

TEST_F(BlobBody, AHitOnTheBodyOfAFullBlobTakesBothArmsAndTheHeadAndKeepsRunning) {
  Hit(BlobType::Body);
  EXPECT_FALSE(Alive(BlobType::ArmLeft));
  EXPECT_FALSE(Alive(BlobType::ArmRight));
  EXPECT_FALSE(Alive(BlobType::Head));
  EXPECT_TRUE(Alive(BlobType::Body));
  EXPECT_TRUE(Alive(BlobType::LegLeft));
  EXPECT_TRUE(Alive(BlobType::LegRight));
  EXPECT_EQ(Gait(), "run");
  EXPECT_FLOAT_EQ(blob().Size(), 1.0f);
  EXPECT_FALSE(BubbleShown());
  // One light pulse per part knocked off.
  auto& haptics = recorded::Haptics(p.world);
  // The count is 3 because the body itself survives the hit: only the head and the two arms come
  // off.
  EXPECT_EQ(haptics.Count(engine::HapticPulse::Light), 3);
  // The pieces shrink away and are hidden at the end.
  Settle();
  EXPECT_EQ(p.part(BlobType::Head).transform().localScale(), engine::Vec3(0.0f));
  // The renderer's object is switched off only once the scale has reached zero, so checking this
  // before Settle would be too early.
  EXPECT_FALSE(p.part(BlobType::Head).blobRenderer->gameObject().activeSelf());
  EXPECT_TRUE(p.part(BlobType::Body).blobRenderer->gameObject().activeSelf());
}

TEST_F(BlobBody, LosingTheLegsCrawlsThenTheLastLimbMakesABubbleAndShrinksInTheSameHit) {
  Hit(BlobType::LegLeft);
  EXPECT_EQ(Gait(), "oneleg");
  Hit(BlobType::LegRight);
  EXPECT_EQ(Gait(), "crawl");
  EXPECT_FALSE(BubbleShown());
  EXPECT_FLOAT_EQ(blob().Size(), 1.0f);
  // With both legs gone, this hit takes the arms and the head and leaves the body alone. That
  // turns the blob into a bubble, and the same hit also costs one growSize: 1.0 - 0.1 = 0.9.
  Hit(BlobType::Body);
  EXPECT_TRUE(blob().bubbleOnly);
  EXPECT_TRUE(BubbleShown());
  EXPECT_FALSE(p.part(BlobType::Body).blobRenderer->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(blob().Size(), 1.0f - blob().growSize);
  Settle();
  // Size() gave the new value right after the hit; the transform reaches it only when the tween
  // ends.
  EXPECT_NEAR(blob().transform().localScale().x, 0.9f, 1e-6f);
}

TEST_F(BlobBody, APickupRegainsTheFirstMissingPartInHierarchyOrderElseGrows) {
  // The leg is lost first and the arm second, so the order of loss differs from the hierarchy
  // order and the test can tell which of them decides.
  Hit(BlobType::LegRight);
  Hit(BlobType::ArmLeft);
  blob().Increase();
  EXPECT_TRUE(Alive(BlobType::ArmLeft)) << "ArmLeft comes before LegRight in the hierarchy";
  EXPECT_FALSE(Alive(BlobType::LegRight));
  EXPECT_FLOAT_EQ(blob().Size(), 1.0f);
  blob().Increase();
  EXPECT_TRUE(Alive(BlobType::LegRight));
  EXPECT_EQ(Gait(), "run");
  // Nothing is missing any more, so the pickup adds the default 0.1 to the size. The next one
  // passes its own amount: 1.1 + 0.2 = 1.3.
  blob().Increase();
  EXPECT_FLOAT_EQ(blob().Size(), 1.1f);
  blob().Increase(0.2f);
  EXPECT_FLOAT_EQ(blob().Size(), 1.3f);
  Settle();
  EXPECT_NEAR(blob().transform().localScale().y, 1.3f, 1e-6f);
  EXPECT_TRUE(p.part(BlobType::ArmLeft).blobRenderer->gameObject().activeSelf());
  EXPECT_EQ(p.part(BlobType::ArmLeft).transform().localScale(), engine::Vec3(1.0f));
}

TEST_F(BlobBody, ADecreaseThatEndsAtOrAboveTheMinimumKeepsTheBlobAlive) {
  struct Case {
    float start, amount;
  };
  // Each case lands on 0.7: 1.0 - 0.3, 0.9 - 0.2 and 0.7 - 0. Reaching the minimum is not fatal,
  // only going below it is. The start size is set directly, so no case depends on the one before.
  for (const Case c : {Case{1.0f, 0.3f}, Case{0.9f, 0.2f}, Case{0.7f, 0.0f}}) {
    blob().currentSize = c.start;
    blob().Decrease(c.amount);
    EXPECT_GE(blob().Size(), Blob::MIN_SIZE) << c.start << " - " << c.amount;
    EXPECT_TRUE(Alive(BlobType::Body)) << c.start << " - " << c.amount;
  }
}

TEST_F(BlobBody, ThreeBubbleHitsFromSizeOneEndJustBelowTheMinimumAndKnockEveryPartOff) {
  for (BlobType t : {BlobType::Head, BlobType::ArmLeft, BlobType::ArmRight, BlobType::LegLeft, BlobType::LegRight})
    p.part(t).Disconnect();
  // The parts were taken off without a hit, so the look is brought up to date here; the bubble has
  // to be showing before the hits below are counted.
  blob().UpdateAnimation();
  ASSERT_TRUE(BubbleShown());
  Hit(BlobType::Body);
  Hit(BlobType::Body);
  EXPECT_TRUE(Alive(BlobType::Body));
  Hit(BlobType::Body);
  // Three float subtractions of 0.1 from 1.0 give about 0.69999995, a hair under 0.7f, so the
  // third hit is fatal. A single subtraction of 0.3 rounds to exactly 0.7f and is not, so
  // replacing the three steps by one would change the outcome.
  EXPECT_LT(blob().Size(), 0.7f);
  EXPECT_NEAR(blob().Size(), 0.7f, 1e-6f);
  EXPECT_FALSE(Alive(BlobType::Body));
  EXPECT_FALSE(BubbleShown());
}

TEST_F(BlobBody, BubbleModeDropsEveryLimbAndHumanModeBringsThemBack) {
  blob().BubbleMode();
  for (BlobType t : {BlobType::Head, BlobType::ArmLeft, BlobType::ArmRight, BlobType::LegLeft, BlobType::LegRight})
    EXPECT_FALSE(Alive(t));
  EXPECT_TRUE(Alive(BlobType::Body));
  EXPECT_TRUE(BubbleShown());
  EXPECT_TRUE(blob().MoveToAirParticle->activeSelf());
  // Lets the shrinking end before the limbs return, so the final check on the head's renderer sees
  // it shown again after being hidden.
  Settle();
  blob().HumanMode();
  for (int i = 0; i < BLOB_TYPE_COUNT; ++i) EXPECT_TRUE(Alive(static_cast<BlobType>(i)));
  EXPECT_EQ(Gait(), "run");
  EXPECT_FALSE(BubbleShown());
  Settle();
  EXPECT_TRUE(p.part(BlobType::Head).blobRenderer->gameObject().activeSelf());
}

TEST_F(BlobBody, AHitLeavesABurstThatGoesBackToItsPoolAndASplatThatStays) {
  // A place away from the origin, so that effects left at their default position would fail the
  // checks below.
  blob().transform().SetPosition({1, 0, 20});
  Hit(BlobType::LegLeft);
  CoolPool& pool = *CoolPool::Instance();
  engine::GameObject* burst = nullptr;
  engine::GameObject* splat = nullptr;
  // Spawned effects are found among the pool's children, where inactive ones are idle and skipped.
  // rfind with position 0 tests for a prefix, so anything after "Burst" or "Splat" in the name
  // does not matter.
  for (size_t i = 0; i < pool.gameObject().childCount(); ++i) {
    engine::GameObject& g = pool.gameObject().child(i);
    if (!g.activeSelf()) continue;
    if (g.name().rfind("Burst", 0) == 0) burst = &g;
    if (g.name().rfind("Splat", 0) == 0) splat = &g;
  }
  ASSERT_TRUE(burst && splat);
  EXPECT_EQ(burst->transform().position(), engine::Vec3(1, 0, 20));
  EXPECT_EQ(splat->transform().position(), engine::Vec3(1, 0, 20));
  p.world.RunSeconds(5.1);
  EXPECT_FALSE(burst->activeSelf());
  EXPECT_TRUE(splat->activeSelf());
}

TEST_F(BlobBody, APartMissingFromTheTableIsReportedByName) {
  engine::LogCapture log;
  // Uses the type's value as the position, so it relies on muscles being in BlobType order.
  // Disconnect and Connect then each fail to find the part and log once, which makes 2.
  blob().muscles.erase(blob().muscles.begin() + static_cast<int>(BlobType::LegLeft));
  blob().Disconnect(BlobType::LegLeft);
  blob().Connect(BlobType::LegLeft);
  EXPECT_EQ(log.Count(LogLevel::Error, "Not found LegLeft"), 2);
}

TEST(BlobSkin, TheEquippedSkinReplacesTheBuiltInLookAndGivesTheRenderers) {
  playertest::PlayerWorld p("SantaGold");
  Blob& blob = p.blob();
  ASSERT_NE(blob.SkinModel(), nullptr);
  EXPECT_NE(blob.SkinModel()->gameObject().name(), "Look");
  EXPECT_FALSE(blob.gameObject().Find("Look")->activeSelf());
  EXPECT_EQ(blob.bubbleModel.Get(), blob.SkinModel()->bubble.Get());
  for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
    BlobRenderer* r = p.part(static_cast<BlobType>(i)).blobRenderer.Get();
    ASSERT_NE(r, nullptr);
    // Being under the skin's transform proves that the part's renderer comes from the equipped
    // skin and not from the look that was switched off.
    EXPECT_TRUE(r->transform().IsChildOf(blob.SkinModel()->transform())) << i;
  }
  EXPECT_EQ(blob.explodeFX->GetComponent<engine::ParticleSystem>()->startColor, blob.SkinModel()->mainColor);
}

}  // namespace
