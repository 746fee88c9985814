/*
 * Looks the mesh up through the MeshFilter on each call, so a swapped mesh or moved object shows
 * in the next worldBounds().
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

Mesh* MeshRenderer::mesh() const {
  MeshFilter* f = GetComponent<MeshFilter>();
  return f ? f->mesh() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
  const Mesh* m = mesh();
  if (!m) return Bounds{transform().position(), Vec3(0.0f)};
  return TransformBounds(m->bounds, transform().localToWorldMatrix());
}

}  // namespace engine
