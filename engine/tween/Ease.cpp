/*
 * Turns an elapsed fraction t into an eased one, keeping nothing between calls. EvaluateEase
 * answers for t at or beyond the ends first, so the formulas and the helpers above it see only
 * values strictly between 0 and 1, then picks a formula by enumerator. An in-out form reaches 0.5
 * at half time, and its two branches must meet there or the motion jumps.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float HALF_PI = PI / 2.0f;

// The elastic curves: amplitude 1, period 0.3 (0.45 for in-out), so the phase shift is p / 4.
constexpr float ELASTIC_PERIOD = 0.3f;
constexpr float ELASTIC_PERIOD_IN_OUT = 0.45f;

// Four parabolas of equal steepness, placed so that neighbours meet at 1. This works because n
// equals d * d, so n, d and the offsets have to change together. At t = 0.5 the second piece
// applies: t becomes about -0.0455 and the result is about 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// The power of two grows to 1 as t nears 1, where the shift s, a quarter of p, puts the sine at
// -1, so the curve ends at 1. Near t = 0 a remainder of up to about 0.001 is left, which is why
// EvaluateEase answers the ends itself.
float InElastic(float t, float p) {
  float s = p / 4.0f;
  float u = t - 1.0f;
  return -(std::exp2(10.0f * u) * std::sin((u - s) * 2.0f * PI / p));
}

float OutElastic(float t, float p) {
  float s = p / 4.0f;
  return std::exp2(-10.0f * t) * std::sin((t - s) * 2.0f * PI / p) + 1.0f;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
  // NaN and the ends: exact values, so a finished tween lands on its end value.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * HALF_PI);
    case Ease::OutSine:
      return std::sin(t * HALF_PI);
    case Ease::InOutSine:
      return -(std::cos(PI * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      // The base is negative here, which pow accepts because the exponent is a whole number. Odd
      // powers keep the sign and are added to 1; the even ones below lose it and are subtracted.
      return 1.0f + std::pow(t - 1.0f, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f + std::pow(2.0f * t - 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1.0f - std::pow(t - 1.0f, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint:
      return std::pow(t, 5.0f);
    case Ease::OutQuint:
      return 1.0f + std::pow(t - 1.0f, 5.0f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f + std::pow(2.0f * t - 2.0f, 5.0f) / 2.0f;
    case Ease::InExpo:
      return std::exp2(10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InElastic:
      return InElastic(t, ELASTIC_PERIOD);
    case Ease::OutElastic:
      return OutElastic(t, ELASTIC_PERIOD);
    case Ease::InOutElastic:
      return t < 0.5f ? InElastic(2.0f * t, ELASTIC_PERIOD_IN_OUT) / 2.0f
                      : OutElastic(2.0f * t - 1.0f, ELASTIC_PERIOD_IN_OUT) / 2.0f + 0.5f;
    case Ease::InBack:
      return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return u * u * ((BACK_OVERSHOOT + 1.0f) * u + BACK_OVERSHOOT) + 1.0f;
    }
    case Ease::InOutBack: {
      // The larger overshoot makes up for part of the halving below. Both branches give 0.5 at t =
      // 0.5, whatever s is.
      constexpr float s = BACK_OVERSHOOT * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return u * u * ((s + 1.0f) * u - s) / 2.0f;
      u -= 2.0f;
      return (u * u * ((s + 1.0f) * u + s) + 2.0f) / 2.0f;
    }
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? InBounce(2.0f * t) / 2.0f : OutBounce(2.0f * t - 1.0f) / 2.0f + 0.5f;
  }
  // Reached only by a value that is no enumerator, such as a cast integer; it then runs as Linear.
  return t;
}

}  // namespace engine
