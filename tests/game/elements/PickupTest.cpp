/*
 * Runs pickups, gates, pads and other road elements in a small game world and checks what a touch
 * does to the blob, the run, the sounds and the screen. Most cases build a RunWorld, spawn an
 * element by its path and then either call OnHit with a chosen body part or let the character run
 * past it. A direct call shows what the handler does each time it is asked; a run past shows
 * whether a whole blob counts once. Sounds and haptics go to recording devices that are read back
 * afterwards. Tweens, particles and the profile save need time to pass, so the tests step the
 * backend before checking them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/io/Prefs.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/Services.h"
#include "engine/ui/CanvasGroup.h"
#include "game/elements/BlobElement.h"
#include "game/elements/CoinElement.h"
#include "game/elements/GateElement.h"
#include "game/elements/Item.h"
#include "game/elements/KeyElement.h"
#include "game/elements/Kicker.h"
#include "game/elements/MegaKicker.h"
#include "game/elements/Obstacle.h"
#include "game/elements/SpeedUp.h"
#include "game/elements/Springs.h"
#include "game/frame/CoolPool.h"
#include "game/tools/CoinMove.h"
#include "tests/game/elements/ElementsFixture.h"
#include "tests/support/Recorded.h"

using elementtest::RunWorld;
using GameState = Gameplay::GameState;

namespace {

engine::RecordingAudioDevice& Audio(engine::World& w) { return recorded::Audio(w); }

// Volume of the last play of clip, or -1 when it was not played.
float LastVolume(engine::World& w, const std::string& clip) {
  // The loop goes on after a match, so a later play overwrites an earlier one. A clip that never
  // played leaves -1, which equals no volume expected here.
  float volume = -1;
  for (const auto& p : Audio(w).plays())
    if (p.clipPath == clip) volume = p.volume;
  return volume;
}

// A player collider that is not a body part.
struct OtherCollider : IPlayerCollider {};

// Spawned gates come up with either model, so a test that needs one kind sets both flags here. The
// gate acts by the model showing at contact, and exactly one is left active, as after Init.
void ForceModel(GateElement& gate, bool blob) {
  gate.blobModel->SetActive(blob);
  gate.maceModel->SetActive(!blob);
}

}  // namespace

TEST(BlobPiece, AFullBlobGrowsByItsStepAndThePieceHides) {
  RunWorld r;
  BlobElement& piece = r.SpawnElement<BlobElement>("Elements/BlobPiece");
  piece.OnHit(r.Part(BlobType::LegLeft));
  r.backend.RunFrame();
  // The step is read from the blob itself, so the check holds for any growSize; only the starting
  // size of 1 is fixed.
  EXPECT_FLOAT_EQ(r.blob().Size(), 1.0f + r.blob().growSize);
  EXPECT_FALSE(piece.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(LastVolume(r.world, "Sounds/DM-CGS-32"), 0.8f);
}

TEST(BlobPiece, ABlobMissingAPartGetsItBackAndKeepsItsSize) {
  RunWorld r;
  r.blob().Disconnect(BlobType::ArmRight);
  // Without a part that is really lost, the check after the hit would pass even if the piece
  // restored nothing.
  ASSERT_FALSE(r.Part(BlobType::ArmRight).alive);
  r.SpawnElement<BlobElement>("Elements/BlobPiece").OnHit(r.Part(BlobType::Head));
  EXPECT_TRUE(r.Part(BlobType::ArmRight).alive);
  // The piece is used up on the missing part, so a blob gets either the part or the growth from
  // it, not both.
  EXPECT_FLOAT_EQ(r.blob().Size(), 1.0f);
}

TEST(Gate, InitShowsExactlyOneModelAndBothKindsComeUp) {
  RunWorld r;
  int blobs = 0;
  int maces = 0;
  // If each choice were even and independent, 24 gates would all show the same kind about once in
  // 8 million runs (2 / 2^24), so a one-sided result points to the choice itself.
  for (int i = 0; i < 24; ++i) {
    GateElement& gate = r.SpawnElement<GateElement>("Elements/Gate");
    // Unequal flags mean one model on and the other off; both on or both off fails.
    EXPECT_NE(gate.blobModel->activeSelf(), gate.maceModel->activeSelf());
    ASSERT_TRUE(gate.hitCollider);
    EXPECT_EQ(&gate.hitCollider->gameObject(), gate.gameObject().Find("Body"));
    (gate.blobModel->activeSelf() ? blobs : maces) += 1;
  }
  EXPECT_GT(blobs, 0);
  EXPECT_GT(maces, 0);
}

// A gate on the road ahead, passed by the whole blob: all its parts touch it in the same step.
TEST(Gate, AGateTouchedByEveryPartActsOnlyOnce) {
  struct Case {
    bool blob;
    float expectedSize;
    const char* sound;
  };
  // Each kind moves the size by 0.2 from a start of 1. A gate that acted for two parts would end
  // at 1.4 or 0.6, so these sizes prove a single action.
  for (const Case& c : {Case{true, 1.2f, "Sounds/DM-CGS-32"}, Case{false, 0.8f, "Sounds/hit-01"}}) {
    SCOPED_TRACE(c.blob ? "blob model" : "mace model");
    RunWorld r;
    GateElement& gate = r.SpawnElement<GateElement>("Elements/Gate", r.Ahead(20));
    ForceModel(gate, c.blob);
    // The gate stands at 20 and the run goes on to 22, so the parts at the back get to touch it
    // too.
    r.RunPast(22);
    r.backend.RunFrames(30);  // the resize tween
    EXPECT_NEAR(r.blob().Size(), c.expectedSize, 1e-5f);
    // The scale is where the tween has brought the transform, checked apart from the Size number
    // and with a wider tolerance.
    EXPECT_NEAR(r.blob().transform().localScale().x, c.expectedSize, 1e-4f);
    EXPECT_EQ(Audio(r.world).Count(c.sound), 1);
    EXPECT_FLOAT_EQ(LastVolume(r.world, c.sound), 1.0f);
    EXPECT_FALSE(gate.hitCollider->enabled());
    EXPECT_FALSE(gate.blobModel->activeSelf());
    EXPECT_FALSE(gate.maceModel->activeSelf());
    // Even the mace case leaves 0.8, still above the 0.7 under which the run is lost.
    EXPECT_EQ(r.game().CurrentState(), GameState::Play);
  }
}

TEST(Gate, AMaceGatePassedByASmallBlobEndsTheRun) {
  RunWorld r;
  r.blob().Decrease(0.15f);  // 0.85: one mace takes it below 0.7
  GateElement& gate = r.SpawnElement<GateElement>("Elements/Gate", r.Ahead(20));
  ForceModel(gate, false);
  r.RunPast(22);
  // 0.85 less the mace's 0.2 leaves 0.65.
  EXPECT_LT(r.blob().Size(), 0.7f);
  EXPECT_EQ(r.game().CurrentState(), GameState::Lose);
}

TEST(Gate, AContactThatIsNotABodyPartOfABlobIsIgnored) {
  RunWorld r;
  GateElement& gate = r.SpawnElement<GateElement>("Elements/Gate");
  ForceModel(gate, true);
  OtherCollider other;
  // OnHit accepts any IPlayerCollider, so the gate must tell body parts from the rest. A contact
  // it ignores must not use it up: collider and model stay on for the blob.
  gate.OnHit(other);
  EXPECT_TRUE(gate.hitCollider->enabled());
  EXPECT_TRUE(gate.blobModel->activeSelf());
  EXPECT_FLOAT_EQ(r.blob().Size(), 1.0f);
}

TEST(Gem, APickupAddsTwoGemsFliesACopyOfTheIconAndDetachesItsBurst) {
  RunWorld r;
  Gameplay& g = r.game();
  CoinElement& gem = r.SpawnElement<CoinElement>("Elements/Gem");
  // The pickup moves the burst to another parent, so the later checks follow the object through
  // this pointer.
  engine::GameObject* fx = gem.earnCoinFx.Get();
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->activeSelf());
  // Only the difference counts, so icons already in the canvas do not disturb the check.
  const size_t iconsBefore = g.Canvasmain->GetComponentsInChildren<CoinMove>().size();

  gem.OnHit(r.Part(BlobType::Body));
  EXPECT_EQ(g.EarnedGem(), CoinElement::GEM_VALUE);
  // Pins the number itself; the comparison above would still pass if the constant changed.
  EXPECT_EQ(CoinElement::GEM_VALUE, 2);
  EXPECT_FALSE(gem.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(LastVolume(r.world, "Sounds/gem"), 0.45f);
  // The template in the screen stays hidden; a copy flies in the main canvas.
  EXPECT_FALSE(g.CoinImage->activeSelf());
  EXPECT_EQ(g.Canvasmain->GetComponentsInChildren<CoinMove>().size(), iconsBefore + 1);
  // The burst now belongs to the pool's object and plays on although the gem is hidden.
  EXPECT_EQ(fx->transform().parent(), &CoolPool::Instance()->transform());
  EXPECT_TRUE(fx->activeInHierarchy());
  // Particles are emitted as frames pass, so there is nothing to count right after the hit.
  r.backend.RunFrames(3);
  EXPECT_GT(fx->GetComponent<engine::ParticleSystem>()->particleCount(), 0u);

  gem.OnHit(r.Part(BlobType::Head));  // a second part in the same step (the gem is hidden)
  // The gem keeps no record of being taken, so each OnHit pays out: 2 + 2 = 4.
  EXPECT_EQ(g.EarnedGem(), 2 * CoinElement::GEM_VALUE);
}

TEST(Gem, ADetachedBurstIsRemovedOnceItHasPlayedOut) {
  RunWorld r;
  CoinElement& gem = r.SpawnElement<CoinElement>("Elements/Gem");
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  engine::Ref<engine::GameObject> fx = gem.earnCoinFx;
  gem.OnHit(r.Part(BlobType::Body));
  r.backend.RunSeconds(0.5);
  EXPECT_TRUE(fx);
  // The burst is still there at 0.5 s and must be gone by 2.5 s in total.
  r.backend.RunSeconds(2.0);
  EXPECT_FALSE(fx);
}

TEST(Key, AKeyRaisesTheKeyCountAtOnceAndTheProfileIsWrittenOnTheNextFrame) {
  RunWorld r;
  Profile& profile = *Profile::Instance();
  const int before = profile.KeyAmount();
  r.backend.RunFrame();  // any earlier change is written
  KeyElement& key = r.SpawnElement<KeyElement>("Elements/Key");
  EXPECT_FALSE(key.fx->activeSelf());
  auto& haptics = recorded::Haptics(r.world);
  // Key count and pulses are both compared with a value taken before the hit, so earlier ones do
  // not matter.
  const int pulses = haptics.Count(engine::HapticPulse::Selection);

  key.OnHit(r.Part(BlobType::ArmLeft));
  EXPECT_EQ(profile.KeyAmount(), before + 1);
  // Read before any frame runs: the count in memory is already up, but the stored text must not
  // hold it yet. A write inside OnHit would fail here.
  const std::string saved = r.world.prefs().GetString(Profile::SAVE_NAME);
  EXPECT_EQ(saved.find("\"keyAmount\":" + std::to_string(before + 1)), std::string::npos);
  r.backend.RunFrame();
  EXPECT_NE(r.world.prefs().GetString(Profile::SAVE_NAME).find("\"keyAmount\":" + std::to_string(before + 1)),
            std::string::npos);

  EXPECT_FALSE(key.gameObject().activeSelf());
  EXPECT_TRUE(key.fx->activeInHierarchy());
  EXPECT_EQ(key.fx->transform().parent(), &CoolPool::Instance()->transform());
  EXPECT_FLOAT_EQ(LastVolume(r.world, "Sounds/DM-CGS-45"), 0.5f);
  EXPECT_EQ(haptics.Count(engine::HapticPulse::Selection), pulses + 1);
  // The key display pops.
  r.backend.RunSeconds(0.4);
  EXPECT_GT(r.game().keyGroup->alpha(), 0.5f);
}

TEST(SpeedUp, ThePadBoostsTheRunOnceForTheWholeBlob) {
  RunWorld r;
  SpeedUp& pad = r.SpawnElement<SpeedUp>("Elements/SpeedUp", r.Ahead(20));
  const float partSpeed = r.game().Speed();
  r.RunPast(22);
  // A second boost would multiply by the factor again, so one factor exactly means one boost.
  EXPECT_FLOAT_EQ(r.game().Speed(), partSpeed * Gameplay::SPEED_UP_FACTOR);
  EXPECT_EQ(Audio(r.world).Count("Sounds/DM-CGS-15"), 1);
  for (const engine::Collider* c : pad.gameObject().GetComponentsInChildren<engine::Collider>(true))
    EXPECT_FALSE(c->enabled());
}

TEST(Springs, EveryContactAsksForAJumpAndTheSpringStaysUp) {
  RunWorld r;
  Springs& spring = r.SpawnElement<Springs>("Elements/Springs");
  spring.OnHit(r.Part(BlobType::LegLeft));
  EXPECT_TRUE(r.character().jumping);
  // These frames let jumpTime move on, so a restart by the second contact would show as a changed
  // value.
  r.backend.RunFrames(3);
  const float jumpTime = r.character().jumpTime;
  spring.OnHit(r.Part(BlobType::LegRight));  // a jump under way is not restarted
  EXPECT_FLOAT_EQ(r.character().jumpTime, jumpTime);
  r.backend.RunSeconds(0.3);
  EXPECT_FLOAT_EQ(spring.model->transform().localPosition().y, Springs::RISE_HEIGHT);
  r.backend.RunSeconds(1.0);
  // A second reading one second later shows that nothing lowers the spring again after its rise.
  EXPECT_FLOAT_EQ(spring.model->transform().localPosition().y, Springs::RISE_HEIGHT);
}

TEST(Kicker, AKickerThrowsTheCharacterIntoAJumpAndAMegaKickerDoesNothing) {
  RunWorld r;
  // The mega kicker has to go first: once the kicker has set jumping, a kicker without effect
  // could not be told from one that works.
  r.SpawnElement<MegaKicker>("Elements/MegaKicker").OnHit(r.Part(BlobType::Body));
  EXPECT_FALSE(r.character().jumping);
  r.SpawnElement<Kicker>("Elements/Kicker").OnHit(r.Part(BlobType::Body));
  EXPECT_TRUE(r.character().jumping);
  EXPECT_EQ(Audio(r.world).Count("Sounds/DM-CGS-47"), 1);
}

TEST(PlaceholderKinds, ItemAndObstacleFailWithNotImplementedWhenUsed) {
  engine::World world;
  world.scenes().CreateScene("Test");
  Item& item = world.CreateObject("Item").AddComponent<Item>();
  Obstacle& obstacle = world.CreateObject("Obstacle").AddComponent<Obstacle>();
  OtherCollider other;
  for (Element* e : {static_cast<Element*>(&item), static_cast<Element*>(&obstacle)}) {
    // EXPECT_THROW compares only the type, so Init is caught by hand to check the message as well.
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
      e->Init();
      ADD_FAILURE() << e->TypeName() << " Init did not throw";
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "not implemented");
    }
    EXPECT_THROW(e->OnHit(other), std::logic_error);
  }
}
