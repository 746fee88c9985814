/*
 * Keeps a per-World list of enabled lights, filled by OnEnable and emptied by OnDisable, and picks
 * the scene's main light from it. Nothing is cached: main() walks the list on each call, so a
 * changed type counts at once.
 */
#include "engine/render/Light.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct LightStatics {
  std::vector<Ref<Light>> enabled;  // in the order they were enabled
};
}  // namespace

Light* Light::main() {
  auto& s = World::Current().Statics<LightStatics>();
  Light* any = nullptr;
  for (auto& ref : s.enabled) {
    Light* l = ref.Get();
    if (!l || !l->isActiveAndEnabled()) continue;
    if (l->type == LightType::Directional) return l;
    // Only remembered, not returned, because a directional light later in the list still wins.
    if (!any) any = l;
  }
  return any;
}

Vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() {
  auto& s = World::Current().Statics<LightStatics>();
  // Removing before adding prevents duplicates; a light enabled again goes to the back.
  std::erase_if(s.enabled, [this](const Ref<Light>& r) { return !r || r.Get() == this; });
  s.enabled.emplace_back(this);
}

void Light::OnDisable() {
  auto& s = World::Current().Statics<LightStatics>();
  std::erase_if(s.enabled, [this](const Ref<Light>& r) { return !r || r.Get() == this; });
}

void Light::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "lightType", type);  // "type" names the component in assets
  Field(r, "color", color);
  Field(r, "intensity", intensity);
  Field(r, "range", range);
}

}  // namespace engine
