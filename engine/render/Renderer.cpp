/*
 * Keeps three lists in step: sharedMaterials says what each slot draws with, instances_ which copy
 * was made here for it, and held_ keeps the copies alive. Only MaterialInstance adds copies, and
 * it updates all three together.
 */
#include "engine/render/Renderer.h"

#include <memory>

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
  // The slot counts as already copied only while it still points at the copy made here; once
  // another material is set, the next call copies that one. The null test matters because an
  // untouched slot has null in both lists.
  if (current && instances_[slot] == current) return current;
  const Material& source = current ? *current : Material::Default();
  auto copy = std::make_shared<Material>(source);
  // The slot's earlier copy is no longer drawn with here (a renderer copied from this one
  // keeps its own hold on it).
  if (Material* old = instances_[slot])
    std::erase_if(held_, [old](const std::shared_ptr<Material>& m) { return m.get() == old; });
  sharedMaterials[slot] = copy.get();
  instances_[slot] = copy.get();
  held_.push_back(std::move(copy));
  return instances_[slot];
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  size_t n = std::max<size_t>(1, sharedMaterials.size());
  for (size_t i = 0; i < n; ++i) out.push_back(MaterialInstance(i));
  return out;
}

const Material& Renderer::MaterialForSubMesh(size_t subMesh) const {
  if (sharedMaterials.empty()) return Material::Default();
  // With two materials, sub-mesh 5 uses slot 1. The empty case must return first, since size() - 1
  // would wrap around.
  const Material* m = sharedMaterials[std::min(subMesh, sharedMaterials.size() - 1)].Get();
  return m ? *m : Material::Default();
}

void Renderer::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "sharedMaterials", sharedMaterials);
}

}  // namespace engine
