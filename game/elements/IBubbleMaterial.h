// IBubbleMaterial: an element drawn with the current skin's bubble material (the blob pieces and
// the gates). When the blob is built, the run controller hands that material to every such
// element under it. The material belongs to the resources; the element only points at it.
#pragma once

namespace engine {
class Material;
}

class IBubbleMaterial {
 public:
  virtual ~IBubbleMaterial() = default;
  // Sets the shared material of the element's renderer.
  virtual void SetMaterial(engine::Material* material) = 0;
  // True for kinds that are skinned also while hidden (the finish gates are hidden until the
  // finish shows them); the others are skinned only when active. Kinds skinned while hidden get
  // the material after all the others.
  virtual bool SkinWhenInactive() const { return false; }

 protected:
  IBubbleMaterial() = default;
  IBubbleMaterial(const IBubbleMaterial&) = default;
  IBubbleMaterial& operator=(const IBubbleMaterial&) = default;
};
