// engine::Random: the one seedable generator of a World (its state lives in the World, so a
// fresh World with the same seed draws the same numbers). Integer ranges exclude their upper
// bound, float ranges include both ends.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class RandomState {
 public:
  explicit RandomState(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  // Uniform in [0, 1).
  double NextDouble();

 private:
  uint64_t s_[4]{};
};

class Random {
 public:
  // Reseeds the current world's generator.
  static void InitState(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); answers min when max <= min.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max] (both ends included).
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float Value();
  static Vec2 InsideUnitCircle();
  static Vec3 InsideUnitSphere();
  static Vec3 OnUnitSphere();
  // A uniformly distributed rotation.
  static Quat RotationUniform();
};

}  // namespace engine
