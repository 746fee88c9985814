/*
 * Resolves the mesh for drawing particles on request, so an edited renderMode or meshShape takes
 * effect at the next mesh() call.
 */
#include "engine/render/ParticleSystemRenderer.h"

namespace engine {

Mesh* ParticleSystemRenderer::mesh() {
  if (renderMode != ParticleRenderMode::Mesh) return nullptr;
  PrimitiveDef def;
  def.shape = meshShape;
  def.detail = 0;
  return &Primitive::CachedMesh(def);
}

void ParticleSystemRenderer::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  Field(r, "renderMode", renderMode);
  Field(r, "meshShape", meshShape);
}

}  // namespace engine
