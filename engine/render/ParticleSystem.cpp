#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Counts the particle systems of a World that seeded themselves, so each draws its own numbers
// and a run with the same World seed looks the same.
struct ParticleSeedStatics {
  uint64_t created = 0;
};

float Uniform(RandomState& rng) { return static_cast<float>(rng.NextDouble()); }

Vec3 UnitVector(RandomState& rng) {
  float z = Uniform(rng) * 2.0f - 1.0f;
  float phi = Uniform(rng) * 6.2831853f;
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

void ParticleBurst::Reflect(Reflector& r) {
  Field(r, "time", time);
  Field(r, "count", count);
}

void ParticleSystemDef::Reflect(Reflector& r) {
  Field(r, "duration", duration);
  Field(r, "looping", looping);
  Field(r, "playOnAwake", playOnAwake);
  Field(r, "startLifetime", startLifetime);
  Field(r, "startSpeed", startSpeed);
  Field(r, "startSize", startSize);
  Field(r, "startColor", startColor);
  Field(r, "startLifetimeVariation", startLifetimeVariation);
  Field(r, "startSpeedVariation", startSpeedVariation);
  Field(r, "startSizeVariation", startSizeVariation);
  Field(r, "startRotation", startRotation);
  Field(r, "randomRotation", randomRotation);
  Field(r, "gravity", gravity);
  Field(r, "rateOverTime", rateOverTime);
  Field(r, "bursts", bursts);
  Field(r, "shape", shape);
  Field(r, "radius", radius);
  Field(r, "angle", angle);
  Field(r, "simulationSpace", simulationSpace);
  Field(r, "maxParticles", maxParticles);
  Field(r, "sizeOverLifetime", sizeOverLifetime);
  Field(r, "alphaOverLifetime", alphaOverLifetime);
  Field(r, "randomSeed", randomSeed);
}

void ParticleSystem::Reflect(Reflector& r) {
  Component::Reflect(r);
  // The particles out keep the looks of the curves they were simulated with.
  if (looksStale_) WorkOutLooks();
  ParticleSystemDef::Reflect(r);
}

void ParticleSystem::SeedIfNeeded() {
  if (seeded_) return;
  seeded_ = true;
  World& w = World::Current();
  uint64_t n = ++w.Statics<ParticleSeedStatics>().created;
  uint64_t seed = randomSeed != 0 ? randomSeed : w.config().seed * 0x9E3779B97F4A7C15ull + n;
  rng_.Seed(seed);
}

void ParticleSystem::OnEnable() {
  SeedIfNeeded();
  if (playOnAwake) {
    // A pooled effect shown again starts over, as if new.
    particles_.clear();
    playing_ = false;
    paused_ = false;
    Play(false);
  }
}

void ParticleSystem::Play(bool withChildren) {
  if (paused_) {
    paused_ = false;
  } else if (!playing_) {
    playing_ = true;
    cycleDone_ = false;
    time_ = 0;
    emitCarry_ = 0;
  }
  if (withChildren) {
    gameObject().ForEachInChildren<ParticleSystem>(false, [this](ParticleSystem* ps) {
      if (ps != this) ps->Play(false);
    });
  }
}

void ParticleSystem::Stop(bool withChildren) {
  playing_ = false;
  paused_ = false;
  if (withChildren) {
    gameObject().ForEachInChildren<ParticleSystem>(false, [this](ParticleSystem* ps) {
      if (ps != this) ps->Stop(false);
    });
  }
}

void ParticleSystem::Clear(bool withChildren) {
  particles_.clear();
  if (withChildren) {
    gameObject().ForEachInChildren<ParticleSystem>(false, [this](ParticleSystem* ps) {
      if (ps != this) ps->Clear(false);
    });
  }
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

bool ParticleSystem::isEmitting() const { return playing_ && !paused_ && !cycleDone_; }

Mat4 ParticleSystem::particleToWorld() const {
  if (simulationSpace == ParticleSimulationSpace::World) return Mat4(1.0f);
  return transform().localToWorldMatrix();
}

float ParticleSystem::Vary(float value, float variation) {
  float v = Clamp01(variation);
  if (v <= 0) return value;
  return value * (1.0f - v * Uniform(rng_));
}

void ParticleSystem::Emit(int count) {
  SeedIfNeeded();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::ReserveParticles() {
  // Room for as many particles as the system may hold (up to a bound) at its first emission: one
  // allocation instead of one per doubling during the first bursts of a run.
  if (particles_.capacity() == 0)
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, RESERVED_PARTICLES)));
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  ReserveParticles();
  Vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
  float r = std::max(0.0f, radius);
  switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      dir = UnitVector(rng_);
      if (shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
      // Cube root: uniform over the volume, not bunched at the centre.
      pos = dir * (r * std::cbrt(Uniform(rng_)));
      break;
    }
    case ParticleShape::Cone: {
      // A point on the base disc; the farther out, the more the direction leans outward.
      float f = std::sqrt(Uniform(rng_));
      float phi = Uniform(rng_) * 6.2831853f;
      Vec2 around(std::cos(phi), std::sin(phi));
      pos = Vec3(around * (r * f), 0.0f);
      float lean = glm::radians(Clamp(angle, 0.0f, 90.0f)) * f;
      dir = Vec3(around * std::sin(lean), std::cos(lean));
      break;
    }
  }
  Particle p;
  float speed = Vary(startSpeed, startSpeedVariation);
  if (simulationSpace == ParticleSimulationSpace::World) {
    const Transform& t = transform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.lifetime = std::max(1e-4f, Vary(startLifetime, startLifetimeVariation));
  p.startSize = Vary(startSize, startSizeVariation);
  p.startColor = startColor;
  p.rotation = startRotation + (randomRotation ? Uniform(rng_) * 360.0f : 0.0f);
  // Age 0: its size and colour are those at the start of its lifetime.
  particles_.push_back(p);
  looksStale_ = true;
}

void ParticleSystem::EmitBetween(float from, float to) {
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
  emitCarry_ += std::max(0.0f, rateOverTime) * (to - from);
  int n = static_cast<int>(std::floor(emitCarry_));
  emitCarry_ -= static_cast<float>(n);
  Emit(n);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0 || paused_) return;
  SeedIfNeeded();

  // Age and move what is out, dropping the particles whose time is up.
  Vec3 g(0.0f, -gravity, 0.0f);
  if (simulationSpace == ParticleSimulationSpace::Local) g = glm::inverse(transform().rotation()) * g;
  std::erase_if(particles_, [dt](Particle& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  for (Particle& p : particles_) {
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  looksStale_ = true;

  // Emit for the time that passed, cycle by cycle.
  if (playing_ && !cycleDone_) {
    float cycle = std::max(duration, 1e-3f);
    float left = dt;
    while (left > 0) {
      float end = time_ + left;
      if (end < cycle) {
        EmitBetween(time_, end);
        time_ = end;
        break;
      }
      EmitBetween(time_, cycle);
      left = end - cycle;
      if (!looping) {
        time_ = cycle;
        cycleDone_ = true;
        break;
      }
      time_ = 0;
    }
  }
  if (cycleDone_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::WorkOutLooks() {
  for (Particle& p : particles_) {
    const float life = p.age / p.lifetime;
    p.size = p.startSize * sizeOverLifetime.Evaluate(life);
    p.color = p.startColor;
    p.color.a *= alphaOverLifetime.Evaluate(life);
  }
  looksStale_ = false;
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

}  // namespace engine
