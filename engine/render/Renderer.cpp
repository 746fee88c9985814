#include "engine/render/Renderer.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/io/Resources.h"

namespace engine {

Material* Renderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].Get(); }

void Renderer::SetSharedMaterial(Material* material) {
  if (sharedMaterials.empty()) sharedMaterials.resize(1);
  sharedMaterials[0] = material;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  sharedMaterials.clear();
  for (Material* m : materials) {
    AssetRef<Material> ref;
    ref = m;
    sharedMaterials.push_back(ref);
  }
}

Material* Renderer::MaterialInstance(size_t slot) {
  if (sharedMaterials.size() <= slot) sharedMaterials.resize(slot + 1);
  if (instances_.size() <= slot) instances_.resize(slot + 1);
  Material* current = sharedMaterials[slot].Get();
  if (current && instances_[slot].Get() == current) return current;
  const Material& source = current ? *current : Material::Default();
  Material& copy = *World::Current().resources().Adopt(std::make_unique<Material>(source));
  sharedMaterials[slot] = &copy;
  instances_[slot] = &copy;
  return &copy;
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  size_t n = std::max<size_t>(1, sharedMaterials.size());
  for (size_t i = 0; i < n; ++i) out.push_back(MaterialInstance(i));
  return out;
}

const Material& Renderer::MaterialForSubMesh(size_t subMesh) const {
  if (sharedMaterials.empty()) return Material::Default();
  const Material* m = sharedMaterials[std::min(subMesh, sharedMaterials.size() - 1)].Get();
  return m ? *m : Material::Default();
}

void Renderer::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "sharedMaterials", sharedMaterials);
}

}  // namespace engine
