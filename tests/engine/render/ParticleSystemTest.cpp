/*
 * Runs particle systems inside a World and checks emission, ageing, motion and appearance through
 * the particle list and count. A system starts playing when its component is added, but particles
 * appear only as frames run or on an explicit Emit. Most expected counts follow from a burst plus
 * rate times elapsed time, minus the particles past their lifetime. The tests also hold effects to
 * two wider rules: they leave the game's random sequence alone, and they stand still when the time
 * scale is 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// A one-shot puff: 12 particles at the start of a 1 s cycle, each living 0.5 s.
ParticleSystemDef Puff() {
  // A burst is written as its time in the cycle and its count. With the rate at 0 the burst is the
  // only source of particles, which keeps the counts exact.
  return {
      .duration = 1, .looping = false, .startLifetime = 0.5f, .startSpeed = 2, .rateOverTime = 0, .bursts = {{0, 12}}};
}

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystemTest() { world.scenes().CreateScene("Test"); }
  ParticleSystem& Make(const ParticleSystemDef& def) {
    return world.CreateObject("FX").AddComponent<ParticleSystem>(def);
  }
  World world;
};

}  // namespace

TEST_F(ParticleSystemTest, ABurstEmitsItsCountAndTheParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem& ps = Make(Puff());
  EXPECT_TRUE(ps.isPlaying());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(ps.particleCount(), 12u);
  // The clock now reads about 0.417 s, short of the 0.5 s lifetime; the next run takes it to about
  // 0.567 s, past it.
  world.RunSeconds(0.4);
  EXPECT_EQ(ps.particleCount(), 12u);
  world.RunSeconds(0.15);
  EXPECT_EQ(ps.particleCount(), 0u);
  // A non-looping system stops playing once its cycle is over and nothing is left.
  world.RunSeconds(0.5);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, StopKeepsTheParticlesUntilTheyExpireAndClearRemovesThemAtOnce) {
  ParticleSystemDef def = Puff();
  def.looping = true;
  def.rateOverTime = 20;
  ParticleSystem& ps = Make(def);
  world.RunSeconds(0.2);
  size_t before = ps.particleCount();
  // The burst gives 12 and 0.2 s at 20 per second adds about 4, so a count above 12 shows that
  // both sources are at work.
  ASSERT_GT(before, 12u);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(ps.particleCount(), before);  // nothing new, nothing lost yet
  // Even the youngest particle outlives Stop by no more than its 0.5 s lifetime, so 0.6 s empties
  // the system.
  world.RunSeconds(0.6);
  EXPECT_EQ(ps.particleCount(), 0u);

  ps.Play();
  world.RunSeconds(0.1);
  // The rate alone would give about 2 in 0.1 s, so passing 12 requires Play to fire the burst
  // again.
  EXPECT_GT(ps.particleCount(), 12u);
  ps.Clear();
  EXPECT_EQ(ps.particleCount(), 0u);
  // Clear removes particles without ending playback, whereas Stop ends emission without removing
  // particles.
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsThatManyParticlesPerSecondAndLoopsRepeatBursts) {
  // A lifetime of 10 s outlasts the run, so nothing expires and the count equals the total
  // emitted.
  ParticleSystemDef def{.duration = 0.5f, .looping = true, .startLifetime = 10, .rateOverTime = 30, .bursts = {{0, 5}}};
  ParticleSystem& ps = Make(def);
  world.RunFrames(57);
  // 0.95 s: 28.5 from the rate and a burst of 5 at the start of each of the two cycles.
  EXPECT_NEAR(static_cast<double>(ps.particleCount()), 38.5, 1.0);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingEmitterAndLocalOnesMoveWithIt) {
  ParticleSystemDef def = Puff();
  // With no speed and no spawn radius a particle stays exactly where it was emitted, so any offset
  // seen later comes from the emitter's move.
  def.startSpeed = 0;
  def.radius = 0;
  def.startLifetime = 5;
  ParticleSystem& local = Make(def);
  def.simulationSpace = ParticleSimulationSpace::World;
  ParticleSystem& worldSpace = Make(def);
  // Both bursts must be out before the move; emitted after it, the world-space particles would
  // start at x = 10 too.
  world.RunFrame(1.0 / 60);
  for (ParticleSystem* ps : {&local, &worldSpace}) ps->transform().SetPosition({10, 0, 0});
  world.RunFrame(1.0 / 60);
  // Positions are stored in the system's simulation space, and particleToWorld accounts for the
  // difference, so one conversion serves both systems.
  auto worldPos = [](ParticleSystem& ps) { return Vec3(ps.particleToWorld() * Vec4(ps.particles()[0].position, 1)); };
  EXPECT_NEAR(worldPos(local).x, 10.0f, 1e-4f);
  EXPECT_NEAR(worldPos(worldSpace).x, 0.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, GravitySizeAndAlphaCurvesShapeTheParticlesOverTheirLife) {
  ParticleSystemDef def = Puff();
  def.startSpeed = 0;
  def.radius = 0;
  def.startLifetime = 1;
  def.gravity = 10;
  def.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
  def.alphaOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
  def.startColor = {1, 0.5f, 0.25f, 0.8f};
  ParticleSystem& ps = Make(def);
  // The first frame emits the burst at age 0, so the 30 frames after it bring the age to 0.5 s,
  // half of the 1 s lifetime.
  world.RunFrame(1.0 / 60);
  world.RunFrames(30);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.age, 0.5f, 1e-3f);
  // Half a second at 10 gives about -1.25; the looser bound leaves room for the error of stepping
  // frame by frame.
  EXPECT_LT(p.position.y, -1.0f);  // about -g t^2 / 2
  EXPECT_NEAR(p.size, 0.5f, 1e-3f);
  // The curve scales the start alpha, 0.8 * 0.5 = 0.4, and leaves the other channels alone.
  EXPECT_NEAR(p.color.a, 0.4f, 1e-3f);
  EXPECT_FLOAT_EQ(p.color.g, 0.5f);
}

// Sizes and colours are worked out when read: a system read every frame and one read only now
// and then (same seed, same frames, particles emitted in between) show the same particles, each
// with its start size and colour shaped by the curves at its current age.
TEST_F(ParticleSystemTest, SizesAndColoursFollowTheAgesWhetherReadEveryFrameOrNot) {
  ParticleSystemDef def = Puff();
  def.looping = true;
  def.rateOverTime = 40;
  def.startLifetime = 0.8f;
  def.startLifetimeVariation = 0.5f;
  def.startSizeVariation = 0.5f;
  def.randomSeed = 7;
  def.sizeOverLifetime = AnimationCurve({{0, 0.2f, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 0.1f, 0, 0}});
  def.alphaOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
  def.startColor = {1, 0.5f, 0.25f, 0.8f};
  // Both systems share one definition, seed included, so their particles can be compared index by
  // index.
  ParticleSystem& everyFrame = Make(def);
  ParticleSystem& nowAndThen = Make(def);
  for (int frame = 1; frame <= 50; ++frame) {
    world.RunFrame(1.0 / 60);
    if (frame == 20) {
      everyFrame.Emit(3);
      nowAndThen.Emit(3);
    }
    const std::vector<Particle>& a = everyFrame.particles();
    // The second system is read only at frames 13, 20, 26 and 39. Frame 20 is included so that
    // particles just added by Emit are compared before another frame runs.
    if (frame % 13 != 0 && frame != 20) continue;
    const std::vector<Particle>& b = nowAndThen.particles();
    ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(frame) + ", particle " + std::to_string(i));
      const float life = b[i].age / b[i].lifetime;
      // Exact equality is intended: the size must come from startSize each time. Scaling the
      // already scaled size again would compound the factor in the system read every frame.
      EXPECT_EQ(b[i].size, b[i].startSize * def.sizeOverLifetime.Evaluate(life));
      EXPECT_EQ(b[i].color.a, def.startColor.a * def.alphaOverLifetime.Evaluate(life));
      EXPECT_EQ(b[i].color.g, def.startColor.g);
      EXPECT_EQ(a[i].size, b[i].size);
      EXPECT_EQ(a[i].color.a, b[i].color.a);
    }
  }
}

TEST_F(ParticleSystemTest, ShowingAPooledEffectAgainStartsItOver) {
  ParticleSystem& ps = Make(Puff());
  // Two seconds outlast both the 1 s cycle and the last particle, so the effect has finished
  // before it is hidden.
  world.RunSeconds(2);
  ASSERT_FALSE(ps.isPlaying());
  ps.gameObject().SetActive(false);
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(ps.particleCount(), 12u);
}

TEST_F(ParticleSystemTest, EffectsDoNotChangeTheGamesRandomDraws) {
  // The two results can match only if each new World starts the random sequence at the same point
  // and the emitted particles draw nothing from it.
  auto draws = [](bool withEffect) {
    World w;
    w.scenes().CreateScene("Test");
    if (withEffect) {
      ParticleSystemDef def = Puff();
      def.looping = true;
      def.rateOverTime = 100;
      w.CreateObject("FX").AddComponent<ParticleSystem>(def);
    }
    w.RunFrames(30);
    // A braced list is evaluated from left to right, so the order of the three draws is fixed.
    return std::vector<int>{Random::Range(0, 1000000), Random::Range(0, 1000000), Random::Range(0, 1000000)};
  };
  EXPECT_EQ(draws(true), draws(false));
}

TEST_F(ParticleSystemTest, APausedGameFreezesTheSimulation) {
  ParticleSystem& ps = Make(Puff());
  world.RunFrame(1.0 / 60);
  Time::SetTimeScale(0);
  // One second is twice the particle lifetime, so with time running the burst would be gone. The
  // age stays at the 0 it had in the frame that emitted it.
  world.RunSeconds(1);
  EXPECT_EQ(ps.particleCount(), 12u);
  EXPECT_NEAR(ps.particles()[0].age, 0.0f, 1e-6f);
}
