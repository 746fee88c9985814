// ParticleSystem: a small CPU particle simulation (emission over time and in bursts from a
// sphere, hemisphere or cone, gravity, size and alpha over lifetime) that runs the same with or
// without a window. It owns its particles and its own random generator (so effects never
// change the game's random draws). Simulated in LateUpdate with the game's frame time; the
// renderer reads particles() (with a ParticleSystemRenderer's material, if one is beside it).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/render/AnimationCurve.h"

namespace engine {

// Shapes emit from their local origin, around their local +Z axis (cone and hemisphere).
enum class ParticleShape { Sphere, Hemisphere, Cone };
enum class ParticleSimulationSpace { Local, World };

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the system
  int count = 10;

  void Reflect(Reflector& r);
};

struct Particle {
  Vec3 position{0.0f};  // in the simulation space (see ParticleSystem::particleToWorld)
  Vec3 velocity{0.0f};  // units per second, same space
  float age = 0;        // seconds since emission
  float lifetime = 1;   // seconds it lives in all
  float startSize = 1;
  float size = 1;  // world units across, this frame: startSize times sizeOverLifetime at age / lifetime
  Color startColor;
  Color color;         // this frame: startColor, its alpha times alphaOverLifetime at age / lifetime
  float rotation = 0;  // degrees about the view axis (billboards)
};

// The authored settings; a ParticleSystem is made from one and lists them by these names.
struct ParticleSystemDef {
  float duration = 5.0f;  // seconds of one cycle
  bool looping = true;
  bool playOnAwake = true;  // plays (from a clean start) whenever the object becomes active
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::White();
  // 0..1: each particle draws its value from [value * (1 - variation), value].
  float startLifetimeVariation = 0.0f;
  float startSpeedVariation = 0.0f;
  float startSizeVariation = 0.0f;
  float startRotation = 0.0f;   // degrees
  bool randomRotation = false;  // adds a random 0..360 degrees
  float gravity = 0.0f;         // downward (world -Y) acceleration, units per second squared
  float rateOverTime = 10.0f;   // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.0f;  // sphere / hemisphere radius, cone base radius
  float angle = 25.0f;  // cone half-angle, degrees
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  int maxParticles = 1000;
  AnimationCurve sizeOverLifetime;   // multiplies startSize, over age / lifetime in [0, 1]
  AnimationCurve alphaOverLifetime;  // multiplies startColor's alpha
  uint32_t randomSeed = 0;           // 0: derived from the World's seed and the order of creation

  void Reflect(Reflector& r);
};

class ParticleSystem : public Component, public ParticleSystemDef {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(const ParticleSystemDef& def) : ParticleSystemDef(def) {}
  // A copy takes the settings only; it starts stopped and empty.
  ParticleSystem(const ParticleSystem& other) : Component(other), ParticleSystemDef(other) {}

  // Starts emitting from the beginning of a cycle (or resumes after Pause). Living particles
  // stay. withChildren also plays the active particle systems below this object.
  void Play() { Play(true); }
  void Play(bool withChildren);
  // Stops emitting; the particles already out live on until their lifetime ends.
  void Stop() { Stop(true); }
  void Stop(bool withChildren);
  // Removes every particle at once (emission state unchanged).
  void Clear() { Clear(true); }
  void Clear(bool withChildren);
  // Freezes emission and particles until Play.
  void Pause();
  // Emits count particles now, whether playing or not.
  void Emit(int count);

  // Playing: started and not stopped; a non-looping system stops playing once its cycle is
  // over and its last particle has died.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Still adding particles (playing and, if not looping, inside its cycle).
  bool isEmitting() const;
  // Playing or still showing particles.
  bool IsAlive() const { return isPlaying() || !particles_.empty(); }
  size_t particleCount() const { return particles_.size(); }
  // Each particle's size and colour are worked out here (hence not const) from the ages the last
  // Simulate reached and the curves as they stand: a headless World, which never reads them,
  // does not pay for them.
  const std::vector<Particle>& particles() {
    if (looksStale_) WorkOutLooks();
    return particles_;
  }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // Local space: the object's local-to-world matrix; world space: identity.
  Mat4 particleToWorld() const;

  // Advances the simulation by dt game seconds (LateUpdate calls it every frame).
  void Simulate(float dt);

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void LateUpdate() override;
  // The room of the first emission, made now.
  void PrepareForPlay() override { ReserveParticles(); }

 private:
  void ReserveParticles();
  // The most particles room is made for at once at a system's first emission (more grow as needed).
  static constexpr int RESERVED_PARTICLES = 256;
  void SeedIfNeeded();
  void EmitOne();
  // Emission and bursts over [from, to) of the current cycle.
  void EmitBetween(float from, float to);
  float Vary(float value, float variation);
  // Sets every particle's size and colour from its age (see Particle).
  void WorkOutLooks();

  std::vector<Particle> particles_;
  // Sizes and colours not yet worked out for the particles' current ages.
  bool looksStale_ = false;
  RandomState rng_;
  bool seeded_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool cycleDone_ = false;  // a non-looping cycle ran out
  float time_ = 0;
  float emitCarry_ = 0;  // fractional particles owed by rateOverTime
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleShape, "Sphere", "Hemisphere", "Cone")
ENGINE_ENUM_NAMES(engine::ParticleSimulationSpace, "Local", "World")
