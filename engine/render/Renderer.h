// Renderer: the base of the components that draw something with materials (MeshRenderer,
// ParticleSystemRenderer; a MeshRenderer beside a TextMesh tints the text). It holds references
// to shared materials, which it does not own; material() swaps slot 0 for a copy of its own,
// which lives as long as a renderer holds it (this one, or a copy made of it). Nothing runs per
// frame; RenderList reads it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
 public:
  // A copy shares the original's materials, including any instance the original made; its own
  // material() makes a new instance.

  // One material per sub-mesh (sub-mesh i uses slot i; a missing slot draws with the last
  // one, an empty list with Material::Default()).
  std::vector<AssetRef<Material>> sharedMaterials;

  // Slot 0, or nullptr.
  Material* sharedMaterial() const;
  // Sets slot 0 (adding it when the list is empty).
  void SetSharedMaterial(Material* material);
  void SetSharedMaterials(const std::vector<Material*>& materials);

  // This renderer's own copy of slot 0, made on first use from the shared material (or from
  // the default material when there is none) and put into slot 0, so changing it changes only
  // this renderer. Never nullptr.
  Material* material() { return MaterialInstance(0); }
  // Own copies of every slot (at least one).
  std::vector<Material*> materials();
  // The material a sub-mesh draws with: its slot, else the last slot, else the default.
  const Material& MaterialForSubMesh(size_t subMesh) const;

  void Reflect(Reflector& r) override;

 private:
  Material* MaterialInstance(size_t slot);
  // Per slot: the copy this renderer made, if any (a copy of the renderer makes its own).
  ResetOnCopy<std::vector<Material*>> instances_;
  // The copies this renderer draws with or may draw with: its own, and those of the renderer it
  // was copied from. Held here rather than by Resources, so a run's instances go with the
  // run's objects instead of piling up for the life of the World.
  std::vector<std::shared_ptr<Material>> held_;
};

}  // namespace engine
