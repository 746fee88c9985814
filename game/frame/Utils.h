// Zentrik::Utils: small stateless helpers shared by the screens and the level generator (device
// check, layer changes, random draws, short on-screen messages). Draws use the World's random
// generator, so a seeded World repeats them.
#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Zentrik {

class Utils {
 public:
  // Whether the game runs on a phone (true on Android builds, false on the desktop).
  static bool MobilePlatform();
  // Sets the layer of obj and of all its descendants; nothing for a null obj.
  static void SetLayerRecursively(engine::GameObject* obj, int newLayer);
  // -1 or +1 with equal chance.
  static int RandomSign();
  // A point drawn uniformly from the triangle's area.
  static engine::Vec2 RandomWithinTriangle(const std::array<engine::Vec2, 3>& triangle);
  static engine::Vec2 Vector3XZ(const engine::Vec3& v) { return {v.x, v.z}; }
  // Shows message briefly through the platform's toast service; returns at once.
  //
  // There is no native plug-in set-up behind it: the engine's toast service is implemented by
  // each platform backend (the desktop draws the message in the game's window, a phone backend
  // uses the system toast), so the game holds no platform handles and has nothing to initialise.
  static void Toast(const std::string& message);
};

}  // namespace Zentrik
