// AnimationCurve: a keyframed curve of one variable (value over time) evaluated with cubic
// Hermite segments between keys and held at the first / last value outside the keys. A plain
// value type: components own their curves by value and authored assets fill them through
// Reflect ({"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]}).
#pragma once

#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes (value per unit time) arriving at and leaving the key. An infinite slope on either
  // side of a segment holds the earlier key's value over the whole segment (a step).
  float inTangent = 0;
  float outTangent = 0;

  void Reflect(Reflector& r);
};

class AnimationCurve {
 public:
  // The default curve is the constant 1 over [0, 1] (and, being clamped, everywhere).
  AnimationCurve();
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Keys sorted by time (kept sorted by AddKey and by loading).
  const std::vector<Keyframe>& keys() const { return keys_; }
  // Inserts a key (after any key at the same time); answers its index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  size_t length() const { return keys_.size(); }

  // The value at time t: held at the first key's value before it and the last key's after it;
  // 0 for a curve without keys.
  float Evaluate(float t) const;

  // value over [timeStart, timeEnd].
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // From valueStart to valueEnd with flat ends (zero tangents).
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

  void Reflect(Reflector& r);

 private:
  void SortKeys();
  std::vector<Keyframe> keys_;
};

}  // namespace engine
