/*
 * Evaluates a keyframed curve by binary search for the segment around t, then a cubic Hermite
 * blend of its two keys. The search needs keys_ ordered by time, so the list constructor and
 * Reflect sort, and AddKey inserts in place. The factories only choose keys and tangents for that
 * evaluation.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Keyframe::Reflect(Reflector& r) {
  Field(r, "time", time);
  Field(r, "value", value);
  Field(r, "inTangent", inTangent);
  Field(r, "outTangent", outTangent);
}

AnimationCurve::AnimationCurve() : keys_{{0, 1, 0, 0}, {1, 1, 0, 0}} {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { SortKeys(); }

int AnimationCurve::AddKey(const Keyframe& key) {
  auto it =
      std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::SortKeys() {
  // Stable, so keys sharing a time keep their given order, which decides the value on each side of
  // a jump.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // NaN fails both range checks below, and upper_bound would then return end(), which must not be
  // dereferenced.
  if (std::isnan(t)) return keys_.front().value;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key strictly after t; the segment is [k - 1, k].
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are per unit time, so dt scales them to s. With values 0 and 1, flat tangents and s =
  // 0.25, the result is 0.15625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  float dt = timeEnd - timeStart;
  // Times 1 and 3 with values 2 and 6 give slope 2; equal times give 0, avoiding a division by
  // zero.
  float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
  return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

void AnimationCurve::Reflect(Reflector& r) {
  Field(r, "keys", keys_);
  // Authored keys may come in any order; evaluation needs them sorted.
  SortKeys();
}

}  // namespace engine
