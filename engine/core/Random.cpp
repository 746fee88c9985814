/*
 * Draws numbers, points and rotations from the current World's generator. Draws fetch that state
 * through Gen and reshape its 64-bit outputs, so results depend on the seed and on how many draws
 * came before. Adding or dropping a draw therefore shifts what later calls return for the same
 * seed.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <numbers>

#include "engine/core/World.h"

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

RandomState& Gen() { return World::Current().random(); }

}  // namespace

void RandomState::Seed(uint64_t seed) {
  uint64_t x = seed;
  // Four successive mixed words fill the state, so even seed 0 avoids the all-zero state, from
  // which xoshiro only ever yields zeros.
  for (auto& s : s_) s = SplitMix(x);
}

// xoshiro256** by Blackman and Vigna: small, fast, good statistics.
uint64_t RandomState::NextU64() {
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

// The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53, never 1.
double RandomState::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, as the full int range would overflow an int. Range(3, 6) has span
  // 3 and gives 3, 4 or 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(Gen().NextU64() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // 24 random bits over [0, 2^24] inclusive so both ends can be drawn.
  double u = static_cast<double>(Gen().NextU64() % ((1ull << 24) + 1)) / static_cast<double>(1ull << 24);
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u);
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vec2 Random::InsideUnitCircle() {
  // Area grows with the square of the radius, so the root spreads points evenly: a draw of 0.25
  // gives r = 0.5.
  double r = std::sqrt(Gen().NextDouble());
  double a = Gen().NextDouble() * 2.0 * std::numbers::pi;
  return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

Vec3 Random::OnUnitSphere() {
  double z = Gen().NextDouble() * 2.0 - 1.0;
  double a = Gen().NextDouble() * 2.0 * std::numbers::pi;
  double r = std::sqrt(std::max(0.0, 1.0 - z * z));
  return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), static_cast<float>(z)};
}

Vec3 Random::InsideUnitSphere() {
  // Volume grows with the cube of the radius, hence the cube root: 0.125 gives r = 0.5.
  double r = std::cbrt(Gen().NextDouble());
  return OnUnitSphere() * static_cast<float>(r);
}

Quat Random::RotationUniform() {
  // Shoemake's method.
  double u1 = Gen().NextDouble(), u2 = Gen().NextDouble(), u3 = Gen().NextDouble();
  double a = std::sqrt(1 - u1), b = std::sqrt(u1);
  double t2 = 2 * std::numbers::pi * u2, t3 = 2 * std::numbers::pi * u3;
  return glm::normalize(Quat(static_cast<float>(b * std::cos(t3)), static_cast<float>(a * std::sin(t2)),
                             static_cast<float>(a * std::cos(t2)), static_cast<float>(b * std::sin(t3))));
}

}  // namespace engine
