/*
 * Sets how materials are copied, which draw queue they use and how their fields are listed, and
 * makes one default material per World on first use.
 */
#include "engine/render/Material.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
struct DefaultMaterialStatics {
  std::unique_ptr<Material> material;
};
}  // namespace

// An unnamed source lends its asset path to the copy's name, so it must be read before the path is
// reset below.
Material::Material(const Material& other)
    : Asset(other), MaterialLook(other), name((other.name.empty() ? other.assetPath() : other.name) + " (Instance)") {
  SetAssetPath("");
}

int Material::queue() const {
  // An explicit queue wins over the transparent flag: transparent with renderQueue 2000 gives
  // 2000, and isTransparent() is then false.
  if (renderQueue >= 0) return renderQueue;
  return transparent ? TRANSPARENT_QUEUE : GEOMETRY_QUEUE;
}

void Material::Reflect(Reflector& r) {
  Field(r, "name", name);
  Field(r, "color", color);
  Field(r, "mainTexture", mainTexture);
  Field(r, "mainTextureScale", mainTextureScale);
  Field(r, "mainTextureOffset", mainTextureOffset);
  Field(r, "lit", lit);
  Field(r, "transparent", transparent);
  Field(r, "renderQueue", renderQueue);
  Field(r, "rim", rim);
  Field(r, "rimColor", rimColor);
  Field(r, "emission", emission);
  Field(r, "doubleSided", doubleSided);
  Field(r, "fog", fog);
}

Material& Material::Default() {
  auto& s = World::Current().Statics<DefaultMaterialStatics>();
  if (!s.material) {
    s.material = std::make_unique<Material>();
    s.material->name = "Default";
  }
  return *s.material;
}

}  // namespace engine
