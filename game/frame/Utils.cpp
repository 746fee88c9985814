/*
 * Static helpers without state of their own; what they need beyond their arguments comes from the
 * engine's random generator or the current World.
 */
#include "game/frame/Utils.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace Zentrik {

bool Utils::MobilePlatform() {
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}

void Utils::SetLayerRecursively(engine::GameObject* obj, int newLayer) {
  if (!obj) return;
  obj->SetLayer(newLayer);
  for (size_t i = 0; i < obj->childCount(); ++i) SetLayerRecursively(&obj->child(i), newLayer);
}

int Utils::RandomSign() {
  int r = engine::Random::Range(0, 2);
  // Maps a draw of 0 to -1 and of 1 to +1.
  return 2 * r - 1;
}

engine::Vec2 Utils::RandomWithinTriangle(const std::array<engine::Vec2, 3>& triangle) {
  float u = engine::Random::Value();
  float v = engine::Random::Value();
  // With plain u the points would crowd around triangle[0]; the root evens them out. The weights
  // sum to 1: u = 0.25, v = 0.5 gives 0.5, 0.25, 0.25.
  float s = std::sqrt(u);
  return triangle[0] * (1 - s) + triangle[1] * (s * (1 - v)) + triangle[2] * (s * v);
}

void Utils::Toast(const std::string& message) { engine::World::Current().services().toast().Show(message); }

}  // namespace Zentrik
