// Light: a directional light (shines along its object's +Z) or a point light (from its
// object's position out to range). Enabled lights are listed in the World for Light::main().
// Owns nothing; nothing runs per frame. The look uses one directional light plus ambient.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Component {
  ENGINE_COMPONENT(Light)
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: world units to where the light has faded out

  // The light that shades the scene: the first enabled directional light on an active object,
  // else the first enabled light of any type, else nullptr.
  static Light* main();

  // World direction the light travels (its object's forward).
  Vec3 direction() const;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::LightType, "Directional", "Point")
