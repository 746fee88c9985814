// MeshRenderer: draws the mesh of the MeshFilter on its object, sub-mesh i with material slot i,
// placed by the object's transform. Owns nothing (see Renderer for the material instances).
// Nothing runs per frame; RenderList collects the active, enabled ones that have a mesh.
#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  // The mesh of the MeshFilter on the same object, or nullptr.
  Mesh* mesh() const;
  // The mesh's bounds transformed into world space (an axis-aligned box around the moved box);
  // empty bounds at the object's position when there is no mesh.
  Bounds worldBounds() const;
};

}  // namespace engine
